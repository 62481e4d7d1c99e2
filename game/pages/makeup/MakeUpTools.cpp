/*
 * Resolves the name of a held makeup brush to its layer, blank, colour picture and tip position,
 * and paints, clears and captures the girl's face. Names are looked up in one constant table whose
 * rows are handed out by pointer or reference, so they stay valid for the whole run. A paint step
 * goes from touch and drag icon to a world point, then into the layer's own space and on to the
 * shared DrawImageManager, which must already have a stroke started. Capture comes last on a page,
 * because it moves and hides the real face.
 */
#include "game/pages/makeup/MakeUpTools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "game/core/GameReaderManager.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

namespace {

// Sine and cosine of 45 degrees, and of 30 and 60: the held brushes are turned by those.
constexpr double kDiagonal = 0.70710677;
// With sine for kx and cosine for ky the tip lies further up than sideways: a reach of 100 at
// scale 1 gives 50 left and 86.6 up, before the row's offset.
constexpr double kSin30 = 0.5, kCos30 = 0.8660254;

// First match wins, in this order: brushes 6 to 10 of the eye shadow before the others.
const MakeUpTool kMakeUpTools[] = {
    {MAKEUP_YANXIAN, MakeUpTool::EQUALS, "eyeliner_pencil1", 0, 0,
     "chushiyanxian_makeup", "chushiyanxian_makeup.png", "eyeliner%d.png", 10, MakeUpTool::FIXED, "", 0,
     MakeUpTool::WIDTH, MakeUpTool::ANCHOR, kDiagonal, kDiagonal, 0, 0, false, "chushiyanxian_makeup"},
    {MAKEUP_YANMEI, MakeUpTool::CONTAINS, "eyebrow_pencil", 0, 0,
     "chushieyebrows", "chushieyebrows.png", "eyebrows%d.png", 10, MakeUpTool::AFTER_STEM, "eyebrow_pencil", 0,
     MakeUpTool::HEIGHT, MakeUpTool::ANCHOR, kDiagonal, kDiagonal, 0, 0, false, "chushieyebrows"},
    {MAKEUP_JIEMAO, MakeUpTool::CONTAINS, "eyelash_brush", 0, 0,
     "eyelash_kongbai", "eyelash_kongbai.png", "eyelash%d.png", 10, MakeUpTool::AFTER_STEM, "eyelash_brush", 0,
     MakeUpTool::HEIGHT, MakeUpTool::FROM_TOP, kDiagonal, kDiagonal, 0, 0, false, "eyelash_kongbai"},
    {MAKEUP_YANYING2, MakeUpTool::NUMBERED, "eyeshadow_brush", 6, 10,
     "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow%d.png", 20, MakeUpTool::LAST_DIGITS, "eyeshadow_brush", 0,
     MakeUpTool::WIDTH, MakeUpTool::FROM_TOP_LONGER, kDiagonal, kDiagonal, 0, 0, true, "eyeshadow_kongbai"},
    {MAKEUP_YANYING, MakeUpTool::CONTAINS, "eyeshadow_brush", 0, 0,
     "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow%d.png", 20, MakeUpTool::LAST_DIGITS, "eyeshadow_brush", 0,
     MakeUpTool::HEIGHT, MakeUpTool::FROM_TOP, kDiagonal, kDiagonal, -5, 0, false, "eyeshadow_kongbai"},
    {MAKEUP_SAIHONG, MakeUpTool::CONTAINS, "blush_brush", 0, 0,
     "blush_kongbai", "blush_kongbai.png", "blush%d.png", 30, MakeUpTool::LAST_DIGITS, "blush_brush", 0,
     MakeUpTool::HEIGHT, MakeUpTool::FROM_TOP, kDiagonal, kDiagonal, 30, -60, false, "blush_kongbai"},
    {MAKEUP_CHUNCAI, MakeUpTool::CONTAINS, "old_lipstick", 0, 0,
     "mouth_kongbai", "chushimouth.png", "mouth%d.png", 15, MakeUpTool::LAST_DIGITS, "old_lipstick", 0,
     MakeUpTool::HEIGHT, MakeUpTool::FROM_TOP, kSin30, kCos30, -45, -25, false, "chushimouth"},
    {MAKEUP_NEWCHUNCAI, MakeUpTool::CONTAINS, "new_lipstick_brush", 0, 0,
     "mouth_kongbai", "chushimouth.png", "mouth%d.png", 15, MakeUpTool::AFTER_STEM, "new_lipstick_brush", 6,
     MakeUpTool::HEIGHT, MakeUpTool::FROM_TOP, kDiagonal, kDiagonal, 0, 0, false, "chushimouth"},
};

bool matches(const MakeUpTool& tool, const std::string& name) {
    switch (tool.match) {
        case MakeUpTool::EQUALS: return name == tool.name;
        case MakeUpTool::CONTAINS: return name.find(tool.name) != std::string::npos;
        case MakeUpTool::NUMBERED: {
            const size_t stem = std::strlen(tool.name);
            if (name.compare(0, stem, tool.name) != 0) return false;
            // The rest of the name is compared as text and in full, so "eyeshadow_brush10"
            // matches, while "eyeshadow_brush3" and "eyeshadow_brush06" do not and fall through to
            // the later CONTAINS row.
            for (int n = tool.firstNumber; n <= tool.lastNumber; ++n)
                if (name.compare(stem, std::string::npos, std::to_string(n)) == 0) return true;
            return false;
        }
    }
    return false;
}

// The decimal number the text from `skip` on starts with; 0 when it starts with no digit.
int numberFrom(const std::string& name, size_t skip) { return skip < name.size() ? std::atoi(name.c_str() + skip) : 0; }

// The stem is used only for its length, counted from the start of the name, so AFTER_STEM needs a
// name that begins with it. For example "new_lipstick_brush2" gives 2 + 6 = 8.
int colourNumber(const MakeUpTool& tool, const std::string& name) {
    const size_t stem = std::strlen(tool.stem);
    switch (tool.number) {
        case MakeUpTool::FIXED: return 1 + tool.numberOffset;
        case MakeUpTool::AFTER_STEM: return numberFrom(name, stem) + tool.numberOffset;
        case MakeUpTool::LAST_DIGITS:
            // "blush_brush3" is one longer than its stem of 11, so one character is read, giving
            // 3; "blush_brush10" reads two, giving 10. Reading two from the shorter name would
            // start at "h3" and give 0.
            return numberFrom(name, name.size() - (name.size() == stem + 1 ? 1 : 2)) + tool.numberOffset;
    }
    return 0;
}

// The tip worked out in T (float or double), handed back in single precision; `offset` is the
// row's fixed offset in window points.
template <class T>
Vec2 tipIn(const MakeUpTool& tool, const Vec2& touch, float length, const Vec2& anchor, const Vec2& scale,
           const Vec2& offset) {
    const T one = 1, longer = static_cast<T>(0.2);
    // Share of the icon's length between its anchor and its top edge. With anchor y 0.25, height
    // 200, both factors 0.7071 and scale 1, the reach is 0.75 and a and b are about 106, so a
    // touch at (300, 400) puts the tip near (194, 506).
    const T fromTop = one - anchor.y + (tool.reach == MakeUpTool::FROM_TOP_LONGER ? longer : 0);
    const T reachA = tool.reach == MakeUpTool::ANCHOR ? static_cast<T>(anchor.x) : fromTop;
    const T reachB = tool.reach == MakeUpTool::ANCHOR ? static_cast<T>(anchor.y) : fromTop;
    const T a = length * reachA * static_cast<T>(tool.kx), b = length * reachB * static_cast<T>(tool.ky);
    // The tip lies left of and above the finger, hence minus on x and plus on y. The scale is
    // applied per axis, since length is the icon's unscaled size.
    return Vec2(static_cast<float>(touch.x - a * scale.x + static_cast<T>(offset.x)),
                static_cast<float>(touch.y + b * scale.y + static_cast<T>(offset.y)));
}

}  // namespace

