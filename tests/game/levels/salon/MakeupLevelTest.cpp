// The makeup level through real touches: every visit starts from a bare face; brushes pulled
// out of the tray paint the chosen colour where their tip goes and count the step on their part
// of the face; the secret colours and styles pay as the rules say; the theme hint opens the
// dress-code popup while a tap elsewhere puts the list away.
#include "SalonTestBed.h"

#include "support/StoreCommits.h"

#include "game/stage/EffectLayer.h"
#include "game/effects/HeadManager.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/meta/QIRAGAMEZhuangBanTiShiView.h"
#include "game/paint/DrawManager.h"

#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/resources/Texture2D.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/MenuItemImage.h"

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace partysalon;

using namespace salontest;

namespace {

class Makeup : public SalonTest {
protected:
    void SetUp() override {
        SalonTest::SetUp();
        level = enter<QIRAGAMEHuaZhuangView>(CURRENTSCENE::SCENE_HUAZHUANG);
        ASSERT_NE(level, nullptr);
        tray = level->getTray();
        list = level->getList();
    }

    void showPage(int page) {
        while (tray->getCurrentPage() < page) {
            tapNode(find(tray->getUINode(), "right"));
            bed.advance(0.3f);
        }
    }
    Node* tool(const std::string& name) { return find(find(tray->getUINode(), "tool"), name); }
    void openList(int page, const std::string& name) {
        showPage(page);
        tapNode(tool(name));
        bed.advance(0.6f);
    }

    // Pulls the tool out of the tray and holds it still until the lifted picture has settled;
    // returns where the finger stays.
    Vec2 lift(const std::string& name) {
        Vec2 finger = worldOf(tool(name));
        bed.touchDown(finger);
        bed.frame();
        for (int step = 0; step < 8; ++step) {
            finger.y += 20;
            bed.touchMove(finger);
            bed.frame();
        }
        for (int frame = 0; frame < 40; ++frame) {
            bed.touchMove(finger);
            bed.frame();
        }
        return finger;
    }

    // Pulls the tool out of the tray, lets the lifted brush settle, then sweeps its tip along
    // the canvas from one point to another (canvas node space) and lets go.
    void brush(int page, const std::string& name, const Vec2& from, const Vec2& to) {
        showPage(page);
        lift(name);
        engine::Sprite* copy = tray->getDropingView();
        ASSERT_NE(copy, nullptr);
        const HuaZhuangBrush* entry = QIRAGAMEHuaZhuangToolView::brush(name);
        const engine::Size size = copy->getContentSize();
        const Vec2 tip(entry->tipX * size.width * copy->getScaleX(), entry->tipY * size.height * copy->getScaleY());
        Node* canvas = level->getCanvas(entry->canvas);
        const int steps = 30;
        for (int step = 0; step <= steps; ++step) {
            const Vec2 at = from + (to - from) * (float(step) / steps);
            bed.touchMove(canvas->convertToWorldSpace(at) - tip);
            bed.frame();
        }
        bed.touchUp(canvas->convertToWorldSpace(to) - tip);
        bed.advance(0.5f);
    }

    static engine::Color4 pixelOf(const std::string& file, int x, int row) {
        return engine::Sprite::create(file)->getTexture()->getImage()->getPixel(x, row);
    }
    engine::Color4 canvasPixel(const std::string& canvas, int x, int row) {
        auto* sprite = dynamic_cast<engine::Sprite*>(level->getCanvas(canvas));
        return sprite->getTexture()->getImage()->getPixel(x, row);
    }

