// The two picture sets: the same screens drawn at 768 x 1024 from the 1x set and at 1536 x 2048
// from the 2x set. The layout does not change (the larger frame halved matches the smaller one),
// the larger frame takes its pictures from the 2x set, and its edges are sharper than those of
// the 1x frame magnified to its size.
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/LayoutReader.h"
#include "render/RenderSupport.h"

using namespace engine;

namespace {

struct Screen {
    const char* name;
    const char* layout;
    // A skeleton put into a node of the layout, and where.
    const char* skeleton;
    const char* node;
    Vec2 position;
};

const Screen kScreens[] = {
    {"start", "bg_start.csb", "kaichang_biaoti", "title_node", {384, 512}},
    {"spa", "mask.csb", nullptr, nullptr, {}},
};

Node* findNode(Node* n, const std::string& name) {
    for (const auto& c : n->getChildren()) {
        if (c->getName() == name) return c.get();
        if (Node* found = findNode(c.get(), name)) return found;
    }
    return nullptr;
}

float largestContentScale(const Node& n) {
    float scale = 0;
    if (auto* sprite = dynamic_cast<const Sprite*>(&n); sprite && sprite->getTexture())
        scale = sprite->getTexture()->getContentScale();
    for (const auto& c : n.getChildren()) scale = std::max(scale, largestContentScale(*c));
    return scale;
}

class PictureSetTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        TextureCache::getInstance().setLayoutScale(1);
        TextureCache::getInstance().removeAllTextures();
        rendertest::RenderTest::TearDown();
    }
    // The screen drawn on a window `scale` times the design's size, the layout scaled to it as
    // the game scales its screens; `contentScale` is the largest of its sprites' pictures.
    RefPtr<Image> draw(const Screen& screen, int scale, float& contentScale) {
        resizeFrame(768 * scale, 1024 * scale);
        FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
        TextureCache& cache = TextureCache::getInstance();
        cache.removeAllTextures();
        cache.setLayoutScale(static_cast<float>(scale));
        auto root = LayoutReader::createNodeWithFile(screen.layout);
        EXPECT_TRUE(root);
        if (!root) return nullptr;
        root->setScale(static_cast<float>(scale));
        if (screen.skeleton) {
            Node* parent = findNode(root.get(), screen.node);
            EXPECT_NE(parent, nullptr);
            auto sk = SkeletonNode::create(std::string(screen.skeleton) + ".json", std::string(screen.skeleton) + ".atlas");
            EXPECT_TRUE(sk && sk->getSkeleton());
            if (!parent || !sk) return nullptr;
            sk->setPosition(screen.position);
            sk->update(0);
            parent->addChild(sk);
        }
        contentScale = largestContentScale(*root);
        auto scene = Scene::create();
        scene->addChild(root);
        Director::getInstance()->runWithScene(scene);
        return drawFrame();
    }
};

TEST_F(PictureSetTest, TheLargerFrameDrawsTheSameScreenFromTheLargerSetAndSharper) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        float oneScale = 0, twoScale = 0;
        RefPtr<Image> one = draw(screen, 1, oneScale);
        RefPtr<Image> two = draw(screen, 2, twoScale);
        ASSERT_TRUE(one && two);
        EXPECT_EQ(oneScale, 1);
        EXPECT_EQ(twoScale, 2);

        // Halved, the 2x frame is the 1x frame but for edge pixels.
        RefPtr<Image> half = rendertest::halved(*two);
        size_t off = 0;
        double sum = 0;
        for (int y = 0; y < one->getHeight(); ++y)
            for (int x = 0; x < one->getWidth(); ++x) {
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(one->pixel(x, y)[c] - half->pixel(x, y)[c]);
                    sum += d;
                    worst = std::max(worst, d);
                }
                if (worst > 48) ++off;
            }
        const double pixels = static_cast<double>(one->getWidth()) * one->getHeight();
        EXPECT_LT(off / pixels, 0.01) << "share of pixels that differ";
        EXPECT_LT(sum / (3 * pixels), 3.0) << "mean difference";

        const double sharp = rendertest::edgeSharpness(*two), soft = rendertest::edgeSharpness(*rendertest::doubled(*one));
        std::printf("%s: edge sharpness %.1f at 2x against %.1f for the 1x frame magnified (%.2f times)\n", screen.name,
                    sharp, soft, sharp / soft);
        EXPECT_GT(sharp, soft * 1.1);
    }
}

