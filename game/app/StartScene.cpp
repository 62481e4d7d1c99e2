/*
 * Runs the title screen as one timeline of delayed actions, then hands over to the game scene.
 * createScene stores its flag before create runs init, because init takes no arguments and reads
 * the flag from the static. init loads the layout, and initAnimation hangs the figures on it and
 * times their entrances. A touch on the first start button sets _isStarted and spins the second;
 * setFirstLoading then covers the page, waits for the resources and replaces the scene. The
 * skeleton and button pointers own nothing: the node tree keeps those nodes alive.
 */
#include "game/app/StartScene.h"

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ResourceArrival.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/LookFile.h"
#include "game/core/GameReaderManager.h"
#include "game/core/GameSoundManager.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/HostActivity.h"
#include "game/toolkit/SpineNode.h"

using namespace engine;

// Keeps the value of the last createScene call, so a layer made through create() alone reads
// whatever was set before it.
bool StartScene::_isNoStart = false;
bool StartScene::isSound = true;

RefPtr<Scene> StartScene::createScene(bool isNoStart) {
    _isNoStart = isNoStart;
    return Scene::createWith(create());
}

RefPtr<StartScene> StartScene::create() { return createNode<StartScene>(); }

bool StartScene::init() {
    if (!Layer::init()) return false;
    _isStarted = false;
    auto& dispatcher = Director::getInstance()->getEventDispatcher();
    // onTouchBegan answers true for every touch, which is what brings the matching end to
    // onTouchEnded, where the button is tested. Both listeners are bound to this layer, so their
    // captured pointer belongs to the node they depend on.
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

    TextureCache::getInstance().preload("getfree.png");
    GameOther::setPageColour(0xbf, 0xe0, 0xf7);
    auto center = GameReaderManager::getNodeReaderFile("bg_start.csb", "center", 1);
    _centerNode = center.get();
    addChild(center);
    initAnimation();
    // Effects still sounding from the page before are cut before this screen's own music starts.
    GameSoundManager::getInstance()->stopAllEffect();
    AudioEngine::getInstance().preloadEffect("buttonup.mp3");
    GameSoundManager::getInstance()->playBgSound("bg_start.mp3");
    if (_isNoStart) ADManager::hideBanner();
    Node* stars = _centerNode->getChildByName("star_node");
    runAction(Sequence::create({CallFunc::create([stars] { GameScene::starEffect(stars, 0.7f); }), DelayTime::create(2.0f)}));
    return true;
}

namespace {

// The start layout covers the window, as its background must, so on a frame taller than the
// design's 3 : 4 its sides are cut. What matters is drawn at the scale that fits the design into
// the frame instead (a share `fit` of the layout's own), each group about a point of the layout
// that stays where it is: the girls and the start button about the girls' feet, so they stand on
// the same floor, the title about its middle, so it hangs in the same sky.
const Vec2 kFeet(384, 100), kTitleMiddle(384, 842);

// At most 1, and exactly 1 on a 3 : 4 window. A 768 x 1536 window has a small scale of 1 and a big
// scale of 1.5, so the share is 2/3; the layout is already drawn at 1.5, and 1.5 * 2/3 gives the
// small scale of 1 again.
float fitShare() { return GameReaderManager::windowSmallScale() / GameReaderManager::windowBigScale(); }

// The distance from the fixed point shrinks, the point itself does not move. With a share of 2/3
// and kFeet, (384, 400) becomes (384, 300), as 100 + 300 * 2/3 = 300.
Vec2 fitted(const Vec2& designed, const Vec2& about) { return about + (designed - about) * fitShare(); }

// Position and scale change together, so that everything inside the group lands where fitted would
// put it. The share multiplies the scale the layout gave, so a second call on the same group would
// shrink it again.
void fitInside(Node* group, const Vec2& about) {
    group->setPosition(fitted(group->getPosition(), about));
    group->setScale(group->getScaleX() * fitShare(), group->getScaleY() * fitShare());
}

}  // namespace

