/*
 * Carries a tool across the page as an icon that follows the finger. A drag starts by hiding the
 * tool and building its icon, each move places the icon, and the release either leaves the tool
 * where it was dropped or flies the icon back to the tool's place. The target node and the icon
 * are the shared state: the handlers do nothing without a target, and an ending callback clears
 * both once the icon is done with. The onDrag methods are a second route through the same state,
 * with hooks for the page's own work. Helpers for painting, particles and shaking stand at the
 * end.
 */
#include "game/toolkit/GameDragMediator.h"

#include <vector>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "game/core/GameReaderManager.h"
#include "game/core/GameSoundManager.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

int GameDragMediator::_curListType = 0;

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Which tool names a row of the icon tables applies to.
struct NameMatch {
    // EQUALS keeps short names apart from longer ones that hold them: "brush1" is also part of
    // "eyeshadow_brush1" and "blush_brush1". CONTAINS takes a whole numbered family with one
    // entry.
    enum Kind { EQUALS, CONTAINS } kind;
    std::vector<const char*> names;
    bool operator()(const std::string& n) const {
        for (const char* name : names)
            if (kind == EQUALS ? n == name : contains(n, name)) return true;
        return false;
    }
};

// How a row of the icon tables sets up the icon. The icon stands under the finger from the
// start: no row moves it there.
struct IconSetup {
    // TURN_TO ends at the given angle whatever the icon's start; TURN_BY adds to the rotation the
    // icon already has, which for a cloned tool is the tool's own.
    enum Turn { NONE, TURN_TO, TURN_BY };
    NameMatch match;
    bool setsAnchor;
    Vec2 anchor;
    Turn turn;
    float degrees;
    float seconds;
};

// Stands for "no row matched", so callers can use the result of firstMatch without a null check.
// Its name list is empty and it changes neither anchor nor angle.
const IconSetup kNoTurn = {{}, false, {}, IconSetup::NONE, 0, 0};

IconSetup turnTo(NameMatch m, float degrees) { return {std::move(m), false, {}, IconSetup::TURN_TO, degrees, 0.3f}; }

IconSetup anchored(NameMatch m, Vec2 anchor, IconSetup::Turn turn = IconSetup::NONE, float degrees = 0,
                   float seconds = 0.3f) {
    return {std::move(m), true, anchor, turn, degrees, seconds};
}

// The first of two tables that addDragIcon applies one after the other. Within a table the first
// matching row wins, so a narrower name has to stand above a wider one that would also match. The
// rows are static because firstMatch hands out references into them.
const std::vector<IconSetup>& iconStepTwo() {
    using M = NameMatch;
    static const std::vector<IconSetup> rows = {
        anchored(M{M::EQUALS, {"browclipper1"}}, {0.84f, 0.5f}, IconSetup::TURN_TO, 60),
        turnTo(M{M::CONTAINS, {"old_lipstick"}}, -30),
        anchored(M{M::CONTAINS, {"new_lipstick_brush"}}, {0.5f, 0.15f}, IconSetup::TURN_TO, -45),
        turnTo(M{M::EQUALS, {"haimian_JQ"}}, 10),
        turnTo(M{M::EQUALS, {"shower1"}}, -20),
        turnTo(M{M::EQUALS, {"yanbujinghuashuazi_JQ", "ear_mianqian_JQ"}}, -60),
        turnTo(M{M::EQUALS, {"mianbang_JQ"}}, -45),
        turnTo(M{M::CONTAINS, {"eyebrow_pencil"}}, -45),
        turnTo(M{M::EQUALS, {"acne_needle", "eyeliner_pencil1"}}, 45),
        anchored(M{M::CONTAINS, {"eyelash_brush"}}, {0.5f, 0.15f}, IconSetup::TURN_TO, -45),
        anchored(M{M::EQUALS, {"blush_brush1", "blush_brush2", "blush_brush3", "blush_brush4", "blush_brush5"}},
                 {0.5f, 0.15f}),
        anchored(M{M::EQUALS, {"blush_brush6", "blush_brush7", "blush_brush8", "blush_brush9", "blush_brush10"}},
                 {0.5f, 0.15f}, IconSetup::TURN_TO, -45),
    };
    return rows;
}

