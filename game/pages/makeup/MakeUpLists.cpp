// The makeup page's item lists and reward locks: building a list into the rack, what a choice
// puts on the girl, the saved choices put back, and the badges of lockable items and tools.
#include "game/pages/makeup/MakeUpLists.h"

#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/ListMediator.h"
#include "game/toolkit/RewardUnlock.h"

// Both makeUpListIcon and the page's list functions index this table with the list kind, so the
// rows must stay in listType's order: hair, earring, necklace, eye. With entryOffset 13 a necklace
// at position 4 has its flag at entry 17, while an earring at position 4 uses entry 4 of its own
// vector.
const MakeUpListKind kMakeUpLists[4] = {
    {"hairbox", 10, "list_hair%d_makeup.png", 1, false, &MakeUpMediator::_hairLockIndexes, &GameData::_hairLockList, 0},
    {"earringbox", 13, "list_earring%d_makeup.png", 0, true, &MakeUpMediator::_jewelLockIndexes,
     &GameData::_earringLockList, 0},
    // The dress-up necklaces use the first entries of the same flags.
    {"necklacebox", 13, "list_necklace%d_makeup.png", 0, true, &MakeUpMediator::_jewelLockIndexes,
     &GameData::_necklaceLockList, 13},
    {"eyebox", 10, "list_eye%d.png", 1, false, &MakeUpMediator::_eyeLockIndexes, &GameData::_eyeLockList, 0},
};

// Row i becomes entry i of GameData's _lockedNodes in initRewardNode. Inserting or reordering rows
// would therefore move the later tools to other entries.
const MakeUpLockedTool kMakeUpLockedTools[16] = {
    {"page2", "eyelash_brush3"},      {"page2", "eyelash_brush6"},      {"page3", "eyelash_brush9"},
    {"page3", "eyelash_brush12"},     {"page4", "eyeshadow_brush4"},    {"page4", "eyeshadow_brush5"},
    {"page5", "eyeshadow_brush9"},    {"page5", "eyeshadow_brush10"},   {"page6", "blush_brush4"},
    {"page6", "blush_brush5"},        {"page7", "blush_brush9"},        {"page7", "blush_brush10"},
    {"page8", "old_lipstick3"},       {"page8", "old_lipstick6"},       {"page9", "new_lipstick_brush3"},
    {"page9", "new_lipstick_brush6"},
};

// Returns an empty string for a kind outside 0 to 3; i is not checked against the row's count.
// Hair item 0 gives "list_hair1_makeup.png" because its numberOffset is 1. Earring item 0 gives
// "x.png" and item 3 gives "list_earring3_makeup.png", so the jewel pictures still start at number
// 1.
std::string makeUpListIcon(int kind, int i) {
    if (kind < 0 || kind > 3) return "";
    const MakeUpListKind& k = kMakeUpLists[kind];
    if (k.noneFirst && i == 0) return "x.png";
    char name[64];
    std::snprintf(name, sizeof name, k.iconFormat, i + k.numberOffset);
    return name;
}

namespace {

constexpr float kListSlideDelay = 0.02f;
// Counted from the start of the slide back, so a long list can be scrolled 0.52 s after it was
// built.
constexpr float kListSlideSeconds = 0.5f;
// Longer lists open at their end and slide back to their first items.
constexpr int kItemsBeforeSlide = 5;

// Skin names count from 1 while list positions count from 0: position 0 is "pifu1". For earrings
// and necklaces that is the skin behind the "x.png" item.
std::string skinFor(int index) { return "pifu" + std::to_string(index + 1); }

}  // namespace

