/*
 * Loads the girl's layout for GameScene::_houseIndex, keeps it as readerUINode and publishes the
 * stage through gameMainInstance, so the index has to be set before create().
 */
#include "game/app/GameMain.h"

#include "game/app/GameScene.h"
#include "game/core/GameReaderManager.h"
#include "game/toolkit/GameOther.h"

GameMain* GameMain::gameMainInstance = nullptr;

engine::RefPtr<GameMain> GameMain::create() { return engine::createNode<GameMain>(); }

GameMain::~GameMain() {
    // A replaced stage may die after its successor has registered, and must then leave the pointer
    // alone.
    if (gameMainInstance == this) gameMainInstance = nullptr;
}

bool GameMain::init() {
    if (!GameDragMediator::init()) return false;
    engine::RefPtr<engine::Node> girl;
    switch (GameScene::_houseIndex) {
        case 1:
            girl = GameReaderManager::getNodeReaderFile("makeup.csb", "bottom", 0);
            addChild(girl, 3);
            // The makeup page shows a face of its own.
            girl->setVisible(false);
            break;
        case 2:
            girl = GameReaderManager::getNodeReaderFile("dressup.csb", "bottom", 1);
            girl->setScale(GameOther::getWindowBigScale() * 0.95f);
            addChild(girl);
            break;
        default:
            girl = GameReaderManager::getNodeReaderFile("mask.csb", "bottom", 0);
            addChild(girl);
            break;
    }
    readerUINode = girl.get();
    gameMainInstance = this;
    return true;
}

void GameMain::RenwuBiyan() {
    // The biyan node shows the closed eyes: making it visible closes them, hiding it opens them. A
    // layout without that node is left as it is.
    if (engine::Node* eyes = GameOther::seekNodeByName(readerUINode, "biyan")) eyes->setVisible(true);
}

void GameMain::Renwuzhengyan() {
    if (engine::Node* eyes = GameOther::seekNodeByName(readerUINode, "biyan")) eyes->setVisible(false);
}
