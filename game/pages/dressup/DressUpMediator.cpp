/*
 * Builds the dress-up page and handles its touches, both while the girl is being dressed and, with
 * isShowTime set, while she stands in the show. onRun loads the button bar and the rack as the
 * page enters; the skeletons, the face and the saved look follow from initUpdate, once the
 * scheduler runs it. A touch on a bar button opens its list through initListContent, and a touch
 * beside the open list sends the rack away. What a touch may do hangs on isShowTime, _isJiaziIn
 * and the user int of the buttons. startFade queues a kind, and update brightens its slots frame
 * by frame.
 */
#include "game/pages/dressup/DressUpMediator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "game/core/GameData.h"
#include "game/core/GameReaderManager.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/RewardUnlock.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

DressUpMediator* DressUpMediator::dressupMediatorInstance = nullptr;
bool DressUpMediator::isShowTime = false;

namespace {

const char* const kFaceTimer = "updateFaceToSkeleton";
const char* const kInitTimer = "initUpdate";
// A button's slide; other actions on it (the grey flash) keep running when it moves again.
constexpr int kButtonMoveTag = 98;
// How far the girl stands from the pinned face's bone at rest: the bone's set-up turn is -89.
constexpr float kHeadBoneTurn = 89;
// The size the captured face is scaled to inside the back skeleton, whatever the pixel size of the
// capture.
constexpr float kFaceWidth = 101, kFaceHeight = 124;
constexpr float kBrightStep = 4 / 255.0f;

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The lowest and highest start of a span `length` long that keeps `part` of it inside [0, end].
void spanLimits(float length, float end, float part, float& low, float& high) {
    // A span of 400 in a window of 768 with part 0.5 gives low -200 and high 568: at either end
    // 200 of the 400 still show.
    low = part * length - length;
    high = end - part * length;
    // The limits cross when the wanted part cannot fit: a span of 1000 with part 1 in 768 gives
    // low 0 and high -232. Both then become the centred start, -116, which also keeps low <= high
    // as std::clamp demands.
    if (low > high) low = high = (end - length) / 2;
}

// What the skeleton shows, in world space.
engine::Rect worldBox(engine::SkeletonNode* skeleton) {
    return skeleton->getNodeToWorldTransform().applyRect(skeleton->getSkeletonBounds());
}

// How far the figure, standing over `box` (world), must move so that at least half of it stays
// in the window: half its width at least, and enough of its height that the two make half.
Vec2 stageCorrection(const engine::Rect& box, const engine::Size& win) {
    const float w = box.size.width, h = box.size.height;
    // An empty box has nothing to keep in view, and the division by w below needs a width above
    // zero.
    if (w <= 0 || h <= 0) return Vec2();
    float low, high;
    spanLimits(w, win.width, 0.5f, low, high);
    const float x = std::clamp(box.origin.x, low, high);
    const float shownAcross = (std::min(x + w, win.width) - std::max(x, 0.0f)) / w;
    // The less shows across, the more must show in height. A box of 400 x 800 at x -200 in a
    // window of 768 x 1024 shows 0.5 of its width, so all its height must stay and y runs from 0
    // to 224. When it shows its full width, half the height is enough and y runs from -400 to 624.
    spanLimits(h, win.height, std::min(1.0f, 0.5f / shownAcross), low, high);
    const float y = std::clamp(box.origin.y, low, high);
    return Vec2(x - box.origin.x, y - box.origin.y);
}

// A missing skeleton or bone counts as no turn, so the sums built on this go on without it.
float boneRotation(SpineNode* skeleton, const char* name) {
    engine::Bone* b = skeleton ? skeleton->findBone(name) : nullptr;
    return b ? b->getRotation() : 0;
}

float headTurn(SpineNode* skeleton) {
    return boneRotation(skeleton, "toubu") + boneRotation(skeleton, "bone2") + boneRotation(skeleton, "bone");
}

// The same sum in the set-up pose, which the first key of an animation need not match.
float setupHeadTurn(SpineNode* skeleton) {
    float sum = 0;
    for (const char* name : {"toubu", "bone2", "bone"})
        if (engine::Bone* b = skeleton ? skeleton->findBone(name) : nullptr) sum += b->getData().rotation;
    return sum;
}

// A button's slide along x to `x`, its y kept.
void slideButton(Node* button, float x, float seconds, bool backOut) {
    // The slide under way must stop first, or two moves would set the position of the same button
    // in every frame.
    button->stopActionByTag(kButtonMoveTag);
    engine::RefPtr<engine::ActionInterval> move = engine::MoveTo::create(seconds, Vec2(x, button->getPositionY()));
    if (backOut) move = engine::EaseBackOut::create(move);
    // The tag goes on after the wrapping, because the outer action is the one that runs and the
    // one stopActionByTag has to find.
    move->setTag(kButtonMoveTag);
    button->runAction(move);
}

}  // namespace

engine::RefPtr<DressUpMediator> DressUpMediator::create() { return engine::createNode<DressUpMediator>(); }

DressUpMediator::~DressUpMediator() {
    // Cleared only when it is this page, since a page built later may already have put itself
    // there.
    if (dressupMediatorInstance == this) dressupMediatorInstance = nullptr;
    // The store keeps plain pointers to the skeletons: none may outlive them there.
    GameData* data = GameData::getInstance();
    if (data->getDressupSkeleton1() == _frontSkeleton.get()) data->setDressupSkeleton1(nullptr);
    if (data->getDressupSkeleton2() == _backSkeleton.get()) data->setDressupSkeleton2(nullptr);
}

void DressUpMediator::onEnter() {
    onRun();
    // What the spa page's enter handler does on this house: the banner; then the listeners.
    ADManager::showBanner();
    GameDragMediator::onEnter();
}

void DressUpMediator::onExit() {
    GameData* data = GameData::getInstance();
    // The store gets plain pointers, good only while this page holds its references. The
    // destructor takes them out again unless others have replaced them by then.
    data->setDressupSkeleton1(_frontSkeleton.get());
    data->setDressupSkeleton2(_backSkeleton.get());
    // The list leaves with the page; no other page shows one before it is built anew.
    RewardUnlock::forgetList();
    if (dressupMediatorInstance == this) dressupMediatorInstance = nullptr;
    GameDragMediator::onExit();
}

// --- building ---------------------------------------------------------------------------------

void DressUpMediator::onRun() {
    // The flag is static and outlives a page, so a new page has to put itself back into dressing
    // mode.
    isShowTime = false;
    _hairLockIndexes = {4, 9};
    _earringLockIndexes = {4, 8, 12};
    _necklaceLockIndexes = {4, 8, 12};
    _dressLockIndexes = {3, 7, 11};
    _shoesLockIndexes = {4, 9};

    Node* layout = getReaderUINode();
    auto left = GameReaderManager::getNodeReaderFile("dressup_ui.csb", "left_center", 3);
    auto rack = GameReaderManager::getNodeReaderFile("dressup_jiazi.csb", "right_center", 3);
    _leftNode = left.get();
    _jiaziNode = rack.get();
    addChild(left, 3);
    addChild(rack, 3);

    if (Node* board = _jiaziNode->getChildByName("2ban_jiazi")) board->setVisible(false);
    // The place from the layout file is kept before the rack is shifted out to the right by its
    // full width. jiaziMoveIn slides back to exactly this point.
    _jiaziPoint = _jiaziNode->getPosition();
    _jiaziNode->setPositionX(_jiaziNode->getPositionX() + _jiaziNode->getContentSize().width);

    Node* rest = _leftNode->getChildByName("weidianji");
    // The rest place is read from the first child of the bar and must be taken before
    // funcButtonShow, which puts the buttons beyond the left edge.
    if (rest && rest->getChildrenCount() > 0) _restPoint = rest->getChildren().front()->getPosition();
    else engine::log("DressUpMediator: dressup_ui.csb has no buttons under \"weidianji\"");
    if (Node* pressed = GameOther::seekNodeByName(_leftNode->getChildByName("dianji"), "_button1_dressup"))
        _pressPoint = pressed->getPosition();
    else engine::log("DressUpMediator: dressup_ui.csb has no \"dianji\" / \"_button1_dressup\"");
    _listArea = _jiaziNode->getChildByName("quyu_jiazi");
    if (!_listArea) engine::log("DressUpMediator: dressup_jiazi.csb has no list area \"quyu_jiazi\"");

    // This runs before the button names are filled in, which works because it walks the children
    // of the bar and does not look them up by name.
    funcButtonShow();
    dressupMediatorInstance = this;
    ADManager::refreshRewardBadges = &DressUpMediator::listRewardIconRefresh;
    initData();
    initUI();
    // Kept before a tap in the show can negate the scale, so that resetShowPos can undo the
    // mirroring.
    _girlScaleX = layout ? layout->getScaleX() : 1;

    for (const auto& child : _leftNode->getChildren()) {
        Node* c = child.get();
        if (c->getName() == "dressbutton") {
            c->setVisible(true);
            c->setPositionX(-c->getContentSize().width);
            // The tag sets the length of the slide: tag 1 takes 0.6 s and tag 2 takes 1.2 s.
            c->runAction(engine::EaseBackOut::create(
                engine::MoveTo::create(static_cast<float>(c->getTag()) * 0.6f, Vec2(52, c->getPositionY()))));
        } else if (c->getName() == "dressbutton_click") {
            c->setPositionX(52);
            c->setVisible(false);
        }
    }
    ADManager::showBanner();
}

void DressUpMediator::initData() {
    _buttonNames.clear();
    _buttonImages.clear();
    // Kind 0 gets "button1_dressup" and kind 4 "button5_dressup": the index is the list kind, the
    // number in the name is one higher.
    for (int k = 1; k <= kListKinds; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "button%d_dressup", k);
        _buttonNames.push_back(name);
        _buttonImages.push_back(std::string(name) + ".png");
    }
    // The user int is the pressed state of a button, 1 for pressed and 0 for at rest. The names
    // must be filled by now, because button() looks a child up through them.
    for (int k = 0; k < kListKinds; ++k)
        if (Node* b = button(k)) b->setUserInt(0);
    _hairBackParts = {"_hair10_dressup"};
    _hairParts = {"hair1_dressup"};
    _earringParts = {"earring1_dressup"};
    _necklaceParts = {"necklace1_dressup"};
    _dressParts = {"_dress10", "dress12_3_2", "dress3_1_2", "dress4", "dress4_1_1", "dress4_2_1", "dress4_2_2", "dress8_3_2"};
    _shoesParts = {"shoes1"};
}

void DressUpMediator::initUI() {
    scheduleOnce([this](float dt) { initUpdate(dt); }, 0, kInitTimer);
}

// The skeletons have to stand before addJewel can put the saved pieces on them. The page counts as
// ready one second later, after 0.5 s of waiting and 0.5 s of sliding; without a girl layout it is
// ready at once, as there is no slide to end.
void DressUpMediator::initUpdate(float) {
    if (stage()) stage()->showMenu();
    _leftNode->setVisible(true);
    initSkeleton();
    addJewel();
    funcButtonShow();
    if (Node* layout = girl()) {
        layout->setVisible(true);
        // Read before the shift to the right, since this is where the slide must end.
        const Vec2 home = layout->getPosition();
        layout->setPositionX(home.x + 768 * layout->getScaleX());
        layout->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, home),
                                                    engine::CallFunc::create([this] { _isOpened = true; })}));
    } else {
        _isOpened = true;
    }
    if (stage()) stage()->popInMenuButtons(false);
}

