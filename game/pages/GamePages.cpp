#include "game/pages/GamePages.h"

#include "game/pages/dressup/DressUpMediator.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/toolkit/ADManager.h"

namespace {

// After the host reports a ready video, the shown page's tools and list get their badges.
void refreshRewardBadges() {
    MakeUpMediator::addRewardIcon();
    MakeUpMediator::listRewardIconRefresh();
}

}  // namespace

bool PlainPage::onTouchBegan(engine::Touch* touch) {
    offerToMenu(touch);
    return true;
}

engine::RefPtr<GameDragMediator> createPage(int houseIndex) {
    ADManager::refreshRewardBadges = &refreshRewardBadges;
    if (houseIndex == 0) return ButtonMediator::create();
    if (houseIndex == 1) return MakeUpMediator::create();
    if (houseIndex == 2) return DressUpMediator::create();
    return engine::createNode<PlainPage>();
}
