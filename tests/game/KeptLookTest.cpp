// Her look across the arrows, through the real pages: what the spa's tools did, every painted
// makeup layer and the eye colour, the dress and the shoes come back exactly as they were left,
// the boutique always gets her latest face, and refresh starts only the page it is pressed on
// afresh.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/particle/TextureData.h"
#include "engine/render/TextureCache.h"
#include "game/MakeUpTestSupport.h"
#include "game/app/LookFile.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/host/LookFolder.h"
#include "game/core/RoomLook.h"
#include "game/pages/dressup/DressUpMediator.h"
#include "game/toolkit/ListMediator.h"

using namespace engine;

namespace {

// The painted layers of each room, by the picture they start from.
const char* const kSpaPaintings[] = {"yanbujinghua_touming_lxy.png"};
const char* const kMakeUpPaintings[] = {"chushiyanxian_makeup.png", "eyeshadow_kongbai.png", "eyelash_kongbai.png",
                                        "blush_kongbai.png", "chushimouth.png"};

class KeptLookTest : public makeuptest::MakeUpTest {
protected:
    static ButtonMediator* spa() { return ButtonMediator::buttonMediatorInstance; }
    static DressUpMediator* boutique() { return DressUpMediator::dressupMediatorInstance; }

    // An arrow of the menu, and the new page's entrance waited out.
    void arrow(Sprite* button) {
        ASSERT_NE(button, nullptr);
        tap(centre(button));
        wait(0.25f);
        settle();
    }
    void next() { arrow(MenuLayer::backMenuSprite); }
    void back() { arrow(MenuLayer::_backMenuSprite); }
    void settle() {
        switch (GameScene::_houseIndex) {
            case 0: wait(1.05f); break;
            case 1: wait(3.1f); break;
            default: wait(3.2f); break;
        }
    }
    void refreshButton() {
        tap(centre(MenuLayer::XMenuSprite));
        wait(1.1f);
        ASSERT_NE(MenuLayer::refreshMenuSprite, nullptr);
        tap(centre(MenuLayer::refreshMenuSprite));
        wait(0.25f);
        settle();
    }

    // The spa: a lemon slice on her first eye and the eye essence brushed under both eyes.
    void spaWork() {
        SpaTest::swipe(-300);
        wait(0.3f);
        holdUp("lemon_1");
        move(centre(GameOther::seekNodeByName(girl(), "yanjing1_touming")));
        frames(1);
        up(centre(GameOther::seekNodeByName(girl(), "yanjing1_touming")));
        wait(0.4f);
        ASSERT_TRUE(GameOther::seekNodeByName(girl(), "lemon_1")->isVisible());

        holdUp("yanbujinghuashuazi_JQ");
        wait(0.7f);
        Sprite* icon = spa()->getDragIcon();
        const Vec2 s = GameOther::getNodeToParentScale(icon);
        const float h = icon->getContentSize().height;
        const Vec2 offset(-h * icon->getAnchorPoint().x * 0.70710677f * s.x, h * icon->getAnchorPoint().y * 0.70710677f * s.y);
        Node* layer = GameOther::seekNodeByName(girl(), "yanbujinghua_touming_lxy");
        const Size size = layer->getContentSize();
        Vec2 finger;
        for (float fx = 0.1f; fx < 1; fx += 0.1f) {
            finger = layer->convertToWorldSpace(Vec2(size.width * fx, size.height * 0.5f)) - offset;
            move(finger);
            frames(1);
        }
        up(finger);
        wait(0.4f);
    }

    // The makeup table: liner, shadow, lashes, blush and lips painted, and the third eye colour.
    void makeUpWork() {
        const struct {
            const char* tool;
            Vec2 at;
        } strokes[] = {{"eyeliner_pencil1", {446, 821}}, {"eyelash_brush7", {456, 759}}, {"eyeshadow_brush5", {496, 792}},
                       {"blush_brush3", {440, 680}}, {"new_lipstick_brush1", {600, 549}}};
        for (const auto& s : strokes) {
            pickUp(s.tool, {40, 160});
            for (int i = 0; i <= 6; ++i) moveTo(s.at + Vec2(i * 5.0f, 0));
            release();
        }
        choose(MakeUpMediator::LIST_EYE, 2);
        wait(0.6f);  // the new eyes' grey flash
        ASSERT_EQ(layer("chushieye")->getFileName(), "eye3.png");
    }