const MakeUpTool* makeUpToolOf(const std::string& name) {
    for (const MakeUpTool& tool : kMakeUpTools)
        if (matches(tool, name)) return &tool;
    return nullptr;
}

const MakeUpTool& makeUpTool(MakeUpFamily family) {
    for (const MakeUpTool& tool : kMakeUpTools)
        if (tool.family == family) return tool;
    // Each family has a row, so this is reached only by a value outside the enum; it keeps the
    // returned reference valid.
    return kMakeUpTools[0];
}

// The name should belong to the row given, as the number is cut out by that row's stem:
// "old_lipstick4" with its own row gives "mouth4.png".
std::string makeUpColourFile(const MakeUpTool& tool, const std::string& name) {
    char file[64];
    std::snprintf(file, sizeof file, tool.colourFormat, colourNumber(tool, name));
    return file;
}

Vec2 makeUpTip(const MakeUpTool& tool, const Vec2& touch, Sprite* dragIcon) {
    // With no icon there is nothing to measure a reach from, so the stroke follows the finger
    // itself.
    if (!dragIcon) return touch;
    const engine::Size& size = dragIcon->getContentSize();
    const float length = tool.side == MakeUpTool::WIDTH ? size.width : size.height;
    const Vec2 anchor = dragIcon->getAnchorPoint();
    const Vec2 scale = GameOther::getNodeToParentScale(dragIcon);
    const Vec2 offset = GameOther::getDesignOffset(dragIcon, Vec2(tool.cx, tool.cy));
    return tool.doublePrecision ? tipIn<double>(tool, touch, length, anchor, scale, offset)
                                : tipIn<float>(tool, touch, length, anchor, scale, offset);
}

