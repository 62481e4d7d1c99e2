// artshot: a headless picture of one layout as a player sees it, to look at the art without
// the game around it. The layout is scaled by the big scale max(W/768, H/1024) and centred, as
// the game places its screens; skeletons can be put into its nodes and played for a while.
//
//   artshot [--size WxH] [--time SECONDS] [--show NODE ...] OUT.png LAYOUT.csb
//           [SKELETON@NODE:X,Y[:ANIMATION] ...]
//   artshot --size 1536x2048 --time 3 start.png bg_start.csb kaichang_renwu1@girls_node:384,512:daiji
//
// --show makes a node the layout hides visible (the start buttons, which the game shows later).
//
// Resources come from the folder "res" beside the binary. Exit code 0 when the picture was
// written, 1 when the layout or a skeleton did not load or the shot failed, 2 for bad arguments,
// 3 without GL.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/platform/tooling/ScriptRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/LayoutReader.h"

using namespace engine;

namespace {

struct Placement {
    std::string skeleton, node, animation;
    Vec2 position;
};

bool parsePlacement(const std::string& arg, Placement& out) {
    auto at = arg.find('@'), colon = arg.find(':');
    if (at == std::string::npos || colon == std::string::npos || colon < at) return false;
    out.skeleton = arg.substr(0, at);
    out.node = arg.substr(at + 1, colon - at - 1);
    std::string rest = arg.substr(colon + 1);
    auto colon2 = rest.find(':');
    if (colon2 != std::string::npos) {
        out.animation = rest.substr(colon2 + 1);
        rest = rest.substr(0, colon2);
    }
    float x = 0, y = 0;
    char extra = 0;
    if (std::sscanf(rest.c_str(), "%f,%f%c", &x, &y, &extra) != 2) return false;
    out.position = Vec2(x, y);
    return !out.skeleton.empty() && !out.node.empty();
}

class ShotApp : public Application {
public:
    ShotApp(std::string layout, std::vector<Placement> placements, std::vector<std::string> shown)
        : _layout(std::move(layout)), _placements(std::move(placements)), _shown(std::move(shown)) {}

    bool applicationDidFinishLaunching() override {
        if (!createView("artshot")) return false;
        auto* director = Director::getInstance();
        director->setAnimationInterval(1.0 / 60);
        const Size win = director->getWinSize();
        auto root = LayoutReader::createNodeWithFile(_layout);
        if (!root) return false;
        float big = std::max(win.width / 768.0f, win.height / 1024.0f);
        root->setScale(big);
        root->setAnchorPoint(Vec2(0.5f, 0.5f));
        root->setPosition(win.width / 2, win.height / 2);
        for (const auto& name : _shown) {
            Node* n = findNode(root.get(), name);
            if (!n) {
                log("artshot: %s has no node %s", _layout.c_str(), name.c_str());
                return false;
            }
            n->setVisible(true);
        }
        for (const auto& p : _placements) {
            Node* parent = p.node == "root" ? root.get() : findNode(root.get(), p.node);
            if (!parent) {
                log("artshot: %s has no node %s", _layout.c_str(), p.node.c_str());
                return false;
            }
            auto sk = SkeletonNode::create(p.skeleton + ".json", p.skeleton + ".atlas");
            if (!sk || !sk->getSkeleton()) return false;
            if (!p.animation.empty() && !sk->setAnimation(0, p.animation, true)) {
                log("artshot: %s has no animation %s", p.skeleton.c_str(), p.animation.c_str());
                return false;
            }
            sk->setPosition(p.position);
            sk->update(0);
            parent->addChild(sk);
        }
        auto scene = Scene::create();
        scene->addChild(root);
        director->runWithScene(scene);
        return true;
    }

private:
    static Node* findNode(Node* n, const std::string& name) {
        for (const auto& c : n->getChildren()) {
            if (c->getName() == name) return c.get();
            if (Node* found = findNode(c.get(), name)) return found;
        }
        return nullptr;
    }

    std::string _layout;
    std::vector<Placement> _placements;
    std::vector<std::string> _shown;
};

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int usage() {
    std::fprintf(stderr, "usage: artshot [--size WxH] [--time SECONDS] [--show NODE ...] OUT.png LAYOUT.csb "
                         "[SKELETON@NODE:X,Y[:ANIMATION] ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 768, h = 1024;
    float seconds = 0;
    std::vector<std::string> rest, shown;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            char x = 0;
            if (std::sscanf(argv[++i], "%d%c%d", &w, &x, &h) != 3 || w <= 0 || h <= 0) return usage();
        } else if (a == "--time" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%f", &seconds) != 1 || seconds < 0) return usage();
        } else if (a == "--show" && i + 1 < argc) {
            shown.push_back(argv[++i]);
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() < 2) return usage();
    std::vector<Placement> placements;
    for (size_t i = 2; i < rest.size(); ++i) {
        Placement p;
        if (!parsePlacement(rest[i], p)) return usage();
        placements.push_back(p);
    }
    std::string self = argv[0];
    FileUtils::getInstance().addSearchPath(folderOf(self) + "/res");

    std::vector<ScriptCommand> commands;
    ScriptError error;
    char script[512];
    std::snprintf(script, sizeof script, "wait %.3f\nshot %s\n", seconds, baseName(rest[0]).c_str());
    if (!parseScript(script, commands, error)) return usage();

    HeadlessHost host(Size(static_cast<float>(w), static_cast<float>(h)));
    ShotApp app(rest[1], placements, shown);
    ScriptRunner runner(commands, folderOf(rest[0]), [&] { return host.readFrame(); });
    return app.run(host, &runner, true);
}
