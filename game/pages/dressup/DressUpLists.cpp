// The dress-up page's item lists: what each of the five lists holds, which positions a rewarded
// video unlocks, and what a choice puts on the girl.
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/core/GameData.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/dressup/DressUpMediator.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/ListMediator.h"
#include "game/toolkit/RewardUnlock.h"

using engine::Node;
using engine::Vec2;

namespace {

// The pattern must hold exactly one %d. The result is cut at 63 characters, which the short image
// and skin names here stay well under.
std::string format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// The 13 for earrings and necklaces counts the "x.png" entry at position 0, so their numbered
// images run from 1 to 12. Hair and shoes share the default of 10.
int itemCount(int kind) {
    switch (kind) {
        case DressUpMediator::EARRING:
        case DressUpMediator::NECKLACE: return 13;
        case DressUpMediator::DRESS: return 12;
        default: return 10;
    }
}

// Positions count from 0 but image files from 1, hence i + 1. Earrings and necklaces give position
// 0 to "x.png", which shifts the rest so that position and file number agree: hair at 3 is
// list_hair4_dressup.png, an earring at 3 is list_earring3_makeup.png.
std::string iconImage(int kind, int i) {
    switch (kind) {
        case DressUpMediator::HAIR: return format("list_hair%d_dressup.png", i + 1);
        case DressUpMediator::EARRING: return i == 0 ? "x.png" : format("list_earring%d_makeup.png", i);
        case DressUpMediator::NECKLACE: return i == 0 ? "x.png" : format("list_necklace%d_makeup.png", i);
        case DressUpMediator::DRESS: return format("list_dress%d.png", i + 1);
        default: return format("list_shoes%d.png", i + 1);
    }
}

// The list's scrolling content is moving (its slide in).
bool listSliding(Node* list) {
    // A null node or one that is not a ListMediator gives a null here and so counts as not
    // sliding.
    auto* l = dynamic_cast<ListMediator*>(list);
    engine::TableView* table = l ? l->getTableView() : nullptr;
    return table && table->getContainer() && table->getContainer()->getNumberOfRunningActions() > 0;
}

}  // namespace

bool DressUpMediator::listIsSliding(Node* list) { return listSliding(list); }

// Dress skins start one number later than the others: position 0 is pifu2 for a dress and pifu1
// for any other kind. Both onListClick and addJewel depend on this for dresses, so a shift here
// changes what a stored index puts on.
std::string DressUpMediator::skinFor(int kind, int index) { return format("pifu%d", index + (kind == DRESS ? 2 : 1)); }

const std::vector<std::string>& DressUpMediator::partsOf(int kind) const {
    // Static because the function returns references, which must stay valid after it ends.
    static const std::vector<std::string> hair = {"_hair10_dressup", "hair1_dressup"}, none;
    switch (kind) {
        case HAIR: return hair;
        case EARRING: return _earringParts;
        case NECKLACE: return _necklaceParts;
        case DRESS: return _dressParts;
        case SHOES: return _shoesParts;
        default: return none;
    }
}

const std::vector<int>& DressUpMediator::lockIndexesOf(int kind) const {
    static const std::vector<int> none;
    switch (kind) {
        case HAIR: return _hairLockIndexes;
        case EARRING: return _earringLockIndexes;
        case NECKLACE: return _necklaceLockIndexes;
        case DRESS: return _dressLockIndexes;
        case SHOES: return _shoesLockIndexes;
        default: return none;
    }
}

// The reference leads into GameData itself, so a flag set through it by onListClick is what the
// next initListContent reads. An unknown kind falls through to the shoes list, so callers check
// the range first.
std::vector<bool>& DressUpMediator::lockListOf(int kind) {
    GameData* d = GameData::getInstance();
    switch (kind) {
        case HAIR: return d->_hairLockList;
        case EARRING: return d->_earringLockList;
        case NECKLACE: return d->_necklaceLockList;
        case DRESS: return d->_dressLockList;
        default: return d->_shoesLockList;
    }
}

