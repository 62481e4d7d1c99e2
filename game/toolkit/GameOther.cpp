/*
 * Decides whether a world-space touch lands on a node, and supplies the scale products, tree
 * searches, sprite copy and grey flash the pages share. The hit tests follow one order: the node's
 * state is checked, the point is taken into the node's own space, and it, or a square around it,
 * is compared with a box there. Those squares are measured in node units, so on a node drawn at
 * half size they cover half as much of the screen.
 */
#include "game/toolkit/GameOther.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "game/core/GameReaderManager.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

const engine::Size& win() { return engine::Director::getInstance()->getWinSize(); }

Rect nodeBox(Node* node) { return Rect(0, 0, node->getContentSize().width, node->getContentSize().height); }

// A node whose parent is hidden cannot be touched; a node without a parent has nothing hiding it.
bool parentVisible(Node* node) { return !node->getParent() || node->getParent()->isVisible(); }

// A node scaled to nothing covers no point (its inverse transform would take any point inside).
bool hasArea(Node* node) {
    const Vec2 s = GameOther::getNodeToParentScale(node);
    return s.x != 0 && s.y != 0;
}

// Looks one level up only: the direct parent must be visible, while higher ancestors count through
// their scale alone. getIsReachNode divides by that scale and relies on zero being refused here.
bool touchable(Node* node) {
    return node && node->isVisible() && parentVisible(node) && node->getOpacity() != 0 && hasArea(node);
}

bool passesChecks(Node* node, bool skipChecks) {
    return node && (skipChecks || (node->isVisible() && node->getOpacity() != 0));
}

// The square of side a around p, a/2 in whole units as the tools' tip tests expect.
Rect touchBox(const Vec2& p, int a) { return Rect(p.x - a / 2, p.y - a / 2, a, a); }

}  // namespace

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

bool containsAny(const std::string& name, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return name.find(p) != std::string::npos; });
}

void GameOther::setPageColour(uint8_t r, uint8_t g, uint8_t b) {
    // Without a current renderer the colour is dropped, not kept for later. Dividing by 255.0f
    // keeps the fraction, so 51 becomes 0.2.
    if (engine::Renderer* renderer = engine::Renderer::current()) renderer->setClearColor({r / 255.0f, g / 255.0f, b / 255.0f, 1});
}

float GameOther::getWindowBigScale() { return GameReaderManager::windowBigScale(); }

float GameOther::getWindowSmallScale() { return GameReaderManager::windowSmallScale(); }

float GameOther::getWindwoWidthScale() { return win().width / 768.0f; }

bool GameOther::getIsClickNode(Node* node, const Vec2& point) {
    if (!touchable(node)) return false;
    return nodeBox(node).containsPoint(node->convertToNodeSpace(point));
}

bool GameOther::getIsReachNode(Node* node, const Vec2& point, float reach, float& distance) {
    if (!touchable(node)) return false;
    const Vec2 s = getNodeToParentScale(node);
    const engine::Size size = node->getContentSize();
    const Vec2 p = node->convertToNodeSpace(point);
    // For a box 40 wide at scale 0.5 and a reach of 60, the reach is 120 node units, so the box
    // grows by 40 on each side. fabs serves mirrored nodes, whose scale is negative; the zero
    // floor keeps a box that is already wide enough from shrinking.
    const float growX = std::max(0.0f, (reach / std::fabs(s.x) - size.width) / 2);
    const float growY = std::max(0.0f, (reach / std::fabs(s.y) - size.height) / 2);
    if (!Rect(-growX, -growY, size.width + 2 * growX, size.height + 2 * growY).containsPoint(p)) return false;
    const Vec2 nearest(std::clamp(p.x, 0.0f, size.width), std::clamp(p.y, 0.0f, size.height));
    // Measured in world units, so that results from nodes of different scales can be compared. It
    // is written on a hit only; after a miss the caller's value stands.
    distance = point.distance(node->convertToWorldSpace(nearest));
    return true;
}

bool GameOther::getIsClickButtonMediatorNode(Node* node, const Vec2& point) {
    if (!touchable(node)) return false;
    Vec2 p = node->convertToNodeSpace(point);
    return nodeBox(node).intersectsRect(Rect(p.x - 10, p.y - 10, 20, 20));
}

bool GameOther::getIsClickRectNode(Node* node, const Vec2& point, int a, bool skipChecks) {
    if (!passesChecks(node, skipChecks)) return false;
    // touchBox halves a as an integer: with a = 25 the square runs from 12 below the point to 13
    // above it on each axis.
    bool hit = nodeBox(node).intersectsRect(touchBox(node->convertToNodeSpace(point), a));
    engine::logDebug("%d", hit ? 1 : 0);
    return hit;
}

