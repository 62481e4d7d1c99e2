// Lemon slices and eye patches laid on the closed eyes. Two patches take the eye bags away and
// then grow back on their page; lemon slices lie until the page changes or the shower ends.
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

std::string coverName(bool isPouch, int eye) {
    char name[16];
    std::snprintf(name, sizeof name, isPouch ? "pouch_%d" : "lemon_%d", eye);
    return name;
}

}  // namespace

void ButtonMediator::toolsFuncYanmo(Touch* touch, bool isPouch) {
    Node* tool = getDragTargetNode();
    if (!touch || !tool) return;
    const int side = static_cast<int>(tool->getContentSize().width);
    int eye = 0;
    for (int e = 1; e <= 2 && !eye; ++e) {
        // A second slice or patch on one eye would leave its tool out of the strip (and the
        // patches go only once both eyes hold one): the tool goes on to the other eye. A slice
        // sliding off may be laid again.
        Node* cover = spaPart(_readerUINode, coverName(isPouch, e));
        if (cover && cover->isVisible() && !cover->getActionByTag(kSlideOffTag)) continue;
        if (GameOther::getIsClickRectNodeWider(spaPart(_readerUINode, "yanjing" + std::to_string(e) + "_touming"),
                                               touch->getLocation(), side, false))
            eye = e;
    }
    if (!eye) return;
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    // The tool stays hidden on its page while its slice or patch lies on the eye.
    endDragAtOnce(true);
    closeEyes();
    _isEyeCovered = true;
    Node* laid = spaPart(_readerUINode, coverName(isPouch, eye));
    if (laid && laid->getActionByTag(kSlideOffTag)) {
        // Laid again while sliding off: it stays, or the slide's end would take it along with
        // the tool that laid it.
        laid->stopActionByTag(kSlideOffTag);
        laid->setPosition(_sliceHome[eye - 1]);
    }
    if (laid) laid->setVisible(true);
    _eyeCover1 = spaPart(_readerUINode, coverName(isPouch, 1));
    _eyeCover2 = spaPart(_readerUINode, coverName(isPouch, 2));
    if (!isPouch || !laid || !_eyeCover1 || !_eyeCover2 || !_eyeCover1->isVisible() || !_eyeCover2->isVisible())
        return;
    patchesLaid(laid);
}

void ButtonMediator::patchesLaid(Node* laid) {
    Node* patch1 = _eyeCover1;
    Node* patch2 = _eyeCover2;
    Node* bags = spaPart(_readerUINode, "pouch");
    laid->runAction(engine::Sequence::create(
        {engine::DelayTime::create(3.0f), engine::CallFunc::create([patch1, patch2, bags] {
             for (Node* n : {patch1, patch2, bags})
                 if (n) n->runAction(engine::FadeOut::create(0.5f));
         }),
         engine::DelayTime::create(0.5f), engine::CallFunc::create([patch1, patch2] {
             // Hidden, and opaque again once their fades have let go (the next step).
             for (Node* n : {patch1, patch2}) {
                 n->setVisible(false);
                 n->runAction(engine::FadeIn::create(0));
             }
             // The page of the moment: the patches belong to its girl layout.
             ButtonMediator* page = buttonMediatorInstance;
             if (!page) return;
             page->growBack("page4", {"pouch_1", "pouch_2"});
             if (!page->_isPuffSpraying) page->openEyes();
         })}));
}

void ButtonMediator::growBack(const char* page, std::initializer_list<const char*> tools) {
    Node* holder = spaPart(_node, page);
    if (!holder) return;
    for (const char* name : tools) {
        Node* tool = spaPart(holder, name);
        // A tool that is out (lifted, or never laid) stays as it is.
        if (!tool || tool->isVisible() || tool == getDragTargetNode()) continue;
        if (_strip) _strip->growBack(tool, 1.0f);
    }
}

void ButtonMediator::settleKeptCovers() {
    for (bool isPouch : {false, true}) {
        for (int eye = 1; eye <= 2; ++eye) {
            Node* cover = spaPart(_readerUINode, coverName(isPouch, eye));
            if (!cover || !cover->isVisible()) continue;
            _isEyeCovered = true;
            if (!isPouch) _sliceHome[eye - 1] = cover->getPosition();
            // Each cover on the face stands for one tool out of the strip (either tool lays
            // either cover, and the one of the same name comes back when it leaves).
            if (Node* tool = spaPart(spaPart(_node, isPouch ? "page4" : "page2"), coverName(isPouch, eye))) {
                tool->setVisible(false);
                decodeYingZi(tool, false);
            }
        }
    }
    Node* patch1 = spaPart(_readerUINode, coverName(true, 1));
    Node* patch2 = spaPart(_readerUINode, coverName(true, 2));
    if (patch1 && patch2 && patch1->isVisible() && patch2->isVisible()) {
        _eyeCover1 = patch1;
        _eyeCover2 = patch2;
        patchesLaid(patch2);
    }
}

void ButtonMediator::checkLemonVisible() {
    bool anyLeft = false;
    for (int eye = 1; eye <= 2; ++eye) {
        Node* slice = spaPart(_readerUINode, coverName(false, eye));
        if (!slice || !slice->isVisible() || slice->getNumberOfRunningActions() > 0) continue;
        anyLeft = true;
        const Vec2 home = _sliceHome[eye - 1] = slice->getPosition();
        auto slide = engine::Sequence::create(
            {engine::MoveTo::create(1.0f, Vec2(home.x, -slice->getContentSize().height)),
             engine::CallFuncN::create([home](Node* n) {
                 n->setVisible(false);
                 n->setPosition(home);
                 // A slice laid on the other eye meanwhile keeps the eyes closed.
                 if (buttonMediatorInstance && !buttonMediatorInstance->_isEyeCovered)
                     buttonMediatorInstance->openEyes();
             })});
        slide->setTag(kSlideOffTag);
        slice->runAction(slide);
    }
    // Either tool may have laid either slice (a slice takes the eye's number): every lemon tool
    // that was laid comes back.
    if (anyLeft) growBack("page2", {"lemon_1", "lemon_2"});
    _isEyeCovered = false;
}
