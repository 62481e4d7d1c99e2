// Input scripts: what the parser accepts and rejects (with the line number), and how the runner
// turns commands into touches, keys and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/platform/tooling/ScriptRunner.h"
#include "engine/render/Image.h"
#include "support/EngineFixture.h"

using engine::ScriptCommand;
using engine::ScriptError;
using engine::Vec2;
using T = engine::ScriptCommand::Type;

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and don't
// compile in a function that returns one. A script that fails to parse is therefore reported with
// the parser's line and message, and the caller goes on with whatever was read before the error.
std::vector<ScriptCommand> parseOk(const std::string& text) {
    std::vector<ScriptCommand> out;
    ScriptError error;
    EXPECT_TRUE(engine::parseScript(text, out, error)) << "line " << error.line << ": " << error.message;
    return out;
}

}  // namespace

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    // The last line has no newline, so this also covers a script that ends in the middle of a
    // line.
    auto c = parseOk(
        "# a tour\n"
        "\n"
        "wait 1.5   # seconds\n"
        "  down 10 20\n"
        "move 11.5 -3\n"
        "up 12 22\n"
        "drag 1 2 300 400 0.25\n"
        "key back\n"
        "\t# indented comment\n"
        "shot step-1.png\n"
        "dump tree_1.json\n"
        "wait 0");
    // An assertion, since the checks below index up to c[8]. Twelve source lines give nine
    // commands: two comments and one blank line drop out.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].type, T::WAIT);
    EXPECT_FLOAT_EQ(c[0].seconds, 1.5f);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].type, T::DOWN);
    EXPECT_EQ(c[1].from, Vec2(10, 20));
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].type, T::MOVE);
    EXPECT_EQ(c[2].from, Vec2(11.5f, -3));
    EXPECT_EQ(c[3].type, T::UP);
    EXPECT_EQ(c[3].from, Vec2(12, 22));
    EXPECT_EQ(c[4].type, T::DRAG);
    EXPECT_EQ(c[4].from, Vec2(1, 2));
    EXPECT_EQ(c[4].to, Vec2(300, 400));
    EXPECT_FLOAT_EQ(c[4].seconds, 0.25f);
    EXPECT_EQ(c[5].type, T::KEY_BACK);
    EXPECT_EQ(c[6].type, T::SHOT);
    EXPECT_EQ(c[6].fileName, "step-1.png");
    EXPECT_EQ(c[6].line, 10);
    EXPECT_EQ(c[7].type, T::DUMP);
    EXPECT_EQ(c[7].fileName, "tree_1.json");
    EXPECT_EQ(c[8].line, 12);
    // An empty script is valid and has no commands; it isn't an error.
    EXPECT_TRUE(parseOk("").empty());
}

TEST(ScriptParse, RejectsMalformedLinesWithTheirNumber) {
    const char* bad[] = {
        "jump 1 2",          // unknown command
        "wait",              // missing seconds
        "wait -1",           // negative time
        "wait soon",         // not a number
        "wait 1e99999",      // not finite
        "wait 1 2",          // extra word
        "down 10",           // one coordinate
        "up 1 2 3",          // three coordinates
        "move 1,2",          // not two numbers
        "drag 1 2 3 4",      // no duration
        "key home",          // only the back key exists
        "key",               //
        "shot frame.jpg",    // shots are PNG
        "shot ../out.png",   // leaves the shots folder
        "shot a/b.png",      // a path
        "shot a\\b.png",     // a path on other systems
        "shot .png",         // no name
        "dump tree.png",     // dumps are JSON
        "dump /tmp/t.json",  // absolute path
        "stats cost.txt",    // stats are JSON
        "stats",             // no name
        "WAIT 1",            // commands are lower case
    };
    for (const char* line : bad) {
        std::vector<ScriptCommand> out;
        ScriptError error;
        std::string text = std::string("wait 1\n# fine so far\n") + line + "\nwait 2\n";
        EXPECT_FALSE(engine::parseScript(text, out, error)) << line;
        EXPECT_EQ(error.line, 3) << line;
        EXPECT_FALSE(error.message.empty()) << line;
        EXPECT_EQ(out.size(), 1u) << line;
    }
    // A NUL byte in a word is shown, and the words after it too.
    std::vector<ScriptCommand> out;
    ScriptError error;
    EXPECT_FALSE(engine::parseScript(std::string("wa\0it 1\n", 8), out, error));
    EXPECT_EQ(error.message, "unknown command \"wa\\x00it\"");
}

