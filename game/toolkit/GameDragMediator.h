#pragma once
// The base of every page on which the player picks up a tool and drags it over the girl. It owns
// the drag icon (a copy of the picked tool that follows the finger), remembers which tool the
// finger landed on and which one is being dragged, flies the tool back to its place when the
// finger lifts, and starts the painting surface for the painting tools, chosen by name. The
// page decides when a touch becomes a drag; this class supplies the steps it calls:
//
//   setClickTargetNode(tool);                          // touch began on a tool
//   setDragTargetNode(getClickTargetNode()); onBegin(touch);   // the page decided: a drag
//   onMove(touch);                                     // every move, then the page's tool function
//   onEnd(touch) or onDragEnd(touch);                  // release: the icon flies back in 0.3 s
//
// It also carries what the game scene hands any page: the girl layout to work on, the refresh
// flag, and the stage (PageStage: her eyes, the menu that sees every touch that begins first).
//
// The click target, drag target and drag icon are plain pointers into the scene graph: the
// targets are tools of the page's own layout, the icon is a child of the page.
#include <string>

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameMediator.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/PageStage.h"


class GameDragMediator : public GameMediator {
public:
    // The girl layout every page works on, and the game scene's refresh flag.
    virtual engine::Node* getReaderUINode() { return _readerUINode; }
    virtual void setReaderUINode(engine::Node* n) { _readerUINode = n; }
    void setRefresh(bool r) { _isRefresh = r; }
    bool isRefresh() const { return _isRefresh; }
    // The stage the page stands on, handed over by the game scene; null for a page on its own.
    void setStage(PageStage* stage) { _stage = stage; }
    PageStage* stage() const { return _stage; }
    // Hands the touch to the stage's menu; true when a menu button used it.
    bool offerToMenu(engine::Touch* touch);
    // The page's opening (its strip or its girl sliding in) has ended and it takes touches.
    virtual bool pageReady() { return true; }

    virtual engine::Node* getClickTargetNode() { return _clickTargetNode; }
    virtual void setClickTargetNode(engine::Node* n) { _clickTargetNode = n; }
    virtual engine::Sprite* getDragIcon() { return _dragIcon; }
    virtual void setDragIcon(engine::Sprite* s) { _dragIcon = s; }
    virtual engine::Node* getDragTargetNode() { return _dragTargetNode; }
    virtual void setDragTargetNode(engine::Node* n) { _dragTargetNode = n; }
    virtual int getPageMaxNum() { return _pageMaxNum; }
    virtual void setPageMaxNum(int n) { _pageMaxNum = n; }

    // Records what the player did to the girl on this page, for the next time it is built. The
    // game scene calls it before a page change, while she still stands on the stage.
    virtual void keepLook() {}

    // Hooks for pages; onDragMove and onDragEnd call them.
    virtual void onVirtualDragBegin(engine::Touch*) {}
    virtual void onVirtualDragMove(engine::Touch*) {}
    virtual void onVirtualDragEnd(engine::Touch*) {}

    // --- the drag -------------------------------------------------------------------------
    // Hides the drag target (the nose-strip box stays), shows its icon under the finger and
    // starts its painting, if it has one.
    void onBegin(engine::Touch* touch);
    void onMove(engine::Touch* touch);
    // Release of a table tool: jewels stay where they were dropped, the paper towels end at
    // once, every other tool's icon flies back in 0.3 s.
    void onEnd(engine::Touch* touch);
    // Ends a drag: the icon goes, the target is shown again (a few kitchen tools stay hidden).
    void onEndCallBack();
    // Ends a drag and leaves the target's visibility to the page.
    void onEndCallBackManural();
    void onDragMove(engine::Touch* touch);
    // Release with the page's onVirtualDragEnd first, then the 0.3 s flight back.
    void onDragEnd(engine::Touch* touch);
    void onDragEndBegin();
    void onDragEndCallBack();

    // Builds the drag icon of the drag target at `pos` (world point): its picture, anchor and
    // turn depend on the tool. The texture argument is unused; the picture comes from the tool.
    void addDragIcon(engine::Texture* texture, const engine::Vec2& pos);
    // A copy of a sprite for a drag icon: picture, turn, flips, anchor and scale (not the
    // position), and every child with its picture, name, turn, position, scale, anchor,
    // visibility and horizontal flip.
    static engine::RefPtr<engine::Sprite> cloneSprite(engine::Sprite* sprite);
    // Glides `node` to `pos` in 0.6 s.
    void toolsPositionMove(engine::Node* node, const engine::Vec2& pos);

    // --- painting at pick-up --------------------------------------------------------------
    // Starts the painting of a table tool as it is picked up; the page knows its tools (none
    // here).
    virtual void onMakeBegin(engine::Touch*) {}
    // A face-mask painting on the girl layout's sprite `spriteName`, with its loop sound; the
    // girl closes her eyes.
    void initMianmo(const std::string& spriteName, const std::string& baseFile, const std::string& colourFile,
                    DRAWTYPE drawType, int radius, bool lineMode, const char* loopSound, engine::Touch* touch);
    // A painting on `sprite`, without sound or eyes. The stroke begins at the first point the
    // tool paints (DrawImageManager::onMovedTouch), not under the finger that picked it up.
    void initTumo(engine::Sprite* sprite, const std::string& baseFile, const std::string& colourFile,
                  DRAWTYPE drawType, int radius, bool lineMode, engine::Touch* touch);

    // --- small effects --------------------------------------------------------------------
    // Star burst at `pos` of `node`, with its sound.
    static void yanhuaParticleEffect(engine::Node* node, const engine::Vec2& pos);
    // A squash-and-stretch wobble for ever (action tag 101).
    static void setNodeShake(engine::Node* node);
    static engine::Node* seekNodeByName(engine::Node* node, const std::string& name);

    // Lets the menu close its fold-out for a touch the page takes.
    void setMenuLayerTouch(engine::Touch* touch);

    // The kind of item list shown, kept across pages.
    static int _curListType;

protected:
    PageStage* _stage = nullptr;
    engine::Node* _readerUINode = nullptr;
    bool _isRefresh = false;

private:
    engine::Node* _clickTargetNode = nullptr;
    engine::Sprite* _dragIcon = nullptr;
    engine::Node* _dragTargetNode = nullptr;
    int _pageMaxNum = 0;

    void removeDragIcon();
    void flyIconBack(void (GameDragMediator::*done)());
};
