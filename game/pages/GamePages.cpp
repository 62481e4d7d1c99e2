#include "game/pages/GamePages.h"

#include "game/pages/makeup/MakeUpMediator.h"
#include "game/pages/spa/ButtonMediator.h"

bool PlainPage::onTouchBegan(engine::Touch* touch) {
    offerToMenu(touch);
    return true;
}

engine::RefPtr<GameDragMediator> createPage(int houseIndex) {
    if (houseIndex == 0) return ButtonMediator::create();
    if (houseIndex == 1) return MakeUpMediator::create();
    return engine::createNode<PlainPage>();
}
