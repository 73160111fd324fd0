// The items unlocked until the game closes by a rewarded video: the built-in list, whether a
// video is ready and the item whose video plays, the video badges, and the taps on locked
// items that play a video or ask for one.
#pragma once

#include "game/toolkit/ItemLock.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace partysalon {

struct REWARDVIDEO_TYPE {
    std::string name; // the item category's icon name
    int number = 0;
    bool open = false;
};

class RewardVideoManager : public ItemLock {
public:
    static RewardVideoManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    virtual engine::Node* getOpenLock() const { return OpenLock.get(); }
    // A newly held item waits for its video to start.
    virtual void setOpenLock(engine::Node* node) {
        OpenLock = node;
        _openLockPlaying = false;
    }
    virtual bool getRewardVideoSuccess() const { return RewardVideoSuccess; }
    virtual void setRewardVideoSuccess(bool value) { RewardVideoSuccess = value; }

    // An icon is matched by its icon name and number, a tool item by its node's name and tag;
    // false when it is not in the list.
    bool getIconIsLock(ListIconView* icon) const override;
    bool getNodeIsLock(engine::Node* node) const override;
    // Gives a locked item its badge, above everything else in it.
    void addIconLock(ListIconView* icon) override;
    void addNodeLock(engine::Node* node) override;

    // A tap on a locked item: plays the ready video for it, or asks for a video and explains.
    void onClickIconLock(ListIconView* icon) override;
    void onClickNodeLock(engine::Node* node, bool tapped) override;

    std::vector<REWARDVIDEO_TYPE> getLockList() const { return _lockList; }

    // In memory only.
    void setCurrentOpen(const std::string& name, int number);

    // A video starts, for the held item or for no item (the play-again video of a result).
    void onRewardVideoShow();
    // The platform has closed the video; `rewarded` when it was watched to the end.
    void onRewardVideoClose(bool rewarded);

    static constexpr const char* LOADING_POPUP_NAME = "video_loading";
    static constexpr const char* BADGE_NAME = "lock_rewardvideo";

protected:
    RewardVideoManager();
    virtual ~RewardVideoManager() = default;

private:
    bool isLocked(const std::string& name, int number) const;
    void playVideoFor(engine::Node* item);
    void unlock(engine::Node* item);

    // Held with a reference for the length of a video, so an item that leaves the screen
    // meanwhile is never reached through a freed pointer.
    engine::RefPtr<engine::Node> OpenLock;
    // Its video has started: any later video is not for it.
    bool _openLockPlaying = false;
    bool RewardVideoSuccess = false;
    std::vector<REWARDVIDEO_TYPE> _lockList;
};

} // namespace partysalon