    // The boutique: the fifth dress and the third shoes.
    void dressWork() {
        choose(DressUpMediator::DRESS, 4);
        wait(0.5f);
        choose(DressUpMediator::SHOES, 2);
    }

    // A choice from a list of the page shown, as a tap on its icon delivers it.
    void choose(int kind, int item) {
        if (GameScene::_houseIndex == 1)
            page()->initListContent(kind);
        else
            boutique()->initListContent(kind);
        wait(0.6f);
        auto& icons = GameData::getInstance()->_listIcons;
        ASSERT_LT(item, static_cast<int>(icons.size()));
        auto* icon = dynamic_cast<GameListIconMediator*>(icons[item].get());
        ASSERT_NE(icon, nullptr);
        icon->onClick();
        wait(0.5f);
    }

    // How the room shown stands: its layout's nodes and its painted pictures.
    struct Room {
        std::vector<NodeLook> nodes;
        std::map<std::string, RefPtr<Image>> paintings;
    };
    template <size_t N>
    Room room(const char* const (&paintings)[N]) {
        Room r;
        r.nodes = RoomLook::read(RoomLook::inventory(girl()));
        for (const char* p : paintings) {
            Image* kept = DrawImageManager::getInstance()->getDrawImageIcon(p);
            r.paintings[p] = kept ? Image::create(kept->getWidth(), kept->getHeight()) : nullptr;
            if (kept) *r.paintings[p] = *kept;
        }
        return r;
    }
    // The room shown is `was`, and each painted layer shows its kept picture, not its blank.
    template <size_t N>
    void expectRoom(const Room& was, const char* const (&paintings)[N]) {
        const Room now = room(paintings);
        ASSERT_EQ(now.nodes.size(), was.nodes.size());
        const std::vector<RefPtr<Node>> nodes = RoomLook::inventory(girl());
        for (size_t i = 0; i < now.nodes.size(); ++i) {
            const NodeLook &a = now.nodes[i], &b = was.nodes[i];
            EXPECT_TRUE(a == b) << nodes[i]->getName() << ": shown " << a.visible << " / " << b.visible << ", opacity "
                                << int(a.opacity) << " / " << int(b.opacity) << ", at " << a.position.x << ","
                                << a.position.y << " / " << b.position.x << "," << b.position.y << ", picture "
                                << a.picture << " / " << b.picture;
        }
        for (const char* p : paintings) {
            ASSERT_TRUE(now.paintings.at(p) && was.paintings.at(p)) << p;
            EXPECT_EQ(makeuptest::maxDifferenceOf(*now.paintings.at(p), *was.paintings.at(p)), 0) << p;
            EXPECT_NE(makeuptest::maxDifferenceOf(*now.paintings.at(p), *Image::createFromFile(p)), 0) << p << " is blank";
            bool shown = false;
            walk(girl(), [&](Node* n) {
                auto* s = dynamic_cast<Sprite*>(n);
                shown |= s && s->getTexture() == TextureCache::getInstance().getTextureForKey(std::string("painted ") + p);
            });
            EXPECT_TRUE(shown) << p << " is not on her face";
        }
    }
    template <class F>
    static void walk(Node* n, const F& f) {
        for (const auto& c : n->getChildren()) {
            f(c.get());
            walk(c.get(), f);
        }
    }
    // A new game: the spa's work, then the makeup table's, each room recorded as it was left.
    void workInSpaAndMakeUp(Room& spaRoom, Room& makeUpRoom) {
        setWindow(960, 1280);
        startSpa();
        spaWork();
        spaRoom = room(kSpaPaintings);
        next();
        makeUpWork();
        makeUpRoom = room(kMakeUpPaintings);
    }
    static std::string wornBy(const char* slotName) {
        Slot* slot = boutique()->getBackSkeleton()->findSlot(slotName);
        return slot && slot->getAttachment() ? slot->getAttachment()->path : std::string();
    }
};

TEST_F(KeptLookTest, EveryRoomLooksTheSameAfterTwoRoundTripsAndTheBoutiqueGetsHerLatestFace) {
    Room spaRoom, makeUpRoom;
    workInSpaAndMakeUp(spaRoom, makeUpRoom);
    next();
    ASSERT_EQ(GameScene::_houseIndex, 2);
    RefPtr<Image> face = GameData::getInstance()->getMakeUpRender()->newImage();
    dressWork();
    const std::string dress = wornBy("dress4"), shoes = wornBy("shoes1");
    ASSERT_NE(dress, "");
    ASSERT_NE(shoes, "");

    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        back();
        ASSERT_EQ(GameScene::_houseIndex, 1);
        expectRoom(makeUpRoom, kMakeUpPaintings);
        back();
        ASSERT_EQ(GameScene::_houseIndex, 0);
        expectRoom(spaRoom, kSpaPaintings);
        // The slice lies on her eye, so its tool is still off the strip.
        EXPECT_FALSE(tool("lemon_1")->isVisible());
        EXPECT_TRUE(tool("lemon_2")->isVisible());
        next();
        next();
        ASSERT_EQ(GameScene::_houseIndex, 2);
        EXPECT_EQ(wornBy("dress4"), dress);
        EXPECT_EQ(wornBy("shoes1"), shoes);
        EXPECT_EQ(makeuptest::maxDifferenceOf(*GameData::getInstance()->getMakeUpRender()->newImage(), *face), 0)
            << "the boutique shows another face than the one made up";
    }
}

