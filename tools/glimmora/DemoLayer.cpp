/*
 * Builds the demo scene and runs it by actions and input callbacks. Setting up places the sprites
 * and canvas, then registers the listeners, and last starts the animations, which need the sprites
 * in place. A touch that begins on the puff picks the next stroke colour; each move shifts the
 * puff and stamps the brush along the finger's path into the canvas, and letting go sends the puff
 * home. The scene's nodes are owned by the layer's child list and kept here as plain pointers,
 * while the brush, which is never a child, is held by a counted reference.
 */
#include "DemoLayer.h"

#include <algorithm>
#include <cmath>

#include "DemoPictures.h"
#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "engine/base/Random.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Must be at least 2: the bubbles are spaced by dividing by one less than this.
constexpr int kBubbles = 7;
constexpr float kBubbleSpeed = 70;     // pixels a second at scale 1
constexpr float kBrushSpacing = 4;     // pixels between dabs of a stroke
constexpr int kPuffReturnTag = 1;
// The touch handler steps through these modulo 4, so a change in their number must be made there
// too.
const Color3B kStrokeColors[] = {{244, 143, 177}, {149, 117, 205}, {129, 212, 250}, {255, 204, 128}};

RefPtr<Texture> makeTexture(DemoShape shape, int size, const Color3B& fill) {
    auto image = makeDemoPicture(shape, size, fill);
    return image ? Texture::create(*image) : nullptr;
}

// Without a texture the sprite is still created, only blank, so callers can place and animate it
// without a check.
RefPtr<Sprite> makeSprite(Texture* texture, const char* name) {
    auto s = texture ? Sprite::createWithTexture(texture) : Sprite::create();
    s->setName(name);
    return s;
}

}  // namespace

RefPtr<Scene> DemoLayer::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

bool DemoLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const float unit = std::min(win.width / 768, win.height / 1024);
    if (Renderer* r = Renderer::current()) r->setClearColor({0.99f, 0.91f, 0.94f, 1});

    auto heart = makeSprite(makeTexture(DemoShape::HEART, 192, {240, 98, 146}).get(), "heart");
    heart->setPosition(win.width * 0.5f, win.height * 0.78f);
    heart->setScale(unit);
    addChild(heart, 2);
    _heart = heart.get();

    auto square = makeSprite(makeTexture(DemoShape::ROUNDED_SQUARE, 128, {179, 157, 219}).get(), "square");
    square->setPosition(win.width * 0.2f, win.height * 0.62f);
    square->setScale(unit);
    addChild(square, 1);
    _square = square.get();

    _bubbleTexture = makeTexture(DemoShape::CIRCLE, 64, {178, 235, 242});
    for (int i = 0; i < kBubbles; ++i) {
        auto bubble = makeSprite(_bubbleTexture.get(), "bubble");
        bubble->setTag(i);
        // Columns run evenly from 10 % to 90 % of the width: in a 768 wide window from 76.8 to
        // 691.2, 102.4 apart. The heights are random.
        bubble->setPosition(win.width * (0.1f + 0.8f * i / (kBubbles - 1)), win.height * randomFloat01());
        bubble->setScale(unit * (0.5f + 0.5f * randomFloat01()));
        addChild(bubble, 0);
    }

    auto canvas = RenderTarget::create(static_cast<int>(win.width * 0.8f), static_cast<int>(win.height * 0.3f));
    if (canvas) {
        canvas->setName("canvas");
        canvas->setPosition(win.width * 0.5f, win.height * 0.22f);
        addChild(canvas, 1);
        _canvas = canvas.get();
        wipeCanvas();
    }
    if (auto brush = makeSoftBrush(28)) _brushTexture = Texture::create(*brush);
    // Stays null when the brush picture or its texture fails; paintStroke() then does nothing.
    if (_brushTexture) _brush = Sprite::createWithTexture(_brushTexture.get());

    auto puff = makeSprite(makeTexture(DemoShape::CIRCLE, 96, {255, 224, 130}).get(), "puff");
    _puffHome = {win.width * 0.8f, win.height * 0.5f};
    puff->setPosition(_puffHome);
    puff->setScale(unit);
    addChild(puff, 3);
    _puff = puff.get();

    addTouchAndKeyListeners();
    startAnimations(unit);
    return true;
}