    QIRAGAMEHuaZhuangView* level = nullptr;
    QIRAGAMEHuaZhuangToolView* tray = nullptr;
    QIRAGAMEHuaZhuangListView* list = nullptr;
};

const std::string FOLDER = "w_huanzhuangguan/w_huazhuang/";
// Along the left lid of the eye band, above the eye, 11 rows from its top.
const Vec2 LID_FROM(38, 89), LID_TO(129, 89);
constexpr int LID_X = 84, LID_ROW = 11;
// Across the lips.
const Vec2 LIPS_FROM(35, 30), LIPS_TO(105, 30);

bool samePixel(const engine::Color4& a, const engine::Color4& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(MakeupEntry, EveryVisitStartsFromABareFaceAndKeepsTheHair) {
    testsupport::GameTestBed bed{{1080, 1920}, PS_CONTENT_DIR};
    bed.launchToHome();
    DataManager* data = DataManager::getInstance();
    data->setYanYingQIRAGAME(5);
    data->setTongKongQIRAGAME(3);
    data->setJieMaoQIRAGAME(7);
    data->setMeiBiQIRAGAME(2);
    data->setSaiHongQIRAGAME(9);
    data->setKouHongQIRAGAME(11);
    data->setTouFaQIRAGAME(7);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HUAZHUANG, false);
    EXPECT_EQ(data->getYanYingQIRAGAME(), 0);
    EXPECT_EQ(data->getTongKongQIRAGAME(), 12);
    EXPECT_EQ(data->getJieMaoQIRAGAME(), 0);
    EXPECT_EQ(data->getMeiBiQIRAGAME(), 15);
    EXPECT_EQ(data->getSaiHongQIRAGAME(), 0);
    EXPECT_EQ(data->getKouHongQIRAGAME(), 1);
    EXPECT_EQ(data->getTouFaQIRAGAME(), 7);
    auto* hair = dynamic_cast<engine::Sprite*>(find(MainLayer::getInstance()->getUINode(), "toufa"));
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->getTexture(), engine::Sprite::create(FOLDER + "w_hytfq_7.png")->getTexture());
}

TEST_F(Makeup, EyeShadowNoneLeavesTheLidsButCountsTheStepAndTellsTheTrueColour) {
    engine::UserDefault::getInstance()->setIntegerForKey("TrueYanYing", 7);
    DataManager::getInstance()->setTrueYanYingQIRAGAME(7);
    brush(2, "yanying", LID_FROM, LID_TO);
    EXPECT_TRUE(tray->getStepFlags()[0]);
    EXPECT_EQ(DataManager::getInstance()->getTrueYanYingQIRAGAME(), 0);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("TrueYanYing", -1), 0);
    EXPECT_TRUE(samePixel(canvasPixel("yanying", LID_X, LID_ROW), pixelOf(FOLDER + "w_yy_0.png", LID_X, LID_ROW)));
    EXPECT_GT(bed.timesPlayed("shua.mp3"), 0u);
}

TEST_F(Makeup, AChosenColourShowsWhereTheBrushWent) {
    openList(2, "yanying");
    tapIcon(list, 3);
    EXPECT_EQ(DataManager::getInstance()->getYanYingQIRAGAME(), 3);
    brush(2, "yanying", LID_FROM, LID_TO);
    const engine::Color4 painted = canvasPixel("yanying", LID_X, LID_ROW);
    EXPECT_TRUE(samePixel(painted, pixelOf(FOLDER + "w_hyyy_3.png", LID_X, LID_ROW)));
    EXPECT_FALSE(samePixel(painted, pixelOf(FOLDER + "w_yy_0.png", LID_X, LID_ROW)));
    EXPECT_EQ(DataManager::getInstance()->getTrueYanYingQIRAGAME(), 3);
}

// Each move of the brush over the lids paints; only a colour the lids did not have yet is
// written, and with the stars of a secret colour in the same commit.
TEST_F(Makeup, EyeShadowIsSavedOncePerNewColourWithTheStarsItEarns) {
    list->setBonusPick(0, 3);
    openList(2, "yanying");
    tapIcon(list, 3);
    const int before = stars();
    const testsupport::StoreCommits commits({"TrueYanYing", "star_count"});
    brush(2, "yanying", LID_FROM, LID_TO);
    brush(2, "yanying", LID_TO, LID_FROM);
    EXPECT_EQ(stars(), before + 2);
    EXPECT_EQ(commits.seen(), (testsupport::StoreCommits::Seen{{"3", std::to_string(before + 2)}}));
}

