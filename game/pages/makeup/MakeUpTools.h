#pragma once
// The makeup page's painting tools, one row per family of brushes: which names belong to it,
// which layer of the girl's face it paints with which blank and colour picture and radius, how
// the colour number is read from the tool's name, and where the held tool's tip is. The drag
// mediator reads a row when a brush is picked up (the stroke starts under the finger); the page
// reads it at every move (the stroke follows the tip) and when it clears or captures the face.
//
//   if (const MakeUpTool* tool = makeUpToolOf("blush_brush3"))
//       paint->onMovedTouch(layer->convertToNodeSpace(makeUpTip(*tool, touchPoint, dragIcon)));
#include <string>

#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

enum MakeUpFamily {
    MAKEUP_YANXIAN,     // eyeliner
    MAKEUP_YANMEI,      // eyebrow pencils
    MAKEUP_JIEMAO,      // eyelash brushes
    MAKEUP_YANYING2,    // eye-shadow brushes 6 to 10
    MAKEUP_YANYING,     // the other eye-shadow brushes
    MAKEUP_SAIHONG,     // blush brushes
    MAKEUP_CHUNCAI,     // old lipsticks
    MAKEUP_NEWCHUNCAI,  // new lipstick brushes
};

struct MakeUpTool {
    MakeUpFamily family;

    // --- the names of the family
    enum Match { EQUALS, CONTAINS, NUMBERED } match;
    // The whole name (EQUALS), a part of it (CONTAINS) or the stem before a number in
    // [firstNumber, lastNumber] (NUMBERED).
    const char* name;
    int firstNumber, lastNumber;

    // --- what a stroke paints
    // The painted child of "face_kongbai", its kept picture (blank) and the colour picture's
    // format, filled with the tool's colour number.
    const char* layer;
    const char* blank;
    const char* colourFormat;
    int radius;
    // The colour number: FIXED is always 1; AFTER_STEM reads the text after the stem's length;
    // LAST_DIGITS reads the last character when the name is one longer than the stem, else the
    // last two. `numberOffset` is added.
    enum Number { FIXED, AFTER_STEM, LAST_DIGITS } number;
    const char* stem;
    int numberOffset;

    // --- the tip: P = (x - A * sx + cx * sx, y + B * sy + cy * sy) for the touch (x, y) and the
    // drag icon's size (w, h), anchor (ax, ay) and scale to the window (sx, sy), with
    // A = L * reachA * kx and B = L * reachB * ky, where L is the icon's width or height. The
    // offset (cx, cy) is in the design's units, so it scales with the icon as A and B do.
    enum Side { WIDTH, HEIGHT } side;
    // ANCHOR: reachA = ax, reachB = ay (the tip at the icon's far end from its anchor).
    // FROM_TOP: both 1 - ay. FROM_TOP_LONGER: both 1 - ay + 0.2.
    enum Reach { ANCHOR, FROM_TOP, FROM_TOP_LONGER } reach;
    double kx, ky;
    float cx, cy;
    // The tip is worked out in double precision and handed back in single.
    bool doublePrecision;
    // The layer the tip is converted into (the lipsticks paint "mouth_kongbai" but are placed by
    // the lips, "chushimouth", which stands at the same place).
    const char* tipLayer;
};

// The family of a tool name, the first that matches in the order of the table; null for a name
// that paints nothing.
const MakeUpTool* makeUpToolOf(const std::string& name);
// The row of a family.
const MakeUpTool& makeUpTool(MakeUpFamily family);
// The colour picture the named tool of that family paints with ("blush3.png").
std::string makeUpColourFile(const MakeUpTool& tool, const std::string& name);
// The tool's tip, a world point, for a touch at `touch` (world) holding `dragIcon`.
engine::Vec2 makeUpTip(const MakeUpTool& tool, const engine::Vec2& touch, engine::Sprite* dragIcon);

// What the page does to the girl layout's face: one step of a stroke, clearing painted layers
// back to their blanks, and capturing the face into an off-screen picture.
class MakeUpFace {
public:
    // A painted child of the girl layout's "face_kongbai"; null (and a log line) when missing.
    static engine::Sprite* layer(engine::Node* girl, const std::string& name);
    // Paints the tool's tip into its layer: one move of the stroke that pick-up started.
    static void paintStep(engine::Node* girl, const MakeUpTool& tool, const engine::Vec2& touch,
                          engine::Sprite* dragIcon);
    // The layer shows its blank picture again and the kept painting of that blank is reset.
    static void clearLayer(engine::Node* girl, const char* layerName, const char* blank);
    // The face with its painted layers, drawn alone into a picture of its size (the hair,
    // earrings and necklace are not part of it). The face is hidden afterwards and a copy of it
    // stands in its place until the page goes. Null without a face or a renderer.
    static engine::RefPtr<engine::RenderTarget> capture(engine::Node* girl);
};
