// A child may leave a party game at any moment: by the bar's map or home button, or by the back
// key and the exit popup's quit, after which the phone starts the game afresh. Each party is
// played through by a child who hits and misses, from its first visit to the next button after
// the photo, and left at every tenth of a second of that play (the three ways taking turns),
// then played on. Whatever the game had in the air then (a friend's squirt or pillow, a
// butterfly flying off, a pastry flying back, the fireworks of the result) goes with it: under
// the sanitizers a step that reaches into the freed game fails the run, and once the game has
// gone nothing it put on the effect layer is left beside the curtain.
#include "PartyTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/stage/EffectLayer.h"
#include "game/stage/UiLayer.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/DuiHuaHelp.h"
#include "game/levels/party/PartyPhotoStage.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEButterFlyNode.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/levels/party/QIRAGAMEShuiQiangView.h"
#include "game/levels/party/QIRAGAMEToolView.h"
#include "game/levels/party/QIRAGAMEZhenTouView.h"
#include "game/levels/party/ZhaoXiangView.h"
#include "game/services/KQAppTuiChuView.h"
#include "game/services/PrintScreenView.h"

#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/MenuItemImage.h"
#include "game/state/GameRandom.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using namespace partysalon;

using engine::Node;
using engine::Vec2;

namespace {

enum class Way { MAP_BUTTON, HOME_BUTTON, BACK_KEY };

struct Party {
    const char* name;
    CURRENTSCENE scene;
    int room;
};

void PrintTo(const Party& party, std::ostream* out) { *out << party.name; }

const Party PARTIES[] = {{"butterflies", CURRENTSCENE::SCENE_BUTTERFLY, 2},
                         {"waterGun", CURRENTSCENE::SCENE_SHUIQIANG, 3},
                         {"cakeRace", CURRENTSCENE::SCENE_CHI, 4},
                         {"pillowFight", CURRENTSCENE::SCENE_ZHENTOU, 5}};

constexpr float LEAVE_EVERY = 0.1f;
constexpr float MOVE_EVERY = 0.25f;
// Once the game has gone: whatever was in the air has landed, and the next screen is built.
constexpr float PLAY_ON = 1.0f;
// The fan has opened, or the bar has slid back after a drag.
constexpr float BAR_RESPONDS = 0.4f;
constexpr size_t COPIES_AT_ONCE = 3;
// A play-through that has not reached the map by then is stuck.
constexpr float LONGEST_PLAY = 120;
constexpr long SEED = 21;
constexpr float PI = 3.14159265f;
const char* const CURTAIN = "loading";

Node* find(Node* root, const std::string& name) {
    return root ? GameHelper::getChildFromNodeByName(root, name) : nullptr;
}
Node* findTagged(Node* root, const std::string& name, int tag) {
    return root ? GameHelper::getChildFromNodeByNameAndTag(root, name, tag) : nullptr;
}
Vec2 centreOf(const Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}
BaseView* screenView() { return dynamic_cast<BaseView*>(MainLayer::getInstance()->getUINode()); }
// A button of the bar, whose items sit at their positions in their menus.
Vec2 onScreen(const Node* item) { return item->getParent()->convertToWorldSpace(item->getPosition()); }

template <typename Child>
Child* childOfKind(Node* parent) {
    for (Node* child : parent->getChildren())
        if (auto* view = dynamic_cast<Child*>(child)) return view;
    return nullptr;
}

PrintScreenView* preview() { return childOfKind<PrintScreenView>(UiLayer::getInstance()); }

int groupSize(QIRAGAMEButterFlyView* game, int row, int column, int type, bool (&seen)[8][6]) {
    if (row < 0 || row >= QIRAGAMEButterFlyView::ROWS || column < 0 || column >= QIRAGAMEButterFlyView::COLUMNS)
        return 0;
    if (seen[row][column] || game->getGrid(row, column) != type) return 0;
    seen[row][column] = true;
    return 1 + groupSize(game, row + 1, column, type, seen) + groupSize(game, row - 1, column, type, seen) +
        groupSize(game, row, column + 1, type, seen) + groupSize(game, row, column - 1, type, seen);
}

// A child playing a party through, one move every quarter second: the game's own moves with
// hits and misses, the result's back button, the lines, a friend called into the picture and
// one dragged, a photo whose preview she closes, and the next button.
class Child {
public:
    explicit Child(testsupport::GameTestBed& testBed) : bed(testBed) {}

