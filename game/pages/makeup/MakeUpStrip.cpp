// The makeup page's strip: the toolkit's ToolStrip with this page's numbers (ten pages, a 3 s
// opening scroll from the last, a 0.1 s hold, the strip following the finger only past 150 px)
// and its tools' traits from the page's table of tools.
#include "game/pages/makeup/MakeUpMediator.h"

namespace {

ToolStrip::Numbers makeUpNumbers() {
    ToolStrip::Numbers n;
    n.pages = 10;
    n.openingSeconds = 3.0f;
    n.holdSeconds = 0.1f;
    n.followAfter = 150;
    n.dotsZ = 20;
    return n;
}

}  // namespace

void MakeUpMediator::onInitPage() {
    ToolStripDataSource& source = *this;
    ToolStripDelegate& delegate = *this;
    _strip = std::make_unique<ToolStrip>(*this, _node, makeUpNumbers(), source, delegate);
    _strip->open();
    _isTouchReady = _strip->isReady();
    _pageIndex = 0;
    decodePageFlag();
}

void MakeUpMediator::decodePageFlag() {
    if (_strip) _strip->paintDots();
}

void MakeUpMediator::decodePage(bool movedRight) {
    if (!_strip) return;
    _strip->snap(movedRight);
    _isPageChanged = _strip->pageChanged();
    _pageIndex = _strip->pageIndex();
}

float MakeUpMediator::stripTravelScale(ToolStrip*) {
    return _readerUINode && _readerUINode->getScaleX() != 0 ? _readerUINode->getScaleX() : 1;
}

void MakeUpMediator::stripReady(ToolStrip*) { _isTouchReady = true; }

void MakeUpMediator::stripPageChanged(ToolStrip*, int, int to) {
    _pageIndex = to;
    jiaziMoveOut(nullptr);
}

void MakeUpMediator::stripToolPicked(ToolStrip*, engine::Node*, engine::Touch*, Pick how) {
    if (how == BY_PULL) _isDragByMove = true;
}

void MakeUpMediator::stripToolDragged(ToolStrip*, engine::Node*, engine::Touch* touch) { decodeGameEffect(touch); }

void MakeUpMediator::stripJumpEnded(ToolStrip*, engine::Node*) {}