// Applied after iconStepTwo, so an anchor given here replaces one from there. A tool may have a
// row in both: "acne_needle" takes its turn to 45 degrees from the first table and its anchor
// (0.73, 0.48) from this one.
const std::vector<IconSetup>& iconStepThree() {
    using M = NameMatch;
    static const std::vector<IconSetup> rows = {
        anchored(M{M::EQUALS, {"acne_needle"}}, {0.73f, 0.48f}),
        anchored(M{M::EQUALS, {"steamer3_mask"}}, {0.5f, 0.15f}),
        anchored(M{M::EQUALS, {"brush6"}}, {0.8f, 0.6f}, IconSetup::TURN_BY, 35, 0.3f),
        anchored(M{M::CONTAINS, {"old_lipstick"}}, {0.5f, 0.2f}, IconSetup::TURN_TO, -45),
        anchored(M{M::CONTAINS, {"new_lipstick_brush"}}, {0.5f, 0.15f}, IconSetup::TURN_TO, -45),
        anchored(M{M::EQUALS,
                   {"eyeshadow_brush1", "eyeshadow_brush2", "eyeshadow_brush3", "eyeshadow_brush4", "eyeshadow_brush5"}},
                 {1.0f, 0.2f}, IconSetup::TURN_TO, -45),
        anchored(M{M::EQUALS,
                   {"eyeshadow_brush6", "eyeshadow_brush7", "eyeshadow_brush8", "eyeshadow_brush9", "eyeshadow_brush10"}},
                 {0.8f, 0.5f}, IconSetup::TURN_TO, 45),
        anchored(M{M::EQUALS, {"brush3"}}, {0.8f, 0.6f}, IconSetup::TURN_BY, 30, 0.2f),
        anchored(M{M::EQUALS, {"brush2"}}, {0.5f, 0.3f}, IconSetup::TURN_TO, -45),
        anchored(M{M::EQUALS, {"brush1", "brush5"}}, {0.8f, 0.2f}, IconSetup::TURN_BY, 30, 0.2f),
    };
    return rows;
}

const IconSetup& firstMatch(const std::vector<IconSetup>& rows, const std::string& name) {
    for (const IconSetup& row : rows)
        if (row.match(name)) return row;
    return kNoTurn;
}

// A picture of its own for the icon of some tools, instead of a copy of the tool.
struct IconPicture {
    const char* file;
    bool setsAnchor;
    Vec2 anchor;
};

// Fills `out` and returns true for a tool with a picture of its own; otherwise `out` is left as it
// was and the caller clones the tool.
bool iconPicture(const std::string& n, IconPicture& out) {
    if (isOneOf(n, {"shower1", "shower2"})) out = {"_shower.png", true, {0.85f, 0.4f}};
    else if (n == "lemon_1") out = {"lemon1.png", true, {0.8f, 0.2f}};
    else if (n == "lemon_2") out = {"lemon2.png", true, {0.8f, 0.2f}};
    else if (n == "pouch_1") out = {"pouch_1.png", true, {0.8f, 0.2f}};
    else if (n == "pouch_2") out = {"pouch_2.png", true, {0.8f, 0.2f}};
    else if (n == "bitiehe_JQ") out = {"_bitie_sqj.png", false, {}};
    else if (isOneOf(n, {"shuangyanpi_1_JQ", "shuangyanpi_2_JQ"})) out = {"_shuangyanpitie_sqj.png", false, {}};
    else return false;
    return true;
}


}  // namespace

bool GameDragMediator::offerToMenu(Touch* touch) { return _stage && _stage->offerToMenu(touch); }

void GameDragMediator::onBegin(Touch* touch) {
    Node* target = getDragTargetNode();
    if (!target || !touch) return;
    // This tool stays in view during the drag, because its icon is a different picture and not the
    // tool itself. Hiding the others does not hide their icons: cloneSprite does not copy the
    // visible flag of the sprite it clones.
    if (target->getName() != "bitiehe_JQ") target->setVisible(false);
    auto* sprite = dynamic_cast<Sprite*>(target);
    addDragIcon(sprite ? sprite->getTexture() : nullptr, touch->getLocation());
    onMakeBegin(touch);
}

void GameDragMediator::onMove(Touch* touch) {
    if (!getDragTargetNode() || !touch) return;
    // Touches come in world coordinates, while the icon is a child of this node.
    if (Sprite* icon = getDragIcon()) icon->setPosition(convertToNodeSpace(touch->getLocation()));
}

void GameDragMediator::onEnd(Touch*) {
    Node* target = getDragTargetNode();
    Sprite* icon = getDragIcon();
    if (!target || !icon) return;
    const std::string& n = target->getName();
    // No flight home: the icon goes at once and the tool shows again in its old place.
    if (n == "PaperTowels") {
        onEndCallBack();
        return;
    }
    if (contains(n, "yan_shuizuan") || contains(n, "erding") || contains(n, "erhuan") || contains(n, "zui_shuizuan") ||
        contains(n, "ershi") || n == "girl_kongbai_dressup") {
        // These tools stay where they are let go. The icon's position is in this node's space and
        // the tool's in its parent's, so it passes through world space: with an unscaled,
        // unrotated parent whose origin is at (100, 0), a drop at world (300, 200) sets (200,
        // 200).
        Vec2 world = convertToWorldSpace(icon->getPosition());
        target->setPosition(target->getParent() ? target->getParent()->convertToNodeSpace(world) : world);
        onEndCallBack();
        return;
    }
    // The target and the icon stay set during the flight; onEndCallBack clears them when it lands.
    // The arrow is removed straight away, without waiting for that.
    flyIconBack(&GameDragMediator::onEndCallBack);
    GameOther::arrowRemoveFunc();
}