TEST_F(Makeup, AStrokeBesideItsPartOfTheFaceCountsNothing) {
    brush(3, "jiemao", Vec2(-400, -300), Vec2(-300, -300));
    EXPECT_FALSE(tray->getStepFlags()[1]);
    EXPECT_EQ(bed.timesPlayed("shua.mp3"), 0u);
}

TEST_F(Makeup, TheSecretLipstickPaysOnceHoweverOftenItIsPainted) {
    list->setBonusPick(4, 3);
    openList(6, "kouhong");
    tapIcon(list, 3);
    const int before = stars();
    brush(6, "kouhong", LIPS_FROM, LIPS_TO);
    EXPECT_EQ(stars() - before, 2);
    brush(6, "kouhong", LIPS_FROM, LIPS_TO);
    EXPECT_EQ(stars() - before, 2);
    EXPECT_TRUE(tray->getStepFlags()[4]);
}

// The canvas shows a new picture only every third paint step, for speed; a stroke's last steps
// must still show once the brush is put down, or a quick dab leaves no colour.
TEST_F(Makeup, TheLastStepsOfAStrokeShowOnceTheBrushIsPutDown) {
    openList(6, "kouhong");
    tapIcon(list, 3);
    lift("kouhong");
    engine::Sprite* copy = tray->getDropingView();
    ASSERT_NE(copy, nullptr);
    const HuaZhuangBrush* entry = QIRAGAMEHuaZhuangToolView::brush("kouhong");
    const engine::Size size = copy->getContentSize();
    const Vec2 tip(entry->tipX * size.width * copy->getScaleX(), entry->tipY * size.height * copy->getScaleY());
    Node* canvas = level->getCanvas("kouhong");
    // Held on one corner of the lips until the canvas has just been given a new picture ...
    for (int step = 0; step < 12 && (step < 3 || DrawManager::getInstance()->getDrawLockNum() != 0); ++step) {
        bed.touchMove(canvas->convertToWorldSpace(LIPS_FROM) - tip);
        bed.frame();
    }
    ASSERT_EQ(DrawManager::getInstance()->getDrawLockNum(), 0);
    // ... then one dab across to the other, and put down.
    bed.touchMove(canvas->convertToWorldSpace(LIPS_TO) - tip);
    bed.frame();
    bed.touchUp(canvas->convertToWorldSpace(LIPS_TO) - tip);
    bed.frame();
    const int height = int(canvas->getContentSize().height);
    const int x = int(LIPS_TO.x), row = height - int(LIPS_TO.y);
    EXPECT_TRUE(samePixel(canvasPixel("kouhong", x, row), pixelOf(FOLDER + "w_hykh_3.png", x, row)));
    EXPECT_FALSE(samePixel(pixelOf(FOLDER + "w_hykh_1.png", x, row), pixelOf(FOLDER + "w_hykh_3.png", x, row)))
        << "the lips change colour there";
}

