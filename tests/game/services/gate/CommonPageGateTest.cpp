// The bar's common button behind the grown-ups' gate, in the launched game: the platform's
// common page opens only once the gate is passed, and a screen change takes the gate along.
#include "levels/party/PartyTestBed.h"

#include "game/app/ButtonLayer.h"
#include "game/services/ParentalGate.h"

#include <vector>

using namespace partysalon;

using engine::Node;

namespace {

// Fixture that starts each test on the map with the gate switched on, the state in which the
// common button has to ask first.
class CommonPageGate : public partytest::PartyTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the screen change below needs the launched game.
        PartyTest::SetUp();
        ParentalGate::setEnabled(true);
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, false);
        bed.advance(0.5f);
    }

    // The digit keys share one name and differ by tag, the digit itself; a negative tag accepts
    // any part with the name. A gate must be open, since current() is used unchecked.
    static Node* gatePart(const char* name, int tag = -1) {
        for (Node* child : ParentalGate::current()->getUINode()->getChildren())
            if (child->getName() == name && (tag < 0 || child->getTag() == tag)) return child;
        return nullptr;
    }
    size_t pagesShown() { return bed.platform().callsTo("showCommon").size(); }
};

TEST_F(CommonPageGate, TheCommonPageOpensOnlyOnceAGrownUpHasPassedTheGate) {
    ButtonLayer::getInstance()->onCommon(nullptr);
    ASSERT_NE(ParentalGate::current(), nullptr);
    // Waiting alone must not open the page, however long the gate stands there.
    bed.advance(2);
    EXPECT_EQ(pagesShown(), 0u);

    // Walks over a copy of the digits, so the loop does not depend on the gate while its keys are
    // being tapped.
    for (int digit : std::vector<int>(ParentalGate::current()->getAskedDigits()))
        tapOn(gatePart(ParentalGate::KEY, digit));
    const engine::Vec2 hold = centreOf(gatePart(ParentalGate::HOLD));
    bed.touchDown(hold);
    // Slightly longer than required, so that rounding in the frame times cannot leave the hold
    // just short.
    bed.advance(ParentalGate::HOLD_SECONDS + 0.05f);
    bed.touchUp(hold);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(pagesShown(), 1u);
}

TEST_F(CommonPageGate, AScreenChangeTakesTheGateAlongAndOpensNothing) {
    ButtonLayer::getInstance()->onCommon(nullptr);
    ASSERT_NE(ParentalGate::current(), nullptr);
    // The gate is left unanswered here. Going to another screen has to remove it without running
    // what it was guarding.
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_HUAZHUANG, false);
    bed.advance(1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(pagesShown(), 0u);
}

} // namespace