void MakeUpMediator::initListContent(int kind) {
    if (kind < 0 || kind > 3 || !_listArea) return;
    // A list still sliding in stays, and so does what GameData knows of it.
    if (auto* shown = dynamic_cast<ListMediator*>(_listArea->getChildByTag(kListTag)))
        if (shown->getTableView() && shown->getTableView()->getContainer()->getNumberOfRunningActions() > 0) return;
    RewardUnlock::forgetList();
    // Asked once before the loop, so one answer decides the lock picture of every icon in this
    // list.
    const bool videoReady = ADManager::getCacheRewardState();

    GameSoundManager::getInstance()->playEffect("jump.mp3");
    // onListClick and listRewardIconRefresh pick their table row by this value, so it may change
    // only once the early return above can no longer keep the old list.
    GameDragMediator::_curListType = kind;
    const MakeUpListKind& k = kMakeUpLists[kind];
    const std::vector<bool>& flags = GameData::getInstance()->*k.flags;
    std::vector<engine::RefPtr<ListIconMediator>> icons;
    for (int i = 0; i < k.count; ++i) {
        const std::string picture = makeUpListIcon(kind, i);
        auto sprite = engine::Sprite::create(picture);
        sprite->setName(picture);
        auto icon = GameListIconMediator::initSprite(i, sprite.get(),
                                                     RewardUnlock::lockImage(videoReady, i, this->*k.lockable, flags, k.entryOffset),
                                                     "", "");
        icon->setparentNode(this);
        GameData::getInstance()->_listIcons.push_back(icon);
        icons.push_back(icon);
    }

    auto list = ListMediator::create();
    list->setListView(icons, true, _listArea->getContentSize(), false);
    // Scrolling is off from the start, and only the last step of the sequence below turns it on
    // again. A list of five items or fewer would skip that sequence and stay fixed.
    list->getTableView()->setMovable(false);
    if (k.count > kItemsBeforeSlide) {
        // The list shows its end, then slides back to its first items; only then can it scroll.
        _isListSliding = true;
        list->runSlideEnd({0, _listArea->getContentSize().height});
        runAction(engine::Sequence::create({
            engine::DelayTime::create(kListSlideDelay),
            engine::CallFunc::create([this, list] {
                // If the flag was cleared during the 0.02 s delay, the slide back is skipped. The
                // sequence still runs on and makes the list movable.
                if (!_isListSliding) return;
                _isListSliding = false;
                list->runEndSlideStart();
            }),
            engine::DelayTime::create(kListSlideSeconds),
            engine::CallFunc::create([list] { list->getTableView()->setMovable(true); }),
        }));
    }
    // The old list goes before the new one takes the same tag, so the lookup by kListTag at the
    // top of this method finds the list shown now.
    _listArea->removeChildByTag(kListTag);
    _listArea->addChild(list, 0, kListTag);
    // Does nothing when the rack is already in, so changing from one list to another only swaps
    // the rack's content.
    jiaziMoveIn();
}

// The tapped image is a child of its icon, and the badge is looked for on that icon; a null or
// parentless image is ignored. A tap on a badged item and a tap on a free one take separate paths.
void MakeUpMediator::onListClick(engine::Node* iconImage, int index) {
    engine::Node* icon = iconImage ? iconImage->getParent() : nullptr;
    if (!icon) return;
    const int kind = GameDragMediator::_curListType;
    if (RewardUnlock::isBadged(icon)) {
        RewardUnlock::takeListBadges(icon);
        if (kind >= 0 && kind <= 3) {
            const MakeUpListKind& k = kMakeUpLists[kind];
            std::vector<bool>& flags = GameData::getInstance()->*k.flags;
            const size_t entry = static_cast<size_t>(index + k.entryOffset);
            // The flag is written only for a lockable position whose entry exists. Necklace
            // position 8 maps to entry 8 + 13 = 21, which needs a vector of at least 22 flags.
            if (RewardUnlock::isLockable(index, this->*k.lockable) && entry < flags.size()) flags[entry] = true;
        }
        ADManager::showRewardInterstial();
        // This tap only unlocks. The item is put on by a later tap that finds no badge on the
        // icon.
        return;
    }
    if (kind >= 0 && kind <= 3) {
        GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
        GameData* data = GameData::getInstance();
        switch (kind) {
            case LIST_HAIR:
                // A hair style is split between the two skeletons, front hair on the upper and
                // back hair on the lower. Both calls need the same skin, or the halves would come
                // from different styles.
                replacementParts(_upperSkeleton, skinFor(index), _hairParts);
                replacementParts(_lowerSkeleton, skinFor(index), _hairBackParts);
                data->setHairIndex(index);
                break;
            case LIST_EARRING:
                replacementParts(_upperSkeleton, skinFor(index), _earringParts);
                data->setEarringIndex(index);
                break;
            case LIST_NECKLACE:
                replacementParts(_lowerSkeleton, skinFor(index), _necklaceParts);
                data->setNecklaceIndex(index);
                break;
            // The range check above leaves only LIST_EYE for this branch. The eyes are a sprite in
            // the girl layout rather than a skeleton part, so their texture is swapped: position 0
            // shows "eye1.png".
            default: {
                engine::Node* face = getReaderUINode() ? getReaderUINode()->getChildByName("face_kongbai") : nullptr;
                auto* eye = dynamic_cast<engine::Sprite*>(face ? face->getChildByName("chushieye") : nullptr);
                if (eye) {
                    eye->setTexture("eye" + std::to_string(index + 1) + ".png");
                    GameOther::changeGRAYNodeToWhite(eye);
                }
                break;
            }
        }
        // The eye colour has no skeleton slot to fade. Calling brighten for it would also empty
        // the queue and leave a hair or jewel fade stuck halfway.
        if (kind != LIST_EYE) brighten(kind);
    }
    GameOther::changeGRAYNodeToWhite(iconImage);
}