// Moves the icon to the tool's place in 0.3 seconds and then calls `done`, which lets both drag
// routes share the flight and keep their own endings. Without a target or an icon nothing happens
// and `done` is not called.
void GameDragMediator::flyIconBack(void (GameDragMediator::*done)()) {
    Node* target = getDragTargetNode();
    Sprite* icon = getDragIcon();
    if (!target || !icon) return;
    Vec2 home = target->getParent() ? target->getParent()->convertToWorldSpace(target->getPosition())
                                    : target->getPosition();
    icon->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.3f, convertToNodeSpace(home)), engine::CallFunc::create([this, done] { (this->*done)(); })}));
}

void GameDragMediator::removeDragIcon() {
    if (Sprite* icon = getDragIcon()) {
        // Cleared before the removal, so that getDragIcon no longer returns an icon that is
        // leaving the page.
        setDragIcon(nullptr);
        icon->removeFromParent();
    }
}

void GameDragMediator::onEndCallBack() {
    removeDragIcon();
    Node* target = getDragTargetNode();
    // The three tools named here stay hidden after use; any other comes back into view. The null
    // test comes first because the name can be read only from a real target.
    const bool hide = !target || isOneOf(target->getName(), {"guojiangban_quzi_cooking", "guojiangban_cooking", "chabei"});
    if (target) target->setVisible(!hide);
    setDragTargetNode(nullptr);
}

// Ends the drag without touching the tool's visibility: one hidden by onBegin stays hidden until
// someone else shows it.
void GameDragMediator::onEndCallBackManural() {
    removeDragIcon();
    setDragTargetNode(nullptr);
}

void GameDragMediator::onDragMove(Touch* touch) {
    if (!getDragTargetNode() || !touch) return;
    Sprite* icon = getDragIcon();
    if (!icon) return;
    // The icon follows the finger even while invisible, so it is in the right place when shown
    // again; only the hook below is skipped.
    icon->setPosition(convertToNodeSpace(touch->getLocation()));
    if (icon->isVisible()) onVirtualDragMove(touch);
}

void GameDragMediator::onDragEnd(Touch* touch) {
    if (!getDragTargetNode() || !getDragIcon()) return;
    // The hook runs while the target and icon are still set and the icon is where it was released.
    // If the hook clears either one, flyIconBack finds it missing and starts no flight.
    onVirtualDragEnd(touch);
    onDragEndBegin();
}

void GameDragMediator::onDragEndBegin() { flyIconBack(&GameDragMediator::onDragEndCallBack); }

// Unlike onEndCallBack, this brings the tool back into view whatever its name.
void GameDragMediator::onDragEndCallBack() {
    removeDragIcon();
    if (Node* target = getDragTargetNode()) target->setVisible(true);
    setDragTargetNode(nullptr);
}

void GameDragMediator::addDragIcon(engine::Texture*, const Vec2& pos) {
    // Drops an icon left from an earlier drag, so that there is one at a time.
    removeDragIcon();
    Node* target = getDragTargetNode();
    if (!target) return;
    const std::string n = target->getName();

    engine::RefPtr<Sprite> icon;
    IconPicture picture{};
    if (iconPicture(n, picture)) {
        icon = Sprite::create(picture.file);
        if (picture.setsAnchor) icon->setAnchorPoint(picture.anchor);
    } else {
        icon = cloneSprite(dynamic_cast<Sprite*>(target));
    }

    // Both tables are applied on top of the picture's own anchor, and a row without an anchor
    // leaves the earlier one alone. "shower1" keeps (0.85, 0.4) from iconPicture and gets only the
    // turn to -20 degrees from the first table.
    for (const IconSetup* row : {&firstMatch(iconStepTwo(), n), &firstMatch(iconStepThree(), n)}) {
        if (row->setsAnchor) icon->setAnchorPoint(row->anchor);
        if (row->turn == IconSetup::TURN_TO) icon->runAction(engine::RotateTo::create(row->seconds, row->degrees));
        if (row->turn == IconSetup::TURN_BY) icon->runAction(engine::RotateBy::create(row->seconds, row->degrees));
    }

    // The icon stands under the finger from its first frame. (A glide towards the finger would
    // take its start from the icon's place at creation, the window's corner, and sweep the
    // tool in from there.)
    addChild(icon, 1);
    icon->setPosition(convertToNodeSpace(pos));
    // Replaces the scale cloneSprite copied from the tool.
    icon->setScale(GameOther::getWindowBigScale());
    icon->setName(n);
    setDragIcon(icon.get());
}

