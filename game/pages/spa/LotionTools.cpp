// The eye-essence brush, the lip balm, the ear-lotion sponge and the foundation brush paint their
// lotion onto a layer of the face. Each drag is one stroke: it starts at the drag's first move and ends at the drop.
#include "game/core/GameReaderManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"
#include "game/toolkit/DrawImageManager.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

struct Lotion {
    const char* tool;
    // The painted sprite's parent under the girl layout ("" for the layout itself).
    const char* group;
    const char* sprite;
    const char* blank;
    const char* colour;
    int radius;
};

// Radii fit the layers: the eye essence under both eyes, the balm on the lips, the lotion on
// the ear, the foundation's broad head over the whole face.
const Lotion kLotions[] = {
    {"yanbujinghuashuazi_JQ", "", "yanbujinghua_touming_lxy", "yanbujinghua_touming_lxy.png", "yanbujinghua.png", 14},
    {"runchungao_JQ", "zuichun", "runchungao_touming", "runchungao_touming.png", "runchungao.png", 10},
    {"haimian_JQ", "erduo", "erduorunfulu_touming", "erduorunfulu_touming.png", "erduorunfulu.png", 12},
    {"brush6", "", "fendi_touming", "fendi_touming.png", "fendi.png", 24},
};

const Lotion* lotionOf(const Node* tool) {
    if (!tool) return nullptr;
    for (const Lotion& l : kLotions)
        if (tool->getName() == l.tool) return &l;
    return nullptr;
}

}  // namespace

void ButtonMediator::paintLotion(Touch* touch, const Vec2& tip) {
    Node* tool = getDragTargetNode();
    const Lotion* lotion = lotionOf(tool);
    if (!touch || !lotion) return;
    Node* group = *lotion->group ? spaPart(_readerUINode, lotion->group) : _readerUINode;
    auto* layer = dynamic_cast<engine::Sprite*>(spaPart(group, lotion->sprite));
    if (!layer) return;
    DrawImageManager* paint = DrawImageManager::getInstance();
    const Vec2 p = layer->convertToNodeSpace(tip);
    if (_lotionTool == tool) {
        paint->onMovedTouch(p);
        return;
    }
    paint->setDrawImage(layer, lotion->blank, lotion->colour, DRAWTYPE_COPY, lotion->radius, true);
    paint->onBeganTouch(p);
    _lotionTool = tool;
}

void ButtonMediator::clearLotions() {
    DrawImageManager* paint = DrawImageManager::getInstance();
    for (const Lotion& lotion : kLotions) {
        // The kept picture goes back to its blank too: else the next dab would bring every
        // earlier stroke back with it.
        paint->initDrawImage(lotion.blank);
        Node* group = *lotion.group ? GameReaderManager::getNodeFromParent(_readerUINode, lotion.group) : _readerUINode;
        if (engine::Sprite* layer = GameReaderManager::getSpriteFromParent(group, lotion.sprite))
            layer->setTexture(lotion.blank);
    }
}

void ButtonMediator::endLotion() {
    if (!_lotionTool) return;
    DrawImageManager::getInstance()->onEndTouch();
    _lotionTool = nullptr;
}

void ButtonMediator::toolsFuncYanbujinghua(Touch* touch) {
    if (!touch) return;
    closeEyes();
    const IconShape icon = shapeOf(getDragIcon());
    paintLotion(touch, Vec2(touch->getLocation().x - icon.h * icon.anchor.x * 0.70710677f * icon.scale.x,
                            touch->getLocation().y + icon.h * icon.anchor.y * 0.70710677f * icon.scale.y));
}

void ButtonMediator::toolsFuncRunchungao(Touch* touch) {
    if (!touch) return;
    const IconShape icon = shapeOf(getDragIcon());
    paintLotion(touch, Vec2(touch->getLocation().x - icon.h * icon.anchor.x * 0.5f * icon.scale.x,
                            touch->getLocation().y + icon.h * icon.anchor.y * 0.8660254f * icon.scale.y));
}

void ButtonMediator::toolsFuncRunfulu(Touch* touch) {
    if (!touch) return;
    const IconShape icon = shapeOf(getDragIcon());
    // Sine and cosine of 10 degrees, the sponge's tilt.
    paintLotion(touch, Vec2(touch->getLocation().x - icon.h * icon.anchor.x * 0.17364818f * icon.scale.x,
                            touch->getLocation().y + icon.h * icon.anchor.y * 0.9848077f * icon.scale.y));
}
