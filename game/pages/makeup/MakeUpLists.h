#pragma once
// What the makeup page's four item lists hold: one row per list kind (hair, earrings,
// necklaces, eye colours) with its box, item count, icon pictures and reward-lock flags, and
// the sixteen strip tools a rewarded video can unlock. The page's list functions
// (MakeUpLists.cpp) build, badge and apply the lists from these rows.
#include <string>
#include <vector>

#include "game/core/GameData.h"

class MakeUpMediator;

struct MakeUpListKind {
    const char* box;         // the strip box that opens the list
    int count;               // items in the list
    const char* iconFormat;  // icon picture with the item number
    int numberOffset;        // item i shows icon number i + numberOffset
    bool noneFirst;          // item 0 is "x.png": wear nothing
    std::vector<int> MakeUpMediator::*lockable;  // the page's lockable positions
    std::vector<bool> GameData::*flags;          // their unlock flags
    int entryOffset;         // position p's flag is entry p + entryOffset
};

// Indexed by list kind (MakeUpMediator::listType).
extern const MakeUpListKind kMakeUpLists[4];

// The icon picture of item i of a kind.
std::string makeUpListIcon(int kind, int i);

// The strip tools a rewarded video unlocks, in the order of GameData's makeup reward flags.
struct MakeUpLockedTool {
    const char* page;
    const char* tool;
};
extern const MakeUpLockedTool kMakeUpLockedTools[16];
