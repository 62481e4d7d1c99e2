/*
 * Takes a program from its command line to its exit code. The arguments are parsed first, then the
 * script is loaded, the installed resources are checked, a host is made and the application runs
 * on it. Each stage can end the program early with its own code, before later stages have touched
 * the screen or the sound device. The script and the host are owned by runProgram and only lent to
 * the application, so both outlive its run.
 */
#include "engine/platform/Launcher.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Heap.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ResourceArrival.h"
#include "engine/platform/Application.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/ResourceCheck.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/platform/tooling/ScriptRunner.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

const char* const kUsage = "usage: glimmora [--size WxH] [--headless] [--seed N] [--script FILE] [--shots DIR] [--reads FILE] [--verbose]";
constexpr float kHeadlessWidth = 768, kHeadlessHeight = 1024;
// A frame of 4096 x 4096 takes 64 MiB a buffer; larger ones are more than the GL drivers and the
// memory of the machines this runs on are sure to give.
constexpr int kLargestSide = 4096;
// Lines for the files of a damaged install; the rest are counted.
constexpr size_t kMostFaultLines = 10;

// Leaves the output untouched on failure. The fourth conversion catches trailing text: "768x1024"
// converts three fields and passes, "768x1024p" converts four and "768x" two, so both are refused.
bool parseSize(const std::string& text, Size& out) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// The empty text needs its own test, since strtol stops at once on its terminator and would look
// like a full match. "42x" fails because parsing stops at the x. errno is cleared first because
// strtol sets it only on failure, such as a number out of range.
bool parseSeed(const std::string& text, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && errno == 0;
}

// The folder of the running binary, where the build puts the baked resources ("res").
std::string binaryFolder(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the path the program was called by is resolved against the
    // current folder instead.
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

// The run of a program that cannot start: an empty scene with the program's notice over it.
class NoticeApp : public Application {
public:
    explicit NoticeApp(std::function<void()> show) : _show(std::move(show)) {}
    // Returns true so that frames follow and the notice stays up until a quit. The scene is handed
    // to the Director before the notice is shown over it.
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        _show();
        return true;
    }

private:
    std::function<void()> _show;
};

// Lists the resources a run reads, each once, after the part of the game it was first read in
// (--reads): the browser build splits its data into those parts.
class ReadList {
public:
    // When the file cannot be opened no listener is installed; the caller must ask isOpen before
    // relying on the list.
    explicit ReadList(const std::string& path) : _out(std::fopen(path.c_str(), "w")) {
        if (!_out) return;
        std::fputs("# The resources a run of the game read, each once, after the part of the game it was first\n"
                   "# read in (glimmora --reads FILE). The browser build loads each part's in a data file of its own.\n",
                   _out);
        // The listener captures this object, so it must be taken off before the object goes, as
        // the destructor does.
        FileUtils::getInstance().setFoundListener([this](const std::string& name) {
            // insert reports true only for a new name, so a resource read again in a later part
            // stays listed under its first one.
            if (_seen.insert(name).second) std::fprintf(_out, "%s %s\n", currentResourcePart().c_str(), name.c_str());
        });
    }
    ~ReadList() {
        if (!_out) return;
        FileUtils::getInstance().setFoundListener(nullptr);
        std::fclose(_out);
    }
    bool isOpen() const { return _out != nullptr; }

private:
    FILE* _out;
    std::set<std::string> _seen;
};

// Tidies the path by its text alone, so "a/../b" loses its detour without a look at the disk. On
// an error the path comes back as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

}  // namespace

bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error,
                        const std::vector<ProgramFlag>& flags) {
    // Starting from the defaults keeps values of an earlier parse out. When an option is repeated,
    // the last one wins.
    out = LaunchOptions();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i past the value, so the loop does not read it as an argument of its own. The next
        // argument is taken whatever it begins with, which lets "--seed -5" work.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, out.size)) {
                error = "--size wants WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kLargestSide) +
                        ", such as 768x1024, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            if (!parseSeed(v, out.seed)) {
                error = "--seed wants a whole number, not \"" + v + "\"";
                return false;
            }
            out.seedGiven = true;
        } else if (arg == "--script") {
            if (!value(out.scriptPath)) return false;
        } else if (arg == "--shots") {
            if (!value(out.shotsFolder)) return false;
        } else if (arg == "--reads") {
            if (!value(out.readsPath)) return false;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (std::any_of(flags.begin(), flags.end(), [&](const ProgramFlag& f) { return f.name == arg; })) {
            // Program switches are compared after the built-in ones, so a program flag with a
            // built-in name would never arrive here.
            out.flags.insert(arg);
        } else {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    // Help is settled before the options are checked against each other, so "--headless --help"
    // prints the usage and not an error.
    if (out.help) return true;
    if (out.headless && out.scriptPath.empty()) {
        error = "--headless needs --script: without a window only a script can drive the program";
        return false;
    }
    return true;
}

// Arguments are judged before anything else is set up, so a bad one returns 2 and a request for
// help returns 0 with no signal handler installed and no file read.
int runProgram(Application& app, int argc, char** argv, const ProgramSetup& setup) {
    LaunchOptions options;
    std::string error;
    std::string usage = kUsage;
    for (const auto& f : setup.flags) usage += " [" + f.name + "]";
    usage += "\n  --size WxH: the window's or frame's size at the start (default 768x1024)"
             "\n  --headless: no window; needs --script"
             "\n  --seed N: fixes the random numbers"
             "\n  --script FILE: plays an input script"
             "\n  --shots DIR: where the script's shots go (default shots/)"
             "\n  --reads FILE: lists each resource the run read, after the part of the game it was first read in"
             "\n  --verbose: prints the debug log too";
    for (const auto& f : setup.flags) usage += "\n  " + f.name + ": " + f.help;
    if (!parseLaunchOptions(argc, argv, options, error, setup.flags)) {
        std::fprintf(stderr, "glimmora: %s\n%s\n", error.c_str(), usage.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", usage.c_str());
        return 0;
    }
    setDebugLogPrinted(options.verbose);
    catchQuitSignals();
    keepLargeBlocksApart();
    options.shotsFolder = absolute(options.shotsFolder);
    if (options.seedGiven)
        fixRandomSeed(options.seed);
    else
        seedRandomFromClock();

    std::unique_ptr<ScriptRunner> script;
    std::unique_ptr<Host> host;
    if (!options.scriptPath.empty()) {
        std::string path = absolute(options.scriptPath), text;
        std::vector<ScriptCommand> commands;
        ScriptError scriptError;
        if (!FileUtils::getInstance().readText(path, text)) {
            log("glimmora: cannot read the script %s", path.c_str());
            return 1;
        }
        if (!parseScript(text, commands, scriptError)) {
            log("glimmora: %s line %d: %s", path.c_str(), scriptError.line, scriptError.message.c_str());
            return 1;
        }
        // The host is captured by reference because it is still null here and is made further
        // down. The callback must therefore not be called before a host exists, and the variable
        // must outlive the run.
        script = std::make_unique<ScriptRunner>(std::move(commands), options.shotsFolder,
                                                [&host] { return host->readFrame(); });
    }
    const std::string resources = binaryFolder(argv[0]) + "/res";
    FileUtils::getInstance().addSearchPath(resources);
    // An install the game cannot be played from ends here, saying which file is wrong and where.
    const std::vector<std::string> faults = checkResources(resources);
    // With 12 faults this logs the first 10, and the next line says that 2 more files are
    // affected.
    for (size_t i = 0; i < faults.size() && i < kMostFaultLines; ++i) log("glimmora: %s", faults[i].c_str());
    if (faults.size() > kMostFaultLines) log("glimmora: and %zu more files", faults.size() - kMostFaultLines);
    if (!faults.empty()) {
        log("glimmora: the game cannot start; build it again (cmake --build) or reinstall it");
        if (!options.headless && setup.showDamagedInstall) {
            auto desktop = std::make_unique<DesktopHost>(options.size);
            desktop->setShrinkToScreen(true);
            host = std::move(desktop);
            // While it lives, the notice takes the place of app in Application::getInstance, being
            // the last one constructed.
            NoticeApp notice([&] { setup.showDamagedInstall(faults.front()); });
            // The view is opened before the run, so the launch finds it and makes none with the
            // default title. The script is passed on but does not end the notice when it finishes.
            if (host->openView(kWindowTitle, notice.getGLContextAttrs())) notice.run(*host, script.get(), false);
            host.reset();
        }
        return 1;
    }

    std::unique_ptr<ReadList> reads;
    if (!options.readsPath.empty()) {
        // Made after the script has been read, so that read is not listed. The object lives until
        // runProgram returns and closes the file then.
        reads = std::make_unique<ReadList>(absolute(options.readsPath));
        if (!reads->isOpen()) {
            log("glimmora: cannot write the list of reads to %s", absolute(options.readsPath).c_str());
            return 1;
        }
    }

    if (options.headless) {
        // A width of 0 means no --size was given, since parseSize refuses zero.
        Size frame = options.size.width > 0 ? options.size : Size(kHeadlessWidth, kHeadlessHeight);
        host = std::make_unique<HeadlessHost>(frame);
    } else {
        // The window is opened here, before the launch, as a phone's view exists before the game
        // starts; SDL's video is started once, for this window.
        // The window speaks the system's language; the headless host, whose pictures tests
        // compare, stays in English.
        setPlayerLanguage(languageFor(systemLanguagePreferences()));
        auto desktop = std::make_unique<DesktopHost>(options.size);
        desktop->setShrinkToScreen(true);
        host = std::move(desktop);
        // With the view already there, a createView call in the application's launch returns true
        // and its title is not used.
        if (!host->openView(kWindowTitle, app.getGLContextAttrs())) {
            log("glimmora: no window could be opened; run with --headless and a --script to play without one");
            return 3;
        }
        AudioEngine::getInstance().openDevice();
    }
    // Runs with the host in place but before the application's launch, so what it sets up is ready
    // when the first scene is built.
    if (setup.beforeLaunch) setup.beforeLaunch(options);

    // A headless run ends with its script; a window stays open after the script so that the player
    // can go on.
    int code = app.run(*host, script.get(), options.headless);
    AudioEngine::getInstance().closeDevice();
    // The host goes only after the run has reset the Director, whose scenes need the GL context to
    // let go of their textures.
    host.reset();
    // On the desktop a quit signal closes the window, as the window manager's close does; a
    // headless script it cut short did not run to its end.
    if (const int signal = quitSignal()) {
        log("glimmora: ended by %s", quitSignalName(signal));
        // For example, SIGTERM is 15 and gives 143. A failure code from the run itself is kept.
        if (options.headless && code == 0) code = 128 + signal;
    }
    logRepeatedFaults();
    if (script && script->getFilesWritten() > 0)
        log("glimmora: %d shots and dumps are in %s", script->getFilesWritten(), script->getShotsFolder().c_str());
    return code;
}

}  // namespace engine
