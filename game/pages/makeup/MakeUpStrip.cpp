// The makeup page's tool strip: its opening scroll, the page dots and the snap after a swipe.
#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/toolkit/GameOther.h"

using engine::Vec2;

namespace {
constexpr float kPageWidth = 768;
}

void MakeUpMediator::onInitPage() {
    setPageMaxNum(10);
    if (getPageMaxNum() == 1) return;
    if (!_node) {
        // Nothing to scroll in: the tools there are must still answer.
        _isTouchReady = true;
    } else {
        const float y = _node->getPositionY();
        _node->setPosition(kPageWidth - getPageMaxNum() * kPageWidth, y);
        _node->runAction(engine::Sequence::create(
            {engine::MoveTo::create(3.0f, Vec2(0, y)), engine::CallFunc::create([this] { _isTouchReady = true; })}));
    }
    _pageIndex = 0;
    _pageFlagNode = nullptr;
    decodePageFlag();
}

void MakeUpMediator::decodePageFlag() {
    const int pages = getPageMaxNum();
    if (pages == 1) return;
    if (!_pageFlagNode) {
        auto row = engine::Layer::create();
        _pageFlagNode = row.get();
        addChild(row, 20);
        const float k = GameOther::getWindowSmallScale();
        const float s = 1 * 0.5f + k / 2.5f + k / 15;
        float x = 0;
        for (int i = 0; i < pages; ++i) {
            auto dot = engine::Sprite::create("dotBlue.png");
            row->addChild(dot);
            dot->setAnchorPoint({0.5f, 0.5f});
            dot->setScale(s);
            dot->setPosition(x, dot->getContentSize().height * s * 0.5f);
            x += dot->getContentSize().width * s;
        }
        row->setContentSize({x, 0});
        row->setPosition((engine::Director::getInstance()->getWinSize().width - x) * 0.5f, 0);
    }
    const auto& dots = _pageFlagNode->getChildren();
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setColor(static_cast<int>(i) == -_pageIndex ? engine::Color3B(255, 255, 255)
                                                               : engine::Color3B(166, 166, 166));
}

void MakeUpMediator::decodePage(bool movedRight) {
    int index = _pageIndex;
    if (_node) {
        const float x = _node->getPositionX(), y = _node->getPositionY();
        const float last = -(_pageCount - 1) * kPageWidth;
        Vec2 target;
        if (x > 0) {
            target = Vec2(0, y);
        } else if (x < last) {
            target = Vec2(last, y);
        } else {
            const int t = static_cast<int>(x);
            const int r = (-t) % 768;
            int q = t / 768;
            if (r > (movedRight ? 653 : 109)) --q;
            target = Vec2(q * kPageWidth, y);
            index = q;
        }
        // A snap still running would pull against this one.
        _node->stopAllActions();
        _node->runAction(engine::MoveTo::create(0.2f, target));
    }
    _isPageChanged = index != _pageIndex;
    if (_isPageChanged) jiaziMoveOut(nullptr);
    _pageIndex = index;
    decodePageFlag();
}