    void move() {
        BaseView* game = screenView();
        if (!game) return;
        ++moves;
        if (PrintScreenView* shown = preview()) {
            tapOn(find(shown->getUINode(), PrintScreenView::CLOSE));
        } else if (Node* photo = game->getChildByName(PartyPhotoStage::PHOTO_VIEW)) {
            photograph(dynamic_cast<BaseView*>(photo));
        } else if (auto* result = childOfKind<QIRAGAMEButterFlyEndView>(game)) {
            Node* back = find(result->getUINode(), QIRAGAMEButterFlyEndView::BACK_BUTTON);
            if (back && back->isVisible()) tapOn(back);
        } else if (lineTyped(game)) {
            bed.tap({540, 100});
        } else if (auto* picker =
                       dynamic_cast<QIRAGAMEToolView*>(game->getChildByName(PartyPhotoStage::FRIEND_PICKER))) {
            pose(game, picker);
        } else if (auto* butterflies = dynamic_cast<QIRAGAMEButterFlyView*>(game)) {
            play(butterflies);
        } else if (auto* waterGun = dynamic_cast<QIRAGAMEShuiQiangView*>(game)) {
            play(waterGun);
        } else if (auto* cake = dynamic_cast<QIRAGAMEChiView*>(game)) {
            play(cake);
        } else if (auto* pillows = dynamic_cast<QIRAGAMEZhenTouView*>(game)) {
            play(pillows);
        }
    }

private:
    void tapOn(const Node* node) {
        if (node) bed.tap(centreOf(node));
    }

    static bool lineTyped(BaseView* game) {
        Node* bubbles = find(game->getUINode(), DuiHuaBubbles::ROOT_NAME);
        if (!bubbles) return false;
        for (Node* bubble : bubbles->getChildren())
            for (Node* text : bubble->getChildren())
                if (bubble->isVisible() && text->getName() == DuiHuaBubbles::TEXT_NAME && text->isVisible() &&
                    text->getOpacity() == DuiHuaHelp::READY_OPACITY)
                    return true;
        return false;
    }

    // Every third butterfly tapped is a lone one or a pair.
    void play(QIRAGAMEButterFlyView* game) {
        if (!game->getactive()) return;
        const bool miss = moves % 3 == 0;
        for (int r = 0; r < QIRAGAMEButterFlyView::ROWS; ++r) {
            for (int c = 0; c < QIRAGAMEButterFlyView::COLUMNS; ++c) {
                bool seen[8][6] = {};
                const int size = groupSize(game, r, c, game->getGrid(r, c), seen);
                QIRAGAMEButterFlyNode* butterfly = game->butterflyAt(r, c);
                if (size == 0 || (size < 3) != miss || !butterfly) continue;
                bed.tap(butterfly->getChildByName(QIRAGAMEButterFlyNode::LAYOUT_NODE)->convertToWorldSpace({0, 0}));
                return;
            }
        }
    }

    // Friends left out a while squirt back: only every twelfth move is aimed at one.
    void play(QIRAGAMEShuiQiangView* game) {
        if (!game->getcanShoot()) return;
        for (int tag = 1; tag <= PopOutGame::FRIENDS && moves % 12 == 0; ++tag) {
            Node* friendNode = game->friendAt(tag);
            if (!PopOutGame::isOut(friendNode)) continue;
            bed.tap(find(friendNode, "head")->convertToWorldSpace({0, 0}));
            return;
        }
        bed.tap({540, 260});
    }

    // Every third move picks a pastry; every third of those is dropped short of the mouth and
    // flies back to the plate.
    void play(QIRAGAMEChiView* game) {
        if (!game->getactive() || moves % 3 != 0) return;
        Node* pastry = nullptr;
        for (Node* piece : find(game->plate(1), QIRAGAMEChiView::PIECES_ROOT)->getChildren())
            if (piece->isVisible() && piece->getOpacity() == 255) pastry = piece;
        if (!pastry) return;
        bed.touchDown(centreOf(pastry));
        auto* copy =
            dynamic_cast<engine::Sprite*>(EffectLayer::getInstance()->getChildByName(EffectLayer::DRAG_MARKER_NAME));
        Vec2 to(900, 700); // beside the plates
        if (copy && ++pastries % 3 != 0) {
            const engine::Size size = copy->getContentSize();
            const Vec2 bite(-0.3f * size.width * copy->getScaleX(), 0.3f * size.height * copy->getScaleY());
            to = centreOf(find(game->getUINode(), QIRAGAMEChiView::MOUTH_TARGET)) - bite;
        }
        bed.touchMove(to);
        bed.touchUp(to);
    }

    // Every sixth move throws at a friend who is out, the others throw where no one is.
    void play(QIRAGAMEZhenTouView* game) {
        if (!game->getcanShoot() || game->getshakeTimer() > 0) return;
        static const float turnAt[PopOutGame::FRIENDS + 1] = {0, 250, 100, 340, 20};
        float degrees = 180;
        for (int tag = 1; tag <= PopOutGame::FRIENDS; ++tag)
            if (PopOutGame::isOut(game->friendAt(tag)) && moves % 6 == 0) degrees = turnAt[tag];
        Node* pillow = find(game->getUINode(), QIRAGAMEZhenTouView::PILLOW);
        const Vec2 from = pillow->convertToWorldSpace(pillow->getAnchorPointInPoints());
        const float radians = degrees * PI / 180;
        bed.touchDown(from);
        bed.touchUp(from + Vec2(std::sin(radians), std::cos(radians)) * 300);
    }

