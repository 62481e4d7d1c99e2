#pragma once
// Her look between runs of the game: the items she wears, how each room left her, the pixels of
// every painted layer and the jewels laid on her face, written as one text in our own
// versioned format (docs/formats.md) when the game is left and read back when the next game
// starts. Where the text is kept is the host's (HostActivity::keepLook): a file in the user's
// data folder on the desktop, the browser's storage, the app's own folder on a phone.
//
// A text that is torn, empty, someone else's or from a newer version of the game is ignored as
// a whole with one log line: the game then starts as a new one.
//
//   LookFile::save();      // the game is left
//   LookFile::restore();   // the start button, once a run
#include <string>

class LookFile {
public:
    static constexpr const char* FORMAT = "glimmora-look";
    static constexpr int VERSION = 1;

    // The look of the game being played, recorded from the live page first; nothing when no
    // game has been started in this run (the saved look is then still the one to come back).
    static void save();
    // The saved look put back for the game about to be built; false (the game starts afresh)
    // when there is none or it is ignored, and for every call after the first of a run.
    static bool restore();
    // A game has begun in this run: from now on leaving it saves her look.
    static void gameBegun() { _live = true; }

    // The text of the current look, and a look put back from one (false, with one log line
    // and nothing changed, when the text is not a look this version can read).
    static std::string encode();
    static bool decode(const std::string& text);

    // For tests: the run starts over (no game live, the saved look not yet read).
    static void forgetRun();

private:
    static bool _live;
    static bool _restored;
};
