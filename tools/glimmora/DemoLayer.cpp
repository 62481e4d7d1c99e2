#include "DemoLayer.h"

#include <algorithm>
#include <cmath>

#include "DemoPictures.h"
#include "engine/base/Random.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr int kBubbles = 7;
constexpr float kBubbleSpeed = 70;     // pixels a second at scale 1
constexpr float kHomeSpeed = 8;        // the puff's return, per second
constexpr float kBrushSpacing = 4;     // pixels between dabs of a stroke
const Color3B kStrokeColors[] = {{244, 143, 177}, {149, 117, 205}, {129, 212, 250}, {255, 204, 128}};

RefPtr<Texture> makeTexture(DemoShape shape, int size, const Color3B& fill) {
    auto image = makeDemoPicture(shape, size, fill);
    return image ? Texture::create(*image) : nullptr;
}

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
    _heartHome = {win.width * 0.5f, win.height * 0.78f};
    heart->setPosition(_heartHome);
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
        bubble->setPosition(win.width * (0.1f + 0.8f * i / (kBubbles - 1)), win.height * randomFloat01());
        bubble->setScale(unit * (0.5f + 0.5f * randomFloat01()));
        addChild(bubble, 0);
        _bubbles.push_back(bubble.get());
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
    if (_brushTexture) _brush = Sprite::createWithTexture(_brushTexture.get());

    auto puff = makeSprite(makeTexture(DemoShape::CIRCLE, 96, {255, 224, 130}).get(), "puff");
    _puffHome = {win.width * 0.8f, win.height * 0.5f};
    puff->setPosition(_puffHome);
    puff->setScale(unit);
    addChild(puff, 3);
    _puff = puff.get();

    addTouchAndKeyListeners();
    scheduleUpdate();
    return true;
}

void DemoLayer::addTouchAndKeyListeners() {
    auto touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t) {
        _dragging = _puff->getWorldBoundingBox().containsPoint(t->getLocation());
        if (_dragging) _strokeColor = (_strokeColor + 1) % 4;
        return _dragging;
    };
    touch->onTouchMoved = [this](Touch* t) {
        _puff->setPosition(_puff->getPosition() + t->getDelta());
        paintStroke(t->getPreviousLocation(), t->getLocation());
    };
    touch->onTouchEnded = [this](Touch*) { _dragging = false; };
    touch->onTouchCancelled = touch->onTouchEnded;
    auto& events = Director::getInstance()->getEventDispatcher();
    events.addEventListenerWithSceneGraphPriority(touch, this);

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k) {
        if (k == KeyCode::BACK) wipeCanvas();
    };
    events.addEventListenerWithSceneGraphPriority(keys, this);
}

void DemoLayer::update(float dt) {
    _time += dt;
    const float height = Director::getInstance()->getWinSize().height;
    _heart->setPositionY(_heartHome.y + 14 * std::sin(_time * 2));
    const float beat = 1 + 0.06f * std::sin(_time * 5);
    _heart->setScale(std::min(Director::getInstance()->getWinSize().width / 768, height / 1024) * beat);
    _square->setRotation(std::fmod(_square->getRotation() + 50 * dt, 360.0f));

    for (Sprite* b : _bubbles) {
        float y = b->getPositionY() + kBubbleSpeed * b->getScaleX() * dt;
        if (y > height + 40) y = -40;
        b->setPositionY(y);
        b->setOpacity(static_cast<uint8_t>(255 * std::clamp(1 - y / height, 0.15f, 1.0f)));
    }
    if (!_dragging) {
        float k = std::min(1.0f, kHomeSpeed * dt);
        _puff->setPosition(_puff->getPosition() + (_puffHome - _puff->getPosition()) * k);
    }
}

void DemoLayer::paintStroke(const Vec2& fromWorld, const Vec2& toWorld) {
    Renderer* r = Renderer::current();
    if (!_canvas || !_brush || !r) return;
    // The canvas's own space is its pixels, origin at its bottom left.
    Vec2 from = _canvas->convertToNodeSpace(fromWorld), to = _canvas->convertToNodeSpace(toWorld);
    int dabs = std::max(1, static_cast<int>(from.distance(to) / kBrushSpacing));
    _brush->setColor(kStrokeColors[_strokeColor]);
    _canvas->begin();
    for (int i = 1; i <= dabs; ++i) {
        _brush->setPosition(from + (to - from) * (static_cast<float>(i) / dabs));
        _brush->visit(r, AffineTransform::identity());
    }
    _canvas->end();
}

void DemoLayer::wipeCanvas() {
    if (_canvas) _canvas->clear({1, 1, 1, 0.85f});
}
