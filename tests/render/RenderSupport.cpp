/*
 * Backs the drawing tests with a GL frame, picture fixtures and picture measurements. A test's
 * SetUp resets the Director, points the file search at the scratch folder and creates a headless
 * context; drawFrame then steps the Director and reads the pixels back as an Image. Those pixels
 * go to the golden comparison or to the resampling and sharpness helpers, which work on Images
 * alone and need no context. Fixtures and golden lookups share the file system: fixtures live in a
 * folder per process, goldens in the source tree.
 */
#include "RenderSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace rendertest {

// The hook keeps this object's address, so the destructor has to unhook before _lines goes away.
LogCapture::LogCapture() {
    setLogHook([this](const std::string& line) { _lines.push_back(line); }, true);
}

LogCapture::~LogCapture() { setLogHook(nullptr); }

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

std::string scratchDir() {
    // One folder per process: ctest runs test cases in parallel processes.
    // Never destroyed, so the exit handler can still read it.
    static const std::string* dir = [] {
        auto* d = new std::string(std::string(GLIMMORA_BINARY_DIR) + "/render_test_files/" + std::to_string(::getpid()));
        // Process ids are reused, so a folder of the same name may be left from an earlier run.
        std::filesystem::remove_all(*d);
        std::filesystem::create_directories(*d);
        // atexit takes a plain function, so the lambda captures nothing and asks scratchDir()
        // again; the static is set by then.
        std::atexit([] { std::filesystem::remove_all(scratchDir()); });
        return d;
    }();
    return *dir;
}

std::string writeFixture(const std::string& name, const Image& image) {
    std::string path = scratchDir() + "/" + name;
    // A failed write marks the test as failed but does not stop it; the path is returned either
    // way.
    EXPECT_TRUE(image.saveToFile(path)) << path;
    return path;
}

RefPtr<Image> makeCard() {
    RefPtr<Image> img = Image::create(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = img->pixel(x, y);
            // Skipped pixels keep what Image::create gave them, so the border relies on a new
            // image being zeroed.
            if (x < 2 || y < 2 || x >= 22 || y >= 14) continue;  // transparent black border
            const bool left = x < 12, top = y < 8;
            // Red is set in the top-left and bottom-right, green in the right half, blue in the
            // bottom half. Pixel (15, 10) is right and bottom, so it gets all three and is white.
            p[0] = (left && top) || !(left || top) ? 255 : 0;
            p[1] = left ? 0 : 255;
            p[2] = (left && !top) || (!left && !top) ? 255 : 0;
            // Only alpha is halved on the ring; the colours stay at full value, as straight alpha
            // wants.
            p[3] = (x == 2 || y == 2 || x == 21 || y == 13) ? 128 : 255;
        }
    return img;
}

RefPtr<Image> makeSolid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    RefPtr<Image> img = Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    return img;
}

int maxDifference(const Image& a, const Image& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
    int worst = 0;
    for (size_t i = 0; i < a.getDataLen(); ++i) worst = std::max(worst, std::abs(a.getData()[i] - b.getData()[i]));
    return worst;
}

namespace {

std::string goldenPath(const std::string& name) {
    return std::string(GLIMMORA_SOURCE_DIR) + "/tests/render/golden/" + name + ".png";
}

}  // namespace

GoldenDifference compareWithGolden(const Image& actual, const std::string& name, int levels) {
    GoldenDifference diff;
    RefPtr<Image> golden = Image::createFromFile(goldenPath(name));
    // The counts are still zero here, which looks like a perfect match, so callers must test
    // `found` first.
    if (!golden || golden->getWidth() != actual.getWidth() || golden->getHeight() != actual.getHeight()) return diff;
    diff.found = true;
    const size_t pixels = static_cast<size_t>(actual.getWidth()) * actual.getHeight();
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(actual.getData()[i * 4 + c] - golden->getData()[i * 4 + c]));
        diff.worst = std::max(diff.worst, d);
        // A pixel counts once, by its worst channel, alpha included: with levels 3, a difference
        // of 3 passes and 4 counts.
        if (d > levels) ++diff.pixelsOff;
    }
    return diff;
}

void expectMatchesGolden(const Image& actual, const std::string& name, GoldenTolerance tolerance) {
    const char* update = std::getenv("GLIMMORA_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites; the test then passes without comparing anything.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(actual.saveToFile(goldenPath(name))) << goldenPath(name);
        return;
    }
    const GoldenDifference diff = compareWithGolden(actual, name, tolerance.levels);
    // A failed ASSERT leaves this function only; the calling test carries on.
    ASSERT_TRUE(diff.found) << "no golden " << goldenPath(name) << " of " << actual.getWidth() << " x "
                            << actual.getHeight() << " (GLIMMORA_UPDATE_GOLDEN=1 writes it)";
    const bool ok = diff.pixelsOff <= static_cast<size_t>(tolerance.freePixels);
    if (!ok) {
        const std::string failed = std::string(GLIMMORA_BINARY_DIR) + "/render_failures";
        std::filesystem::create_directories(failed);
        actual.saveToFile(failed + "/" + name + ".png");
    }
    EXPECT_TRUE(ok) << name << ": " << diff.pixelsOff << " pixels differ by more than " << tolerance.levels
                    << " (worst " << diff.worst << ", " << tolerance.freePixels << " may); actual picture in "
                    << GLIMMORA_BINARY_DIR << "/render_failures";
}

