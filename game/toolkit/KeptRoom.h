#pragma once
// A room's memory of the girl across page changes. The page that builds a room hands over the
// girl layout as loaded: a fresh room (a new game, or the refresh button) forgets what was kept
// of it; otherwise what the player left there is put back on the new copy, the painted layers
// included. Before the page goes, while she still stands on the stage, it records her again.
// The record lives in GameData, the painted pixels in DrawImageManager: nothing of the old page
// is kept alive.
//
//   _room.enter(_readerUINode, 0, _isRefresh);   // as the page is built
//   _room.keep();                                 // before it goes (GameDragMediator::keepLook)
#include <vector>

#include "engine/scene/Node.h"

class KeptRoom {
public:
    // `house` is 0 (spa) or 1 (makeup table). True when a record of the room was put back.
    bool enter(engine::Node* girl, int house, bool fresh);
    // Records how the girl stands now; later calls do nothing once `seal` was called (her face
    // was taken away for a capture and must not be recorded so), nor once a new game began.
    void keep();
    void seal() { _sealed = true; }

private:
    std::vector<engine::RefPtr<engine::Node>> _nodes;
    int _house = -1;
    int _game = 0;
    bool _sealed = false;
};
