#include "game/core/GameReaderManager.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"

float GameReaderManager::windowSmallScale() {
    const engine::Size& win = engine::Director::getInstance()->getWinSize();
    return std::min(win.width / 768.0f, win.height / 1024.0f);
}

float GameReaderManager::windowBigScale() {
    const engine::Size& win = engine::Director::getInstance()->getWinSize();
    return std::max(win.width / 768.0f, win.height / 1024.0f);
}

engine::RefPtr<engine::Node> GameReaderManager::getNodeReaderFile(const char* file, const char* placement, int mode) {
    // A layout that cannot load gives an empty node (the loader has logged why), so a screen
    // with a packaging fault still builds instead of crashing.
    engine::RefPtr<engine::Node> node = engine::LayoutReader::createNodeWithFile(file ? file : "");
    if (!node) node = engine::Node::create();
    // Layouts are drawn for the 768 x 1024 design window; a root without a size stands for it,
    // so that anchoring at its centre means the centre of the design.
    if (node->getContentSize().width <= 0 || node->getContentSize().height <= 0) node->setContentSize({768, 1024});

    const engine::Size& win = engine::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    switch (mode) {
        case 0: node->setScale(windowSmallScale()); break;
        case 1: node->setScale(windowBigScale()); break;
        case 2: node->setScale(W / 768.0f); break;
        case 3: node->setScale(H / 1024.0f); break;
        case 4: node->setScale(W / 768.0f, H / 1024.0f); break;
        default: break;
    }
    const float sx = node->getScaleX(), sy = node->getScaleY();
    const char* p = placement ? placement : "";
    if (!std::strcmp(p, "center")) {
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(W / 2, H / 2);
    } else if (!std::strcmp(p, "bottom")) {
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(W / 2, 512 * sy);
    } else if (!std::strcmp(p, "right_center")) {
        node->setPosition(W - 768 * sx, (H - 1024 * sy) / 2);
    } else if (!std::strcmp(p, "left_center")) {
        node->setPosition(0, (H - 1024 * sy) / 2);
    } else if (!std::strcmp(p, "bottom_left")) {
        node->setPosition(0, 0);
    }
    return node;
}

engine::Node* GameReaderManager::getNodeFromParent(engine::Node* parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

engine::Sprite* GameReaderManager::getSpriteFromParent(engine::Node* parent, const std::string& name) {
    return dynamic_cast<engine::Sprite*>(getNodeFromParent(parent, name));
}
