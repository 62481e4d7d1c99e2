#pragma once
// What a page is handed of the stage it stands on: the girl's eyes, the menu that sees every
// touch first, which house is shown and whether the room is built. The game scene implements it
// and hands it to each page it builds (GameDragMediator::setStage), as the game is handed its
// HostActivity: the toolkit and the pages ask their stage instead of reaching up into the scene.
// (The girl layout itself comes with the page: GameDragMediator::getReaderUINode.)
//
//   if (PageStage* s = stage(); s && s->offerToMenu(touch)) return true;   // a menu button took it
//   if (PageStage* s = stage()) s->closeEyes();
#include "engine/input/Touch.h"

class PageStage {
public:
    virtual ~PageStage() = default;
    // The girl closes or opens her eyes; whether they are closed.
    virtual void closeEyes() = 0;
    virtual void openEyes() = 0;
    virtual bool eyesClosed() = 0;
    // The menu's first look at a touch that begins: true when one of its buttons took it.
    virtual bool offerToMenu(engine::Touch* touch) = 0;
    // A touch that begins and that a page takes: the menu closes its fold-out.
    virtual void closeMenuFor(engine::Touch* touch) = 0;
    // The menu shows (it is hidden while a page builds), and its buttons pop in as the page
    // comes: the toggle, and with `withArrows` the arrows too.
    virtual void showMenu() = 0;
    virtual void popInMenuButtons(bool withArrows) = 0;
    // The house shown: 0 spa, 1 makeup, 2 dress-up, 3 show time.
    virtual int houseIndex() = 0;
    // The room is built and not being rebuilt.
    virtual bool roomReady() = 0;
};