bool GameOther::getIsClickRectNodeWider(Node* node, const Vec2& point, int a, bool skipChecks) {
    if (!passesChecks(node, skipChecks)) return false;
    Vec2 p = node->convertToNodeSpace(point);
    // The square keeps side a but is shifted: with a = 100 it runs from 65 below the point to 35
    // above it in x, and from 15 to 115 above it in y.
    bool hit = nodeBox(node).intersectsRect(Rect(p.x - a / 4 - 40, p.y - a / 4 + 40, a, a));
    engine::logDebug("%d", hit ? 1 : 0);
    return hit;
}

bool GameOther::getIsClickRectNodeSizeScale(Node* node, const Vec2& point, int a, bool skipChecks) {
    if (!passesChecks(node, skipChecks)) return false;
    return Rect(0, 0, 5, 5).intersectsRect(touchBox(node->convertToNodeSpace(point), a));
}

bool GameOther::getIsClickRectNodeScale(Node* node, const Vec2& point, int a, bool skipChecks) {
    if (!passesChecks(node, skipChecks)) return false;
    float w = node->getContentSize().width, h = node->getContentSize().height;
    // The target spans the second quarter of each axis: 50 to 100 by 25 to 50 for a node of 200 by
    // 100.
    return Rect(w / 4, h / 4, w / 4, h / 4).intersectsRect(touchBox(node->convertToNodeSpace(point), a));
}

// Tests direct children, not the node's own box, so a child that sticks out of it can still be
// hit. A child named "noclick" is passed over and the search goes on to its siblings.
bool GameOther::getIsChildClickNode(Node* node, const Vec2& point) {
    if (!node) return false;
    const auto& children = node->getChildren();
    for (size_t i = 0; i < children.size() && node->isVisible() && node->getOpacity() != 0; ++i) {
        if (!parentVisible(node)) return false;
        Node* child = children[i].get();
        if (getIsClickNode(child, point) && child->getName() != "noclick" && parentVisible(child)) return true;
    }
    return false;
}

Vec2 GameOther::getNodeToParentScale(Node* node) {
    // Starting from 1 makes a null node neutral, which getDesignOffset relies on to return its
    // offset unchanged.
    Vec2 s(1, 1);
    for (Node* n = node; n; n = n->getParent()) {
        s.x *= n->getScaleX();
        s.y *= n->getScaleY();
    }
    return s;
}

Vec2 GameOther::getDesignOffset(Node* node, const Vec2& offset) {
    const Vec2 s = getNodeToParentScale(node);
    return Vec2(offset.x * s.x, offset.y * s.y);
}

void GameOther::changeGRAYNodeToWhite(Node* node) {
    if (!node) return;
    auto flash = [](Node* n) {
        n->setColor(engine::Color3B::gray());
        n->runAction(engine::TintTo::create(1.0f, engine::Color3B::white()));
    };
    flash(node);
    for (const auto& c : node->getChildren()) flash(c.get());
}

std::string GameOther::getPlatformPlist(const std::string& name) { return name + "_android" + ".plist"; }

Node* GameOther::seekNodeByTag(Node* node, int tag) {
    if (!node) return nullptr;
    if (node->getTag() == tag) return node;
    for (const auto& c : node->getChildren())
        if (Node* found = seekNodeByTag(c.get(), tag)) return found;
    return nullptr;
}

Node* GameOther::seekNodeByName(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (const auto& c : node->getChildren())
        if (Node* found = seekNodeByName(c.get(), name)) return found;
    return nullptr;
}

// The sprite's own position and scale are not carried over, so the caller sets them. Grandchildren
// are not visited.
engine::RefPtr<engine::Sprite> GameOther::cloneSprite(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    auto copy = engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    copy->setRotation(sprite->getRotation());
    copy->setFlippedX(sprite->isFlippedX());
    copy->setFlippedY(sprite->isFlippedY());
    copy->setAnchorPoint(sprite->getAnchorPoint());
    copy->setName(sprite->getName());
    for (const auto& c : sprite->getChildren()) {
        auto* childSprite = dynamic_cast<engine::Sprite*>(c.get());
        if (!childSprite || !c->isVisible()) continue;
        auto part = engine::Sprite::createWithTexture(childSprite->getTexture(), childSprite->getTextureRect());
        part->setTag(c->getTag());
        part->setName(c->getName());
        part->setPosition(c->getPosition());
        part->setScale(c->getScaleX(), c->getScaleY());
        copy->addChild(part);
    }
    return copy;
}

// A null node gives false, so the result of a failed search can be passed straight in.
bool GameOther::isRewardLock(engine::Node* node) { return node && node->getChildByName("RewardLock"); }
