#pragma once
// Shared pieces of the drawing tests: a headless GL frame per test, generated picture fixtures,
// golden-picture comparison and log capture.
//
// Goldens live in tests/render/golden/; GLIMMORA_UPDATE_GOLDEN=1 rewrites them from the
// current output instead of comparing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/Image.h"

namespace rendertest {

// The colour of the frame pixel at (x, y) with y counted up from the bottom, as world points are.
inline engine::Color4B at(const engine::Image& frame, int x, int y) {
    const uint8_t* p = frame.pixel(x, frame.getHeight() - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

// Every log line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    // Lines that contain `text`.
    int count(const std::string& text) const;

private:
    std::vector<std::string> _lines;
};

// A folder for files the tests write (fixtures, saved pictures), removed when the process ends.
std::string scratchDir();
// Writes the image as a PNG under scratchDir() and returns its full path.
std::string writeFixture(const std::string& name, const engine::Image& image);

// A 24 x 16 card: a 2-pixel transparent (black) border, a half-transparent ring inside it,
// quadrants red (top-left), green (top-right), blue (bottom-left) and white (bottom-right).
engine::RefPtr<engine::Image> makeCard();
engine::RefPtr<engine::Image> makeSolid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

// How far a drawing may stray from its golden picture: every channel within `levels`, except
// for at most `freePixels` pixels. The defaults are tight enough that a missing jewel of a few
// pixels fails; a test loosens them only where a GL driver's filtering needs it, and says so.
struct GoldenTolerance {
    int levels = 3;
    int freePixels = 4;
};
// How a picture differs from tests/render/golden/<name>.png: the pixels with a channel off by
// more than `levels`, and the largest difference of any channel. `found` is false when there is
// no golden or its size differs.
struct GoldenDifference {
    bool found = false;
    size_t pixelsOff = 0;
    int worst = 0;
};
GoldenDifference compareWithGolden(const engine::Image& actual, const std::string& name, int levels);
// Compares with the golden picture within `tolerance`; GLIMMORA_UPDATE_GOLDEN=1 rewrites it
// instead. On a mismatch the actual picture is written next to the build for inspection.
void expectMatchesGolden(const engine::Image& actual, const std::string& name, GoldenTolerance tolerance = {});

// A picture halved (each pixel the mean of a 2 x 2 block) and doubled (bilinearly, pixel
// centres kept, as a window twice a frame's size shows a frame drawn at its points).
engine::RefPtr<engine::Image> halved(const engine::Image& big);
engine::RefPtr<engine::Image> doubled(const engine::Image& small);
// Edge sharpness: the mean of the steepest tenth of the brightness steps between neighbouring
// pixels (a soft edge spreads one step over several pixels, a sharp one keeps it in one).
double edgeSharpness(const engine::Image& picture);

// Largest per-channel difference between two pictures of the same size (-1 when sizes differ).
int maxDifference(const engine::Image& a, const engine::Image& b);

// A headless frame, a clean Director and the fixture folder on the search path.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets up a frame of another size (the default is 128 x 96).
    void resizeFrame(int width, int height);
    // Runs one frame of `scene` and reads it back.
    engine::RefPtr<engine::Image> drawFrame();

    engine::RefPtr<engine::HeadlessContext> _gl;
};

}  // namespace rendertest
