#pragma once
// Loads the screens' layout files, scaled and placed for the current window, and looks up
// named children. Each load is a new, independent tree.
//
//   auto bg = GameReaderManager::getNodeReaderFile("bg_mask.csb", "center", 1);
#include <string>

#include "engine/scene/Sprite.h"

class GameReaderManager {
public:
    // mode: 0 small scale, 1 big scale, 2 width scale, 3 height scale, 4 width and height
    // scales per axis. placement: "center", "bottom", "right_center", "left_center",
    // "bottom_left"; other text leaves the node where the layout put it.
    static engine::RefPtr<engine::Node> getNodeReaderFile(const char* file, const char* placement, int mode);
    static engine::Node* getNodeFromParent(engine::Node* parent, const std::string& name);
    static engine::Sprite* getSpriteFromParent(engine::Node* parent, const std::string& name);
    // The window against the 768 x 1024 design: the scale that fits it inside the window (the
    // smaller of the two axes) or the one that covers the window (the larger).
    static float windowSmallScale();
    static float windowBigScale();
};