// The drawing scale is the layout's scale times the window's pixels a point: a 768 x 1024 frame
// shown on 1536 x 2048 window pixels (a window grown or put full screen) loads the 2x set, at
// 1.25 and below the 1x set; either way a sprite keeps its picture's 1x size.
TEST_F(PictureSetTest, TheWindowsPixelsChooseTheSetToo) {
    resizeFrame(768, 1024);
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    TextureCache& cache = TextureCache::getInstance();
    const struct {
        float windowWidth, layoutScale;
        float contentScale;
    } cases[] = {{1536, 1, 2}, {960, 1, 1}, {768, 2, 2}, {768, 1, 1}, {1152, 0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " wide, layout scale " + std::to_string(c.layoutScale));
        cache.removeAllTextures();
        cache.setLayoutScale(c.layoutScale);
        _gl->getRenderer().setWindowPlacement(Rect(0, 0, c.windowWidth, c.windowWidth * 4 / 3));
        RefPtr<Sprite> button = Sprite::create("anniu1.png");
        ASSERT_TRUE(button && button->getTexture());
        EXPECT_EQ(button->getTexture()->getContentScale(), c.contentScale);
        RefPtr<Image> twin = Image::createFromFile("anniu1.png");
        ASSERT_TRUE(twin);
        EXPECT_EQ(button->getContentSize(), Size(static_cast<float>(twin->getWidth()), static_cast<float>(twin->getHeight())));
    }
    _gl->getRenderer().setWindowPlacement(Rect());
}

// A full-screen background of the 2x set, opaque and larger than a page, is stored at 16 bits a
// pixel; its 1x twin and the 2x set's other pictures keep 32.
TEST_F(PictureSetTest, FullScreenBackgroundsOfTheLargerSetTakeTwoBytesAPixel) {
    resizeFrame(768, 1024);
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    TextureCache& cache = TextureCache::getInstance();
    for (const float scale : {1.0f, 2.0f}) {
        cache.removeAllTextures();
        cache.setLayoutScale(scale);
        RefPtr<Sprite> bg = Sprite::create("bg_mask.png"), button = Sprite::create("anniu1.png");
        ASSERT_TRUE(bg->getTexture()->getStorage() && button->getTexture()->getStorage());
        const TextureStorage& storage = *bg->getTexture()->getStorage();
        EXPECT_EQ(storage.isOpaque16(), scale == 2) << scale;
        EXPECT_EQ(storage.getBytes(), 768LL * 1024 * scale * scale * (scale == 2 ? 2 : 4)) << scale;
        EXPECT_FALSE(button->getTexture()->getStorage()->isOpaque16()) << scale;
    }
}

// Each picture of the 2x set has exactly twice the pixels of its 1x twin on both sides (an
// atlas page of another size would lose its regions), and decodes.
TEST(PictureSet, EveryLargerPictureIsTwiceItsTwin) {
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    const std::string folder = std::string(GLIMMORA_RES_DIR) + "/" + TextureCache::kLargerSetFolder;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        ASSERT_EQ(entry.path().extension(), ".webp");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(FileUtils::getInstance().readBytes(TextureCache::kLargerSetFolder + file, bytes));
        int w = 0, h = 0;
        ASSERT_TRUE(WebPGetInfo(bytes.data(), bytes.size(), &w, &h));
        RefPtr<Image> twin = Image::createFromFile(entry.path().stem().string() + ".png");
        ASSERT_TRUE(twin);
        EXPECT_EQ(w, 2 * twin->getWidth());
        EXPECT_EQ(h, 2 * twin->getHeight());
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace