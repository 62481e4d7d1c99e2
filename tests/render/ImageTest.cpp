// PNG decoding and encoding, and what a bad picture turns into.
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "RenderSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Encodes pixels in any layout libpng's simplified writer knows (grey, 16-bit, palette).
std::vector<uint8_t> encode(uint32_t format, int width, int height, const void* pixels, const void* colormap = nullptr,
                            int colormapEntries = 0) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = format;
    png.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(png, size, 0, pixels, 0, colormap));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, colormap));
    out.resize(size);
    return out;
}

TEST(Image, RoundTripKeepsEveryByteAndRowOrder) {
    RefPtr<Image> img = Image::create(7, 5);
    for (size_t i = 0; i < img->getDataLen(); ++i) img->getData()[i] = static_cast<uint8_t>(i * 37 + 11);
    img->pixel(0, 0)[3] = 0;  // a transparent pixel keeps its colour in a straight-alpha file
    const std::string path = scratchDir() + "/roundtrip.png";
    ASSERT_TRUE(img->saveToFile(path));
    RefPtr<Image> back = Image::createFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 7);
    EXPECT_EQ(back->getHeight(), 5);
    EXPECT_EQ(back->getDataLen(), 7u * 5u * 4u);
    EXPECT_EQ(0, std::memcmp(back->getData(), img->getData(), img->getDataLen()));
}

