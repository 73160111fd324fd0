// The photo stage every party game ends in: the game screen turns into a party scene with the
// girl in her saved look and a friend, the friend's closing line, then the camera button and
// the friend picker. Each game keeps its own decoration, looked up by the game.
#pragma once

#include "game/framework/BaseView.h"

#include "engine/math/Vec2.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace partysalon {

class SaveFaceView;

class PartyPhotoStage {
public:
    // Keyed by the party's room number, as the friends' pictures are.
    enum class Game { BUTTERFLIES = 2, WATER_GUN = 3, CAKE = 4, PILLOWS = 5 };

    static constexpr const char* LAYOUT = "w_csb/paizhao.csb";
    static constexpr const char* RESULT_CLOSED_MESSAGE = "end_over";
    static constexpr const char* PHOTO_CLOSED_MESSAGE = "game_zhaoxiang";
    static constexpr const char* CAMERA_BUTTON = "zhaoxiang";
    static constexpr const char* FRIEND_PICKER = "_tool";
    static constexpr const char* PHOTO_VIEW = "zhaoxiang_view";
    static constexpr const char* FRIENDS = "friend_root";
    static constexpr const char* FRIEND = "friend";
    static constexpr const char* GIRL = "nv";
    static constexpr const char* BODY = "ren";
    static constexpr int CLOSING_LINE = 5;
    static constexpr float SCENE_AFTER = 0.5f;
    static constexpr float GIRL_AFTER = 1.5f;
    static constexpr float FRIEND_AFTER = 0.5f;
    static constexpr float LINE_AFTER = 0.5f;
    static constexpr float WALK_SECONDS = 0.5f;

    // A party game's screen, as every game builds it: the room behind (z −3) and the game's
    // layout in front, with the speech bubbles and the camera button hidden until their time.
    // Returns the game's layout.
    static engine::Node* buildGameScreen(SaveFaceView* game, const std::string& room, ALIGNTYPE roomAlignment,
                                         SCALETYPE roomScale, const std::string& layout);

    // The whole hand-over from a game: its result has closed ("end_over").
    static void begin(SaveFaceView* game, Game which);
    // The first rule of the game's touch-down once the stage has begun: the bubbles, then the
    // camera button. True when the touch was taken.
    static bool onTouchBegan(SaveFaceView* game, const engine::Vec2& touch);
    // The game's line-closed step; only the closing line leads on.
    static void lineClosed(SaveFaceView* game, int lineTag);
    // "game_zhaoxiang": the photo view has closed.
    static void photoClosed(SaveFaceView* game);

    // The tags of the friends in the picture, in child order; empty before the party scene.
    static std::vector<int> friendsInPicture(engine::Node* game);
    // Of those, the ones turned to face the other way.
    static std::vector<int> friendsTurned(engine::Node* game);
    // The open photo view's zoom of the scene; negative when no photo view is open.
    static float zoomOf(engine::Node* game);

    // The friend with this tag in the room's picture.
    static std::string friendPicture(int room, int tag);

    // A dragged friend or the girl stays whole on the window: her box's centre and size as
    // the window shows them, a mirrored one as wide as she was.
    static bool keepsInsideScreen(const engine::Vec2& centre, float width, float height);

private:
    static void buildScene(SaveFaceView* game, Game which);
};

} // namespace partysalon
