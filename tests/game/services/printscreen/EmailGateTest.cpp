// The screenshot's e-mail share behind the grown-ups' gate, in the launched game: the picture
// goes out only once the gate is passed, a third of a second later as ever; the gallery, which
// keeps the picture on the device, needs no gate; the back key closes the gate and nothing
// else; a screen change takes the gate along; the child's progress is not touched.
#include "levels/party/PartyTestBed.h"

#include "support/StoreCommits.h"
#include "support/TempDir.h"

#include "game/app/ButtonLayer.h"
#include "game/services/ParentalGate.h"
#include "game/services/PrintScreenManager.h"
#include "game/services/PrintScreenView.h"
#include "game/stage/MainLayer.h"
#include "game/stage/UiLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

using engine::Node;

namespace {

// Follows a screenshot from the save button to the platform call and reads each step from the
// platform's record of calls. SetUp opens the preview; its e-mail button raises the gate, and
// passTheGate() answers it. The file is written when the gate is passed, and the send call follows
// after PrintScreenManager::CALL_AFTER. ParentalGate::current() is null while no gate is open, so
// gatePart() and passTheGate() may be used only after the e-mail button has raised one.
class EmailGate : public partytest::PartyTest {
protected:
    void SetUp() override {
        PartyTest::SetUp();
        ParentalGate::setEnabled(true);
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        bed.advance(0.5f);
        bed.platform().setResult("getSDPictures", {engine::CallStatus::Ok, file});
        // Called directly, so the bar need not be opened first; the preview appears within the 0.3
        // seconds that follow.
        ButtonLayer::getInstance()->onSave(nullptr);
        bed.advance(0.3f);
        for (Node* child : UiLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<PrintScreenView*>(child)) preview = view;
        ASSERT_NE(preview, nullptr);
    }

    void tapButton(const char* name) { tapOn(find(preview->getUINode(), name)); }
    // The digit keys share one name and differ by tag. A negative tag means that the name alone
    // decides, which leaves 0 free for the key of that digit.
    static Node* gatePart(const char* name, int tag = -1) {
        for (Node* child : ParentalGate::current()->getUINode()->getChildren())
            if (child->getName() == name && (tag < 0 || child->getTag() == tag)) return child;
        return nullptr;
    }
    // Two steps: the asked digits in their order, then a press held slightly longer than
    // HOLD_SECONDS. The digits and the hold point are fetched beforehand, so lifting the finger
    // does not depend on the gate, which may be gone by then.
    void passTheGate() {
        const std::vector<int> asked = ParentalGate::current()->getAskedDigits();
        for (int digit : asked) tapOn(gatePart(ParentalGate::KEY, digit));
        const engine::Vec2 hold = centreOf(gatePart(ParentalGate::HOLD));
        bed.touchDown(hold);
        bed.advance(ParentalGate::HOLD_SECONDS + 0.05f);
        bed.touchUp(hold);
    }
    size_t calls(const std::string& method) { return bed.platform().callsTo(method).size(); }
    static Node* exitPopup() {
        return engine::Director::getInstance()->getRunningScene()->getChildByName(MainLayer::EXIT_POPUP_NAME);
    }

    testsupport::TempDir pictures;
    const std::string file = pictures.path() + "picture-1.png";
    PrintScreenView* preview = nullptr;
};

TEST_F(EmailGate, TheShareGoesOutAThirdOfASecondAfterTheGateIsPassedAndTheGalleryNeedsNoGate) {
    tapButton(PrintScreenView::EMAIL);
    ASSERT_NE(ParentalGate::current(), nullptr);
    // Well beyond the share's own delay, so a share that did not wait for the gate would show up
    // here.
    bed.advance(1);
    EXPECT_EQ(calls("getSDPictures"), 0u) << "not even the file is written before";
    EXPECT_FALSE(std::filesystem::exists(file));
    passTheGate();
    EXPECT_EQ(ParentalGate::current(), nullptr);
    // The file is there at once, while the call to the platform still waits for its delay.
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(calls("sendEmailPrintScreen"), 0u);
    bed.advance(PrintScreenManager::CALL_AFTER + 0.05f);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 1u);
    EXPECT_EQ(preview->getParent(), UiLayer::getInstance()) << "the preview stays open";

    // The gallery has the same delay but raises no gate.
    tapButton(PrintScreenView::GALLERY);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    bed.advance(PrintScreenManager::CALL_AFTER + 0.05f);
    EXPECT_EQ(calls("savePrintScreen"), 1u);
}

TEST_F(EmailGate, TheBackKeyClosesTheGateAndOpensNoExitPopupUntilItIsPressedAgain) {
    tapButton(PrintScreenView::EMAIL);
    ASSERT_NE(ParentalGate::current(), nullptr);
    // The gate uses up this key press; a second one is needed to reach the exit popup.
    bed.pressBack();
    bed.advance(1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(exitPopup(), nullptr);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 0u);
    bed.pressBack();
    bed.advance(1);
    EXPECT_NE(exitPopup(), nullptr) << "without a gate the back key works as before";
}

TEST_F(EmailGate, AScreenChangeUnderTheGateTakesItAlongAndTheProgressIsLeftAlone) {
    const int stars = DataManager::getInstance()->getstar_count();
    // Watches the stored star count from before the gate opens, so a write made by opening, typing
    // or closing would be seen.
    testsupport::StoreCommits commits({"star_count"});
    tapButton(PrintScreenView::EMAIL);
    ASSERT_NE(ParentalGate::current(), nullptr);
    // Leaves after a single digit, an unfinished answer, and then opens the gate again for the
    // screen change.
    tapOn(gatePart(ParentalGate::KEY, ParentalGate::current()->getAskedDigits().front()));
    tapOn(gatePart(ParentalGate::CLOSE));
    tapButton(PrintScreenView::EMAIL);
    ASSERT_NE(ParentalGate::current(), nullptr);
    EXPECT_TRUE(commits.seen().empty()) << "the gate writes nothing";

    // Behind the curtain, as the bar's buttons change screens: the overlay layer is emptied too.
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HOME, true);
    bed.advance(ParentalGate::HOLD_SECONDS + 1);
    for (Node* child : UiLayer::getInstance()->getChildren()) EXPECT_FALSE(dynamic_cast<PrintScreenView*>(child));
    EXPECT_EQ(ParentalGate::current(), nullptr);
    // The gate must be gone from the scene as well as from current().
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByName(ParentalGate::NAME), nullptr);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 0u);
    EXPECT_EQ(DataManager::getInstance()->getstar_count(), stars);
}

} // namespace
