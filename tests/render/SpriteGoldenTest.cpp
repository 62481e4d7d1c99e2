// Sprites drawn through the real GL pipeline and compared with golden pictures.
#include "RenderSupport.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

class SpriteGolden : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeFixture("card.png", *makeCard());
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    Sprite* add(const Vec2& at, Node* parent = nullptr, int z = 0) {
        RefPtr<Sprite> s = Sprite::create("card.png");
        s->setPosition(at);
        (parent ? parent : _scene.get())->addChild(s, z);
        return s.get();
    }
    RefPtr<Scene> _scene;
};

TEST_F(SpriteGolden, TransformsOpacityAndTint) {
    add({20, 80});
    add({40, 70})->setAnchorPoint({0, 0});
    add({92, 78})->setRotation(30);
    add({30, 40})->setScale(2.0f, 1.5f);
    add({72, 48})->setFlippedX(true);
    add({104, 48})->setFlippedY(true);
    add({20, 14})->setOpacity(128);
    add({56, 14})->setColor({255, 128, 0});
    RefPtr<Node> faded = Node::create();
    faded->setOpacity(128);
    faded->setColor({0, 255, 255});
    _scene->addChild(faded);
    add({96, 14}, faded.get())->setColor({255, 255, 128});

    RefPtr<Image> frame = drawFrame();
    expectMatchesGolden(*frame, "sprites");

    // The default anchor is the centre: the card at (20, 80) spans x 8..32, y 72..88, with red
    // in its top-left quadrant and white in its bottom-right.
    EXPECT_EQ(at(*frame, 12, 84), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(*frame, 28, 75), Color4B(255, 255, 255, 255));
    // Anchor (0, 0): the position is the bottom-left corner; blue sits there.
    EXPECT_EQ(at(*frame, 45, 74), Color4B(0, 0, 255, 255));
    // A flip in x puts green on the left.
    EXPECT_EQ(at(*frame, 64, 52), Color4B(0, 255, 0, 255));
    // A flip in y puts blue on top.
    EXPECT_EQ(at(*frame, 96, 52), Color4B(0, 0, 255, 255));
}

TEST_F(SpriteGolden, ZOrderAndInsertionOrder) {
    writeFixture("red.png", *makeSolid(20, 20, 255, 0, 0));
    writeFixture("green.png", *makeSolid(20, 20, 0, 255, 0));
    writeFixture("blue.png", *makeSolid(20, 20, 0, 0, 255));
    auto place = [&](const char* file, Vec2 p, int z, Node* parent) {
        RefPtr<Sprite> s = Sprite::create(file);
        s->setPosition(p);
        parent->addChild(s, z);
        return s.get();
    };
    // Higher z on top even though added first.
    place("red.png", {30, 60}, 1, _scene.get());
    place("green.png", {40, 55}, 0, _scene.get());
    // Equal z: the later one is on top.
    place("green.png", {80, 60}, 0, _scene.get());
    place("blue.png", {90, 55}, 0, _scene.get());
    // A child with negative z draws under its parent, a positive one over it.
    Sprite* parent = place("green.png", {40, 20}, 0, _scene.get());
    place("red.png", {5, 5}, -1, parent);
    place("blue.png", {25, 15}, 1, parent);
    // Reordering moves red from under blue to over it.
    Sprite* moved = place("red.png", {85, 20}, 0, _scene.get());
    place("blue.png", {95, 25}, 0, _scene.get());
    moved->setLocalZOrder(2);

    RefPtr<Image> frame = drawFrame();
    expectMatchesGolden(*frame, "zorder");
    EXPECT_EQ(at(*frame, 36, 58), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(*frame, 86, 58), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(*frame, 32, 12), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(*frame, 48, 28), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(*frame, 90, 24), Color4B(255, 0, 0, 255));
}

// Premultiplied alpha: a white picture with a transparent black edge, scaled up (so the edge
// is filtered across many pixels), faded and tinted, over a white background must never come
// out darker than the background.
TEST_F(SpriteGolden, FadedEdgesShowNoDarkFringe) {
    RefPtr<Image> img = makeSolid(8, 8, 255, 255, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x == 0 || y == 0 || x == 7 || y == 7) std::fill_n(img->pixel(x, y), 4, 0);
    writeFixture("soft.png", *img);
    _gl->getRenderer().setClearColor(Color4F(1, 1, 1, 1));
    RefPtr<Sprite> s = Sprite::create("soft.png");
    s->setPosition(64, 48);
    s->setScale(10);
    s->setOpacity(160);
    _scene->addChild(s);
    RefPtr<Image> frame = drawFrame();
    int darkest = 255;
    for (size_t i = 0; i < frame->getDataLen(); i += 4)
        darkest = std::min({darkest, int(frame->getData()[i]), int(frame->getData()[i + 1]), int(frame->getData()[i + 2])});
    EXPECT_GE(darkest, 253);
}

TEST_F(SpriteGolden, TextureRectAndPictureChange) {
    // The bottom-right quarter of the card alone, shown at 4x: white inside, and the content
    // size is the rectangle's.
    RefPtr<Sprite> part = Sprite::createWithTexture(TextureCache::getInstance().addImage("card.png"), Rect(12, 8, 12, 8));
    EXPECT_EQ(part->getContentSize(), Size(12, 8));
    part->setScale(4);
    part->setPosition(40, 48);
    _scene->addChild(part);
    // A sprite switched to another picture takes its size.
    writeFixture("green.png", *makeSolid(10, 30, 0, 255, 0));
    Sprite* changed = add({100, 48});
    changed->setTexture("green.png");
    EXPECT_EQ(changed->getContentSize(), Size(10, 30));
    EXPECT_EQ(changed->getFileName(), "green.png");

    RefPtr<Image> frame = drawFrame();
    expectMatchesGolden(*frame, "texture_rect");
    EXPECT_EQ(at(*frame, 30, 56), Color4B(255, 255, 255, 255));
    EXPECT_EQ(at(*frame, 100, 60), Color4B(0, 255, 0, 255));
}

}  // namespace
