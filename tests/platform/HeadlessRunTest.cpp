// A whole run on the headless host: an application launched by Application::run, driven by an
// input script, writing shots and dumps; and the program itself started as a process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/platform/tooling/MemoryBreakdown.h"
#include "engine/platform/tooling/ScriptRunner.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// A 40 x 20 red block at the bottom-left corner of the window, over a blue clear colour, and a
// listener on the layer that notes every touch.
class BlockApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        if (!createView("test")) return false;
        engine::Renderer::current()->setClearColor({0, 0, 1, 1});
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        layer->setName("stage");
        scene->addChild(layer, 0, 7);
        auto image = engine::Image::create(40, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = image->pixel(x, y);
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            }
        texture = engine::Texture::create(*image);
        texture->setLabel("the \"red\" block");
        auto block = engine::Sprite::createWithTexture(texture.get());
        block->setName("block");
        block->setAnchorPoint({0, 0});
        block->setOpacity(200);
        layer->addChild(block, 3);

        auto touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t) { return touchesSeen.push_back({"began", t->getLocation()}), true; };
        touches->onTouchMoved = [this](engine::Touch* t) { touchesSeen.push_back({"moved", t->getLocation()}); };
        touches->onTouchEnded = [this](engine::Touch* t) { touchesSeen.push_back({"ended", t->getLocation()}); };
        engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, layer.get());
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    struct Seen {
        std::string what;
        Vec2 at;
    };
    std::vector<Seen> touchesSeen;
    engine::RefPtr<engine::Texture> texture;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        shots = fs::temp_directory_path() / ("glimmora_shots_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(shots);
    }
    void TearDown() override { fs::remove_all(shots); }

    // Runs the app on a 320 x 480 headless frame with the script; the exit code.
    int run(BlockApp& app, const std::string& script, engine::ScriptError* runError = nullptr) {
        std::vector<engine::ScriptCommand> commands;
        engine::ScriptError error;
        EXPECT_TRUE(engine::parseScript(script, commands, error)) << error.message;
        engine::HeadlessHost host({320, 480});
        engine::ScriptRunner runner(commands, shots.string(), [&host] { return host.readFrame(); });
        int code = app.run(host, &runner, true);
        if (runError) *runError = runner.getError();
        return code;
    }
    fs::path shots;
};

}  // namespace

TEST_F(HeadlessRun, ScriptedTouchesReachTheListenerAtWorldPoints) {
    BlockApp app;
    ASSERT_EQ(run(app, "down 10 20\nmove 30 400\nwait 0.05\nup 319 479\ndrag 100 100 200 300 0.05\n"), 0);
    std::vector<std::string> what;
    for (const auto& s : app.touchesSeen) what.push_back(s.what);
    EXPECT_EQ(what, (std::vector<std::string>{"began", "moved", "ended", "began", "moved", "moved", "moved", "ended"}));
    EXPECT_EQ(app.touchesSeen[0].at, Vec2(10, 20));
    EXPECT_EQ(app.touchesSeen[1].at, Vec2(30, 400));
    EXPECT_EQ(app.touchesSeen[2].at, Vec2(319, 479));
    EXPECT_EQ(app.touchesSeen[3].at, Vec2(100, 100));
    EXPECT_EQ(app.touchesSeen.back().at, Vec2(200, 300));
}

TEST_F(HeadlessRun, ShotWritesTheFrameAsPngWithTheOriginAtTheBottomLeft) {
    BlockApp app;
    ASSERT_EQ(run(app, "wait 0.1\nshot frame.png\n"), 0);
    auto png = engine::Image::createFromFile((shots / "frame.png").string());
    ASSERT_TRUE(png);
    ASSERT_EQ(png->getWidth(), 320);
    ASSERT_EQ(png->getHeight(), 480);
    // The block covers x 0..39 and world y 0..19, which are the last 20 picture rows.
    const uint8_t* inBlock = png->pixel(5, 475);
    const uint8_t* above = png->pixel(5, 455);
    const uint8_t* right = png->pixel(45, 475);
    // Opacity 200 of red over blue.
    EXPECT_NEAR(inBlock[0], 200, 2);
    EXPECT_NEAR(inBlock[2], 55, 2);
    EXPECT_EQ(inBlock[3], 255);
    EXPECT_EQ(above[0], 0);
    EXPECT_EQ(above[2], 255);
    EXPECT_EQ(right[0], 0);
}

