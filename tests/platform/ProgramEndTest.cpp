// How the program ends when the world around it goes: its display, or a signal from the system.
// The real program runs, on a real X server (Xvfb) for the desktop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

extern char** environ;

namespace {

using engine::RefPtr;
using Clock = std::chrono::steady_clock;

std::string scratchFile(const std::string& name) {
    return std::string(GLIMMORA_BINARY_DIR) + "/program_end_" + std::to_string(::getpid()) + "_" + name;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process with its output (both streams) in a file.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment, const std::string& output)
        : _output(output) {
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env(extraEnvironment);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&_pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Child() {
        if (_pid > 0 && !_ended) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        ::unlink(_output.c_str());
    }
    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    std::string output() const { return contentOf(_output); }
    // Waits until the output holds `text`; false when the child ended or the time ran out first.
    bool waitForOutput(const std::string& text, double seconds) {
        for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
            if (output().find(text) != std::string::npos) return true;
            if (ended(0)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Whether the child ended within `seconds`; its exit code (or -signal) is then in code().
    bool ended(double seconds) {
        for (auto until = Clock::now() + std::chrono::duration<double>(seconds);;) {
            int status = 0;
            if (!_ended && ::waitpid(_pid, &status, WNOHANG) == _pid) {
                _ended = true;
                _code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
            if (_ended || Clock::now() >= until) return _ended;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    int code() const { return _code; }

private:
    pid_t _pid = -1;
    bool _ended = false;
    int _code = 0;
    std::string _output;
};

// An X server of its own on a free display number, which Xvfb picks and tells.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "900x1200x24", "-nolisten", "tcp"};
        if (::access(args[0].c_str(), X_OK) != 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        _server = std::make_unique<Child>(args, std::vector<std::string>{}, scratchFile("xvfb.txt"));
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    bool running() const { return !display.empty(); }
    void kill() { ::kill(_server->pid(), SIGKILL); _server->ended(5); }
    std::string display;

private:
    std::unique_ptr<Child> _server;
};

const std::string kProgram = std::string(GLIMMORA_BINARY_DIR) + "/glimmora";
// A line the program prints (with --verbose) once the game has launched and draws its frames.
const char* const kLaunched = "Default.png";

TEST(ProgramEnd, LosingTheDisplayEndsTheProgramWithinSecondsWithALineAndNotZero) {
    XServer x;
    if (!x.running()) GTEST_SKIP() << "no Xvfb to run the desktop program on";
    Child game({kProgram, "--verbose", "--seed", "1"}, {"DISPLAY=" + x.display}, scratchFile("display.txt"));
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForOutput(kLaunched, 60)) << game.output();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    x.kill();
    const auto lost = Clock::now();
    ASSERT_TRUE(game.ended(5)) << "the program was still running 5 s after its display went away:\n" << game.output();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - lost).count(), 5.0);
    EXPECT_EQ(game.code(), 3) << game.output();
    EXPECT_NE(game.output().find("the display went away"), std::string::npos) << game.output();
}

// A damaged install on the desktop shows the program's notice in its window before it ends
// with 1: here a missing picture, the notice shot by a script, the window closed by a signal.
TEST(ProgramEnd, ADamagedInstallOnTheDesktopShowsItsNoticeAndEndsWithOne) {
    XServer x;
    if (!x.running()) GTEST_SKIP() << "no Xvfb to run the desktop program on";
    namespace fs = std::filesystem;
    const fs::path install = scratchFile("install");
    fs::remove_all(install);
    fs::create_directories(install);
    fs::create_hard_link(kProgram, install / "glimmora");
    fs::copy(GLIMMORA_RES_DIR, install / "res", fs::copy_options::recursive);
    fs::remove(install / "res" / "Default.png");
    std::ofstream(scratchFile("notice.txt")) << "wait 0.5\nshot notice.png\n";
    Child game({(install / "glimmora").string(), "--script", scratchFile("notice.txt"), "--shots", (install / "shots").string()},
               {"DISPLAY=" + x.display}, scratchFile("notice-out.txt"));
    ASSERT_TRUE(game.started());
    const fs::path shot = install / "shots" / "notice.png";
    for (auto until = Clock::now() + std::chrono::seconds(60); !fs::exists(shot) && Clock::now() < until && !game.ended(0);)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(shot)) << game.output();
    ::kill(game.pid(), SIGTERM);
    ASSERT_TRUE(game.ended(5)) << game.output();
    EXPECT_EQ(game.code(), 1) << game.output();
    EXPECT_NE(game.output().find("Default.png is missing from " + (install / "res").string()), std::string::npos) << game.output();
    // The card's cream panel in the middle of the window.
    RefPtr<engine::Image> notice = engine::Image::createFromFile(shot.string());
    ASSERT_TRUE(notice);
    const uint8_t* p = notice->pixel(notice->getWidth() / 2, notice->getHeight() * 3 / 10);
    const int cream[] = {255, 246, 236};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], cream[i], 2) << "channel " << i;
    fs::remove_all(install);
    ::unlink(scratchFile("notice.txt").c_str());
}

