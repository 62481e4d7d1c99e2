/*
 * Computes the demo's pictures pixel by pixel. For a shape, each pixel is sampled on a 4 x 4 grid;
 * the samples are sorted into outline, fill and highlight, and their shares give the colour while
 * their number gives the alpha. The brush needs no sampling, as its alpha comes directly from the
 * distance to the centre. Both return null if the image cannot be created.
 */
#include "DemoPictures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamples = 4;  // per axis, per pixel
constexpr float kOutline = 0.12f;  // of the half size
const engine::Color3B kPlum{86, 44, 74};

// Whether (u, v) in [-1, 1]^2, v up, lies inside the shape drawn at half size s.
bool inside(DemoShape shape, float u, float v, float s) {
    switch (shape) {
        case DemoShape::CIRCLE:
            return u * u + v * v <= s * s;
        case DemoShape::ROUNDED_SQUARE: {
            float r = 0.35f * s;
            // Distances past the straight part of each side; the corners are circles of radius r.
            // At s = 0.96 r is 0.336, and the point (0.96, 0.96) lies 0.475 from its corner's
            // centre, so it is outside.
            float qx = std::fabs(u) - (s - r), qy = std::fabs(v) - (s - r);
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) <= r;
        }
        case DemoShape::HEART: {
            // Maps the point to the space of the heart curve. The shift of 0.2 lowers the heart so
            // that its tip, at y = -1 on the curve, lands at v = -s.
            float x = u * 1.2f / s, y = v * 1.2f / s + 0.2f;
            float a = x * x + y * y - 1;
            return a * a * a - x * x * y * y * y <= 0;
        }
    }
    return false;
}

uint8_t channel(float fill, float fillShare, float lightShare, float plum, float plumShare) {
    return static_cast<uint8_t>(std::lround(std::clamp(fill * fillShare + 255 * lightShare + plum * plumShare, 0.0f, 255.0f)));
}

}  // namespace

engine::RefPtr<engine::Image> makeDemoPicture(DemoShape shape, int size, const engine::Color3B& fill) {
    auto image = engine::Image::create(size, size);
    if (!image) return nullptr;
    const float outer = 0.96f, inner = outer - kOutline;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inOuter = 0, inInner = 0, inLight = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    float u = ((x + (sx + 0.5f) / kSamples) / size) * 2 - 1;
                    // Image rows run downwards while v runs up, hence the flip.
                    float v = 1 - ((y + (sy + 0.5f) / kSamples) / size) * 2;
                    if (!inside(shape, u, v, outer)) continue;
                    ++inOuter;
                    if (!inside(shape, u, v, inner)) continue;
                    ++inInner;
                    // The highlight is an ellipse in the upper left, tested only within the inner
                    // shape, so it never spills onto the outline.
                    float hu = (u + 0.35f) / 0.22f, hv = (v - 0.4f) / 0.13f;
                    if (hu * hu + hv * hv <= 1) ++inLight;
                }
            }
            uint8_t* p = image->pixel(x, y);
            // Leaves uncovered pixels as they were created and keeps the divisions below from
            // dividing by zero.
            if (inOuter == 0) continue;
            // Straight-alpha colour: the mean colour of the covered samples.
            float fillShare = static_cast<float>(inInner - inLight) / inOuter;
            // With 8 samples covered, 6 of them inside the outline and 2 of those lit, the shares
            // are 0.5 fill, 0.25 white and 0.25 plum, and the alpha is 128.
            float lightShare = static_cast<float>(inLight) / inOuter;
            float plumShare = 1 - fillShare - lightShare;
            p[0] = channel(fill.r, fillShare, lightShare, kPlum.r, plumShare);
            p[1] = channel(fill.g, fillShare, lightShare, kPlum.g, plumShare);
            p[2] = channel(fill.b, fillShare, lightShare, kPlum.b, plumShare);
            p[3] = static_cast<uint8_t>(std::lround(255.0f * inOuter / (kSamples * kSamples)));
        }
    }
    return image;
}

engine::RefPtr<engine::Image> makeSoftBrush(int size) {
    auto image = engine::Image::create(size, size);
    if (!image) return nullptr;
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            // Full strength out to 0.6 of the radius, then down to zero at the rim. Squaring
            // softens the edge: at 0.8 of the radius this is 0.5 and the alpha 64.
            float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
            uint8_t* p = image->pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255 * a * a));
        }
    }
    return image;
}