TEST_F(HeadlessRun, DumpWritesTheRunningScenesTree) {
    BlockApp app;
    ASSERT_EQ(run(app, "dump tree.json\n"), 0);
    std::ifstream in(shots / "tree.json");
    ASSERT_TRUE(in);
    auto tree = nlohmann::json::parse(in);
    EXPECT_EQ(tree["type"], "scene");
    ASSERT_EQ(tree["children"].size(), 1u);
    const auto& layer = tree["children"][0];
    EXPECT_EQ(layer["type"], "layer");
    EXPECT_EQ(layer["name"], "stage");
    EXPECT_EQ(layer["tag"], 7);
    ASSERT_EQ(layer["children"].size(), 1u);
    const auto& block = layer["children"][0];
    EXPECT_EQ(block["type"], "sprite");
    EXPECT_EQ(block["name"], "block");
    EXPECT_EQ(block["tag"], -1);
    EXPECT_EQ(block["z"], 3);
    EXPECT_EQ(block["visible"], true);
    EXPECT_EQ(block["opacity"], 200);
    EXPECT_EQ(block["bounds"]["x"], 0.0);
    EXPECT_EQ(block["bounds"]["y"], 0.0);
    EXPECT_EQ(block["bounds"]["width"], 40.0);
    EXPECT_EQ(block["bounds"]["height"], 20.0);
    EXPECT_TRUE(block["children"].empty());
}

TEST_F(HeadlessRun, StatsWriteWhatTheFramesSinceTheLastStatsCost) {
    BlockApp app;
    ASSERT_EQ(run(app, "wait 0.5\nstats first.json\nwait 0.25\nstats second.json\n"), 0);
    auto read = [&](const char* name) {
        std::ifstream in(shots / name);
        EXPECT_TRUE(in) << name;
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    };
    const auto first = read("first.json"), second = read("second.json");
    EXPECT_EQ(first["frames"], 30);
    EXPECT_EQ(second["frames"], 15);
    for (const auto& s : {first, second}) {
        EXPECT_EQ(s["drawCalls"], 1);  // the one block
        EXPECT_EQ(s["quads"], 1);
        EXPECT_GE(s["textures"].get<int>(), 1);
        EXPECT_GE(s["textureBytes"].get<long long>(), 40 * 20 * 4);
        EXPECT_GT(s["residentBytes"].get<long long>(), 1 << 20);
        EXPECT_GT(s["mainThreadMsPerFrame"].get<double>(), 0.0);
        EXPECT_TRUE(s["memory"].is_object() && s["memory"]["known"].is_boolean()) << s.dump();
        EXPECT_GT(s["worstFrameMs"].get<double>(), 0.0);
        // The list of live textures adds up to the totals, biggest first, and names the block.
        const auto& live = s["liveTextures"];
        ASSERT_EQ(live.size(), s["textures"].get<size_t>());
        long long sum = 0, previous = -1;
        bool block = false;
        for (const auto& t : live) {
            const long long bytes = t["bytes"].get<long long>();
            EXPECT_EQ(bytes, t["width"].get<long long>() * t["height"].get<long long>() * 4) << t["name"];
            if (previous >= 0) {
                EXPECT_LE(bytes, previous) << t["name"];
            }
            previous = bytes;
            sum += bytes;
            block = block || (t["name"] == "the \"red\" block" && t["width"] == 40 && t["height"] == 20);
        }
        EXPECT_EQ(sum, s["textureBytes"].get<long long>());
        EXPECT_TRUE(block) << s.dump();
        ASSERT_EQ(s["batches"].size(), 1u);
        EXPECT_EQ(s["batches"][0]["texture"], "the \"red\" block");
        EXPECT_EQ(s["batches"][0]["cause"], "first");
        EXPECT_EQ(s["batches"][0]["triangles"], 2);
        EXPECT_EQ(s["batches"][0]["clipped"], false);
        EXPECT_EQ(s["batches"][0]["blend"], "normal");
    }
}

