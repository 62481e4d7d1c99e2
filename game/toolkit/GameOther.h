#pragma once
// Static helpers every screen shares: the scales that fit the 768 x 1024 design to the window,
// the hit tests that decide whether a touch lands on a tool, an area or a button, scene-graph
// searches, a sprite copier and small effects. Touch points are world points.
#include <initializer_list>
#include <string>

#include "engine/scene/Sprite.h"

// Whether a name is one of `names`, or holds one of `parts`: how the pages' tables of tool
// names are read.
bool isOneOf(const std::string& name, std::initializer_list<const char*> names);
bool containsAny(const std::string& name, std::initializer_list<const char*> parts);

class GameOther {
public:
    static float getWindowBigScale();
    // The colour of the page shown now, for what lies beside the frame when the window is of
    // another shape (the bands of a desktop window); a phone's page covers its whole window.
    static void setPageColour(uint8_t r, uint8_t g, uint8_t b);
    static float getWindowSmallScale();
    static float getWindwoWidthScale();

    static bool getIsClickNode(engine::Node* node, const engine::Vec2& point);
    // A press near a small node: true when `point` lies within the node's box grown, on each
    // axis where the box is narrower than `reach` world units, to `reach` about its middle;
    // `distance` is then how far the point is from the box itself (0 inside it). The same
    // nodes as getIsClickNode's can be pressed.
    static bool getIsReachNode(engine::Node* node, const engine::Vec2& point, float reach, float& distance);
    static bool getIsClickButtonMediatorNode(engine::Node* node, const engine::Vec2& point);
    static bool getIsClickRectNode(engine::Node* node, const engine::Vec2& point, int a, bool skipChecks);
    static bool getIsClickRectNodeWider(engine::Node* node, const engine::Vec2& point, int a, bool skipChecks);
    static bool getIsClickRectNodeSizeScale(engine::Node* node, const engine::Vec2& point, int a, bool skipChecks);
    static bool getIsClickRectNodeScale(engine::Node* node, const engine::Vec2& point, int a, bool skipChecks);
    static bool getIsChildClickNode(engine::Node* node, const engine::Vec2& point);

    // True when the node carries a reward lock badge (a child named "RewardLock").
    static bool isRewardLock(engine::Node* node);

    // The product of the scales of the node and all its ancestors, per axis.
    static engine::Vec2 getNodeToParentScale(engine::Node* node);
    // An offset from a node that was measured on the 768 x 1024 design (the fixed reach of a held
    // tool's tip), in window points: scaled per axis by the node's scale to the window, which
    // holds the layout's scale from the design to the window (exactly 1 on the design window),
    // so it keeps to the same place of the node on every window. A null node leaves it as it is.
    static engine::Vec2 getDesignOffset(engine::Node* node, const engine::Vec2& offset);
    // Flashes the node and its direct children from grey to white over 1 s.
    static void changeGRAYNodeToWhite(engine::Node* node);
    // The particle file of a named effect on this platform.
    static std::string getPlatformPlist(const std::string& name);
    // Depth-first, pre-order searches of the node and its descendants.
    static engine::Node* seekNodeByTag(engine::Node* node, int tag);
    static engine::Node* seekNodeByName(engine::Node* node, const std::string& name);
    // A copy of the sprite's picture, rotation, flips, anchor and name, with its visible
    // children copied too (their tag, name, position and scale).
    static engine::RefPtr<engine::Sprite> cloneSprite(engine::Sprite* sprite);

    // The guiding arrow, the game's one hint: shown at `point` of `parent` (pointing down-left
    // for direction 0, up-left otherwise) unless one is shown already; it pulses five times and
    // goes. Defined in GuidingArrow.cpp.
    static void arrowFunc(engine::Node* parent, const engine::Vec2& point, int direction);
    // Takes the arrow away at once; nothing happens when none is shown.
    static void arrowRemoveFunc();
    // The arrow shown, or null. Not owning: the arrow's parent holds it, and the arrow clears
    // this when it leaves the stage, so a page torn down under it leaves nothing dangling.
    static engine::Sprite* arrowSprite;
};