// The runner drives the Director's dispatcher; a full-window listener records what arrives.
class ScriptRun : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base class comes first because the listeners below are attached to its scene.
        EngineTest::SetUp();
        auto touches = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch; without that the listener would get no moves and no end
        // for it.
        touches->onTouchBegan = [this](engine::Touch* t) { return record("began", t), true; };
        touches->onTouchMoved = [this](engine::Touch* t) { record("moved", t); };
        touches->onTouchEnded = [this](engine::Touch* t) { record("ended", t); };
        director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene.get());
        auto keys = engine::EventListenerKeyboard::create();
        // Keys have no position, so the event keeps an empty one. The key's integer value goes
        // into the text, which ties the expected strings below to the numbering of KeyCode.
        keys->onKeyPressed = [this](engine::KeyCode k) { events.push_back({"pressed " + std::to_string(int(k)), {}, frame}); };
        keys->onKeyReleased = [this](engine::KeyCode k) { events.push_back({"released " + std::to_string(int(k)), {}, frame}); };
        director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene.get());
    }
    bool record(const char* what, engine::Touch* t) {
        events.push_back({what, t->getLocation(), frame});
        return true;
    }
    // Plays the script to its end, one frame of 1/60 s at a time; returns the frames drawn.
    int play(const std::string& text) {
        // No function that supplies a frame image is passed, so scripts played here hold no shot
        // command.
        engine::ScriptRunner runner(parseOk(text), "", nullptr);
        // The counter is the member, not a local, because the listeners stamp it on events while
        // the runner works. Each frame is drawn first, then the runner acts, so a command run
        // after frame 1 is recorded as frame 1. The limit turns a script that hangs into a
        // failure.
        for (frame = 1; frame < 10000; ++frame) {
            director()->step(1.0f / 60);
            EXPECT_TRUE(runner.afterFrame(1.0 / 60)) << runner.getError().message;
            if (runner.isFinished()) return frame;
        }
        ADD_FAILURE() << "the script never ended";
        return frame;
    }
    struct Event {
        std::string what;
        Vec2 at;
        int frame;
    };
    std::vector<Event> events;
    int frame = 0;
};

TEST_F(ScriptRun, TouchesKeysAndWaitsArriveInOrderAtTheirFrames) {
    int frames = play(
        "down 100 200\n"
        "wait 0.5\n"          // 30 frames
        "move 110 210\n"
        "up 120 220\n"
        "key back\n"
        "wait 0.01\n");       // rounds to one frame
    // Frame 1 sends the touch and starts the wait; 0.5 * 60 = 30 frames later, in frame 31, the
    // move, the release and the key all follow at once. The last wait is 0.01 * 60 = 0.6, rounded
    // to one frame, so the script ends in frame 32.
    EXPECT_EQ(frames, 1 + 30 + 1);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].what, "began");
    EXPECT_EQ(events[0].at, Vec2(100, 200));
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_EQ(events[1].what, "moved");
    EXPECT_EQ(events[1].at, Vec2(110, 210));
    EXPECT_EQ(events[1].frame, 31);
    EXPECT_EQ(events[2].what, "ended");
    EXPECT_EQ(events[2].at, Vec2(120, 220));
    // One key command gives both a press and a release.
    EXPECT_EQ(events[3].what, "pressed 6");
    EXPECT_EQ(events[4].what, "released 6");
}

TEST_F(ScriptRun, DragMovesEveryFrameInAStraightLineAndLetsGoAtTheEnd) {
    play("drag 0 0 100 50 0.1\n");  // six frames
    ASSERT_EQ(events.size(), 1u + 6u + 1u);
    EXPECT_EQ(events.front().what, "began");
    EXPECT_EQ(events.front().at, Vec2(0, 0));
    // Event 0 is the press in frame 1, so move i has index i and comes in frame 1 + i. Move 3, for
    // example, is at (50, 25) in frame 4.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(events[i].what, "moved");
        EXPECT_EQ(events[i].frame, 1 + i);
        EXPECT_NEAR(events[i].at.x, 100.0f * i / 6, 1e-3);
        EXPECT_NEAR(events[i].at.y, 50.0f * i / 6, 1e-3);
    }
    EXPECT_EQ(events.back().what, "ended");
    EXPECT_EQ(events.back().at, Vec2(100, 50));
    // The release shares frame 7 with the last move instead of taking a frame of its own.
    EXPECT_EQ(events.back().frame, 7);

    // A drag of no time still moves once before it lets go.
    events.clear();
    play("drag 5 5 9 9 0\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].at, Vec2(9, 9));
}

TEST_F(ScriptRun, AnEndlessWaitKeepsWaiting) {
    // At 60 frames a second this is 6e31 frames, far beyond any integer type, so a frame count
    // kept in one would overflow and could end the wait early.
    engine::ScriptRunner runner(parseOk("wait 1e30\n"), "", nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(runner.afterFrame(1.0 / 60));
    EXPECT_FALSE(runner.isFinished());
}

TEST_F(ScriptRun, ShotWithoutAFrameFailsWithItsLine) {
    // The zero wait ends within the same call, so a single afterFrame reaches the shot. Its image
    // function returns null, which must stop the runner with the shot's source line, blank line
    // included.
    engine::ScriptRunner runner(parseOk("wait 0\n\nshot a.png\n"), "", [] { return engine::RefPtr<engine::Image>(); });
    director()->step(1.0f / 60);
    EXPECT_FALSE(runner.afterFrame(1.0 / 60));
    EXPECT_EQ(runner.getError().line, 3);
}