TEST_F(HeadlessRun, AShotThatCannotBeWrittenEndsTheRunWithItsLine) {
    fs::create_directories(shots.parent_path());
    std::ofstream(shots.string()) << "a file where the shots folder should be";
    BlockApp app;
    engine::ScriptError error;
    testsupport::LogRecorder log;
    EXPECT_EQ(run(app, "wait 0\n\nshot frame.png\n", &error), 1);
    EXPECT_EQ(error.line, 3);
    EXPECT_TRUE(log.contains("script line 3"));
    fs::remove(shots);
}

namespace {

class LaunchOutcomeApp : public engine::Application {
public:
    LaunchOutcomeApp(bool askForView, bool succeed) : _askForView(askForView), _succeed(succeed) {}
    bool applicationDidFinishLaunching() override {
        if (_askForView) createView("test");
        return _succeed;
    }

private:
    bool _askForView, _succeed;
};

}  // namespace

TEST_F(HeadlessRun, RunReportsLaunchFailuresAndAMissingView) {
    struct Case {
        bool askForView, succeed;
        engine::Size frame;
        int code;
        bool viewAfterLaunch;
    } cases[] = {
        {true, true, {64, 64}, 0, true},
        {false, true, {64, 64}, 0, true},   // the run makes the view the launch did not ask for
        {true, false, {64, 64}, 1, true},   // the launch failed
        {true, true, {0, 0}, 3, false},     // the host cannot make a view of that size
    };
    for (const auto& c : cases) {
        LaunchOutcomeApp app(c.askForView, c.succeed);
        engine::HeadlessHost host(c.frame);
        engine::ScriptRunner script({}, shots.string(), nullptr);
        testsupport::LogRecorder log;
        EXPECT_EQ(app.run(host, &script, true), c.code);
        EXPECT_EQ(host.hasView(), c.viewAfterLaunch);
        EXPECT_EQ(log.lines.empty(), c.code == 0);
    }
}

// The program as a user runs it: exit codes and messages.
namespace {

struct Outcome {
    int code;
    std::string output;
};

Outcome runProgram(const std::string& arguments, const std::string& environment = "",
                   const std::string& program = std::string(GLIMMORA_BINARY_DIR) + "/glimmora") {
    // A program that waits for a window's input never ends by itself; timeout ends it (124). The
    // program draws with the rasteriser's worker threads, which this test program turns off for
    // itself: a whole tour on one thread of a sanitized build takes too long.
    std::string command = "env -u LP_NUM_THREADS " + environment + " timeout 180 " + program + " " + arguments + " 2>&1";
    Outcome o{-1, ""};
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return o;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) o.output += buf;
    int status = ::pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

}  // namespace

TEST_F(HeadlessRun, ProgramRejectsBadScriptsAndArgumentsWithTheLine) {
    fs::create_directories(shots);
    struct Case {
        std::string script;
        int line;
    } cases[] = {
        {"wait 0.1\nshot ../escape.png\n", 2},
        {"# intro\n\nwait 0.1\ndown 1\n", 4},
        {"fly away\n", 1},
    };
    for (const auto& c : cases) {
        std::ofstream((shots / "bad.txt").string()) << c.script;
        Outcome o = runProgram("--headless --script " + (shots / "bad.txt").string() + " --shots " + shots.string());
        EXPECT_EQ(o.code, 1) << o.output;
        EXPECT_NE(o.output.find("line " + std::to_string(c.line) + ":"), std::string::npos) << o.output;
    }
    EXPECT_FALSE(fs::exists(shots.parent_path() / "escape.png"));

    for (const char* args : {"--size 0x10 --headless --script x", "--size big", "--seed x", "--frobnicate", "--headless"}) {
        Outcome o = runProgram(args);
        EXPECT_EQ(o.code, 2) << args << ": " << o.output;
        EXPECT_NE(o.output.find("usage: glimmora"), std::string::npos) << args;
    }
    Outcome help = runProgram("--help");
    EXPECT_EQ(help.code, 0) << help.output;
    EXPECT_NE(help.output.find("--ads:"), std::string::npos) << help.output;
}

