/*
 * Pins down the edge rules of rectangles and the direction, order and inversion of affine
 * transforms. Results that pass through a sine or cosine are compared with a tolerance, while
 * plain rectangle results are compared exactly.
 */
#include <gtest/gtest.h>

#include "engine/base/Geometry.h"

using namespace engine;

namespace {

struct PointCase {
    Vec2 p;
    bool inside;
};

TEST(Rect, ContainsPointIsInclusiveOnEveryEdge) {
    const Rect r(10, 20, 30, 40);  // x 10..40, y 20..60
    const PointCase cases[] = {
        {{10, 20}, true},  {{40, 60}, true},  {{10, 60}, true},   {{40, 20}, true},   {{25, 40}, true},
        {{25, 20}, true},  {{40, 40}, true},  {{9.99f, 40}, false}, {{40.01f, 40}, false},
        {{25, 19.99f}, false}, {{25, 60.01f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

struct RectCase {
    Rect other;
    bool intersects;
};

TEST(Rect, RectanglesThatOnlyTouchIntersect) {
    const Rect r(0, 0, 10, 10);
    const RectCase cases[] = {
        {{10, 0, 5, 5}, true},     // shares the right edge
        {{0, 10, 5, 5}, true},     // shares the top edge
        {{10, 10, 1, 1}, true},    // touches one corner
        {{-5, -5, 5, 5}, true},    // touches the bottom-left corner
        {{2, 2, 3, 3}, true},      // inside
        {{-5, -5, 30, 30}, true},  // contains it
        {{10.5f, 0, 5, 5}, false},
        {{0, -5.5f, 5, 5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.intersects) << c.other.origin.x << "," << c.other.origin.y;
        // The test must give the same answer with the two rectangles swapped.
        EXPECT_EQ(c.other.intersectsRect(r), c.intersects);
    }
}

TEST(Rect, UnionCoversBoth) {
    Rect u = Rect(0, 0, 10, 10).unionWithRect(Rect(20, -5, 5, 5));
    // x runs from 0 to 20 + 5 = 25 and y from -5 to 10, which gives width 25 and height 15.
    EXPECT_EQ(u, Rect(0, -5, 25, 15));
}

TEST(AffineTransform, ClockwiseRotationInAYUpFrame) {
    // A quarter turn clockwise takes +x to -y and +y to +x.
    Vec2 p = AffineTransform::rotationClockwise(90).apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);
    p = AffineTransform::rotationClockwise(90).apply({0, 1});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
}

TEST(AffineTransform, ComposesRightToLeftAndInverts) {
    // The rightmost factor acts first: rotate, then scale, then translate.
    AffineTransform t = AffineTransform::translation(5, 7) * AffineTransform::scaling(2, -3) *
                        AffineTransform::rotationClockwise(30);
    Vec2 p(3, -4);
    AffineTransform manual = AffineTransform::rotationClockwise(30);
    Vec2 q = manual.apply(p);
    // The same steps by hand. Translating before scaling would turn the x offset of 5 into 10, so
    // a wrong order shows here.
    q = {q.x * 2 + 5, q.y * -3 + 7};
    Vec2 r = t.apply(p);
    EXPECT_NEAR(r.x, q.x, 1e-4);
    EXPECT_NEAR(r.y, q.y, 1e-4);
    Vec2 back = t.inverse().apply(r);
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(AffineTransform, SingularTransformInvertsToZeroInsteadOfInfinity) {
    // A zero x scale makes the determinant 0, and dividing by it would give infinities or NaN that
    // spread into later positions.
    AffineTransform t = AffineTransform::scaling(0, 1).inverse();
    Vec2 p = t.apply({3, 4});
    EXPECT_EQ(p, Vec2(0, 0));
}

TEST(AffineTransform, BoundsOfARotatedRectangle) {
    // The quarter turn maps (x, y) to (y, -x), so corner (10, 20) goes to (20, -10). The bounds
    // become x 0..20 and y -10..0, with width and height exchanged.
    Rect b = AffineTransform::rotationClockwise(90).applyRect(Rect(0, 0, 10, 20));
    EXPECT_NEAR(b.getMinX(), 0, 1e-4);
    EXPECT_NEAR(b.getMaxX(), 20, 1e-4);
    EXPECT_NEAR(b.getMinY(), -10, 1e-4);
    EXPECT_NEAR(b.getMaxY(), 0, 1e-4);
}

}  // namespace
