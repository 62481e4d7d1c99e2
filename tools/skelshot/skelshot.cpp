// Loads a skeleton export headless and shows how the engine reads it: every log line the
// loader writes, the bounds of the pose, and an 800 x 800 frame with the pose fitted in.
//
//   skelshot JSON ATLAS [--skin NAME] [--anim NAME] [--time S] [--shot OUT.png]
//
// ATLAS "-" reads the skeleton without pictures (bounds only; the frame shows nothing).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

// The loaders look names up on the search paths; a path given on the command line is taken
// as it stands.
std::string absolute(const char* path) {
    char* full = ::realpath(path, nullptr);
    std::string out = full ? full : path;
    std::free(full);
    return out;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int usage() {
    std::fprintf(stderr, "usage: skelshot JSON ATLAS [--skin NAME] [--anim NAME] [--time S] [--shot OUT.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string json = absolute(argv[1]), atlasFile = std::strcmp(argv[2], "-") ? absolute(argv[2]) : "";
    std::string skin, anim, shot;
    float time = 0;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (a == "--skin") skin = v;
        else if (a == "--anim") anim = v;
        else if (a == "--shot") shot = v;
        else if (a == "--time") {
            char* end = nullptr;
            time = std::strtof(v, &end);
            if (!end || *end || !(time >= 0)) return usage();
        } else {
            return usage();
        }
    }
    setLogHook([](const std::string& line) { std::printf("%s\n", line.c_str()); }, true);
    const int size = 800;
    auto gl = HeadlessContext::create(size, size);
    if (!gl) return 1;
    if (!atlasFile.empty()) FileUtils::getInstance().addSearchPath(folderOf(atlasFile), true);
    Director* director = Director::getInstance();
    director->setWinSize(Size(size, size));

    RefPtr<Atlas> atlas = atlasFile.empty() ? nullptr : Atlas::createFromFile(atlasFile);
    RefPtr<SkeletonData> data = SkeletonJson::readFile(json, atlas.get());
    if (!data) return 1;
    auto node = SkeletonNode::createWithData(data.get());
    if (!skin.empty() && !node->setSkin(skin)) {
        std::printf("no skin \"%s\"\n", skin.c_str());
        return 1;
    }
    if (!anim.empty() && !node->setAnimation(0, anim, false)) return 1;
    node->update(time);
    Rect b = node->getSkeletonBounds();
    std::printf("bounds %g %g %g %g\n", b.origin.x, b.origin.y, b.size.width, b.size.height);
    if (shot.empty()) return 0;

    // Fit the pose into 90 % of the frame, centred.
    float fit = std::max(b.size.width, b.size.height);
    float scale = fit > 0 ? 0.9f * size / fit : 1.0f;
    node->setScale(scale);
    node->setPosition(Vec2(size / 2.0f - (b.origin.x + b.size.width / 2) * scale,
                           size / 2.0f - (b.origin.y + b.size.height / 2) * scale));
    auto scene = Scene::create();
    scene->addChild(node);
    node->setTimeScale(0);
    gl->getRenderer().setClearColor(Color4F(0.93f, 0.90f, 0.97f, 1));
    director->runWithScene(scene);
    director->step(1.0f / 60);
    director->step(1.0f / 60);
    RefPtr<Image> frame = gl->readFrame();
    int failed = !frame || !frame->saveToFile(shot);
    if (!failed) std::printf("shot %s\n", shot.c_str());
    director->reset();
    return failed;
}
