// What the makeup page's brushes do to the girl's face: each family's drag step, the clearing of
// the painted layers and the capture of the finished face. The families themselves are rows of
// MakeUpTools.
#include "game/core/GameData.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/pages/makeup/MakeUpTools.h"

using engine::Node;
using engine::Touch;

namespace {

// Each painted layer and the blank it goes back to, by clear step.
struct Clear {
    const char* layer;
    const char* blank;
};
const Clear kClearSaihong[] = {{"blush_kongbai", "blush_kongbai.png"}};
const Clear kClearEye[] = {{"chushiyanxian_makeup", "chushiyanxian_makeup.png"},
                           {"eyeshadow_kongbai", "eyeshadow_kongbai.png"},
                           {"eyelash_kongbai", "eyelash_kongbai.png"}};
const Clear kClearMeimao[] = {{"chushieyebrows", "chushieyebrows.png"}};
// The lips' painting shows on "mouth_kongbai" (over the natural lips of "chushimouth"), so it
// goes back to its own blank too.
const Clear kCleaMouth[] = {{"chushimouth", "chushimouth.png"}, {"mouth_kongbai", "mouth_kongbai.png"}};

template <size_t N>
void clearAll(engine::Node* girl, const Clear (&steps)[N]) {
    for (const Clear& c : steps) MakeUpFace::clearLayer(girl, c.layer, c.blank);
}

void paintStep(MakeUpMediator* page, MakeUpFamily family, Touch* touch) {
    if (touch) MakeUpFace::paintStep(page->getReaderUINode(), makeUpTool(family), touch->getLocation(), page->getDragIcon());
}

}  // namespace

void MakeUpMediator::onMakeBegin(Touch* touch) {
    Node* target = getDragTargetNode();
    const MakeUpTool* tool = target ? makeUpToolOf(target->getName()) : nullptr;
    if (!tool) return;
    initTumo(MakeUpFace::layer(getReaderUINode(), tool->layer), tool->blank, makeUpColourFile(*tool, target->getName()),
             DRAWTYPE_COPY, tool->radius, true, touch);
}

void MakeUpMediator::decodeGameEffect(Touch* touch) {
    Node* target = getDragTargetNode();
    const MakeUpTool* tool = target ? makeUpToolOf(target->getName()) : nullptr;
    if (!touch || !tool) return;
    switch (tool->family) {
        case MAKEUP_YANXIAN: toolsFuncYanxian(touch); break;
        case MAKEUP_YANMEI: toolsFuncYanmei(touch); break;
        case MAKEUP_JIEMAO: toolsFuncJiemao(touch); break;
        case MAKEUP_YANYING2: toolsFuncYanying2(touch); break;
        case MAKEUP_YANYING: toolsFuncYanying(touch); break;
        case MAKEUP_SAIHONG: toolsFuncSaihong(touch); break;
        case MAKEUP_CHUNCAI: toolsFuncChuncai(touch); break;
        case MAKEUP_NEWCHUNCAI: toolsFuncNewChuncai(touch); break;
    }
}

void MakeUpMediator::toolsFuncYanxian(Touch* touch) { paintStep(this, MAKEUP_YANXIAN, touch); }
void MakeUpMediator::toolsFuncYanmei(Touch* touch) { paintStep(this, MAKEUP_YANMEI, touch); }
void MakeUpMediator::toolsFuncJiemao(Touch* touch) { paintStep(this, MAKEUP_JIEMAO, touch); }
void MakeUpMediator::toolsFuncYanying(Touch* touch) { paintStep(this, MAKEUP_YANYING, touch); }
void MakeUpMediator::toolsFuncYanying2(Touch* touch) { paintStep(this, MAKEUP_YANYING2, touch); }
void MakeUpMediator::toolsFuncSaihong(Touch* touch) { paintStep(this, MAKEUP_SAIHONG, touch); }
void MakeUpMediator::toolsFuncChuncai(Touch* touch) { paintStep(this, MAKEUP_CHUNCAI, touch); }
void MakeUpMediator::toolsFuncNewChuncai(Touch* touch) { paintStep(this, MAKEUP_NEWCHUNCAI, touch); }

void MakeUpMediator::refresh() {
    clearSaihong();
    clearEye();
    clearMeimao();
    cleaMouth();
}

void MakeUpMediator::clearSaihong() { clearAll(_readerUINode, kClearSaihong); }
void MakeUpMediator::clearEye() { clearAll(_readerUINode, kClearEye); }
void MakeUpMediator::clearMeimao() { clearAll(_readerUINode, kClearMeimao); }
void MakeUpMediator::cleaMouth() { clearAll(_readerUINode, kCleaMouth); }

void MakeUpMediator::decodePrintScreenFace() {
    // The capture takes her face off its place: she is recorded as she stands before that.
    _room.keep();
    _room.seal();
    // Without a face or a renderer nothing is captured and an earlier capture is kept.
    if (engine::RefPtr<engine::RenderTarget> face = MakeUpFace::capture(_readerUINode))
        GameData::getInstance()->setMakeUpRender(face.get());
}