Sprite* MakeUpFace::layer(Node* girl, const std::string& name) {
    Node* face = GameReaderManager::getNodeFromParent(girl, "face_kongbai");
    Sprite* s = GameReaderManager::getSpriteFromParent(face, name);
    if (!s) engine::log("MakeUpFace: no painted layer \"%s\" under face_kongbai", name.c_str());
    return s;
}

void MakeUpFace::paintStep(Node* girl, const MakeUpTool& tool, const Vec2& touch, Sprite* dragIcon) {
    // The tip is converted through tipLayer, which for the lipsticks is not the layer painted. A
    // missing layer skips this move only.
    Sprite* into = layer(girl, tool.tipLayer);
    if (!into) return;
    DrawImageManager::getInstance()->onMovedTouch(into->convertToNodeSpace(makeUpTip(tool, touch, dragIcon)));
}

void MakeUpFace::clearLayer(Node* girl, const char* layerName, const char* blank) {
    if (Sprite* s = layer(girl, layerName)) s->setTexture(blank);
    // Runs even when the sprite was not found, so the kept painting is reset either way. Changing
    // the sprite's texture alone would leave that painting as it was.
    DrawImageManager::getInstance()->initDrawImage(blank);
}

RefPtr<engine::RenderTarget> MakeUpFace::capture(Node* girl) {
    auto* face = dynamic_cast<Sprite*>(GameReaderManager::getNodeFromParent(girl, "face_kongbai"));
    engine::Renderer* renderer = engine::Renderer::current();
    if (!face || !face->getParent() || !renderer) {
        engine::log("MakeUpFace: no face to capture%s", renderer ? "" : " (no renderer)");
        return nullptr;
    }
    const engine::Size size = face->getContentSize();
    RefPtr<engine::RenderTarget> target =
        engine::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // Nothing on the girl has been touched up to here, so each early return leaves her look as it
    // was.
    if (!target) return nullptr;

    // The copy stands in for the face on screen while the page goes.
    RefPtr<Sprite> standIn = GameOther::cloneSprite(face);
    // The place has to be copied before the face is moved to the origin below.
    standIn->setPosition(face->getPosition());
    face->getParent()->addChild(standIn, 2);
    const std::pair<const char*, int> order[] = {{"necklace", 4}, {"earring", 5}, {"_hair", 1}, {"hair", 6}};
    for (const auto& [name, z] : order)
        if (Node* n = GameReaderManager::getNodeFromParent(girl, name)) n->setLocalZOrder(z);

    target->begin();
    // Anchor and position at zero put the face's lower left corner on the picture's origin, so a
    // picture of its content size holds it whole. The identity transform below keeps the parent's
    // place and scale out of the drawing.
    face->setAnchorPoint({0, 0});
    face->setPosition(0, 0);
    // A face already captured is hidden: it is drawn all the same.
    face->setVisible(true);
    face->visit(renderer, engine::AffineTransform::identity());
    face->setVisible(false);
    target->end();
    target->keepPicture();
    return target;
}