// --- building a list --------------------------------------------------------------------------

void DressUpMediator::initListContent(int kind) {
    // A refused request changes nothing: _curListType still names the list on show, which
    // onListClick needs to read a position correctly.
    if (judgeListMove() || !_listArea || kind < 0 || kind >= kListKinds) return;
    GameData* data = GameData::getInstance();
    RewardUnlock::forgetList();
    // Read once, so the icons of one list are built from the same answer. A video that becomes
    // ready later is handled by listRewardIconRefresh.
    const bool videoReady = ADManager::getCacheRewardState();
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    _curListType = kind;

    std::vector<engine::RefPtr<ListIconMediator>> icons;
    std::vector<bool>& flags = lockListOf(kind);
    for (int i = 0; i < itemCount(kind); ++i) {
        const std::string image = iconImage(kind, i);
        auto sprite = engine::Sprite::create(image);
        sprite->setName(image);
        auto icon = GameListIconMediator::initSprite(i, sprite.get(),
                                                     RewardUnlock::lockImage(videoReady, i, lockIndexesOf(kind), flags),
                                                     "", "2ban_jiazi.png", ListIconMediator::kDressUpGap);
        icon->setisvertical(true);
        icon->setparentNode(this);
        data->_listIcons.push_back(icon);
        icons.push_back(icon);
    }

    auto list = ListMediator::create();
    list->setListView(icons, true, _listArea->getContentSize(), false);
    engine::TableView* table = list->getTableView();
    // Dragging stays off during the slide in; the last step of the sequence below turns it on
    // again, 0.02 + 0.5 = 0.52 seconds after it starts.
    if (table) table->setMovable(false);
    // Has to be set before the sequence runs, as its first step does nothing when the flag is
    // already cleared. The later step that allows dragging does not look at the flag.
    _isListSliding = true;
    list->runSlideEnd(Vec2(0, _listArea->getContentSize().height));
    // The list may be replaced or taken away before these steps come due: they keep it.
    engine::RefPtr<ListMediator> keep(list);
    runAction(engine::Sequence::create({engine::DelayTime::create(0.02f), engine::CallFunc::create([this, keep] {
                                            if (!_isListSliding) return;
                                            _isListSliding = false;
                                            keep->runEndSlideStart();
                                        }),
                                        engine::DelayTime::create(0.5f), engine::CallFunc::create([keep] {
                                            if (engine::TableView* t = keep->getTableView()) t->setMovable(true);
                                        })}));
    // The old list goes before the new one is added: both carry kListTag, so in the other order
    // the removal would have two children to choose from.
    _listArea->removeChildByTag(kListTag);
    _listArea->addChild(list, 0, kListTag);
    jiaziMoveIn();
}

// --- a choice ---------------------------------------------------------------------------------