void RenderTest::SetUp() {
    Director::getInstance()->reset();
    FileUtils::getInstance().setSearchPaths({scratchDir()});
    resizeFrame(128, 96);
}

void RenderTest::resizeFrame(int width, int height) {
    // Releases the old context first; assigning directly would create the new one while the old
    // still lived.
    _gl = nullptr;
    _gl = HeadlessContext::create(width, height);
    ASSERT_TRUE(_gl) << "no headless GL context";
    // The clear colour belongs to the context's renderer, so each new context needs it again. It
    // reads back as about (51, 77, 102), which tests use as background.
    _gl->getRenderer().setClearColor(Color4F(0.2f, 0.3f, 0.4f, 1.0f));
}

void RenderTest::TearDown() {
    // Reset comes before the context is dropped, so the Director's clean-up runs while GL is still
    // there.
    Director::getInstance()->reset();
    _gl = nullptr;
}

// Each call also advances the scene by 1/60 s, so two calls in a row may give different pictures
// of anything that moves.
RefPtr<Image> RenderTest::drawFrame() {
    Director::getInstance()->step(1.0f / 60);
    return _gl->readFrame();
}

// The frame halved: each pixel the mean of a 2 x 2 block.
RefPtr<Image> halved(const Image& big) {
    // An odd last row or column is dropped: a width of 5 gives 2, read from columns 0 to 3. The 2
    // added before dividing by 4 rounds to nearest, so a sum of 43 gives 11, not 10.
    RefPtr<Image> small = Image::create(big.getWidth() / 2, big.getHeight() / 2);
    for (int y = 0; y < small->getHeight(); ++y)
        for (int x = 0; x < small->getWidth(); ++x)
            for (int c = 0; c < 4; ++c)
                small->pixel(x, y)[c] = static_cast<uint8_t>(
                    (big.pixel(2 * x, 2 * y)[c] + big.pixel(2 * x + 1, 2 * y)[c] + big.pixel(2 * x, 2 * y + 1)[c] +
                     big.pixel(2 * x + 1, 2 * y + 1)[c] + 2) /
                    4);
    return small;
}

// The frame magnified twice, bilinearly (pixel centres kept), as a window twice the frame's size
// shows a frame drawn at its points.
RefPtr<Image> doubled(const Image& small) {
    RefPtr<Image> big = Image::create(small.getWidth() * 2, small.getHeight() * 2);
    auto clampX = [&](int x) { return std::max(0, std::min(small.getWidth() - 1, x)); };
    auto clampY = [&](int y) { return std::max(0, std::min(small.getHeight() - 1, y)); };
    for (int y = 0; y < big->getHeight(); ++y)
        for (int x = 0; x < big->getWidth(); ++x) {
            // Maps the centre of a large pixel to small-picture coordinates: x = 0 gives -0.25, x
            // = 1 gives 0.25, x = 2 gives 0.75.
            const float sx = (x + 0.5f) / 2 - 0.5f, sy = (y + 0.5f) / 2 - 0.5f;
            // floor, not a bare cast: -0.25 must become -1 with fx 0.75, where a cast would give 0
            // and a negative weight. Clamping then turns -1 into the edge pixel.
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const float fx = sx - x0, fy = sy - y0;
            for (int c = 0; c < 4; ++c) {
                const float top = small.pixel(clampX(x0), clampY(y0))[c] * (1 - fx) + small.pixel(clampX(x0 + 1), clampY(y0))[c] * fx;
                const float bottom =
                    small.pixel(clampX(x0), clampY(y0 + 1))[c] * (1 - fx) + small.pixel(clampX(x0 + 1), clampY(y0 + 1))[c] * fx;
                big->pixel(x, y)[c] = static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    return big;
}

// Edge sharpness: the mean of the steepest tenth of the brightness steps between neighbouring
// pixels (a soft edge spreads one step over several pixels, a sharp one keeps it in one).
double edgeSharpness(const Image& frame) {
    auto luma = [&](int x, int y) {
        const uint8_t* p = frame.pixel(x, y);
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    std::vector<double> steps;
    // The last row and column are left out as starting points, since each step needs a neighbour
    // to the right and one below.
    for (int y = 0; y + 1 < frame.getHeight(); ++y)
        for (int x = 0; x + 1 < frame.getWidth(); ++x) {
            const double d = std::abs(luma(x + 1, y) - luma(x, y)) + std::abs(luma(x, y + 1) - luma(x, y));
            // Steps of more than 16 levels: edges, not the dither of 16-bit storage (a step of
            // at most 5.6 levels of luma each way).
            if (d > 16) steps.push_back(d);
        }
    // A picture without edges scores 0, so a caller dividing by the result needs one that has
    // some.
    if (steps.empty()) return 0;
    // At least one step is kept: 7 steps give 1, 250 give 25.
    const size_t tenth = std::max<size_t>(1, steps.size() / 10);
    // Moves the largest steps to the front in no particular order, which is enough for a mean and
    // cheaper than a full sort.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(tenth), steps.end(), std::greater<double>());
    double sum = 0;
    for (size_t i = 0; i < tenth; ++i) sum += steps[i];
    return sum / static_cast<double>(tenth);
}

}  // namespace rendertest