// Copies the look of a sprite and of its direct child sprites; deeper levels and children that are
// not sprites are left out. The texture rectangle goes along, so a tool cut from a larger texture
// shows the same part. The copy's own position is left for the caller to set, and a null sprite
// yields an empty one.
engine::RefPtr<Sprite> GameDragMediator::cloneSprite(Sprite* sprite) {
    if (!sprite) return Sprite::create();
    auto copy = Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    copy->setRotation(sprite->getRotation());
    copy->setFlippedX(sprite->isFlippedX());
    copy->setFlippedY(sprite->isFlippedY());
    copy->setAnchorPoint(sprite->getAnchorPoint());
    copy->setScale(sprite->getScaleX(), sprite->getScaleY());
    for (const auto& c : sprite->getChildren()) {
        auto* childSprite = dynamic_cast<Sprite*>(c.get());
        if (!childSprite) continue;
        auto part = Sprite::createWithTexture(childSprite->getTexture(), childSprite->getTextureRect());
        part->setName(c->getName());
        part->setRotation(c->getRotation());
        part->setPosition(c->getPosition());
        part->setScale(c->getScaleX(), c->getScaleY());
        part->setAnchorPoint(c->getAnchorPoint());
        part->setVisible(c->isVisible());
        part->setFlippedX(childSprite->isFlippedX());
        copy->addChild(part);
    }
    return copy;
}

void GameDragMediator::toolsPositionMove(Node* node, const Vec2& pos) {
    if (node) node->runAction(engine::MoveTo::create(0.6f, pos));
}

void GameDragMediator::initMianmo(const std::string& spriteName, const std::string& baseFile,
                                  const std::string& colourFile, DRAWTYPE drawType, int radius, bool lineMode,
                                  const char* loopSound, Touch* touch) {
    Sprite* sprite = GameReaderManager::getSpriteFromParent(getReaderUINode(), spriteName);
    if (!sprite) engine::log("GameDragMediator: no painted sprite \"%s\" in the girl layout", spriteName.c_str());
    // Called even when the sprite was not found: setDrawImage then leaves no painting running and
    // later touches paint nothing, while the sound and the closed eyes go ahead as usual.
    initTumo(sprite, baseFile, colourFile, drawType, radius, lineMode, touch);
    GameSoundManager::getInstance()->playLoopEffect(loopSound, true);
    if (_stage) _stage->closeEyes();
}

void GameDragMediator::initTumo(Sprite* sprite, const std::string& baseFile, const std::string& colourFile,
                                DRAWTYPE drawType, int radius, bool lineMode, Touch*) {
    // The stroke begins where the tool's tip first paints, at its first move: begun under the
    // finger, line mode would join the pick-up point on the shelf to that tip across the face.
    DrawImageManager::getInstance()->setDrawImage(sprite, baseFile, colourFile, drawType, radius, lineMode);
}

void GameDragMediator::yanhuaParticleEffect(Node* node, const Vec2& pos) {
    if (!node) return;
    auto stars = engine::ParticleSystem::create("cloth_stars.plist");
    // A burst: it goes when its last star has died, so bursts do not pile up on the page.
    stars->setAutoRemoveOnFinish(true);
    stars->setScale(GameOther::getWindowSmallScale());
    node->addChild(stars, 100);
    // The position is in the node's own space, as the stars are its child.
    stars->setPosition(pos);
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

void GameDragMediator::setNodeShake(Node* node) {
    if (!node) return;
    // One round takes 0.4 seconds: wider by 5 %, back, taller by 5 %, back. The scales are
    // absolute, so the node rests at scale 1 between stretches whatever it had before. It runs
    // until stopped, and the tag is the handle for finding it.
    auto shake = engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 1.05f, 1), engine::ScaleTo::create(0.1f, 1, 1),
         engine::ScaleTo::create(0.1f, 1, 1.05f), engine::ScaleTo::create(0.1f, 1, 1)}));
    shake->setTag(101);
    node->runAction(shake);
}

Node* GameDragMediator::seekNodeByName(Node* node, const std::string& name) {
    return GameOther::seekNodeByName(node, name);
}

void GameDragMediator::setMenuLayerTouch(Touch* touch) {
    if (_stage) _stage->closeMenuFor(touch);
}
