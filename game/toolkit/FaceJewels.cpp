/*
 * Lays jewels on a face and shows them from the list GameData holds. Laying one turns the dropped
 * icon's centre and size into the face's own units, hands them to GameData and then rebuilds the
 * jewel sprites on the holder, so a page built anew needs only the rebuilding.
 */
#include "game/toolkit/FaceJewels.h"

#include <cctype>

#include "engine/render/Image.h"
#include "game/core/GameData.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kPrefix = "jewel ";

// How many world points one unit of the node's space spans.
float worldScale(Node* n) { return (n->convertToWorldSpace({1, 0}) - n->convertToWorldSpace({0, 0})).length(); }

// Whether the face picture covers the point of its space (its transparent margins do not).
bool onPicture(engine::Sprite* face, const Vec2& p) {
    const engine::Size size = face->getContentSize();
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height) return false;
    // When the picture cannot be loaded, or its pixels do not match the face's units one to one,
    // the whole rectangle counts as covered.
    engine::RefPtr<engine::Image> picture = engine::Image::createFromFile(face->getFileName());
    if (!picture || picture->getWidth() != static_cast<int>(size.width) || picture->getHeight() != static_cast<int>(size.height))
        return true;
    // Points count up from the bottom, picture rows down from the top: in a picture 100 high, y
    // 0.5 reads row 99.
    return picture->pixel(static_cast<int>(p.x), picture->getHeight() - 1 - static_cast<int>(p.y))[3] > 0;
}

}  // namespace

std::string FaceJewels::kindOf(const std::string& toolName) {
    size_t end = toolName.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(toolName[end - 1]))) --end;
    return toolName.substr(0, end);
}

void FaceJewels::show(Node* face, Node* holder) {
    if (!face || !holder) return;
    // Collected first, since removing a child changes the list being walked.
    std::vector<Node*> old;
    for (const auto& c : holder->getChildren())
        if (c->getName().rfind(kPrefix, 0) == 0) old.push_back(c.get());
    for (Node* n : old) n->removeFromParent();
    // With the face at world scale 2 and the holder at 1, a jewel of scale 0.5 is shown at 1.
    const float toHolder = worldScale(face) / worldScale(holder);
    for (const JewelLook& j : GameData::getInstance()->getJewels()) {
        auto sprite = engine::Sprite::create(j.picture);
        sprite->setName(kPrefix + j.kind);
        sprite->setPosition(holder->convertToNodeSpace(face->convertToWorldSpace(j.at)));
        sprite->setScale(j.scale * toHolder);
        holder->addChild(sprite, kZOrder);
    }
}

bool FaceJewels::lay(engine::Sprite* face, Node* holder, engine::Sprite* tool, engine::Sprite* icon) {
    if (!face || !tool || !icon || tool->getFileName().empty()) return false;
    const engine::Size s = icon->getContentSize();
    const Vec2 world = icon->convertToWorldSpace({s.width / 2, s.height / 2});
    const Vec2 at = face->convertToNodeSpace(world);
    if (!onPicture(face, at)) return false;
    GameData::getInstance()->layJewel({kindOf(tool->getName()), tool->getFileName(), at, worldScale(icon) / worldScale(face)});
    show(face, holder);
    return true;
}