TEST(Image, DecodesOtherLayoutsToRGBA) {
    // Grey, no alpha: 2 x 1.
    const uint8_t grey[2] = {0, 200};
    // 16-bit RGBA (linear): black opaque and white half transparent.
    const uint16_t deep[8] = {0, 0, 0, 65535, 65535, 65535, 65535, 32768};
    // Palette with transparency: index 0 transparent, 1 opaque orange.
    const uint8_t palette[8] = {0, 0, 0, 0, 255, 128, 0, 255};
    const uint8_t indices[2] = {1, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint8_t expected[8];
    } cases[] = {
        {"grey", encode(PNG_FORMAT_GRAY, 2, 1, grey), {0, 0, 0, 255, 200, 200, 200, 255}},
        {"16-bit", encode(PNG_FORMAT_LINEAR_RGB_ALPHA, 2, 1, deep), {0, 0, 0, 255, 255, 255, 255, 128}},
        {"palette", encode(PNG_FORMAT_RGBA_COLORMAP, 2, 1, indices, palette, 2), {255, 128, 0, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RefPtr<Image> img = Image::createFromPNGData(c.file.data(), c.file.size(), c.name);
        ASSERT_TRUE(img) << c.name;
        ASSERT_EQ(img->getDataLen(), 8u) << c.name;
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(img->getData()[i], c.expected[i], 1) << c.name << " byte " << i;
    }
}

// Every bad picture: null from Image with one log line naming the file; a sprite showing the
// placeholder checker from the sprite and the cache, reported only once.
TEST(Image, BadFilesGiveOneLogLineAndThePlaceholder) {
    const std::string dir = scratchDir();
    const std::vector<uint8_t> good = readAll(writeFixture("good_for_bad.png", *makeCard()));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;
    writeAll(dir + "/truncated.png", truncated);
    writeAll(dir + "/corrupt.png", corrupt);
    writeAll(dir + "/notpng.png", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    writeAll(dir + "/empty.png", {});
    FileUtils::getInstance().setSearchPaths({dir});

    for (const char* name : {"missing.png", "truncated.png", "corrupt.png", "notpng.png", "empty.png"}) {
        {
            LogCapture log;
            EXPECT_FALSE(Image::createFromFile(name)) << name;
            EXPECT_EQ(log.lines().size(), 1u) << name;
            EXPECT_EQ(log.count(name), 1) << name;
        }
        LogCapture log;
        RefPtr<Sprite> a = Sprite::create(name);
        RefPtr<Sprite> b = Sprite::create(name);
        ASSERT_TRUE(a && a->getTexture()) << name;
        EXPECT_TRUE(a->getTexture()->isPlaceholder()) << name;
        EXPECT_EQ(a->getTexture(), b->getTexture()) << name;
        EXPECT_EQ(a->getContentSize(), Size(32, 32)) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.count(name), 1) << name;
    }
    TextureCache::getInstance().removeAllTextures();
}

// Scene logic runs without GL: a sprite still takes its picture's size.
TEST(Image, SpritesKnowTheirSizeWithoutGL) {
    ASSERT_EQ(Renderer::current(), nullptr);
    writeFixture("nogl.png", *makeSolid(30, 12, 1, 2, 3));
    FileUtils::getInstance().setSearchPaths({scratchDir()});
    RefPtr<Sprite> s = Sprite::create("nogl.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 12));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getTexture()->getName(), 0u);
    TextureCache::getInstance().removeAllTextures();
}

class PlaceholderLook : public RenderTest {};

TEST_F(PlaceholderLook, IsAVisibleChecker) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> s = Sprite::create("nothing_here.png");
    s->setPosition(64, 48);
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);
    RefPtr<Image> frame = drawFrame();
    // Sprite spans x 48..80, y 32..64 (rows 32..64 from the top); squares of 8 pixels.
    const uint8_t* magenta = frame->pixel(52, 36);
    const uint8_t* white = frame->pixel(60, 36);
    EXPECT_EQ(Color4B(magenta[0], magenta[1], magenta[2], magenta[3]), Color4B(255, 0, 255, 255));
    EXPECT_EQ(Color4B(white[0], white[1], white[2], white[3]), Color4B(255, 255, 255, 255));
}

class PictureLimits : public RenderTest {};

// A valid 1 x 1 picture whose header is rewritten to claim another size (its checksum mended).
std::vector<uint8_t> claiming(uint32_t width, uint32_t height) {
    const uint8_t pixel[4] = {1, 2, 3, 255};
    std::vector<uint8_t> file = encode(PNG_FORMAT_RGBA, 1, 1, pixel);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    put(29, static_cast<uint32_t>(crc32(0, file.data() + 12, 17)));  // "IHDR" and its 13 bytes
    return file;
}

TEST_F(PictureLimits, PicturesLargerThanTheContextTakesOrThanTheirBytesHoldAreRefused) {
    const int largest = Image::getLargestSide();
    ASSERT_GE(largest, 2048);  // GL ES 2 contexts take at least this much in practice
    const std::string dir = scratchDir();
    FileUtils::getInstance().setSearchPaths({dir});
    ASSERT_TRUE(makeSolid(largest, 1, 9, 9, 9)->saveToFile(dir + "/widest.png"));
    ASSERT_TRUE(makeSolid(1, largest + 1, 9, 9, 9)->saveToFile(dir + "/too_tall.png"));
    writeAll(dir + "/claims.png", claiming(16384, 16384));
    EXPECT_LT(readAll(dir + "/claims.png").size(), 200u);

    EXPECT_TRUE(Image::createFromFile("widest.png"));
    for (const char* name : {"too_tall.png", "claims.png"}) {
        LogCapture log;
        RefPtr<Sprite> s = Sprite::create(name);
        EXPECT_TRUE(s->getTexture()->isPlaceholder()) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.count(name), 1) << name;
        EXPECT_EQ(log.count("corrupt"), 0) << name << ": refused before decoding: " << log.lines()[0];
    }

    // A header claiming the largest side both ways, in a file long enough to hold it (a large
    // text chunk): where the context takes more than 8192, the memory budget refuses it.
    if (static_cast<uint64_t>(largest) * largest * 4 > Image::DECODED_BUDGET_BYTES) {
        std::vector<uint8_t> big = claiming(static_cast<uint32_t>(largest), static_cast<uint32_t>(largest));
        const uint32_t textLength = 200000;
        std::vector<uint8_t> text = {0, 0, 0, 0, 't', 'E', 'X', 't'};
        for (int i = 0; i < 4; ++i) text[i] = static_cast<uint8_t>(textLength >> (24 - 8 * i));
        text.push_back('c');
        text.push_back(0);
        text.resize(8 + textLength, 'x');
        const uint32_t crc = static_cast<uint32_t>(crc32(0, text.data() + 4, 4 + textLength));
        for (int i = 0; i < 4; ++i) text.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
        big.insert(big.begin() + 33, text.begin(), text.end());  // after the header chunk
        LogCapture log;
        EXPECT_FALSE(Image::createFromPNGData(big.data(), big.size(), "budget.png"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("MiB a picture may take"), 1) << log.lines()[0];
    }

    // Without a context the limit is what phones commonly take.
    Renderer* r = Renderer::current();
    Renderer::setCurrent(nullptr);
    EXPECT_EQ(Image::getLargestSide(), 8192);
    ASSERT_TRUE(makeSolid(8193, 1, 9, 9, 9)->saveToFile(dir + "/phone_wide.png"));
    LogCapture log;
    EXPECT_FALSE(Image::createFromFile("phone_wide.png"));
    Renderer::setCurrent(r);
    EXPECT_EQ(log.count("8192"), 1);
    TextureCache::getInstance().removeAllTextures();
}

// WebP files read as PNGs do, whatever their name: a lossless one gives back the picture it was
// made from; a cut, damaged or oversized one gives null and one log line naming the file.
TEST(Image, WebPReadsLikePngWhateverItsName) {
    const std::string dir = scratchDir();
    RefPtr<Image> card = makeCard();
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(card->getData(), card->getWidth(), card->getHeight(), card->getWidth() * 4, &out);
    ASSERT_GT(size, 0u);
    const std::vector<uint8_t> webp(out, out + size);
    WebPFree(out);
    writeAll(dir + "/card_as_png.png", webp);
    writeAll(dir + "/card.webp", webp);
    FileUtils::getInstance().setSearchPaths({dir});
    for (const char* name : {"card_as_png.png", "card.webp"}) {
        RefPtr<Image> back = Image::createFromFile(name);
        ASSERT_TRUE(back) << name;
        ASSERT_EQ(back->getWidth(), card->getWidth());
        ASSERT_EQ(back->getHeight(), card->getHeight());
        // Lossless: every visible pixel is the same (a transparent one may lose its colour).
        for (int y = 0; y < card->getHeight(); ++y)
            for (int x = 0; x < card->getWidth(); ++x) {
                const uint8_t *a = card->pixel(x, y), *b = back->pixel(x, y);
                ASSERT_EQ(a[3], b[3]) << x << "," << y;
                if (a[3]) ASSERT_EQ(0, std::memcmp(a, b, 3)) << x << "," << y;
            }
    }

    std::vector<uint8_t> truncated(webp.begin(), webp.begin() + static_cast<std::ptrdiff_t>(webp.size() / 2));
    std::vector<uint8_t> damaged = webp;
    for (size_t i = 30; i < damaged.size(); ++i) damaged[i] ^= 0x5a;
    // A lossless header (VP8L) claiming 16384 x 16384 in a few bytes.
    std::vector<uint8_t> claims = {'R', 'I', 'F', 'F', 26, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 14, 0, 0, 0, 0x2f};
    const uint32_t bits = (16383u) | (16383u << 14) | (1u << 28);
    for (int i = 0; i < 4; ++i) claims.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    claims.resize(34, 0);
    writeAll(dir + "/truncated.webp", truncated);
    writeAll(dir + "/damaged.webp", damaged);
    writeAll(dir + "/claims.webp", claims);
    for (const char* name : {"truncated.webp", "damaged.webp", "claims.webp"}) {
        LogCapture log;
        EXPECT_FALSE(Image::createFromFile(name)) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.count(name), 1) << name;
    }
    LogCapture log;
    Image::createFromFile("claims.webp");
    EXPECT_EQ(log.count("larger than the largest picture"), 1) << (log.lines().empty() ? "" : log.lines()[0]);
}

}  // namespace
// Resampling a picture to twice or half its size keeps each part where it was, averages what a
// pixel covers when shrinking, and weights colour by alpha, so a transparent neighbour (whatever
// colour its bytes hold) lends an edge no colour.
TEST(Image, ResampledToHalfOrTwiceItsSizeKeepsItsPartsAndItsColours) {
    // 4 x 2: two opaque red pixels, then a half-transparent green one beside a transparent one
    // whose colour bytes are blue, on both rows.
    RefPtr<Image> card = Image::create(4, 2);
    const uint8_t row[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
    for (int y = 0; y < 2; ++y) std::memcpy(card->pixel(0, y), row, sizeof row);

    RefPtr<Image> half = card->resampled(2, 1);
    ASSERT_TRUE(half);
    EXPECT_EQ(Color4B(half->pixel(0, 0)[0], half->pixel(0, 0)[1], half->pixel(0, 0)[2], half->pixel(0, 0)[3]),
              Color4B(255, 0, 0, 255));
    // Green at half its alpha, not a green-blue mix.
    EXPECT_EQ(Color4B(half->pixel(1, 0)[0], half->pixel(1, 0)[1], half->pixel(1, 0)[2], half->pixel(1, 0)[3]),
              Color4B(0, 255, 0, 64));

    RefPtr<Image> twice = card->resampled(8, 4);
    ASSERT_TRUE(twice);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(twice->pixel(1, y)[0], 255) << "the red stays red";
        EXPECT_EQ(twice->pixel(1, y)[3], 255);
        const uint8_t* edge = twice->pixel(6, y);  // between the green and the transparent pixel
        EXPECT_EQ(edge[2], 0) << "no blue from the transparent pixel";
        EXPECT_GT(edge[1], 250);
        EXPECT_GT(edge[3], 0);
        EXPECT_LT(edge[3], 128);
    }
    // Its own size is the picture as it is, every byte.
    RefPtr<Image> same = card->resampled(4, 2);
    ASSERT_TRUE(same);
    EXPECT_EQ(std::memcmp(same->getData(), card->getData(), card->getDataLen()), 0);
    EXPECT_EQ(card->resampled(0, 2), nullptr);
}