void StartScene::initAnimation() {
    Node* girls = _centerNode->getChildByName("girls_node");
    Node* title = _centerNode->getChildByName("title_node");
    // A layout without the holders still shows the figures, on the layout itself.
    if (girls) fitInside(girls, kFeet);
    if (title) fitInside(title, kTitleMiddle);
    // The fallbacks come after fitInside on purpose: shrinking _centerNode itself would shrink the
    // background with it and leave the window uncovered.
    if (!girls) girls = _centerNode;
    if (!title) title = _centerNode;

    auto girl2 = SpineNode::createWithFile("kaichang_renwu2.json", "kaichang_renwu2.atlas", 1.0f);
    girl2->setAnimation(0, "daiji", true);
    girl2->setAnchorPoint({0.5f, 0.5f});
    girls->addChild(girl2);
    // Her slide of +550, from 1.5 s to 3.5 s, takes her from x 0 to x 550.
    girl2->setPosition(0, 550);
    girl2->update(0);
    _girlSkeleton2 = girl2.get();

    auto girl1 = SpineNode::createWithFile("kaichang_renwu1.json", "kaichang_renwu1.atlas", 1.0f);
    girl1->setAnimation(0, "daiji", false);
    girl1->setAnchorPoint({0.5f, 0.5f});
    girls->addChild(girl1);
    // Her slide of -600 ends at x 384, the middle of the 768 wide design. It runs from 0.5 s to
    // 2.5 s, and the elastic ease swings past the end point before settling.
    girl1->setPosition(984, 512);
    girl1->update(0);
    _girlSkeleton1 = girl1.get();

    auto titleSkeleton = SpineNode::createWithFile("kaichang_biaoti.json", "kaichang_biaoti.atlas", 1.0f);
    titleSkeleton->setPosition(384, 512);
    title->addChild(titleSkeleton);
    titleSkeleton->setVisible(false);
    titleSkeleton->update(0);
    _titleSkeleton = titleSkeleton.get();

    SpineNode* g1 = _girlSkeleton1;
    g1->runAction(Sequence::create({DelayTime::create(0.5f),
                                    EaseElasticOut::create(MoveBy::create(2.0f, Vec2(-600, 0)), 0.6f),
                                    CallFunc::create([g1] {
                                        // These entries queue behind the idle started above and
                                        // play one after another. Only the last one loops, so it
                                        // must stay last for her to keep moving.
                                        g1->addAnimation(0, "donghua", false, 0);
                                        g1->addAnimation(0, "daiji", false, 0);
                                        g1->addAnimation(0, "daiji", false, 0);
                                        g1->addAnimation(0, "donghua", false, 0);
                                        g1->addAnimation(0, "daiji", true, 0);
                                    })}));
    _girlSkeleton2->runAction(Sequence::create(
        {DelayTime::create(1.5f), EaseElasticOut::create(MoveBy::create(2.0f, Vec2(550, 0)), 0.6f)}));
    SpineNode* t = _titleSkeleton;
    // The title waits hidden until 2.5 s, when the first girl's slide ends; its entrance plays
    // once and then gives way to the looping idle.
    runAction(Sequence::create({DelayTime::create(2.5f), CallFunc::create([t] {
                                    t->setVisible(true);
                                    t->setAnimation(0, "dongtai", false);
                                    t->addAnimation(0, "daiji", true, 0);
                                })}));

    _startButton1 = _centerNode->getChildByName("button1_1_start");
    _startButton2 = _centerNode->getChildByName("button1_2_start");
    // Without its start buttons the game cannot be played: the program ends and says why.
    if (!_startButton1 || !_startButton2) {
        log("bg_start.csb has no start button (the file is damaged): the game cannot go on; reinstall it");
        HostActivity::get()->showCannotGoOn("bg_start.csb is damaged");
        return;
    }
    // The buttons hang on the layout itself and not in the girls' group, so the fit is applied to
    // them by hand. With a share of 2/3 the first one moves from (206.5, 530.5) to about (265.7,
    // 387).
    const float fit = fitShare();
    _startButton1->setPosition(fitted({206.5f, 530.5f}, kFeet));
    _startButton2->setPosition(fitted({206.5f, 532.5f}, kFeet));
    _startButton1->setScale(0.6f * fit);
    _startButton2->setScale(0.6f * fit);
    _startButton1->setVisible(false);
    _startButton2->setVisible(false);
    _startButton1->runAction(Sequence::create({DelayTime::create(4.5f), Show::create()}));
    _startButton2->runAction(Sequence::create(
        {DelayTime::create(5.0f), Show::create(), Spawn::create({ScaleTo::create(1.0f, 1.1f * fit), FadeIn::create(1.0f)}),
         }));
    // The pulse waits for the frame after the second button appears.
    _startButton2->runAction(Sequence::create({DelayTime::create(5.0f), CallFunc::create([this] {
                                                   scheduleOnce([this](float dt) { pulseStep(dt); }, 0, "pulse");
                                               })}));
}

void StartScene::pulseStep(float) {
    unschedule("pulse");
    for (Node* button : {_startButton1, _startButton2}) {
        float v = button->getScaleX();
        button->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(1.0f, v + 0.1f), ScaleTo::create(1.0f, v)})));
    }
}

void StartScene::onTouchEnded(Touch* touch) {
    // Only the place of release counts, so a press may begin anywhere. _isStarted blocks further
    // taps during the half second of spinning, which would otherwise start a second loading.
    if (_isStarted || !GameOther::getIsClickNode(_startButton1, touch->getLocation())) return;
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
    _isStarted = true;
    _startButton2->runAction(Sequence::create(
        {RotateBy::create(0.5f, 360), CallFunc::create([this] { setFirstLoading(this, 0); })}));
}

void StartScene::onKeyReleased(KeyCode key) {
    if (key == KeyCode::BACK) ADManager::showAlert();
}

void StartScene::setFirstLoading(Node* node, int index) {
    const Size& win = Director::getInstance()->getWinSize();
    auto loading = Sprite::create("loading.png");
    loading->setPosition(win.width / 2, win.height / 2);
    // Order 3 puts the picture in front of the layout, which was added at the default order.
    node->addChild(loading, 3);
    loading->setScale(GameOther::getWindowBigScale());
    // The loading picture stays up while the house's resources are still coming (a browser loads
    // them behind this screen).
    loading->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([index] {
                                             // The 0.2 s before this gives the picture time to be
                                             // drawn before the scene is built. The inner callback
                                             // captures the index alone, so it needs nothing from
                                             // this page however late the resources come.
                                             engine::whenResourcesArrive(GameScene::resourcePart(index), [index] {
                                                 RefPtr<Scene> game = GameScene::createScene(index, false);
                                                 // The first game of a run wears the look saved last time.
                                                 LookFile::restore();
                                                 // The local reference keeps the new scene alive from
                                                 // its creation until the director takes it over
                                                 // here.
                                                 Director::getInstance()->replaceScene(game);
                                                 GameSoundManager::getInstance()->playBgSound("bg_makeup.mp3");
                                             });
                                         })}));
}
