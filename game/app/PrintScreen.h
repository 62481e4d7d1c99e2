#pragma once
// The photo page: a framed snapshot of the game scene with the logo in its corner, and buttons
// to close it, save the photo and send it by e-mail. PrintScreenManager takes the snapshot into
// one off-screen picture, writes it where the host says and asks the host to save or mail it.
#include "engine/scene/RenderTarget.h"
#include "game/core/GameMediator.h"

class PrintScreen : public GameMediator {
public:
    static engine::RefPtr<PrintScreen> create();
    void onEnter() override;
    void onExit() override;
    void onRun();

    bool onTouchBegan(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    // Removes the page (as an action) and shows the page below again, except in show time.
    void close();

    engine::Sprite* _closeButton = nullptr;
    engine::Sprite* _saveButton = nullptr;
    engine::Sprite* _emailButton = nullptr;

    // Where the buttons stand, in the frame's unit: the close button's top right corner this
    // far in from the window's, save and send this far above its bottom.
    static constexpr float kCornerInset = 12;
    static constexpr float kButtonsBottom = 16;

private:
    static constexpr int TAG_CLOSING = 1601;
};

class PrintScreenManager {
public:
    static PrintScreenManager* getInstance();

    // Draws the game scene (without its menu, with the logo) into the snapshot.
    engine::RenderTarget* printScreen();
    // Lets the snapshot go when its page closes (a window's worth of pixels held for nothing
    // else); a write of it still waiting keeps it until done, and the next opening takes another.
    void releasePrintScreen() { _printTarget = nullptr; }
    void savePrintScreen();
    void sharePrintScreen();
    void sendEmailPrintScreen();
    // Writes the snapshot once per opening and asks the host for its action 0.2 s later.
    void beginSavePrintScreen();
    void savePrintScreening();

    engine::RefPtr<engine::RenderTarget> _printTarget;
    bool _isSaved = false;
    int _saveMode = 0;
    engine::Sprite* _logoSprite = nullptr;

private:
    PrintScreenManager() = default;
    ~PrintScreenManager() = delete;
    // Set when the last write failed or had no path: the host is then not asked to use it.
    bool _writeFailed = false;
};