// The children are added from back to front: the back skeleton, the face inside it, then the front
// skeleton with the hair and earrings that belong over the face.
void DressUpMediator::initSkeleton() {
    Node* layout = girl();
    if (!layout) {
        engine::log("DressUpMediator: no girl layout to stand the skeletons in");
        return;
    }
    auto place = [layout](const char* name) {
        auto s = SpineNode::createWithFile(std::string(name) + ".json", std::string(name) + ".atlas", 1.0f);
        layout->addChild(s);
        s->setAnchorPoint({0.5f, 0.5f});
        s->setAnimation(0, "daiji", true);
        return s;
    };
    auto finish = [](SpineNode* s) {
        s->setPosition(384, 480);
        s->update(0);
        s->setSkin("pifu1");
        s->setScale(0.95f);
    };

    _backSkeleton = place("huanzhuang_houceng");
    // addFace hangs the face under the player node, so this has to be set before it is called.
    setPlayerNode(_backSkeleton.get());
    layout->setName("grilNode");
    // Only the back skeleton draws the next animation. The listener of the front one reads the
    // same _isDonghua when its own loop completes, instead of making a draw that could differ.
    _backSkeleton->setCompleteListener([this](int, const std::string&) {
        _isDonghua = engine::randomInt(0, 1);
        _backSkeleton->setAnimation(0, _isDonghua == 1 ? "donghua" : "daiji", true);
    });
    finish(_backSkeleton.get());
    // Needed before addFace, which turns the face by this value at once.
    _headRotation = setupHeadTurn(_backSkeleton.get());

    addFace();

    _frontSkeleton = place("huanzhuang_qianceng");
    _frontSkeleton->setCompleteListener([this](int, const std::string&) {
        _frontSkeleton->setAnimation(0, _isDonghua == 1 ? "donghua" : "daiji", true);
    });
    finish(_frontSkeleton.get());
}

void DressUpMediator::addFace() {
    engine::RenderTarget* render = GameData::getInstance()->getMakeUpRender();
    Node* player = getPlayerNode();
    // Without a capture the page goes on with no pinned face. The size check also guards the two
    // divisions in setScale.
    if (!render || !player || render->getPixelsWide() <= 0 || render->getPixelsHigh() <= 0) return;
    // A page built before this one may still hold it.
    engine::RefPtr<Node> keep(render);
    // Leaving the old parent may drop the last other reference; `keep` holds the node until
    // addChild has taken it.
    render->removeFromParent();
    player->addChild(keep);
    // A capture of 202 x 248 pixels gets a scale of 0.5 both ways.
    render->setScale(kFaceWidth / render->getPixelsWide(), kFaceHeight / render->getPixelsHigh());
    _face = render;
    // Placed once by hand, so that the face does not wait for the first tick of the timer to reach
    // the head.
    updateFaceToSkeleton(0);
    schedule([this](float dt) { updateFaceToSkeleton(dt); }, kFaceTimer);
}

void DressUpMediator::updateFaceToSkeleton(float) {
    if (!_face || !_backSkeleton) return;
    engine::Bone* centre = _backSkeleton->findBone("toubuzhongxin");
    if (!centre) return;
    // The bone's world values are in the skeleton's own space, which is the face's parent space.
    _face->setPosition(centre->getWorldPosition());
    // In the set-up pose the sums cancel and the centre bone's -89 meets the +89, which leaves 0.
    // When the head bones add up to 5 more than in that pose, the face gets -5: the node is turned
    // against the sign of the bones.
    _face->setRotation(_headRotation - (headTurn(_backSkeleton.get()) + centre->getRotation() + kHeadBoneTurn));
}

void DressUpMediator::replacementParts(SpineNode* skeleton, const std::string& skinName,
                                       const std::vector<std::string>& partNames) {
    if (!skeleton) return;
    for (const std::string& part : partNames) skeleton->replacementParts(skinName, part);
}

// --- the button bar ---------------------------------------------------------------------------

Node* DressUpMediator::button(int k) const {
    Node* bar = _leftNode ? _leftNode->getChildByName("weidianji") : nullptr;
    // Until initData has filled the names, every k is out of range and the result is null.
    return bar && k >= 0 && k < static_cast<int>(_buttonNames.size()) ? bar->getChildByName(_buttonNames[k]) : nullptr;
}