void DressUpMediator::onListClick(Node* image, int index) {
    // The click arrives with the picture, while the badge belongs to the icon that is its parent.
    // A null picture or one without a parent ends the click here.
    Node* icon = image ? image->getParent() : nullptr;
    if (!icon) return;
    GameData* data = GameData::getInstance();
    const int kind = _curListType;

    // A click on a badged icon puts nothing on the girl: it marks the position in the lock list,
    // asks for the video and returns. Wearing the item takes another click.
    if (RewardUnlock::isBadged(icon)) {
        RewardUnlock::takeListBadges(icon);
        if (kind >= 0 && kind < kListKinds && RewardUnlock::isLockable(index, lockIndexesOf(kind))) {
            std::vector<bool>& flags = lockListOf(kind);
            // The flags live in GameData and the item count in this file, so the position is
            // checked against the list's real size before writing.
            if (index < static_cast<int>(flags.size())) flags[index] = true;
        }
        ADManager::showRewardInterstial();
        return;
    }

    if (kind >= 0 && kind < kListKinds) {
        GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
        const std::string skin = skinFor(kind, index);
        // Hair has parts on both skeletons, earrings on the front one, the rest on the back one.
        // Each case also stores the position, not the skin, for addJewel to rebuild from: dress
        // position 4 wears pifu6 now, and skinFor turns the stored 4 into pifu6 again later.
        switch (kind) {
            case HAIR:
                replacementParts(_backSkeleton.get(), skin, _hairBackParts);
                replacementParts(_frontSkeleton.get(), skin, _hairParts);
                data->setHairIndex(index);
                break;
            case EARRING:
                replacementParts(_frontSkeleton.get(), skin, _earringParts);
                data->setEarringIndex(index);
                break;
            case NECKLACE:
                replacementParts(_backSkeleton.get(), skin, _necklaceParts);
                data->setNecklaceIndex(index);
                break;
            case DRESS: {
                replacementParts(_backSkeleton.get(), skin, _dressParts);
                data->setDressIndex(index);
                const engine::Size& win = engine::Director::getInstance()->getWinSize();
                yanhuaParticleEffect(this, Vec2(win.width * 0.5f, win.height * 0.5f));
                break;
            }
            // Shoes. A newly added kind would also be taken for shoes here, in iconImage and in
            // lockListOf until it gets cases of its own.
            default:
                replacementParts(_backSkeleton.get(), skin, _shoesParts);
                data->setShoseIndex(index);
                break;
        }
        // Drops what an earlier choice left in the fade queue, so that quick clicks do not stack
        // their fades and the newest choice starts afresh.
        if (!_fadeQueue.empty()) {
            _fadeQueue.clear();
            stopFade();
        }
        startFade(kind);
    }
    GameOther::changeGRAYNodeToWhite(image);
}

// Puts the stored choices back on the skeletons without sound, particles or fade. A stored -1
// means nothing was chosen and leaves those parts as they are; the dress has its own such value,
// NO_DRESS.
void DressUpMediator::addJewel() {
    GameData* data = GameData::getInstance();
    if (const int h = data->getHairIndex(); h != -1) {
        replacementParts(_frontSkeleton.get(), format("pifu%d", h + 1), _hairParts);
        replacementParts(_backSkeleton.get(), format("pifu%d", h + 1), _hairBackParts);
    }
    if (const int n = data->getNecklaceIndex(); n != -1)
        replacementParts(_backSkeleton.get(), format("pifu%d", n + 1), _necklaceParts);
    if (const int e = data->getEarringIndex(); e != -1)
        replacementParts(_frontSkeleton.get(), format("pifu%d", e + 1), _earringParts);
    if (const int d = data->getDressIndex(); d != GameData::NO_DRESS)
        replacementParts(_backSkeleton.get(), skinFor(DRESS, d), _dressParts);
    // Shoes have no value for "none chosen", so they are put on each time.
    replacementParts(_backSkeleton.get(), skinFor(SHOES, data->getShoseIndex()), _shoesParts);
}

// --- badges after a video is cached -----------------------------------------------------------

void DressUpMediator::listRewardIconRefresh() {
    DressUpMediator* page = dressupMediatorInstance;
    // The range check matters because lockIndexesOf answers an unknown kind with an empty list
    // while lockListOf answers with the shoes flags, and the two would not belong together.
    if (!page || !page->_jiaziNode || !page->_jiaziNode->isVisible() || _curListType < 0 ||
        _curListType >= kListKinds)
        return;
    const int kind = _curListType;
    engine::log("_isRewardCacheDone :137 %d", kind);
    engine::log("_isRewardCacheDone :1383");
    // Works on the list already on show; going through initListContent instead would play the
    // sound and slide a new list in.
    RewardUnlock::refreshListBadges(page->lockIndexesOf(kind), lockListOf(kind));
    engine::log("_isRewardCacheDone :1412");
}
