#include "game/pages/GamePages.h"

#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"

bool GamePage::offerToMenu(engine::Touch* touch) {
    GameScene* scene = GameScene::gameScene;
    if (!scene || !scene->menuLayer) return false;
    return scene->menuLayer->menuButton(touch, false, scene->hasPrevButton, scene->hasNextButton);
}

bool PlainPage::onTouchBegan(engine::Touch* touch) {
    offerToMenu(touch);
    return true;
}

engine::RefPtr<GamePage> createPage(int) { return engine::createNode<PlainPage>(); }