    void pose(BaseView* game, QIRAGAMEToolView* picker) {
        if (!picker->getTouchEnabled()) return;
        Node* camera = find(game->getUINode(), PartyPhotoStage::CAMERA_BUTTON);
        if (!calledFriend) {
            calledFriend = true;
            tapOn(findTagged(picker->getUINode(), "icon", 2));
        } else if (!draggedFriend) {
            draggedFriend = true;
            Node* first = findTagged(find(game->getUINode(), PartyPhotoStage::FRIENDS), PartyPhotoStage::FRIEND, 1);
            const Vec2 onDress = first->convertToWorldSpace({120, 150});
            bed.drag(onDress, onDress + Vec2(-40, 20), 0.05f);
        } else if (!tookPhoto) {
            tapOn(camera);
        } else {
            bed.tap(onScreen(ButtonLayer::getInstance()->getNextButton()));
        }
    }

    void photograph(BaseView* photo) {
        if (!photo) return;
        Node* layout = photo->getUINode();
        if (tookPhoto) {
            tapOn(find(layout, ZhaoXiangView::CLOSE));
            return;
        }
        tapOn(find(layout, ZhaoXiangView::SHUTTER));
        tookPhoto = preview() != nullptr;
    }

    testsupport::GameTestBed& bed;
    long moves = 0;
    int pastries = 0;
    bool calledFriend = false;
    bool draggedFriend = false;
    bool tookPhoto = false;
};

int failedParts() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
    return failed;
}

class LeavingMidPlay : public partytest::PartyTest, public ::testing::WithParamInterface<Party> {
protected:
    const Party& party() const { return GetParam(); }

    // The party's first visit, built behind the curtain as from the check.
    void openParty() {
        DataManager* data = DataManager::getInstance();
        data->set_hudie_tishi(false);
        data->set_haibian_tishi(false);
        data->set_tangguo_tishi(false);
        data->set_shuiyi_tishi(false);
        data->setLastRoomQIRAGAME(party().room);
        data->setlast_message(party().room - 1);
        GameRandom::seed(SEED);
        ScreenManager::getInstance()->changeScene(party().scene, true);
        awaitScreenCleared();
        for (int frames = 0; frames < 120 && !screenView(); ++frames) bed.frame();
        ASSERT_NE(dynamic_cast<SaveFaceView*>(screenView()), nullptr);
        started = engine::Director::getInstance()->getTotalTime();
    }
    float playTime() const { return float(engine::Director::getInstance()->getTotalTime() - started); }
    // Behind the curtain the old screen goes before the new one is built.
    void awaitScreenCleared() {
        for (int frames = 0; frames < 120 && screenView(); ++frames) bed.frame();
    }

    // Until `seconds` have been played or the child has left by the next button.
    void playUntil(float seconds) {
        while (playTime() < seconds && screen() == party().scene) {
            if (playTime() >= nextMove) {
                child.move();
                nextMove += MOVE_EVERY;
            } else {
                bed.frame();
            }
        }
    }