// An install of its own: the program linked into a folder beside a copy of the baked resources,
// damaged in one way a case. What the launch's check sees (a file gone or of another size) ends
// the launch; damage that keeps the size is the loaders' to find: one line a file, and the game
// goes on unless it cannot be played at all.
TEST_F(HeadlessRun, ADamagedInstallSaysWhichFileOnceAndEndsWhenTheGameCannotGoOn) {
    const fs::path install = fs::path(GLIMMORA_BINARY_DIR) / ("damaged_install_" + std::to_string(::getpid()));
    const fs::path res = install / "res";
    fs::remove_all(install);
    fs::create_directories(install);
    fs::create_hard_link(fs::path(GLIMMORA_BINARY_DIR) / "glimmora", install / "glimmora");
    fs::create_directories(shots);
    std::ofstream((shots / "short.txt").string()) << "wait 2\n";  // past the logo, onto the start screen
    const std::string args = "--headless --script " + (shots / "short.txt").string() + " --shots " + shots.string();
    // Overwrites the letters of the file's second half, keeping its size.
    auto garble = [&](const char* name) {
        std::fstream f((res / name).string(), std::ios::in | std::ios::out | std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        for (size_t i = text.size() / 2; i < text.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(text[i]))) text[i] = 'q';
        f.clear();
        f.seekp(0);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
    };
    struct Case {
        const char* kind;
        std::function<void()> how;
        int code;
        std::string line;  // said once: the file's fault, or what it means for the game
    } cases[] = {
        {"whole", [] {}, 0, ""},
        {"no resources", [&] { fs::remove_all(res); }, 1, "no folder " + res.string()},
        {"no manifest", [&] { fs::remove(res / "resources.manifest"); }, 1, "have no resources.manifest"},
        {"a missing picture", [&] { fs::remove(res / "Default.png"); }, 1, "Default.png is missing from " + res.string()},
        {"a cut layout", [&] { fs::resize_file(res / "bg_start.csb", 100); }, 1, "bg_start.csb in " + res.string() + " is damaged: 100 bytes"},
        {"a folder where a file was", [&] {
             fs::remove(res / "mask.csb");
             fs::create_directory(res / "mask.csb");
         }, 1, "mask.csb is missing from " + res.string()},
        {"a garbled start layout", [&] { garble("bg_start.csb"); }, 1, "bg_start.csb has no start button"},
        {"a garbled atlas", [&] { garble("kaichang_renwu1.atlas"); }, 0, "atlas kaichang_renwu1.atlas:"},
        {"a garbled picture", [&] { garble("Default.png"); }, 0, "picture \"Default.png\""},
    };
    for (const Case& c : cases) {
        fs::remove_all(res);
        fs::copy(GLIMMORA_RES_DIR, res, fs::copy_options::recursive);
        c.how();
        Outcome o = runProgram(args, "", (install / "glimmora").string());
        EXPECT_EQ(o.code, c.code) << c.kind << ": " << o.output;
        size_t lines = 0;
        for (size_t at = 0; !c.line.empty() && (at = o.output.find(c.line, at)) != std::string::npos; at += c.line.size()) ++lines;
        EXPECT_EQ(lines, c.line.empty() ? 0u : 1u) << c.kind << ": " << o.output;
    }
    fs::remove_all(install);
}