// A brush lifted before a colour is chosen paints nothing: it shows no sparkles, and when it is
// put down the hand points at the colours; a colour chosen takes the hand away, and a brush
// with a colour sparkles and leaves no hand.
TEST_F(Makeup, ABrushWithoutAColourSparklesNotAndPointsAtTheColoursWhenPutDown) {
    auto sparkles = [](const Node* copy) {
        int systems = 0;
        for (Node* child : copy->getChildren()) systems += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return systems;
    };
    auto hand = [] { return EffectLayer::getInstance()->getChildByName(HeadManager::CLICK_HEAD_NAME); };
    showPage(2);
    const Vec2 finger = lift("yanying");
    ASSERT_NE(tray->getDropingView(), nullptr);
    EXPECT_EQ(sparkles(tray->getDropingView()), 0);
    bed.touchUp(finger);
    bed.advance(0.5f);
    ASSERT_NE(hand(), nullptr);
    // The fingertip on the list's window, at its middle height.
    Node* window = find(list->getUINode(), AutoMoveListView::REGION_NAME);
    const engine::Size size = window->getContentSize();
    const Vec2 tip = window->convertToNodeSpace(hand()->getPosition());
    EXPECT_GT(tip.x, size.width * 0.2f);
    EXPECT_LT(tip.x, size.width * 0.8f);
    EXPECT_NEAR(tip.y, size.height / 2, 1);

    tapIcon(list, 3);
    EXPECT_EQ(hand(), nullptr);
    const Vec2 again = lift("yanying");
    EXPECT_EQ(sparkles(tray->getDropingView()), 1);
    bed.touchUp(again);
    bed.advance(0.5f);
    EXPECT_EQ(hand(), nullptr);
}

// A blink shows the closed lids over the whole eye: no part of any lens may peek out below or
// beside them.
TEST_F(Makeup, TheClosedLidsCoverEveryLens) {
    auto* lids = dynamic_cast<engine::Sprite*>(find(level, "biyan"));
    auto* lens = dynamic_cast<engine::Sprite*>(find(level, "tongkong"));
    ASSERT_NE(lids, nullptr);
    ASSERT_NE(lens, nullptr);
    const engine::Image* lid = lids->getTexture()->getImage();
    const int lidWidth = lid->getWidth(), lidHeight = lid->getHeight();
    for (int n = 1; n <= 16; ++n) {
        const engine::Image* eye =
            engine::Sprite::create(FOLDER + "w_hymt_" + std::to_string(n) + ".png")->getTexture()->getImage();
        int uncovered = 0;
        for (int row = 0; row < eye->getHeight(); ++row) {
            for (int x = 0; x < eye->getWidth(); ++x) {
                if (eye->getPixel(x, row).a < 40) continue;
                const Vec2 world = lens->convertToWorldSpace({x + 0.5f, eye->getHeight() - row - 0.5f});
                const Vec2 at = lids->convertToNodeSpace(world);
                const int lx = int(std::floor(at.x)), lrow = lidHeight - 1 - int(std::floor(at.y));
                const bool inside = lx >= 0 && lx < lidWidth && lrow >= 0 && lrow < lidHeight;
                uncovered += !inside || lid->getPixel(lx, lrow).a < 200;
            }
        }
        EXPECT_EQ(uncovered, 0) << "lens " << n;
    }
}

struct LensPick {
    int pick;
    int stars;
};

void PrintTo(const LensPick& c, std::ostream* out) { *out << "pick " << c.pick; }

class MakeupLensPick : public Makeup, public ::testing::WithParamInterface<LensPick> {};

// The lenses 1, 3, 5 ... are neither sold nor behind a video; each is chosen twice.
TEST_P(MakeupLensPick, OnlyARealLensPaysAndOnlyOnce) {
    list->setBonusPick(5, GetParam().pick);
    openList(1, "tongkong");
    const int before = stars();
    for (int lens = 1; lens <= 15; lens += 2) {
        tapIcon(list, lens);
        tapIcon(list, lens);
    }
    EXPECT_EQ(stars() - before, GetParam().stars);
    EXPECT_TRUE(tray->getStepFlags()[5]);
    EXPECT_EQ(DataManager::getInstance()->getTongKongQIRAGAME(), 15);
}

INSTANTIATE_TEST_SUITE_P(Picks, MakeupLensPick, ::testing::Values(LensPick{0, 0}, LensPick{17, 0}, LensPick{3, 2}));

TEST_F(Makeup, AColourChoiceMakesItsBrushJumpAndTintsTheLipstick) {
    openList(6, "kouhong");
    tapIcon(list, 5);
    EXPECT_GT(tool("kouhong")->getNumberOfRunningActions(), 0u);
    auto* bullet = dynamic_cast<engine::Sprite*>(find(tool("kouhong"), "tou"));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->getTexture(), engine::Sprite::create(FOLDER + "w_sy/w_haikh_1.png")->getTexture());
}