TEST_F(KeptLookTest, RefreshStartsOnlyThePageItIsPressedOnAfresh) {
    for (int refreshed : {0, 1}) {
        SCOPED_TRACE(refreshed);
        Room spaRoom, makeUpRoom;
        workInSpaAndMakeUp(spaRoom, makeUpRoom);
        if (refreshed == 0) back();
        refreshButton();
        ASSERT_EQ(GameScene::_houseIndex, refreshed);
        const Room fresh = refreshed == 0 ? room(kSpaPaintings) : room(kMakeUpPaintings);
        for (const auto& [name, picture] : fresh.paintings)
            EXPECT_EQ(makeuptest::maxDifferenceOf(*picture, *Image::createFromFile(name)), 0) << name << " is still painted";
        if (refreshed == 0) {
            EXPECT_FALSE(GameOther::seekNodeByName(girl(), "lemon_1")->isVisible());
            EXPECT_TRUE(tool("lemon_1")->isVisible());
            next();
            expectRoom(makeUpRoom, kMakeUpPaintings);
        } else {
            EXPECT_EQ(layer("chushieye")->getFileName(), "eye1.png");
            back();
            expectRoom(spaRoom, kSpaPaintings);
        }
    }
}

}  // namespace

namespace {

// A scratch folder of its own for each test that keeps a look.
std::string scratchFolder() {
    char name[] = "/tmp/glimmora-look-XXXXXX";
    return mkdtemp(name) ? name : "";
}

class SavedLookTest : public KeptLookTest {
protected:
    void SetUp() override {
        KeptLookTest::SetUp();
        host.lookFolder = scratchFolder() + "/glimmora";
    }
    // The program ends and starts again: nothing of the game is left in memory, and the start
    // screen's button opens the game.
    void restart() {
        director()->reset();
        GameData::getInstance()->restoreDefaults();
        DrawImageManager::getInstance()->forgetPaintings();
        LookFile::forgetRun();
        director()->runWithScene(StartScene::createScene(false));
        wait(6.0f);
        tap(centre(GameOther::seekNodeByName(director()->getRunningScene(), "button1_1_start")));
        wait(0.8f);
        ASSERT_NE(GameScene::gameScene, nullptr);
        settle();
    }
};

TEST_F(SavedLookTest, HerLookComesBackAfterTheProgramIsStartedAgain) {
    Room spaRoom, makeUpRoom;
    workInSpaAndMakeUp(spaRoom, makeUpRoom);
    next();
    dressWork();
    const std::string dress = wornBy("dress4"), shoes = wornBy("shoes1");
    GameData::getInstance()->setHairIndex(4);
    // The game is left on the boutique's page.
    LookFile::save();
    std::string text;
    ASSERT_TRUE(LookFolder(host.lookFolder).read(text));

    restart();
    ASSERT_EQ(GameScene::_houseIndex, 0);
    expectRoom(spaRoom, kSpaPaintings);
    EXPECT_FALSE(tool("lemon_1")->isVisible());
    next();
    expectRoom(makeUpRoom, kMakeUpPaintings);
    next();
    EXPECT_EQ(wornBy("dress4"), dress);
    EXPECT_EQ(wornBy("shoes1"), shoes);
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 4);
}

