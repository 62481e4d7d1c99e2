#pragma once
// The reward unlock's badges, shared by every page that offers items for a rewarded video.
// While a video is ready (ADManager::_isRewardCacheDone), lockable strip tools whose flag is
// false carry a "RewardLock" badge and lockable list items a "getfree.png" badge (tag 121 on
// the icon); a touch on either unlocks it and starts the video. The flags, the badges and the
// icons of the list shown live in GameData; a page supplies which positions are lockable and
// which flags belong to them.
//
//   RewardUnlock::forgetList();                         // a page builds a list
//   std::string lock = RewardUnlock::lockImage(ready, i, lockable, flags);
//   ... GameListIconMediator::initSprite(i, sprite, lock, "", "") ...
//   if (RewardUnlock::isBadged(icon)) { RewardUnlock::takeListBadges(icon); /* set flag */ }
#include <string>
#include <vector>

#include "engine/scene/Node.h"

class RewardUnlock {
public:
    static constexpr const char* BADGE_PICTURE = "getfree.png";

    // --- lists ----------------------------------------------------------------------------
    // The icons of the list shown are given up and its badges forgotten: before a page builds
    // a list, and when it goes.
    static void forgetList();
    // The tool picture for item `position` of a list being built: the badge when a video is
    // ready, the position is lockable and its flag (flags[position + entryOffset]) is false;
    // otherwise none ("").
    static std::string lockImage(bool videoReady, int position, const std::vector<int>& lockable,
                                 const std::vector<bool>& flags, int entryOffset = 0);
    // True when the icon carries a badge.
    static bool isBadged(engine::Node* icon);
    // The badges that a touch on a badged icon takes away: only this icon's while more than
    // one video is counted (ADManager::rewardCount > 1), otherwise every badge of the list.
    static void takeListBadges(engine::Node* icon);
    // After a video became ready: badges on the lockable icons of the list shown (GameData's
    // list icons) whose flag is false. The walk stops at the first icon that already has one.
    static void refreshListBadges(const std::vector<int>& lockable, const std::vector<bool>& flags,
                                  int entryOffset = 0);
    static bool isLockable(int position, const std::vector<int>& lockable);

    // --- strip tools ----------------------------------------------------------------------
    // A badge on every registered tool (GameData's locked nodes) whose flag in the makeup
    // reward list is false; a tool that has one keeps it alone.
    static void badgeTools();
    // A tap on a badged tool: its flag becomes true and badges go (only its own while more
    // than one video is counted, which uses one up; otherwise all), then the video starts.
    static void unlockTool(engine::Node* tool);
    // Forgets the registered tools and their badges (their page is going).
    static void forgetTools();
};