TEST_F(Makeup, PraiseComesAtTheFirstThirdAndFifthChoice) {
    openList(2, "yanying");
    bed.audio().clear();
    for (int colour : {1, 3, 5, 7, 9, 11}) tapIcon(list, colour);
    EXPECT_EQ(bed.timesPlayed("kaixin_nv1.mp3"), 1u);
    EXPECT_EQ(bed.timesPlayed("kaixin_nv2.mp3"), 1u);
    EXPECT_EQ(bed.timesPlayed("good.mp3"), 1u);
    EXPECT_EQ(list->getVoiceCounter(), 6);
}

TEST_F(Makeup, TheSeventhStepRevealsTheConfirmButtonWhichSendsTheTrayAway) {
    Node* confirm = find(list->getUINode(), "btn_ok");
    ASSERT_NE(confirm, nullptr);
    openList(1, "tongkong");
    tapIcon(list, 1);
    brush(2, "yanying", LID_FROM, LID_TO);
    brush(3, "jiemao", LID_FROM, LID_TO);
    brush(4, "meibi", Vec2(30, 30), Vec2(120, 30));
    brush(5, "saihong", Vec2(50, 50), Vec2(110, 50));
    brush(6, "kouhong", LIPS_FROM, LIPS_TO);
    EXPECT_FALSE(confirm->isVisible()) << "six steps";
    openList(7, "toufa");
    tapIcon(list, 1);
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_TRUE(tray->getRevealShown());

    bed.advance(1.0f);
    tapNode(confirm);
    bed.advance(1.0f);
    EXPECT_FALSE(list->getListShown());
    EXPECT_FALSE(tray->isVisible()) << "slid out downward";
    EXPECT_TRUE(ButtonLayer::getInstance()->getNextButton()->isVisible());
}

TEST_F(Makeup, LeavingBehindTheCurtainKeepsTheFaceAsTheLook) {
    brush(6, "kouhong", LIPS_FROM, LIPS_TO);
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_ZHUANGBAN, true);
    bed.advance(0.45f);
    EXPECT_NE(DataManager::getInstance()->getSaveFaceQIRAGAME()[0].get(), nullptr) << "captured at 0.4 s";
    Node* curtain = EffectLayer::getInstance()->getChildByName("loading");
    ASSERT_NE(curtain, nullptr);
    EXPECT_TRUE(curtain->isVisible()) << "shown again after the capture";
    bed.advance(3.0f);
    EXPECT_NE(dynamic_cast<QIRAGAMEZhuangBanView*>(MainLayer::getInstance()->getUINode()), nullptr);
    EXPECT_TRUE(ButtonLayer::getInstance()->getNextButton()->isVisible());
}

class MakeupWithParty : public SalonTest {
protected:
    void SetUp() override {
        SalonTest::SetUp();
        DataManager::getInstance()->setlast_message(2);
        level = enter<QIRAGAMEHuaZhuangView>(CURRENTSCENE::SCENE_HUAZHUANG);
        ASSERT_NE(level, nullptr);
    }
    QIRAGAMEHuaZhuangView* level = nullptr;
};

