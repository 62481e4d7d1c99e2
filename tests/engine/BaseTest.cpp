/*
 * Tests the engine's base layer: seeded random numbers, the log and its hook, file lookup and
 * writing, reference counting, and work that waits for resources to arrive. Much of this is state
 * shared by the whole process, so the search paths are saved and restored around a test, the log
 * hook and wait listener are cleared after use, and the count of repeated faults is compared as a
 * difference. The write tests use real folders and a small disk, and list the folder afterwards to
 * find temporaries left behind.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/ResourceArrival.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "support/EngineFixture.h"
#include "support/SmallDisk.h"

using namespace engine;

namespace {

TEST(Random, StaysInTheClosedRangeAndReachesBothEnds) {
    seedRandom(7);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) {
        int v = randomInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        ++seen[v];
    }
    // The asserts above keep values within -2 to 3, which is six integers, so six distinct keys
    // prove that both ends were drawn.
    ASSERT_EQ(seen.size(), 6u);
    // Uniform: each of the six values near 1000 (a loose bound several deviations wide).
    for (const auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;
}

TEST(Random, SameSeedSameSequenceAndReversedBounds) {
    seedRandom(99);
    int a[5];
    for (int& v : a) v = randomInt(0, 1000);
    seedRandom(99);
    // The replay must draw with the same bounds and in the same order as the first loop; an extra
    // draw in between would shift the sequence.
    for (int v : a) EXPECT_EQ(randomInt(0, 1000), v);
    EXPECT_EQ(randomInt(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        // Bounds given high first are accepted and still mean the range 1 to 10.
        int v = randomInt(10, 1);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 10);
    }
    // The difference of these bounds is 2^32 - 1, too big for int, and the count of values, 2^32,
    // would wrap to 0 even in 32 unsigned bits.
    int wide = randomInt(INT32_MIN, INT32_MAX);  // the full span must not overflow
    (void)wide;
}

TEST(Log, HookReceivesFormattedLinesIncludingLongOnes) {
    testsupport::LogRecorder rec;
    log("value %d of \"%s\"\n", 42, "x");
    std::string longText(2000, 'a');
    log("%s!", longText.c_str());
    ASSERT_EQ(rec.lines.size(), 2u);
    // The newline that ended the logged text is not part of the line the hook receives.
    EXPECT_EQ(rec.lines[0], "value 42 of \"x\"");
    EXPECT_EQ(rec.lines[1], longText + "!");
}

// What the log prints on stderr while `fn` runs, the hook (not quiet) seeing every line.
std::string printedBy(const std::function<void()>& fn, std::vector<std::string>& hooked) {
    // Flushed before descriptor 2 is redirected, so text buffered earlier goes to the real stderr
    // and not into the capture.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    // Keeps a second descriptor on the real stderr, which is the only way back once descriptor 2
    // points at the temporary file.
    const int saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
    setLogHook([&hooked](const std::string& l) { hooked.push_back(l); }, false);
    fn();
    setLogHook(nullptr);
    // Flushed while descriptor 2 still points at the capture; after the switch back, leftover text
    // would land on the real stderr and be lost to the result.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The duplicated descriptor shares its file offset with the capture, so after the writes it
    // stands at the end and a read from there would find nothing.
    std::rewind(capture);
    std::string out;
    // Held as an int so that a byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(capture)) != EOF;) out += static_cast<char>(c);
    std::fclose(capture);
    return out;
}

TEST(Log, DebugLinesPrintOnlyWhenAskedButTheHookSeesThemAll) {
    std::vector<std::string> hooked;
    std::string quiet = printedBy([] { log("bad data"); logDebug("commentary"); }, hooked);
    setDebugLogPrinted(true);
    // The same vector is passed again, so it gathers both runs: two lines while debug printing is
    // off and two while it is on.
    std::string verbose = printedBy([] { log("bad data"); logDebug("commentary"); }, hooked);
    setDebugLogPrinted(false);
    EXPECT_EQ(quiet, "bad data\n");
    EXPECT_EQ(verbose, "bad data\ncommentary\n");
    EXPECT_EQ(hooked, (std::vector<std::string>{"bad data", "commentary", "bad data", "commentary"}));
}

// The two fault texts must be new to the process, since one already printed earlier in the run
// would not be printed again here.
TEST(Log, AFaultOfAFileIsPrintedOnceARunAndItsRepeatsCounted) {
    std::vector<std::string> hooked;
    const long long before = getRepeatedFaults();
    std::string printed = printedBy(
        [] {
            for (int page = 0; page < 3; ++page) {
                logFault("skeleton a.json: no region \"%s\"", "head");
                logFault("skeleton b.json: no region \"%s\"", "head");
            }
            logRepeatedFaults();
        },
        hooked);
    // Three pages with two faults each make six calls; the first of each text is printed and the
    // other four are counted as repeats.
    EXPECT_EQ(getRepeatedFaults() - before, 4);
    // Neither fault text holds a parenthesis, so the cut falls at the summary, which must start
    // with one and follow directly after the two lines.
    EXPECT_EQ(printed.substr(0, printed.find('(')), "skeleton a.json: no region \"head\"\nskeleton b.json: no region \"head\"\n");
    EXPECT_NE(printed.find("more lines about the same faults"), std::string::npos) << printed;
    // Six faults and one summary line make seven: the hook hears repeats that are not printed.
    EXPECT_EQ(hooked.size(), 7u);  // every fault, and the count
}

TEST(Log, RawBytesOfBrokenFilesBecomeEscapesAndLinesStayValidText) {
    testsupport::LogRecorder rec;
    // Bytes that are not valid UTF-8, and control characters other than the tab, turn into \x and
    // two capital hex digits each. C0 AF is a two-byte form of a slash, and ED A0 80 encodes the
    // surrogate U+D800, so both are escaped byte by byte.
    const struct {
        std::string in, out;
    } cases[] = {
        {"caf\xc3\xa9 \xe5\x9b\xbe", "caf\xc3\xa9 \xe5\x9b\xbe"},  // well-formed UTF-8 stays
        {"PNG \x89PNG\r\n\x1a\n!", "PNG \\x89PNG\\x0D\\x0A\\x1A\\x0A!"},
        {"cut \xe5\x9b", "cut \\xE5\\x9B"},                   // a sequence cut short
        {"over \xc0\xaf \xed\xa0\x80", "over \\xC0\\xAF \\xED\\xA0\\x80"},  // overlong, surrogate
        {"tab\tstays", "tab\tstays"},
    };
    for (const auto& c : cases) log("%s", c.in.c_str());
    ASSERT_EQ(rec.lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(rec.lines[i], cases[i].out) << i;
}

// Gives each test two search folders: one.txt exists in both with different text, two.txt only in
// the second, so the text read tells which folder answered.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/glimmora-files-XXXXXX";
        // mkdtemp fills in the X characters in place, so the template has to be a writable array.
        dir = mkdtemp(tmpl);
        std::system(("mkdir -p " + dir + "/a " + dir + "/b").c_str());
        FileUtils::writeBytes(dir + "/a/one.txt", "from a", 6);
        FileUtils::writeBytes(dir + "/b/one.txt", "from b", 6);
        FileUtils::writeBytes(dir + "/b/two.txt", "two", 3);
        // FileUtils is a single shared instance; the paths are put back in TearDown so later tests
        // don't search a deleted folder.
        saved = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir + "/a", dir + "/b"});
    }
    void TearDown() override {
        FileUtils::getInstance().setSearchPaths(saved);
        std::system(("rm -rf " + dir).c_str());
    }
    std::string dir;
    std::vector<std::string> saved;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    auto& fu = FileUtils::getInstance();
    std::string text;
    ASSERT_TRUE(fu.readText("one.txt", text));
    EXPECT_EQ(text, "from a");
    ASSERT_TRUE(fu.readText("two.txt", text));
    EXPECT_EQ(text, "two");
    EXPECT_EQ(fu.fullPathForFilename("two.txt"), dir + "/b/two.txt");
    fu.addSearchPath(dir + "/b", true);  // already present: not added twice
    EXPECT_EQ(fu.getSearchPaths().size(), 2u);
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFound) {
    auto& fu = FileUtils::getInstance();
    // Filled beforehand, so the check for emptiness shows that a failed read clears the caller's
    // buffer.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(fu.readBytes("three.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(fu.isFileExist("a"));  // a folder is not a file
    EXPECT_FALSE(fu.isFileExist(""));
    EXPECT_TRUE(fu.isFileExist(dir + "/a/one.txt"));  // absolute paths are used as they stand
    EXPECT_FALSE(FileUtils::writeBytes(dir + "/missing-folder/x.txt", "x", 1));
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no set order, so names are sorted to compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The result of the read is dropped; callers compare with text that is not empty.
std::string contentOf(const std::string& path) {
    std::string text;
    FileUtils::getInstance().readText(path, text);
    return text;
}

TEST(FileWrite, AFailedWriteLeavesWhatWasThereAndNoTemporaryAndSaysWhy) {
    // 256 KiB can't fit on this 64 KiB disk, so the large writes run out of space partway.
    testsupport::SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const std::string d = disk.dir();
    ASSERT_TRUE(FileUtils::writeBytes(d + "/kept.png", "old", 3));
    std::filesystem::create_directory(d + "/taken.png");
    const std::string big(256 * 1024, 'x');
    // The size is kept per case: the ten-byte writes would fit, so they can fail only because of
    // their path.
    struct Case {
        std::string path;
        size_t size;
        std::string reason;
    } cases[] = {
        {d + "/kept.png", big.size(), "the disk is full"},  // over a file: the old one stays whole
        {d + "/new.png", big.size(), "the disk is full"},
        {d + "/missing/new.png", 10, "there is no folder " + d + "/missing"},
        {d + "/taken.png", 10, d + "/taken.png is a folder"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(FileUtils::writeBytes(c.path, big.data(), c.size, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(namesIn(d), (std::vector<std::string>{"kept.png", "taken.png"})) << c.path;
        EXPECT_EQ(contentOf(d + "/kept.png"), "old") << c.path;
    }
    // Space freed, the same write goes through.
    ASSERT_TRUE(disk.resize(1024 * 1024));
    std::string reason;
    EXPECT_TRUE(FileUtils::writeBytes(d + "/kept.png", big.data(), big.size(), &reason)) << reason;
    EXPECT_EQ(contentOf(d + "/kept.png"), big);
    EXPECT_EQ(namesIn(d), (std::vector<std::string>{"kept.png", "taken.png"}));
}

TEST(FileWrite, AKillDuringTheWriteLeavesTheWholeFileOrNoneAndAtMostATemporary) {
    char tmpl[] = "/tmp/glimmora-kill-XXXXXX";
    const std::string d = mkdtemp(tmpl);
    const std::string path = d + "/photo.png";
    // 48 MiB makes a write last long enough for the polling parent to catch its temporary.
    const std::string whole(48 * 1024 * 1024, 'p');
    // Killed as soon as a temporary shows: first during the first write, then during one that
    // replaces a whole file, which stays.
    for (int round = 0; round < 4; ++round) {
        const bool replacing = round >= 2;
        if (replacing) ASSERT_TRUE(FileUtils::writeBytes(path, whole.data(), whole.size()));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes until it is killed and so never returns into the test runner it was
            // forked from.
            for (;;) FileUtils::writeBytes(path, whole.data(), whole.size());
        }
        bool sawTemporary = false;
        // The deadline ends the wait after 20 seconds if no temporary shows, and the round then
        // fails instead of hanging.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             !sawTemporary && std::chrono::steady_clock::now() < until;)
            for (const std::string& name : namesIn(d)) sawTemporary |= name != "photo.png";
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(sawTemporary) << "round " << round;
        // Listed after the child has been reaped, so nothing changes the folder any more.
        const std::vector<std::string> names = namesIn(d);
        int temporaries = 0;
        for (const std::string& name : names)
            if (name != "photo.png") {
                ++temporaries;
                // Removed so that the next round can only see a temporary of its own child.
                std::filesystem::remove(d + "/" + name);
            }
        EXPECT_LE(temporaries, 1) << "round " << round;
        EXPECT_TRUE(!replacing || std::filesystem::exists(path)) << "round " << round;
        if (std::filesystem::exists(path)) EXPECT_EQ(std::filesystem::file_size(path), whole.size()) << "round " << round;
    }
    std::system(("rm -rf " + d).c_str());
}

// Tracks live instances through the caller's counter, which must outlive them.
struct Counted : Ref {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() override { --*alive; }
    int* alive;
};

TEST(RefPtr, CountsOwnersAndReleasesOnce) {
    int alive = 0;
    {
        RefPtr<Counted> a(new Counted(&alive));
        EXPECT_EQ(a->getReferenceCount(), 1);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        // The move hands over b's share, so b is empty and the count stays at 2.
        RefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2);
        c = a;  // self-equal assignment keeps the count
        EXPECT_EQ(a->getReferenceCount(), 2);
        // Leaves c as the last owner; the object goes when the block ends.
        a = nullptr;
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// What waits for a part of the resources runs when that part arrives, in the order asked, and
// at once for a part that is there; the part waited for last is the current one; the wait
// listener hears a wait begin and hears "" once nothing waits.
TEST(ResourceArrival, WaitersRunWhenTheirPartArrivesInOrderAndAtOnceWhenItIsThere) {
    std::vector<std::string> ran, heard;
    setResourceWaitListener([&](const std::string& part) { heard.push_back(part); });
    // A part never announced as pending counts as arrived.
    EXPECT_TRUE(resourcesArrived("spa"));
    whenResourcesArrive("spa", [&] { ran.push_back("spa now"); });
    EXPECT_EQ(currentResourcePart(), "spa");
    setResourcesPending({"spa", "makeup"});
    EXPECT_FALSE(resourcesArrived("spa"));
    EXPECT_FALSE(resourcesArrived("makeup"));
    EXPECT_TRUE(resourcesArrived("dressup"));
    whenResourcesArrive("makeup", [&] { ran.push_back("makeup 1"); });
    whenResourcesArrive("spa", [&] { ran.push_back("spa 1"); });
    whenResourcesArrive("makeup", [&] { ran.push_back("makeup 2"); });
    EXPECT_EQ(currentResourcePart(), "makeup");
    EXPECT_EQ(ran, std::vector<std::string>{"spa now"});
    resourcesHaveArrived("spa");
    EXPECT_TRUE(resourcesArrived("spa"));
    EXPECT_EQ(ran, (std::vector<std::string>{"spa now", "spa 1"}));
    resourcesHaveArrived("makeup");
    EXPECT_EQ(ran, (std::vector<std::string>{"spa now", "spa 1", "makeup 1", "makeup 2"}));
    // The three waits are heard as makeup, spa, makeup. The arrival of spa adds nothing because
    // makeup is still waited for, and the last arrival adds the empty string.
    EXPECT_EQ(heard, (std::vector<std::string>{"makeup", "spa", "makeup", ""}));
    resourcesHaveArrived("makeup");  // once only
    resourcesHaveArrived("never announced");
    EXPECT_EQ(ran.size(), 4u);
    // The listener holds references to this test's locals, so it must go before they do.
    setResourceWaitListener(nullptr);
}

}  // namespace