TEST_F(HeadlessRun, ProgramPlaysTheTourHeadlessAndWritesItsShots) {
    // The tour plays with the phone's adverts as stand-ins (its touches are placed for the menu
    // under the banner) and saves a photo: into its own shots folder, not the user's pictures.
    const fs::path pictures = shots / "pictures";
    fs::create_directories(shots);
    const fs::path reads = shots / "reads.txt";
    Outcome o = runProgram("--headless --ads --seed 3 --script " + std::string(GLIMMORA_SOURCE_DIR) +
                               "/tools/tour/tour.txt --shots " + shots.string() + " --reads " + reads.string(),
                           "XDG_PICTURES_DIR=" + pictures.string() + " HOME=" + pictures.string());
    ASSERT_EQ(o.code, 0) << o.output;
    // The browser build splits its data by what the tour reads in each part of the game: the
    // list it splits by must be what the tour reads now.
    const std::string split = std::string(GLIMMORA_SOURCE_DIR) + "/engine/platform/web/reads.txt";
    EXPECT_EQ(readFile(reads), readFile(split))
        << "the tour reads other files than " << split << " lists; write it anew with\n  build/debug/glimmora --headless "
        << "--ads --seed 3 --script tools/tour/tour.txt --shots /tmp/tour --reads engine/platform/web/reads.txt";
    for (const char* name : {"01-logo.png", "02-start.png", "03-spa.png", "08-show.png", "10-photo.png", "13-start-again.png",
                             "02-start.json", "08-show.json"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    auto shot = engine::Image::createFromFile((shots / "02-start.png").string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getWidth(), 768);
    EXPECT_EQ(shot->getHeight(), 1024);
    // The photo the tour saved, with the logo in its corner.
    size_t photos = 0;
    if (fs::exists(shots / "photos"))
        for (const auto& e : fs::directory_iterator(shots / "photos")) photos += e.path().extension() == ".png";
    EXPECT_EQ(photos, 1u) << o.output;
    EXPECT_FALSE(fs::exists(pictures));
    // The game's running commentary is debug lines, not printed without --verbose.
    EXPECT_EQ(o.output.find("ADManager:"), std::string::npos) << o.output;
}

// Leaving the spa for the makeup table and the makeup table for the dress-up page frees most of
// a page's pictures, and nearly all of what the driver allocated for them: the free heap the C
// library keeps resident after each stays small beside the heap in use (it was 0.8x on the spa,
// 2x at the makeup table while large blocks went into the heap).
TEST_F(HeadlessRun, PagesLeaveLittleFreeHeapResident) {
    if (!engine::MemoryBreakdown::now().known) GTEST_SKIP() << "only glibc's allocator tells its free heap";
    fs::create_directories(shots);
    std::ofstream((shots / "pages.txt").string())
        << "wait 6.5\ndown 206 530\nup 206 530\nwait 2.5\nstats spa.json\n"
           "down 706 840\nup 706 840\nwait 1.2\ndown 384 512\nup 384 512\nwait 2.2\nstats makeup.json\n"
           "down 706 840\nup 706 840\nwait 0.8\nstats dressup.json\n";
    Outcome o = runProgram("--headless --ads --seed 1 --script " + (shots / "pages.txt").string() + " --shots " +
                           shots.string());
    ASSERT_EQ(o.code, 0) << o.output;
    for (const char* name : {"spa.json", "makeup.json", "dressup.json"}) {
        std::ifstream in(shots / name);
        const nlohmann::json memory = nlohmann::json::parse(in, nullptr, false)["memory"];
        ASSERT_TRUE(memory.is_object()) << name;
        const long long heap = memory["heapInUse"], kept = memory["mainArenaFree"].get<long long>() +
                                                          memory["threadArenasFree"].get<long long>();
        EXPECT_LT(kept, heap / 4) << name << ": " << memory.dump();
    }
}

// Her look is saved when the program ends and put back after the start button of the next run:
// headless into the run's own folder, on the desktop (its window closed by the terminate
// signal, SDL's offscreen driver standing in for a display) into the user's data folder. The
// first run paints a mask; the second only starts the game and ends, and saves what it put back.
TEST_F(HeadlessRun, HerLookIsSavedWhenTheProgramEndsAndComesBackInTheNextRun) {
    fs::create_directories(shots);
    std::string paint = "wait 6.5\ndown 206 530\nup 206 530\nwait 2.5\ndown 96 132\nwait 0.3\n";
    for (int x = 300; x <= 620; x += 40) paint += "move " + std::to_string(x) + " 700\nwait 0.02\n";
    paint += "up 620 700\nwait 0.5\n";
    std::ofstream((shots / "paint.txt").string()) << paint;
    std::ofstream((shots / "start.txt").string()) << "wait 6.5\ndown 206 530\nup 206 530\nwait 2.5\n";
    // The mask's painting in the saved look, "" when there is none.
    auto savedMask = [](const fs::path& file) {
        std::ifstream in(file.string());
        const nlohmann::json look = nlohmann::json::parse(in, nullptr, false);
        if (look.is_discarded() || !look.contains("paintings")) return std::string();
        for (const auto& p : look["paintings"])
            if (p.value("base", "") == "mianmo_kongbai.png") return p.value("png", "");
        return std::string();
    };
    struct Host {
        const char* what;
        std::string args, env;
        fs::path file;
    };
    const fs::path data = shots / "data-home";
    const Host hosts[] = {
        {"headless", "--headless --seed 2 --shots " + shots.string() + " --script ", "", shots / "data" / "look.save"},
        {"desktop", "--seed 2 --size 768x1024 --shots " + shots.string() + " --script ",
         "XDG_DATA_HOME=" + data.string() + " SDL_VIDEODRIVER=offscreen timeout --preserve-status -s TERM 40",
         data / "glimmora" / "look.save"},
    };
    for (const Host& h : hosts) {
        SCOPED_TRACE(h.what);
        Outcome first = runProgram(h.args + (shots / "paint.txt").string(), h.env);
        if (first.code == 3) GTEST_SKIP() << "SDL's offscreen video driver cannot open a window here: " << first.output;
        ASSERT_EQ(first.code, 0) << first.output;
        const std::string mask = savedMask(h.file);
        ASSERT_FALSE(mask.empty()) << "no painted mask in " << h.file << ": " << first.output;
        Outcome second = runProgram(h.args + (shots / "start.txt").string(), h.env);
        ASSERT_EQ(second.code, 0) << second.output;
        EXPECT_EQ(savedMask(h.file), mask) << "the second run did not wear the look of the first";
    }
}

TEST_F(HeadlessRun, ProgramPrintsTheDebugLogOnlyWithVerbose) {
    fs::create_directories(shots);
    std::ofstream((shots / "logo.txt").string()) << "wait 2\n";
    const std::string args = "--headless --script " + (shots / "logo.txt").string() + " --shots " + shots.string();
    Outcome quiet = runProgram(args), verbose = runProgram(args + " --verbose");
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    ASSERT_EQ(verbose.code, 0) << verbose.output;
    // The logo and the start screen hide the banner and say so in the debug log.
    EXPECT_EQ(quiet.output.find("ADManager:hideBanner"), std::string::npos) << quiet.output;
    EXPECT_NE(verbose.output.find("ADManager:hideBanner"), std::string::npos) << verbose.output;
    EXPECT_NE(verbose.output.find("Default.png"), std::string::npos) << verbose.output;
}

TEST_F(HeadlessRun, WithoutADisplayTheProgramSaysSoAndExitsWithThree) {
    Outcome o = runProgram("--seed 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(o.code, 3) << o.output;
    EXPECT_NE(o.output.find("no display"), std::string::npos) << o.output;
}

TEST_F(HeadlessRun, TheDesktopProgramQuitsCleanlyWithNothingOfItsOwnLeaked) {
    // The terminate signal closes the window; SDL's offscreen driver stands in
    // for a display. A sanitized build reports leaks at exit and then exits with 1.
    Outcome o = runProgram("--seed 1 --size 300x400", "SDL_VIDEODRIVER=offscreen timeout --preserve-status -s TERM 6");
    if (o.code == 3) GTEST_SKIP() << "SDL's offscreen video driver cannot open a window here: " << o.output;
    EXPECT_EQ(o.code, 0) << o.output;
    EXPECT_EQ(o.output.find("LeakSanitizer"), std::string::npos) << o.output;
}