    // Runs `trial` in a copy of this process (a fork), a few copies at a time, so the play is
    // played once and each moment is left in a copy of it. A copy keeps its progress in a store
    // of its own and ends without the clean-up, which is this process's; its verdict is its exit
    // status, and an error the sanitizers find ends it by a signal.
    template <typename Trial>
    void inACopy(const std::string& what, Trial trial) {
        while (copies.size() >= COPIES_AT_ONCE) awaitCopy();
        std::fflush(nullptr);
        const int failedBefore = failedParts();
        const pid_t copy = fork();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            SCOPED_TRACE(what);
            ownStore();
            trial();
            std::fflush(nullptr);
            _exit(failedParts() > failedBefore ? 1 : 0);
        }
        copies[copy] = what;
    }
    void awaitCopy() {
        int status = 0;
        const pid_t copy = waitpid(-1, &status, 0);
        ASSERT_EQ(copies.count(copy), 1u);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << copies[copy]
            << (WIFSIGNALED(status) ? ": ended by signal " + std::to_string(WTERMSIG(status)) : ": failed");
        copies.erase(copy);
    }
    // A copy of the saved progress, so the copies' commits never meet this process's.
    void ownStore() {
        const std::string folder = bed.writablePath() + "copy" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
        const std::string store = engine::UserDefault::getInstance()->getFilePath();
        std::filesystem::copy_file(store, folder + engine::UserDefault::kFileName);
        engine::UserDefault::setStorePath(folder);
    }

    void tapBarButton(const std::string& name) {
        for (Node* menu : ButtonLayer::getInstance()->getChildren())
            if (Node* button = menu->getChildByName(name)) bed.tap(onScreen(button));
    }
    static bool curtainShown() { return EffectLayer::getInstance()->getChildByName(CURTAIN) != nullptr; }

    void leave(Way way) {
        if (way == Way::BACK_KEY) {
            quitAndStartAgain();
            return;
        }
        // The curtain and the photo's preview lie over the bar; a popup on the screen holds it.
        auto heldByPopup = [] { return ButtonLayer::getInstance()->isHeldUnderPopup(); };
        bool barCovered = curtainShown() || preview() || heldByPopup();
        const CURRENTSCENE to = way == Way::MAP_BUTTON ? CURRENTSCENE::SCENE_MAP : CURRENTSCENE::SCENE_HOME;
        // The map button waits under the folded fan, the home button in the opened one. After a
        // drag the bar slides back in; a tap that missed it is tried again.
        for (int tries = 0; tries < 3 && screen() != to; ++tries) {
            if (tries > 0) bed.advance(BAR_RESPONDS);
            if (way == Way::HOME_BUTTON && !ButtonLayer::getInstance()->isFanOpen()) {
                tapBarButton("mainbtn_set_on");
                bed.advance(BAR_RESPONDS);
            }
            tapBarButton(way == Way::MAP_BUTTON ? "mainbtn_map" : "mainbtn_home");
            barCovered = barCovered || heldByPopup();
        }
        if (screen() != to) {
            EXPECT_TRUE(barCovered) << "the bar took no tap";
            return;
        }
        awaitScreenCleared();
        for (Node* leftOver : EffectLayer::getInstance()->getChildren())
            EXPECT_EQ(leftOver->getName(), CURTAIN) << "the game has gone, but not all it put on the effect layer";
        bed.advance(PLAY_ON);
    }

    // The phone starts the game again after a quit, as the desktop runner's monkey does.
    void quitAndStartAgain() {
        bed.pressBack();
        bed.advance(KQAppTuiChuView::SLIDE_SECONDS + 0.1f);
        auto* popup = dynamic_cast<KQAppTuiChuView*>(bed.scene()->getChildByName(MainLayer::EXIT_POPUP_NAME));
        ASSERT_NE(popup, nullptr);
        Node* frame = popup->getUINode()->getChildByName(KQAppTuiChuView::FRAME);
        bed.tap(centreOf(frame->getChildByName(KQAppTuiChuView::QUIT)));
        bed.frame();
        ASSERT_TRUE(engine::Director::getInstance()->isEnded());
        destroyGameSingletons();
        engine::UserDefault::getInstance()->close();
        engine::Director::getInstance()->reset();
        bed.launch();
        bed.advance(PLAY_ON);
    }

    // The next screens' pictures stay decoded, so that each copy does not decode them again: what
    // is tried is the leaving.
    void keepPictures(Node* root) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(root))
            if (sprite->getTexture()) pictures.emplace_back(sprite->getTexture());
        for (Node* below : root->getChildren()) keepPictures(below);
    }
    std::vector<engine::RefPtr<engine::Texture2D>> pictures;
    std::map<pid_t, std::string> copies;
    Child child{bed};
    double started = 0;
    float nextMove = MOVE_EVERY;
};

TEST_P(LeavingMidPlay, AtAnyMomentTakesAllTheGameLeftInTheAirAwayWithIt) {
    for (CURRENTSCENE next : {CURRENTSCENE::SCENE_MAP, CURRENTSCENE::SCENE_HOME}) {
        ScreenManager::getInstance()->changeScene(next, false);
        bed.advance(0.5f);
        keepPictures(bed.scene());
    }
    openParty();
    struct {
        Way way;
        const char* name;
    } const ways[] = {{Way::MAP_BUTTON, "map button"}, {Way::HOME_BUTTON, "home button"}, {Way::BACK_KEY, "back key"}};
    for (int moment = 0; playTime() < LONGEST_PLAY && screen() == party().scene; ++moment) {
        playUntil(float(moment) * LEAVE_EVERY);
        if (screen() != party().scene) break;
        const auto& way = ways[moment % 3];
        inACopy(std::to_string(playTime()) + " s into the play, by the " + way.name, [&] { leave(way.way); });
    }
    while (!copies.empty()) awaitCopy();
    EXPECT_EQ(screen(), CURRENTSCENE::SCENE_MAP) << "the child played " << party().name << " through to the map";
}

std::string partyName(const ::testing::TestParamInfo<Party>& tried) { return tried.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryParty, LeavingMidPlay, ::testing::ValuesIn(PARTIES), partyName);

} // namespace