// A --size larger than the screen opens a window that fits it, with the proportions asked for.
TEST(ProgramEnd, ASizeLargerThanTheScreenIsShrunkToItWithALine) {
    XServer x;  // a screen of 900 x 1200
    if (!x.running()) GTEST_SKIP() << "no Xvfb to run the desktop program on";
    namespace fs = std::filesystem;
    const fs::path shots = scratchFile("size-shots");
    std::ofstream(scratchFile("size.txt")) << "wait 0.5\nshot frame.png\n";
    Child game({kProgram, "--size", "4000x3000", "--script", scratchFile("size.txt"), "--shots", shots.string()},
               {"DISPLAY=" + x.display}, scratchFile("size-out.txt"));
    ASSERT_TRUE(game.started());
    for (auto until = Clock::now() + std::chrono::seconds(60); !fs::exists(shots / "frame.png") && Clock::now() < until && !game.ended(0);)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(game.pid(), SIGTERM);
    ASSERT_TRUE(game.ended(5)) << game.output();
    RefPtr<engine::Image> frame = engine::Image::createFromFile((shots / "frame.png").string());
    ASSERT_TRUE(frame) << game.output();
    EXPECT_LE(frame->getWidth(), 900);
    EXPECT_NEAR(static_cast<float>(frame->getWidth()) / frame->getHeight(), 4.0f / 3.0f, 0.01f);
    EXPECT_NE(game.output().find("4000 x 3000 is larger than the screen"), std::string::npos) << game.output();
    fs::remove_all(shots);
    ::unlink(scratchFile("size.txt").c_str());
}

// On the desktop a signal closes the window (0); a headless script cut short did not finish.
TEST(ProgramEnd, SigtermAndSigintEndEveryHostCleanly) {
    XServer x;
    std::ofstream(scratchFile("long.txt")) << "wait 600\n";
    struct Case {
        bool desktop;
        int signal;
        const char* name;
    } cases[] = {
        {false, SIGTERM, "SIGTERM"},
        {false, SIGINT, "SIGINT"},
        {true, SIGTERM, "SIGTERM"},
        {true, SIGINT, "SIGINT"},
    };
    for (const Case& c : cases) {
        if (c.desktop && !x.running()) continue;
        const std::string where = std::string(c.desktop ? "desktop " : "headless ") + c.name;
        std::vector<std::string> args = {kProgram, "--verbose", "--seed", "1"};
        if (!c.desktop)
            for (const char* a : {"--headless", "--script"}) args.push_back(a);
        if (!c.desktop) args.push_back(scratchFile("long.txt"));
        Child game(args, {"DISPLAY=" + x.display}, scratchFile("signal.txt"));
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForOutput(kLaunched, 60)) << where << ":\n" << game.output();
        ::kill(game.pid(), c.signal);
        ASSERT_TRUE(game.ended(5)) << where << ": still running 5 s after the signal:\n" << game.output();
        EXPECT_EQ(game.code(), c.desktop ? 0 : 128 + c.signal) << where << ":\n" << game.output();
        EXPECT_NE(game.output().find(std::string("ended by ") + c.name), std::string::npos) << where << ":\n" << game.output();
        // The quit was a clean one: nothing else to report (a sanitized build's leak check included).
        EXPECT_EQ(game.output().find("ERROR"), std::string::npos) << where << ":\n" << game.output();
    }
    ::unlink(scratchFile("long.txt").c_str());
    if (!x.running()) GTEST_SKIP() << "the headless cases ran; no Xvfb for the desktop ones";
}

}  // namespace
