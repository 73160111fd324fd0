// The in-game overlay above every level and the map: the star balance (the one place stars are
// added and taken, with their flying stars, saved at once), the invitation phone, and the
// achievements, granted on arrival at the map and announced one popup at a time.
#pragma once

#include "game/framework/BaseView.h"

#include "engine/math/Vec2.h"

#include <vector>

namespace partysalon {

class QIRAGAMEUIView : public BaseView {
public:
    // Its name on the overlay layer, where the screen manager puts it.
    static constexpr const char* NODE_NAME = "ui_node";
    // An invitation costs this, and the phone rings only once the balance allows it.
    static constexpr int INVITATION_PRICE = 10;
    // Achievement tiers: one badge and one trophy per party.
    static constexpr int TIER_COUNT = 4;
    static constexpr int ITEMS_PER_TIER = 15;
    static constexpr int WINS_PER_TROPHY = 3;
    // Kinds of an achievement queue entry (x of the point; y is the tier).
    static constexpr int KIND_BADGE = 1;
    static constexpr int KIND_TROPHY = 2;

    static QIRAGAMEUIView* create();
    // The overlay of the current screen, or null on screens without one (logo, home).
    static QIRAGAMEUIView* getUIView();

    // How many of the tier's 15 items are unlocked, and the tier party's finished games.
    static int getTierUnlockedCount(int tier);
    static int getTierWinCount(int tier);

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // "show_message", "show_chengjiu", "jiangbei_end"; every message refreshes the balance.
    using BaseView::callback;
    void callback(const std::string& message) override;

    // Stars. None of these checks the balance: callers check first.
    void add_star(int n);
    void add_zhuangban_star();
    // Each star flies from the star icon to `target` (world point); returns the animation's
    // length in seconds.
    float remove_star(int n, engine::Vec2 target);
    // The same with the map's bigger stars, which linger at the room.
    float remove_star_map(int n, engine::Vec2 target);

    // Grants every achievement whose condition now holds, saves it and queues its popup.
    void check_jiangbei();

    // Slides the star counter and the achievements entry in (true) or out of the screen.
    void setUIVisible(bool visible);

    // Whether touch-down is answered; the overlay's popups switch it off and on again.
    virtual bool getTouchAllowed() const { return _touchAllowed; }
    virtual void setTouchAllowed(bool allowed) { _touchAllowed = allowed; }
    // The party (1-4) the ringing phone offers; 0 when no invitation is pending.
    virtual int getInvitedParty() const { return _invitedParty; }
    // Earned achievements waiting for their popup, (kind, tier), first in first out.
    virtual std::vector<engine::Vec2> getAchievementQueue() const { return _achievementQueue; }

    // Stars taken for a purchase fly off the balance towards the item.
    void showStarsTaken(int n, engine::Vec2 towards);

private:
    void showCount();
    void showMessage();
    void ringPhone();
    void answerPhone();
    void showChengJiu();
    void flyStarIn(engine::Node* star);
    void flyStarsOut(int n, const engine::Vec2& target, bool mapStars);
    static void flyOneStarOut(engine::Node* icon, const engine::Vec2& target, bool mapStar);

    std::vector<engine::Vec2> _achievementQueue;
    int _invitedParty = 0;
    bool _touchAllowed = false;
    // The achievement popup on screen, so a second check cannot announce the same entry twice.
    engine::Node* _shownAchievement = nullptr;
};

} // namespace partysalon