// Has to run after initSkeleton, since replacementParts skips a null skeleton without a word and
// the saved choice would not show. The parts appear at once, without the dimming that a tap
// brings.
void MakeUpMediator::addJewel() {
    GameData* data = GameData::getInstance();
    const int hair = data->getHairIndex(), earring = data->getEarringIndex(), necklace = data->getNecklaceIndex();
    replacementParts(_upperSkeleton, skinFor(hair), _hairParts);
    replacementParts(_lowerSkeleton, skinFor(hair), _hairBackParts);
    replacementParts(_upperSkeleton, skinFor(earring), _earringParts);
    replacementParts(_lowerSkeleton, skinFor(necklace), _necklaceParts);
    // The eye colour is not saved: a rebuilt page shows the layout's own eyes.
}

void MakeUpMediator::initRewardNode() {
    GameData* data = GameData::getInstance();
    // GameData is shared beyond this page, so entries left by an earlier page are dropped before
    // this page's tools are added.
    data->_lockSprites.clear();
    data->_lockedNodes.clear();
    engine::Node* strip = _bottomNode ? _bottomNode->getChildByName("page") : nullptr;
    for (const MakeUpLockedTool& t : kMakeUpLockedTools) {
        engine::Node* page = strip ? strip->getChildByName(t.page) : nullptr;
        engine::Node* tool = page ? page->getChildByName(t.tool) : nullptr;
        // A null tool is logged and still pushed below, so code that reads _lockedNodes must
        // expect null entries. Without the strip, all sixteen are null.
        if (!tool) engine::log("makeup_ui.csb: lockable tool %s/%s missing", t.page, t.tool);
        // A missing tool keeps its place, so every flag stays with its own tool.
        data->_lockedNodes.push_back(tool);
    }
}

void MakeUpMediator::addRewardIcon() {
    engine::logDebug("addRewardIcon 192");
    if (!makeupMediatorInstance) return;
    RewardUnlock::badgeTools();
    engine::logDebug("addRewardIcon 207");
}

// Static, so it reaches the page through makeupMediatorInstance. The current list kind is static
// too and can outlast a list, which is why the rack must also be visible before any badge is
// refreshed.
void MakeUpMediator::listRewardIconRefresh() {
    MakeUpMediator* page = makeupMediatorInstance;
    if (!page || !page->_jiaziNode || !page->_jiaziNode->isVisible()) return;
    const int kind = GameDragMediator::_curListType;
    if (kind < 0 || kind > 3) return;
    const MakeUpListKind& k = kMakeUpLists[kind];
    RewardUnlock::refreshListBadges(page->*k.lockable, GameData::getInstance()->*k.flags, k.entryOffset);
}