void DemoLayer::startAnimations(float unit) {
    const float height = Director::getInstance()->getWinSize().height;
    // The bob and the beat are separate endless actions, one on position and one on scale, so
    // their 1.6 and 1.1 second cycles can overlap. Each cycle ends where it began, so nothing
    // drifts.
    _heart->runAction(RepeatForever::create(Sequence::create({
        MoveBy::create(0.8f, {0, 14 * unit}), MoveBy::create(0.8f, {0, -14 * unit})})));
    _heart->runAction(RepeatForever::create(Sequence::create({
        EaseBackOut::create(ScaleTo::create(0.25f, unit * 1.08f)), ScaleTo::create(0.25f, unit),
        DelayTime::create(0.6f)})));
    _square->runAction(RepeatForever::create(RotateBy::create(2, 100)));

    for (const auto& child : getChildren()) {
        if (child->getName() != "bubble") continue;
        // Each bubble rises over the window, fading, then starts again below the bottom edge.
        Node* b = child.get();
        const float start = -40, end = height + 40;
        // Speed follows scale, so small bubbles rise more slowly. With a height of 1024 the path
        // is 1104 pixels: about 15.8 seconds at scale 1 and 31.5 at scale 0.5.
        const float seconds = (end - start) / (kBubbleSpeed * b->getScaleX());
        auto rise = Sequence::create({
            CallFuncN::create([start](Node* n) {
                // The move is relative, so each round must first put the bubble back at the
                // bottom; without this it would keep climbing out of sight.
                n->setPositionY(start);
                n->setOpacity(255);
            }),
            Spawn::create({MoveBy::create(seconds, {0, end - start}), FadeTo::create(seconds, 40)})});
        // The first rise starts from where the bubble was placed.
        float firstPart = (end - b->getPositionY()) / (end - start);
        // Matches the opacity the full rise would have at this height. With a height of 1024 and a
        // bubble at 512, half the path is left, which gives 147, midway between 255 and 40.
        b->setOpacity(static_cast<uint8_t>(40 + 215 * firstPart));
        // The shortened first rise runs once, at the same speed as the full one, and its last step
        // starts the endless loop. The callback holds the bubble by plain pointer, which works
        // because the bubble itself runs the action.
        b->runAction(Sequence::create({
            Spawn::create({MoveBy::create(seconds * firstPart, {0, end - b->getPositionY()}),
                           FadeTo::create(seconds * firstPart, 40)}),
            CallFunc::create([b, rise] { b->runAction(RepeatForever::create(rise)); })}));
    }
}

void DemoLayer::addTouchAndKeyListeners() {
    auto touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t) {
        if (!_puff->getWorldBoundingBox().containsPoint(t->getLocation())) return false;
        // Catching the puff on its way home must end that move, or it would pull against the
        // finger.
        _puff->stopActionByTag(kPuffReturnTag);
        _strokeColor = (_strokeColor + 1) % 4;
        return true;
    };
    touch->onTouchMoved = [this](Touch* t) {
        _puff->setPosition(_puff->getPosition() + t->getDelta());
        paintStroke(t->getPreviousLocation(), t->getLocation());
    };
    touch->onTouchEnded = [this](Touch*) {
        auto back = EaseBackOut::create(MoveTo::create(0.4f, _puffHome));
        // The tag is how the next touch finds this action to stop it.
        back->setTag(kPuffReturnTag);
        _puff->runAction(back);
    };
    // Copies the handler, so it must come after onTouchEnded is set. A cancelled touch then sends
    // the puff home as well.
    touch->onTouchCancelled = touch->onTouchEnded;
    auto& events = Director::getInstance()->getEventDispatcher();
    events.addEventListenerWithSceneGraphPriority(touch, this);

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k) {
        if (k == KeyCode::BACK) wipeCanvas();
    };
    events.addEventListenerWithSceneGraphPriority(keys, this);
}

void DemoLayer::paintStroke(const Vec2& fromWorld, const Vec2& toWorld) {
    Renderer* r = Renderer::current();
    if (!_canvas || !_brush || !r) return;
    // The canvas's own space is its pixels, origin at its bottom left.
    Vec2 from = _canvas->convertToNodeSpace(fromWorld), to = _canvas->convertToNodeSpace(toWorld);
    // A 30 pixel move gives 7 dabs about 4.3 pixels apart; a move under 8 pixels gives a single
    // dab at its end.
    int dabs = std::max(1, static_cast<int>(from.distance(to) / kBrushSpacing));
    _brush->setColor(kStrokeColors[_strokeColor]);
    _canvas->begin();
    // Starts at 1 because the starting point was covered by the last dab of the move before.
    for (int i = 1; i <= dabs; ++i) {
        _brush->setPosition(from + (to - from) * (static_cast<float>(i) / dabs));
        // The brush has no parent and its position is already in canvas pixels, so it is drawn
        // with no further transform.
        _brush->visit(r, AffineTransform::identity());
    }
    _canvas->end();
}

void DemoLayer::wipeCanvas() {
    if (!_canvas) return;
    _canvas->clear({1, 1, 1, 0.85f});
    // The tint flashes pink and must end on white, which leaves the painted colours unaltered.
    _canvas->getSprite()->runAction(Sequence::create({TintTo::create(0.1f, 255, 230, 240), TintTo::create(0.3f, 255, 255, 255)}));
}