void DressUpMediator::funcButtonShow() {
    if (!_leftNode) return;
    if (Node* bar = _leftNode->getChildByName("weidianji")) {
        const auto& children = bar->getChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            Node* c = children[i].get();
            if (!startsWith(c->getName(), "button")) {
                c->setVisible(false);
                continue;
            }
            c->setVisible(true);
            c->setPositionX(-c->getContentSize().width);
            c->stopAllActions();
            // All slides start together and differ in length: the first child arrives after 0.6 s,
            // the second after 1.2 s. Hidden children still count in i, so they leave a gap in the
            // rhythm.
            slideButton(c, c->getUserInt() == 1 ? _pressPoint.x : _restPoint.x, (i + 1) * 0.6f, true);
        }
    }
    if (Node* pressed = _leftNode->getChildByName("dianji"))
        for (const auto& c : pressed->getChildren()) c->setVisible(false);
}

void DressUpMediator::refreshButton(bool reset) {
    for (int k = 0; k < static_cast<int>(_buttonNames.size()); ++k) {
        Node* b = button(k);
        if (!b) continue;
        if (reset) {
            b->setUserInt(0);
            if (auto* s = dynamic_cast<engine::Sprite*>(b)) s->setTexture(_buttonImages[k]);
        }
        // With `reset` the user ints are 0 by now, so all buttons go to the rest place; without it
        // a pressed one goes to the pressed place.
        slideButton(b, b->getUserInt() == 1 ? _pressPoint.x : _restPoint.x, 0.2f, false);
    }
}

void DressUpMediator::touchDownButton(Node* b) {
    if (!b) return;
    // The reset comes first because it also clears the state and picture of this button. Its slide
    // to the rest place is replaced by the slide below, which carries the same tag.
    refreshButton(true);
    const std::string& name = b->getName();
    if (name.size() > 6) {
        char image[48];
        // Character 6 is the one right after "button": "button3_dressup" gives
        // "_button3_dressup.png".
        std::snprintf(image, sizeof image, "_button%c_dressup.png", name[6]);
        if (auto* s = dynamic_cast<engine::Sprite*>(b)) s->setTexture(image);
    }
    b->setPositionX(-b->getContentSize().width);
    slideButton(b, _pressPoint.x, 0.5f, true);
    b->setUserInt(1);
}

bool DressUpMediator::buttonTouch(const Vec2& point, bool keepRack) {
    Node* bar = _leftNode ? _leftNode->getChildByName("weidianji") : nullptr;
    if (!bar) return false;
    Node* hit = nullptr;
    const auto& children = bar->getChildren();
    // Walked from the last child to the first, so that of two overlapping buttons the later one,
    // drawn on top, gets the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* c = it->get();
        // A button that is still moving or flashing, or is already pressed, does not react, so an
        // open list is not built again by a second touch on its button.
        if (startsWith(c->getName(), "button") && c->getNumberOfRunningActions() == 0 && c->getUserInt() != 1 &&
            GameOther::getIsClickNode(c, point)) {
            hit = c;
            break;
        }
    }
    if (!hit) return false;
    for (int k = 0; k < static_cast<int>(_buttonNames.size()); ++k) {
        if (hit->getName() != _buttonNames[k]) continue;
        initListContent(k);
        GameOther::changeGRAYNodeToWhite(hit);
        touchDownButton(hit);
        return true;
    }
    // Reached by a button whose name is not among the five. With the rack in it does nothing, yet
    // the touch still counts as a hit.
    if (!keepRack) touchDownButton(hit);
    return true;
}

// --- the rack ---------------------------------------------------------------------------------

bool DressUpMediator::judgeListMove() {
    if (_jiaziNode && _jiaziNode->getNumberOfRunningActions() > 0) return true;
    Node* list = _listArea ? _listArea->getChildByTag(kListTag) : nullptr;
    return list && listIsSliding(list);
}

