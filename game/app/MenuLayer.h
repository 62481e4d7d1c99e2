#pragma once
// The buttons over every page: a toggle at the top left that folds out home, sound, refresh and
// photo, and the previous and next arrows at the top right. The layer takes no touch itself;
// each page hands every touch that begins to menuButton first.
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/input/Touch.h"

class MenuLayer : public engine::Layer {
public:
    static engine::RefPtr<MenuLayer> create();
    MenuLayer();
    ~MenuLayer() override;

    // Without a touch: builds the buttons. With one: handles a touch that begins; true when the
    // menu used it. `closeOnly` only closes an open fold-out.
    bool menuButton(engine::Touch* touch, bool closeOnly, bool prev, bool next);
    void closeMenu();
    // The toggle, and with `withArrows` the arrows, grow from nothing to their size in 0.5 s.
    void popInButtons(bool withArrows);
    void backMenuFunc(engine::Node* node);
    void _backMenuFunc(engine::Node* node);

    static engine::Sprite* XMenuSprite;
    static engine::Sprite* _XMenuSprite;
    static engine::Sprite* backMenuSprite;
    static engine::Sprite* _backMenuSprite;
    static engine::Sprite* homeMenuSprite;
    static engine::Sprite* soundMenuSprite;
    static engine::Sprite* refreshMenuSprite;
    static engine::Sprite* photoMenuSprite;
    static engine::Sprite* starMenuSprite;

private:
    void openFoldOut();
    // Closes the fold-out; the sprites fly back to the toggle and are removed 0.2 s later.
    void closeFoldOut(bool withSound);
    bool isOpen() const { return homeMenuSprite != nullptr; }
    engine::Sprite* addButton(const char* picture, const engine::Vec2& position, float scale);

    engine::Size _winSize;
};