TEST_F(MakeupWithParty, TheHintOpensTheDressCodeWhileATapElsewherePutsTheListAway) {
    Node* hint = find(level->getUINode(), "zhuti_tishi");
    ASSERT_TRUE(hint && hint->isVisible());
    EXPECT_TRUE(DataManager::getInstance()->getFirstTiShi());
    EXPECT_NE(EffectLayer::getInstance()->getChildByName(HeadManager::CLICK_HEAD_NAME), nullptr) << "the first time";

    Node* lens = find(find(level->getTray()->getUINode(), "tool"), "tongkong");
    tapNode(lens);
    bed.advance(0.6f);
    ASSERT_TRUE(level->getList()->getListShown());

    tapNode(hint);
    EXPECT_EQ(EffectLayer::getInstance()->getChildByName(HeadManager::CLICK_HEAD_NAME), nullptr);
    bool popup = false;
    for (Node* child : level->getChildren()) popup = popup || dynamic_cast<QIRAGAMEZhuangBanTiShiView*>(child);
    EXPECT_TRUE(popup);
    EXPECT_TRUE(level->getList()->getListShown());

    bed.advance(2.0f);
    bed.tap(Vec2(540, 1000));
    bed.advance(1.0f);
    bed.tap(Vec2(300, 900));
    bed.advance(0.6f);
    EXPECT_FALSE(level->getList()->getListShown());
}

// The dress-code popup lies on the screen, under the bar and the overlay: while it is open they
// are dimmed with the screen and leave every tap to it, and once it has gone they are bright
// and answer again.
TEST_F(MakeupWithParty, APopupDimsTheBarAndTheOverlayAndTakesTheirTaps) {
    ButtonLayer* bar = ButtonLayer::getInstance();
    Node* overlay = QIRAGAMEUIView::getUIView();
    ASSERT_NE(overlay, nullptr);
    Node* trophy = find(overlay, "jiangbei");
    auto* settings = dynamic_cast<engine::MenuItemImage*>(find(bar, "mainbtn_set_on"));
    ASSERT_TRUE(trophy && settings);
    auto popupOpen = [this] {
        for (Node* child : level->getChildren())
            if (dynamic_cast<QIRAGAMEZhuangBanTiShiView*>(child)) return true;
        return false;
    };
    auto brightness = [](const Node* node) { return int(node->getDisplayedColor().r); };

    tapNode(find(level->getUINode(), "zhuti_tishi"));
    bed.advance(0.6f);
    ASSERT_TRUE(popupOpen());
    EXPECT_LT(brightness(settings), 128);
    EXPECT_LT(brightness(trophy), 128);
    const int bright = bar->getNextButton()->getColor().r;
    EXPECT_EQ(bright, 255) << "the next button's own colour is kept";

    tapNode(trophy);
    EXPECT_EQ(overlay->getChildrenCount(), size_t(1)) << "no achievements screen over the popup";
    bed.advance(0.6f);
    EXPECT_FALSE(popupOpen()) << "the tap on the trophy went to the popup, which closes";
    EXPECT_EQ(brightness(settings), 255);
    EXPECT_EQ(brightness(trophy), 255);

    tapNode(find(level->getUINode(), "zhuti_tishi"));
    bed.advance(0.6f);
    tapNode(settings);
    EXPECT_FALSE(bar->isFanOpen());
    bed.advance(0.6f);
    EXPECT_FALSE(popupOpen());
    tapNode(settings);
    EXPECT_TRUE(bar->isFanOpen()) << "with the popup gone the bar answers again";
}

} // namespace

// The list stands on the right above the makeup tray, which spans the screen's width and so
// stands taller on a wide screen: the list's panel must leave the tray's arrows in sight and
// their taps to them, the banner showing or not.
class MakeupListBesideTheTray : public SalonTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    MakeupListBesideTheTray() : SalonTest(GetParam()) {}
    static engine::Rect worldBox(const Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size.width, box.size.height));
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
};

