// The butterfly party game: an 8 x 6 field of butterflies in three colours; a tap on a group
// of three or more touching ones of a colour frees the group, the field closes up and refills
// from below. Twenty seconds of play, a guided first move, a hint after four idle seconds, and
// the score (every tapped group's size) goes to the result view as stars.
#pragma once

#include "game/levels/party/PartyGame.h"

namespace partysalon {

class QIRAGAMEButterFlyNode;

class QIRAGAMEButterFlyView : public PartyGame {
public:
    static constexpr int ROWS = 8;
    static constexpr int COLUMNS = 6;
    static constexpr float CELL_WIDTH = 113;
    static constexpr float CELL_HEIGHT = 96;
    static constexpr int GROUP_SIZE = 3;
    static constexpr float PLAY_SECONDS = 20;
    static constexpr float MOVE_SECONDS = 0.5f;
    static constexpr float REST_AFTER_REMOVAL = 0.5f;
    static constexpr float FIELD_AFTER = 1.2f;
    static constexpr float START_AFTER_FIELD = 0.75f;
    static constexpr const char* BACKGROUND_LAYOUT = "w_csb/w_party_bg1.csb";
    static constexpr const char* LAYOUT = "w_csb/w_1.csb";
    static constexpr const char* FIELD = "hudie_root";

    static QIRAGAMEButterFlyView* create();
    QIRAGAMEButterFlyView() : PartyGame(PLAY_SECONDS, 0) {}
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void update(float dt) override;

    void refresh_butter();
    int getSameCountType(int row, int column, int type, bool remove);
    bool had_connect(QIRAGAMEButterFlyNode* node);
    bool isDieGame(bool hint);
    void game_end();

    int getGrid(int row, int column) const { return grid[row][column]; }
    void setGrid(int row, int column, int type) { grid[row][column] = type; }
    virtual float getelapsed() const { return elapsed; }
    virtual int getscore() const { return score; }
    // Seconds since the last freed group, for the hint.
    virtual float getidle() const { return hintTimer; }
    virtual bool getactive() const { return active; }
    // The butterfly resting in a cell, or null.
    QIRAGAMEButterFlyNode* butterflyAt(int row, int column);

private:
    bool isHintSeen() const override;
    void setHintSeen() override;
    void guidedStart() override;
    void showCountdown() override;
    void startPlay() override;
    PartyPhotoStage::Game photoStage() const override { return PartyPhotoStage::Game::BUTTERFLIES; }
    QIRAGAMEButterFlyNode* butterflyUnder(engine::Touch* touch);
    void groupTooSmall(const engine::Vec2& at);
    void groupFreed();
    void clearVisited();
    engine::Node* field();

    int grid[ROWS][COLUMNS] = {};
    int visited[ROWS][COLUMNS] = {};
    int score = 0;
    bool active = false;
};

} // namespace partysalon
