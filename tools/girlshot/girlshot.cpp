// Headless shots of the girl as the pages stage her: each layout loaded by the engine's layout
// reader, scaled and placed the way the girl stage places it, her skeletons added to the nodes
// the pages use and dressed skin by skin, one frame drawn and written as a PNG.
//
//   girlshot build/debug/res OUT_DIR [WIDTHxHEIGHT]
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/LayoutReader.h"

using namespace engine;

namespace {

// Shows in `slot` the attachment that `skin` has under the name the slot shows now: the
// current skin's entry for the slot, or the slot's set-up attachment without a current skin.
bool wear(SkeletonNode* node, const std::string& skin, const std::string& slot) {
    // Slot and skin names are resolved to one slot index first, since both skin lookups below are
    // keyed by that index.
    Skeleton* skeleton = node->getSkeleton();
    if (!skeleton) return false;
    const SkeletonData& data = skeleton->getData();
    const Skin* found = data.findSkin(skin);
    int index = data.findSlot(slot);
    // An unknown skin or slot returns false with the node untouched, which lets callers try slots
    // that only some skeletons have.
    if (!found || index < 0) return false;
    std::string name;
    if (const Skin* current = skeleton->getSkin()) {
        for (const Skin::Entry& e : current->getEntries())
            if (e.slot == index) { name = e.name; break; }
        // A current skin with no entry for the slot gives no name to look up, so the slot keeps
        // what it shows.
        if (name.empty()) return false;
    } else {
        name = data.slots[index].attachmentName;
    }
    // If the wanted skin has nothing under that name, the slot is left alone and the result is
    // still true.
    if (const Attachment* a = found->getAttachment(index, name)) skeleton->findSlot(slot)->setAttachment(a);
    return true;
}

// The parent may be null, because callers pass the result of getChildByName straight in; the
// result is then null too. The closing update(0) applies the looping animation without moving time
// on, so callers start from a posed skeleton.
RefPtr<SkeletonNode> addSkeleton(Node* parent, const std::string& name, int z = 0) {
    auto node = SkeletonNode::create(name + ".json", name + ".atlas");
    if (!node || !parent) return nullptr;
    node->setAnimation(0, "daiji", true);
    parent->addChild(node, z);
    node->update(0);
    return node;
}

// One row of the table in main. The flag picks the scaling rule, and the callback gets the loaded
// layout once it is in the scene, so it can look up child nodes by name.
struct Shot {
    std::string name;
    std::string background;
    std::string layout;
    bool dressup;
    Color4F backdrop;
    std::function<void(Node* girl)> stage;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: girlshot RESDIR OUTDIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    int width = 768, height = 1024;
    // Both numbers must parse: "768x1024" gives 2 and passes, while "768" alone gives 1 and ends
    // the run with code 2.
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "girlshot: bad size %s\n", argv[3]);
        return 2;
    }
    auto gl = HeadlessContext::create(width, height);
    if (!gl) return 1;
    FileUtils::getInstance().setSearchPaths({argv[1]});
    Director* director = Director::getInstance();
    director->setWinSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // Against the 768 x 1024 design, the smaller ratio fits the window and the larger covers it. A
    // 1536 x 1024 window has ratios 2 and 1, so small is 1 and big is 2.
    const float small = std::min(width / 768.0f, height / 1024.0f);
    const float big = std::max(width / 768.0f, height / 1024.0f);

    // The returned closure copies the three strings. It runs later, from the table, when the
    // temporaries passed in here are gone.
    auto makeup = [](const std::string& hair, const std::string& earring, const std::string& necklace) {
        return [=](Node* girl) {
            addSkeleton(girl->getChildByName("penjing"), "huazhuangbeijing_pengjing");
            auto lower = addSkeleton(girl->getChildByName("_hair"), "huazhuang_xiaceng");
            auto upper = addSkeleton(girl->getChildByName("hair"), "huazhuang_shangceng", 10);
            if (!lower || !upper) return;
            // The hair is split over two skeletons, so both slots take the same skin; otherwise
            // the two parts would come from different styles.
            wear(upper.get(), hair, "hair_makeup");
            wear(lower.get(), hair, "_hair_makeup");
            wear(upper.get(), earring, "earring_makeup");
            wear(lower.get(), necklace, "necklace_makeup");
        };
    };
    // `pose` seconds into "donghua" (0: the idle pose), to see the wave and the head's tilt.
    auto dressup = [](const std::string& skin, const std::string& hair, float pose = 0) {
        return [=](Node* girl) {
            for (const char* name : {"huanzhuang_houceng", "huanzhuang_qianceng"}) {
                auto node = addSkeleton(girl, name);
                if (!node) continue;
                node->setPosition(Vec2(384, 480));
                // This has to come before wear(), which takes the attachment name from the node's
                // current skin.
                node->setSkin(skin);
                node->setScale(0.95f);
                // Both slots are tried on both skeletons; wear() changes nothing where a skeleton
                // has no such slot.
                wear(node.get(), hair, "_hair10_dressup");
                wear(node.get(), hair, "hair1_dressup");
                // Replaces the idle animation on track 0, and the update below then moves to the
                // wanted moment: 1.2 seconds in for "dressup_wave". With pose 0 the idle animation
                // stays.
                if (pose > 0) node->setAnimation(0, "donghua", true);
                node->update(pose);
            }
        };
    };
    const Color4F spa(0.84f, 0.94f, 0.90f, 1), vanity(0.96f, 0.90f, 0.94f, 1), boutique(0.93f, 0.90f, 0.97f, 1);
    // Each row gives output name, background, layout, dressup flag, clear colour and staging. The
    // names must differ, since they become file names.
    std::vector<Shot> shots = {
        {"spa", "bg_mask.csb", "mask.csb", false, spa,
         [](Node* girl) { addSkeleton(girl->getChildByName("bot_spine"), "huazhuang_xiaceng"); }},
        {"makeup", "bg_makeup.csb", "makeup.csb", false, vanity, makeup("pifu2", "pifu1", "pifu1")},
        {"makeup_look", "bg_makeup.csb", "makeup.csb", false, vanity, makeup("pifu5", "pifu3", "pifu4")},
        {"dressup", "bg_dressup.csb", "dressup.csb", true, boutique, dressup("pifu1", "pifu2")},
        {"dressup_gown", "bg_dressup.csb", "dressup.csb", true, boutique, dressup("pifu10", "pifu9")},
        {"dressup_wave", "bg_dressup.csb", "dressup.csb", true, boutique, dressup("pifu3", "pifu5", 1.2f)},
    };
    int failures = 0;
    for (const Shot& shot : shots) {
        auto scene = Scene::create();
        // The house's background, scaled to cover the window and centred, when it is baked.
        if (RefPtr<Node> bg = LayoutReader::createNodeWithFile(shot.background)) {
            bg->setAnchorPoint(Vec2(0.5f, 0.5f));
            bg->setScale(big);
            bg->setPosition(Vec2(width / 2.0f, height / 2.0f));
            scene->addChild(bg);
        }
        RefPtr<Node> girl = LayoutReader::createNodeWithFile(shot.layout);
        // A missing layout is counted and skipped, so the remaining shots are still made and the
        // exit code reports the failure.
        if (!girl) { ++failures; continue; }
        // At 768 x 1024 both ratios are 1, so a dressup page is drawn at 0.95 and the others at 1.
        float scale = shot.dressup ? big * 0.95f : small;
        girl->setAnchorPoint(Vec2(0.5f, 0.5f));
        girl->setScale(scale);
        // 512 is half the design height, so a layout 1024 units tall keeps its bottom edge on the
        // window's at any scale. In a taller window the spare room is above her.
        girl->setPosition(Vec2(width / 2.0f, 512 * scale));
        scene->addChild(girl);
        shot.stage(girl.get());
        gl->getRenderer().setClearColor(shot.backdrop);
        // Only the first shot finds no running scene and starts the director; the later ones swap
        // their scene in.
        if (director->getRunningScene()) director->replaceScene(scene); else director->runWithScene(scene);
        director->step(1.0f / 60);
        director->step(1.0f / 60);
        RefPtr<Image> frame = gl->readFrame();
        // Only the width goes into the name, as in "spa_768.png", so sizes that differ just in
        // height share file names.
        std::string path = std::string(argv[2]) + "/" + shot.name + "_" + std::to_string(width) + ".png";
        if (!frame || !frame->saveToFile(path)) { ++failures; continue; }
        std::printf("%s\n", path.c_str());
    }
    // Lets go of the director's state while the context, a local of main, still exists.
    director->reset();
    return failures ? 1 : 0;
}
