#pragma once
// The one layer of the game scene. It hosts the current page and everything around it (the
// background, the girl stage, the menu, the effect layer), rebuilds them when the page changes
// behind a short loading picture, and turns the stage into the final show.
#include "engine/scene/Layer.h"
#include "game/toolkit/PageStage.h"

class MenuLayer;

class GameScene : public engine::Layer, public PageStage {
public:
    enum ChildTag { TAG_BG = 1111, TAG_MAIN = 1112, TAG_PAGE = 1113, TAG_MENU = 1114, TAG_EFFECT = 1115 };

    // A new game at `houseIndex`: what was done in the rooms is forgotten (GameData::forgetRooms).
    static engine::RefPtr<engine::Scene> createScene(int houseIndex, bool isrefresh);
    static engine::RefPtr<GameScene> create();
    bool init() override;

    void initRoomContent();
    void replaceLayer();
    void createMenuLayer(bool prev, bool next);
    // Covers `parent` with the loading picture and switches to page `index` after 0.2 s, or once
    // its resources have come when they are still coming (a browser). A `fresh` page (the
    // refresh button) starts over; otherwise it shows what was done there.
    static void setLoading(engine::Node* parent, int index, bool fresh = false);
    // The part of the resources that house `index` reads first (engine/base/ResourceArrival.h);
    // the show reads what it needs on the dress-up page.
    static const char* resourcePart(int index);
    void showTime();
    // Fills `node` with 90 twinkling stars.
    static void starEffect(engine::Node* node, float scale);

    static int _houseIndex;
    static bool isrefresh;
    static GameScene* gameScene;

    bool isRoomReady = false;
    bool hasPrevButton = false;
    bool hasNextButton = false;
    MenuLayer* menuLayer = nullptr;

    // The stage of the page it hosts.
    void closeEyes() override;
    void openEyes() override;
    bool eyesClosed() override;
    bool offerToMenu(engine::Touch* touch) override;
    void closeMenuFor(engine::Touch* touch) override;
    void showMenu() override;
    void popInMenuButtons(bool withArrows) override;
    int houseIndex() override { return _houseIndex; }
    bool roomReady() override { return isRoomReady; }
    // The room is built and its page has finished opening.
    bool pageReady();

    ~GameScene() override;
};