TEST_P(MakeupListBesideTheTray, LeavesTheTraysArrowsInSightAndTheirTapsToThem) {
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "with the banner" : "without the banner");
        if (banner) loadBanner();
        auto* level = enter<QIRAGAMEHuaZhuangView>(CURRENTSCENE::SCENE_HUAZHUANG);
        ASSERT_NE(level, nullptr);
        QIRAGAMEHuaZhuangToolView* tray = level->getTray();
        tapNode(find(find(tray->getUINode(), "tool"), "tongkong"));
        bed.advance(0.6f);
        ASSERT_TRUE(level->getList()->getListShown());
        const engine::Rect panel = worldBox(find(level->getList()->getUINode(), "bg"));
        for (int page = 2; page <= QIRAGAMEHuaZhuangToolView::PAGES; ++page) {
            Node* arrow = find(tray->getUINode(), "right");
            EXPECT_FALSE(panel.intersectsRect(worldBox(arrow))) << "the panel covers the arrow";
            tapNode(arrow);
            bed.advance(0.3f);
            EXPECT_EQ(tray->getCurrentPage(), page);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MakeupListBesideTheTray,
                         ::testing::Values(engine::Size{1080, 1920}, engine::Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<engine::Size>& screen) {
                             return std::to_string(int(screen.param.width)) + "x" +
                                 std::to_string(int(screen.param.height));
                         });

// Whether a drawn part of the sprite or of one of its pictures inside it covers the point.
bool showsPaintAt(engine::Sprite* sprite, const Vec2& world) {
    for (Node* child : sprite->getChildren())
        if (auto* inner = dynamic_cast<engine::Sprite*>(child); inner && showsPaintAt(inner, world)) return true;
    const engine::Image* picture = sprite->getTexture() ? sprite->getTexture()->getImage() : nullptr;
    if (!picture) return false;
    // A point on the picture's edge, give or take the rounding of the transforms, is on it.
    const Vec2 at = sprite->convertToNodeSpace(world);
    const int width = picture->getWidth(), height = picture->getHeight();
    constexpr float EDGE = 0.5f;
    if (at.x < -EDGE || at.y < -EDGE || at.x > float(width) + EDGE || at.y > float(height) + EDGE) return false;
    const int x = std::clamp(int(at.x), 0, width - 1);
    const int row = std::clamp(height - 1 - int(at.y), 0, height - 1);
    return picture->getPixel(x, row).a > 0;
}

struct BrushTip {
    int page;
    std::string tool;
    void (DataManager::*choose)(int);
};

void PrintTo(const BrushTip& c, std::ostream* out) { *out << c.tool; }

class MakeupBrushTip : public Makeup, public ::testing::WithParamInterface<BrushTip> {};

// The child aims the brush she sees: the point that paints must lie on the lifted picture, for
// the colours of every group, whose pictures differ.
TEST_P(MakeupBrushTip, PaintsUnderTheLiftedBrush) {
    const HuaZhuangBrush* entry = QIRAGAMEHuaZhuangToolView::brush(GetParam().tool);
    ASSERT_NE(entry, nullptr);
    showPage(GetParam().page);
    for (int colour : {1, 5, 9, 13}) {
        (DataManager::getInstance()->*GetParam().choose)(colour);
        const Vec2 finger = lift(GetParam().tool);
        engine::Sprite* copy = tray->getDropingView();
        ASSERT_NE(copy, nullptr);
        const engine::Size size = copy->getContentSize();
        const Vec2 tip =
            finger + Vec2(entry->tipX * size.width * copy->getScaleX(), entry->tipY * size.height * copy->getScaleY());
        // The lipstick paints with its coloured bullet, a picture of its own inside the case.
        engine::Sprite* drawn = copy;
        if (GetParam().tool == "kouhong" && !copy->getChildren().empty())
            drawn = dynamic_cast<engine::Sprite*>(copy->getChildren().front());
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(showsPaintAt(drawn, tip)) << "colour " << colour;
        bed.touchUp(finger);
        bed.advance(0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Brushes, MakeupBrushTip,
                         ::testing::Values(BrushTip{2, "yanying", &DataManager::setYanYingQIRAGAME},
                                           BrushTip{3, "jiemao", &DataManager::setJieMaoQIRAGAME},
                                           BrushTip{4, "meibi", &DataManager::setMeiBiQIRAGAME},
                                           BrushTip{5, "saihong", &DataManager::setSaiHongQIRAGAME},
                                           BrushTip{6, "kouhong", &DataManager::setKouHongQIRAGAME}));
