// The items unlocked by watching a rewarded video: the built-in list, whether a video is ready,
// and the item whose video is playing. Unlocks last until the process ends; they are not saved.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

struct REWARDVIDEO_TYPE {
    std::string name; // the item category's icon name
    int number = 0;
    bool open = false;
};

class RewardVideoManager {
public:
    static RewardVideoManager* getInstance();
    // Tests only, to play several launches in one process: the next getInstance() starts afresh,
    // as at launch. A device never needs it.
    static void destroyInstance();

    virtual engine::Node* getOpenLock() const { return OpenLock.get(); }
    virtual void setOpenLock(engine::Node* node) { OpenLock = node; }
    virtual bool getRewardVideoSuccess() const { return RewardVideoSuccess; }
    virtual void setRewardVideoSuccess(bool value) { RewardVideoSuccess = value; }

    // A tool item is matched by its node's name and tag; false when it is not in the list.
    bool getNodeIsLock(engine::Node* node) const;

    // In memory only.
    void setCurrentOpen(const std::string& name, int number);

    // The platform has closed the video; `rewarded` when it was watched to the end.
    void onRewardVideoClose(bool rewarded);

    static constexpr const char* LOADING_POPUP_NAME = "video_loading";
    static constexpr const char* BADGE_NAME = "lock_rewardvideo";

protected:
    RewardVideoManager();
    virtual ~RewardVideoManager() = default;

private:
    void unlock(engine::Node* item);

    // Held with a reference for the length of a video, so an item that leaves the screen
    // meanwhile is never reached through a freed pointer.
    engine::RefPtr<engine::Node> OpenLock;
    bool RewardVideoSuccess = false;
    std::vector<REWARDVIDEO_TYPE> _lockList;
};
