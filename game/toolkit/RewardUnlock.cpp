/*
 * Decides which list items and strip tools carry a badge for a rewarded video, and takes badges
 * away again on a touch. For a list, lockImage names the picture while icons are built,
 * refreshListBadges adds badges to a list already shown, and takeListBadges removes them. For
 * tools, badgeTools adds badges, and unlockTool removes them, records the flag and starts the
 * video. The badge lists are shared through GameData.
 */
#include "game/toolkit/RewardUnlock.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameData.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/ListMediator.h"

void RewardUnlock::forgetList() {
    GameData* data = GameData::getInstance();
    // An icon's picture may still be flashing after a choice, in a cell the table keeps out of
    // the scene: its action would hold it for good.
    for (const auto& icon : data->_listIcons) icon->cleanup();
    data->_listIcons.clear();
    data->_listBadges.clear();
}

bool RewardUnlock::isLockable(int position, const std::vector<int>& lockable) {
    return std::find(lockable.begin(), lockable.end(), position) != lockable.end();
}

std::string RewardUnlock::lockImage(bool videoReady, int position, const std::vector<int>& lockable,
                                    const std::vector<bool>& flags, int entryOffset) {
    if (!videoReady || !isLockable(position, lockable)) return "";
    // A negative sum turns into a huge index and fails the size test, like one past the end:
    // position 2 with offset 10 reads flags[12], and a vector of 12 entries gives no badge.
    const size_t entry = static_cast<size_t>(position + entryOffset);
    return entry < flags.size() && !flags[entry] ? BADGE_PICTURE : "";
}

bool RewardUnlock::isBadged(engine::Node* icon) {
    return icon && icon->getChildByTag(ListIconMediator::TAG_TOOL);
}

void RewardUnlock::takeListBadges(engine::Node* icon) {
    auto& badges = GameData::getInstance()->_listBadges;
    if (ADManager::rewardCount > 1) {
        engine::Node* badge = icon ? icon->getChildByTag(ListIconMediator::TAG_TOOL) : nullptr;
        auto it = std::find_if(badges.begin(), badges.end(), [badge](const auto& b) { return b.get() == badge; });
        // An icon without a badge, or with an ordinary tool picture under the same tag, changes
        // nothing.
        if (!badge || it == badges.end()) return;
        // Erasing drops the list's reference, so this one keeps the badge alive through its
        // removal from the icon.
        engine::RefPtr<engine::Sprite> held = *it;
        badges.erase(it);
        held->removeFromParent();
        return;
    }
    for (const auto& b : badges) b->removeFromParent();
    badges.clear();
}

void RewardUnlock::refreshListBadges(const std::vector<int>& lockable, const std::vector<bool>& flags,
                                     int entryOffset) {
    GameData* data = GameData::getInstance();
    for (int p : lockable) {
        if (p < 0 || p >= static_cast<int>(data->_listIcons.size())) continue;
        engine::Node* icon = data->_listIcons[static_cast<size_t>(p)].get();
        if (isBadged(icon)) return;  // the list has its badges already
        const size_t entry = static_cast<size_t>(p + entryOffset);
        if (entry < flags.size() && !flags[entry]) {
            engine::Node* image = icon->getChildByTag(ListIconMediator::TAG_IMAGE);
            auto badge = engine::Sprite::create(BADGE_PICTURE);
            badge->setAnchorPoint({0.5f, 0.5f});
            const float imageHeight = image ? image->getContentSize().height : 0;
            badge->setPosition(image ? image->getPositionX() : 0,
                               -imageHeight * 0.5f + badge->getContentSize().height * 0.5f);
            // Same tag and layer as addFileName gives the badge, so isBadged and takeListBadges
            // treat both alike.
            icon->addChild(badge, 4, ListIconMediator::TAG_TOOL);
            data->_listBadges.push_back(badge);
        }
        engine::logDebug("_isRewardCacheDone :1394");
    }
}

namespace {

// A "getfree.png" badge on a strip tool while a rewarded video is ready; a tool that has one
// keeps it alone.
void badgeTool(GameData& data, engine::Node* tool) {
    if (!tool || !ADManager::_isRewardCacheDone || tool->getChildByName("RewardLock")) return;
    auto badge = engine::Sprite::create(RewardUnlock::BADGE_PICTURE);
    tool->addChild(badge);
    // Undoes the tool's tilt: on a tool turned by -20 the badge turns by 20 and stands upright.
    badge->setRotation(-tool->getRotation());
    const engine::Size& s = tool->getContentSize();
    badge->setPosition(s.width / 2, s.height / 2);
    badge->setName("RewardLock");
    badge->setLocalZOrder(tool->getLocalZOrder());
    // The list holds a plain pointer while the tool owns the badge, so forgetTools must run before
    // the tools are destroyed.
    data._lockSprites.push_back(badge.get());
}

}  // namespace

void RewardUnlock::badgeTools() {
    GameData* data = GameData::getInstance();
    // A tool's place in _lockedNodes is its index in these flags; a tool past their end gets no
    // badge.
    const std::vector<bool> unlocked = data->gethuazhuangADVector();
    // Badging only appends to the badge list; the tool list is not changed meanwhile.
    for (size_t p = 0; p < data->_lockedNodes.size(); ++p)
        if (p < unlocked.size() && !unlocked[p]) badgeTool(*data, data->_lockedNodes[p]);
}

void RewardUnlock::unlockTool(engine::Node* tool) {
    GameData* data = GameData::getInstance();
    auto& badges = data->_lockSprites;
    auto badge = std::find_if(badges.begin(), badges.end(), [tool](engine::Node* b) { return b->getParent() == tool; });
    auto node = std::find(data->_lockedNodes.begin(), data->_lockedNodes.end(), tool);
    // A tool with no badge, or one not registered, changes no flag and no count, yet the video is
    // asked for all the same.
    if (tool && badge != badges.end() && node != data->_lockedNodes.end()) {
        std::vector<bool> unlocked = data->gethuazhuangADVector();
        const size_t p = static_cast<size_t>(node - data->_lockedNodes.begin());
        if (p < unlocked.size()) unlocked[p] = true;
        data->sethuazhuangADVector(unlocked);
        // A count of 3 takes this badge and drops to 2; a count of 1 takes them all and drops to
        // 0.
        if (ADManager::rewardCount <= 1) {
            for (engine::Node* b : badges) b->removeFromParent();
            badges.clear();
        } else {
            // Copied out first, since erasing ends the iterator.
            engine::Node* own = *badge;
            badges.erase(badge);
            own->removeFromParent();
        }
        --ADManager::rewardCount;
    }
    ADManager::showRewardInterstial();
}

void RewardUnlock::forgetTools() {
    GameData* data = GameData::getInstance();
    data->_lockSprites.clear();
    data->_lockedNodes.clear();
}