void DressUpMediator::jiaziMoveIn() {
    if (!_jiaziNode) return;
    // A slide is under way, so the buttons are sent to the places that match their present state.
    if (_jiaziNode->getActionByTag(kRackSlideTag)) refreshButton(false);
    if (_isJiaziIn) return;
    _jiaziNode->setVisible(true);
    _isJiaziIn = true;
    // This also cancels a slide out under way, together with its last step, which would remove the
    // list and hide the rack. MoveTo then reaches the right place from wherever the rack was
    // stopped.
    _jiaziNode->stopAllActions();
    auto slide = engine::MoveTo::create(0.2f, _jiaziPoint);
    slide->setTag(kRackSlideTag);
    _jiaziNode->runAction(slide);
}

bool DressUpMediator::jiaziMoveOut(Touch* touch) {
    if (!_jiaziNode || !_isJiaziIn || !_jiaziNode->isVisible()) return false;
    // Asked before anything else, so that a touch on another button swaps the list and the rack
    // stays in.
    if (touch && buttonTouch(touch->getLocation(), true)) return true;
    // A rack still sliding takes the touch but is not sent off a second time.
    if (_jiaziNode->getActionByTag(kRackSlideTag)) return true;
    _isJiaziIn = false;
    // The list is removed only after the 0.2 s slide, so that it leaves together with the rack and
    // does not vanish first.
    auto slide = engine::Sequence::create(
        {engine::MoveBy::create(0.2f, Vec2(_jiaziNode->getContentSize().width * 0.5f, 0)),
         engine::CallFuncN::create([this](Node* rack) {
             if (_listArea) _listArea->removeChildByTag(kListTag);
             RewardUnlock::forgetList();
             rack->setVisible(false);
         })});
    slide->setTag(kRackSlideTag);
    _jiaziNode->runAction(slide);
    refreshButton(true);
    return true;
}

// --- touches ----------------------------------------------------------------------------------

bool DressUpMediator::onTouchBegan(Touch* touch) {
    if (isShowTime) return showTouchBegan(touch);
    // One touch at a time: while a target is held, a second finger is refused. touchEnd lets the
    // click target go.
    if (getClickTargetNode() || getDragTargetNode()) return false;
    const Vec2 p = touch->getLocation();
    // A touch on the open list is left to the list and must not reach the check below that would
    // send the rack away.
    if (_isJiaziIn && GameOther::getIsClickNode(_listArea, p)) return true;
    if (judgeListMove()) return true;
    if (jiaziMoveOut(touch)) {
        offerToMenu(touch);
        return true;
    }
    if (offerToMenu(touch)) return true;
    _beganPoint = p;
    // The button has done its work by the time this returns, so the touch need not be followed and
    // the method answers false.
    buttonTouch(p, false);
    setMenuLayerTouch(touch);
    return false;
}

bool DressUpMediator::showTouchBegan(Touch* touch) {
    // The menu is asked first, so its buttons work even where the girl stands behind them.
    if (offerToMenu(touch)) return false;
    const Vec2 p = touch->getLocation();
    Node* layout = girl();
    const bool onGirl = GameOther::getIsClickNode(layout, p);
    if (onGirl) {
        _showBeganPoint = _showMovePoint = p;
        setClickTargetNode(layout);
    }
    setMenuLayerTouch(touch);
    return onGirl;
}

void DressUpMediator::onTouchMoved(Touch* touch) {
    if (!isShowTime) return;
    Node* layout = girl();
    if (!layout || getClickTargetNode() != layout) return;
    const Vec2 p = touch->getLocation();
    // The layout's parent is the stage, which fills the window unscaled: a window offset is
    // an offset there too.
    layout->setPosition(layout->getPosition() + (p - _showMovePoint));
    // The last point follows the finger even when the girl is held at the edge, so she moves as
    // soon as the finger turns back.
    _showMovePoint = p;
    // She may be dragged to the edge of the stage but never off it.
    if (_backSkeleton)
        layout->setPosition(layout->getPosition() +
                            stageCorrection(worldBox(_backSkeleton.get()), engine::Director::getInstance()->getWinSize()));
}

void DressUpMediator::onTouchEnded(Touch* touch) {
    Node* layout = girl();
    if (isShowTime && layout && getClickTargetNode() == layout) {
        const Vec2 p = touch->getLocation();
        // Start and end are compared on each axis: an offset of (30, 50) mirrors her, (30, 51)
        // does not.
        if (std::fabs(p.x - _showBeganPoint.x) <= 50 && std::fabs(p.y - _showBeganPoint.y) <= 50)
            layout->setScaleX(-layout->getScaleX());
    }
    touchEnd(touch);
}

