#pragma once
// Driving the spa page's tools as a player does: swipe to the tool's page, hold the tool until it
// is picked up, and bring its tip onto a part of the face.
#include <string>
#include <vector>

#include "engine/particle/ParticleSystem.h"
#include "game/core/GameSoundManager.h"
#include "game/SpaTestSupport.h"

namespace spatest {

class SpaToolsTest : public SpaTest {
protected:
    // The strip swiped, a page at a time, to the page that holds `tool`; the snap is waited out.
    void showPageOf(const std::string& tool) {
        engine::Node* t = this->tool(tool);
        ASSERT_NE(t, nullptr) << tool;
        const std::string pageName = t->getParent()->getName();
        ASSERT_EQ(pageName.rfind("page", 0), 0u) << pageName;
        const int wanted = std::stoi(pageName.substr(4)) - 1;
        for (int i = 0; i < 6 && currentPage() < wanted; ++i) {
            swipe(-300);
            wait(0.3f);
        }
        ASSERT_EQ(currentPage(), wanted) << tool;
    }
    int currentPage() const { return static_cast<int>(-strip()->getPositionX() / 768 + 0.5f); }
    // Picks `tool` up from its page, the icon's pick-up turns waited out.
    void grab(const std::string& tool) {
        showPageOf(tool);
        holdUp(tool);
        wait(0.7f);
    }
    // The finger position that puts the tip, `offset` from the finger, on `spot` (world).
    static engine::Vec2 fingerFor(const engine::Vec2& spot, const engine::Vec2& offset) { return spot - offset; }
    // The drag icon's measures that the tool tips are worked out from.
    struct Icon {
        float w, h, ax, ay, sx, sy;
    };
    Icon icon() {
        engine::Sprite* i = page()->getDragIcon();
        EXPECT_NE(i, nullptr);
        if (!i) return {};
        const engine::Vec2 s = GameOther::getNodeToParentScale(i);
        return {i->getContentSize().width, i->getContentSize().height, i->getAnchorPoint().x,
                i->getAnchorPoint().y, s.x, s.y};
    }
    static engine::Node* part(const std::string& name) { return GameOther::seekNodeByName(girl(), name); }
    static engine::Node* part(const std::string& group, const std::string& name) {
        engine::Node* g = part(group);
        return g ? g->getChildByName(name) : nullptr;
    }
    static bool looping(const std::string& file) {
        for (const auto& e : GameSoundManager::getInstance()->loopEffects())
            if (e.name == file) return true;
        return false;
    }
    size_t played(const std::string& file) const { return audio->countCalls("playEffect", file); }
    static std::vector<engine::ParticleSystem*> particlesOf(engine::Node* n) {
        std::vector<engine::ParticleSystem*> out;
        for (const auto& c : n->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(c.get())) out.push_back(p);
        return out;
    }
    // Moves the finger to `to` and lets one frame pass.
    static void moveTo(const engine::Vec2& to) {
        move(to);
        frames(1);
    }
};

}  // namespace spatest