TEST_F(SavedLookTest, AStartWithNoGamePlayedKeepsTheSavedLook) {
    GameData::getInstance()->setHairIndex(7);
    LookFile::gameBegun();
    LookFile::save();
    std::string before;
    ASSERT_TRUE(LookFolder(host.lookFolder).read(before));
    // A run that never gets past the start screen is left.
    LookFile::forgetRun();
    GameData::getInstance()->restoreDefaults();
    LookFile::save();
    std::string after;
    ASSERT_TRUE(LookFolder(host.lookFolder).read(after));
    EXPECT_EQ(after, before);
}

TEST_F(SavedLookTest, ATornEmptyForeignOrNewerFileIsIgnoredWithOneLine) {
    GameData::getInstance()->setHairIndex(5);
    GameData::getInstance()->setDressIndex(3);
    const std::string whole = LookFile::encode();
    GameData::getInstance()->restoreDefaults();
    std::string newer = whole;
    newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
    // A painting whose pixels decode but whose density is no positive number.
    std::vector<uint8_t> png;
    ASSERT_TRUE(Image::create(400, 492)->encodePNG(png));
    std::string badDensity = whole;
    badDensity.replace(badDensity.find("\"paintings\":[]"), 14,
                       R"("paintings":[{"base":"blush_kongbai.png","layer":"blush_kongbai","density":-2,"png":")" +
                           engine::encodeBase64(png.data(), png.size()) + "\"}]");
    const struct {
        const char* what;
        std::string text;
        const char* line;
    } files[] = {
        {"torn", whole.substr(0, whole.size() / 2), "torn"},
        {"empty", "", "empty"},
        {"foreign", R"({"format":"someone-else","version":1,"items":{}})", "not a Glimmora look"},
        {"foreign, not even JSON", "\x89PNG\r\n\x1a\n", "torn"},
        {"newer", newer, "newer"},
        {"damaged inside", R"({"format":"glimmora-look","version":1,"items":{"hair":"blue"}})", "damaged"},
        {"a painting of a negative density", badDensity, "damaged"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(LookFolder(host.lookFolder).write(f.text));
        LookFile::forgetRun();
        testsupport::LogRecorder log;
        EXPECT_FALSE(LookFile::restore());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(f.line), std::string::npos) << log.lines[0];
        EXPECT_EQ(GameData::getInstance()->getHairIndex(), 1);
        EXPECT_EQ(GameData::getInstance()->getDressIndex(), GameData::NO_DRESS);
    }
    // The whole file, for contrast, is read.
    ASSERT_TRUE(LookFolder(host.lookFolder).write(whole));
    LookFile::forgetRun();
    EXPECT_TRUE(LookFile::restore());
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 5);
    EXPECT_EQ(GameData::getInstance()->getDressIndex(), 3);
}

}  // namespace