void DressUpMediator::onTouchCancelled(Touch* touch) { touchEnd(touch); }

void DressUpMediator::touchEnd(Touch*) {
    Node* target = getClickTargetNode();
    if (!target) return;
    if (Node* shadow = decodeYingZi(target, false))
        shadow->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.3f), engine::CallFuncN::create([this](Node* s) { onEndYingzi(s); })}));
    // Without this onTouchBegan would refuse every later touch while dressing.
    setClickTargetNode(nullptr);
}

Node* DressUpMediator::decodeYingZi(Node* node, bool visible) {
    if (!node || !node->getParent()) return nullptr;
    // The shadow is a sibling with the same name behind an underscore. For the girl layout,
    // renamed in initSkeleton, that is "_grilNode".
    Node* shadow = node->getParent()->getChildByName("_" + node->getName());
    if (shadow) shadow->setVisible(visible);
    return shadow;
}

void DressUpMediator::onEndYingzi(Node* node) {
    if (node) node->setVisible(true);
}

void DressUpMediator::resetShowPos() {
    Node* layout = girl();
    if (!layout) return;
    const engine::Size& win = engine::Director::getInstance()->getWinSize();
    layout->stopAllActions();
    // She goes to the middle of the window, not to the place she slid to when the page opened.
    layout->setPosition(win.width * 0.5f, win.height * 0.5f);
    layout->setScaleX(_girlScaleX);
}

void DressUpMediator::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::BACK) ADManager::showAlert();
}

// --- brightening ------------------------------------------------------------------------------

engine::Slot* DressUpMediator::findSlot(const std::string& name) const {
    if (engine::Slot* s = _backSkeleton ? _backSkeleton->findSlot(name) : nullptr) return s;
    return _frontSkeleton ? _frontSkeleton->findSlot(name) : nullptr;
}

void DressUpMediator::startFade(int kind) {
    _fadeQueue.push_back(kind);
    const float grey = 166 / 255.0f;
    for (const std::string& name : partsOf(kind))
        if (engine::Slot* slot = findSlot(name)) {
            // Alpha is left as it is; the three colour parts get the same value, which lets update
            // test red alone.
            engine::Color4F c = slot->getColor();
            c.r = c.g = c.b = grey;
            slot->setColor(c);
        }
    _isFading = true;
    scheduleUpdate();
}

void DressUpMediator::stopFade() {
    _isFading = false;
    unscheduleUpdate();
}

// Walks the queue from its newest entry and raises each slot by one step. An entry goes only in a
// frame that finds all its slots at full brightness, one frame after the last step; slots that
// neither skeleton has are passed over and cannot hold it back.
void DressUpMediator::update(float) {
    if (!_isFading) return;
    for (auto entry = _fadeQueue.rbegin(); entry != _fadeQueue.rend();) {
        bool done = true;
        for (const std::string& name : partsOf(*entry)) {
            engine::Slot* slot = findSlot(name);
            if (!slot) continue;
            engine::Color4F c = slot->getColor();
            if (c.r >= 1) continue;
            done = false;
            c.r += kBrightStep;
            c.g += kBrightStep;
            c.b += kBrightStep;
            // From 166 in steps of 4, the 22nd step reaches 254 and the 23rd would give 258, so it
            // is cut to full brightness.
            if (c.r >= 1) c.r = c.g = c.b = 1;
            slot->setColor(c);
        }
        // std::next(entry).base() is the forward iterator to the entry itself. With {0, 3} and
        // `entry` at the 3, it points to index 1; erase returns the end, and the reverse iterator
        // made from that stands on the 0, so no entry is skipped.
        if (done) entry = decltype(entry)(_fadeQueue.erase(std::next(entry).base()));
        else ++entry;
    }
    if (_fadeQueue.empty() || isShowTime) stopFade();
}
