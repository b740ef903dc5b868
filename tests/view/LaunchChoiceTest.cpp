// Selecting a ship that carries aircraft ready to fly: the launch choice
// decides which unit takes the order, and its sound says which.
#include <gtest/gtest.h>

#include "battle/engine/UnitRules.h"
#include "view/OrderFixture.h"

namespace viewtest {
namespace {

using LaunchChoiceTest = OrderTest;
using Kind = ScriptedDialogService::DialogKind;

// The ship sits on a hex and the fighter off the map (hex -1), linked to it as cargo; each case
// sets whether the fighter has acted, queues a reply to the launch dialog or none, clicks the
// ship, and checks which unit takes the order and which sound plays.
TEST_F(LaunchChoiceTest, TheChosenAircraftOrTheCarrierTakesTheOrder)
{
    UNITSTRUCT* ship = Place(0, 3, MakeHex(48, 48), zrvtest::kFixtureDestroyer);
    UNITSTRUCT* fighter = Place(0, 4, -1, zrvtest::kFixtureFighter);
    // The fighter's cargo word names the ship's slot, and the ship is flagged as carrying, so a
    // click on the ship can reach its aircraft.
    fighter->dwFlag |= kUnitCarried;
    fighter->dwCargo = MakeCargo(RefSlot(ship->refSelf), 0);
    ship->dwFlag |= kUnitCarries;
    ship->dwCargo = MakeCargo(kNoCarrier, 1);
    const struct {
        const char* name;
        bool fighterActed;
        bool queued;
        int answer;
        bool asked;
        UNITSTRUCT* chosen;
        std::vector<int> sounds;
    } cases[] = {
        {"the aircraft is chosen", false, true, 0, true, fighter, {36}},
        {"母艦: the carrier stays", false, true, kLaunchCarrier, true, ship, {42}},
        {"closed without an answer", false, false, 0, true, ship, {42}},
        {"an index past the list", false, true, 3, true, ship, {42}},
        {"no aircraft ready: nothing asked", true, true, 0, false, ship, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        sounds->effects.clear();
        // Selection, mode and state are reset in each case so that a unit chosen in an earlier
        // case cannot pass the checks of the next one.
        view->m_pSelUnit = view->m_pCmdUnit = nullptr;
        view->m_nCmdMode = kModeChooseUnit;
        view->m_dwState = 0;
        // Only the acted bit changes, so the carried flag set above stays on the fighter; an acted
        // fighter leaves no aircraft ready, and no dialog is asked.
        fighter->dwFlag = k.fighterActed ? fighter->dwFlag | kUnitActed : fighter->dwFlag & ~kUnitActed;
        if (k.queued) {
            ScriptedDialogService::Reply reply;
            reply.result = k.answer;
            dialogs.QueueReply(Kind::Launch, reply);
        }
        // The dialog lists exactly the one fighter; an answer of 3 lies past that one-entry list
        // and, like a dialog closed without a reply, leaves the ship with the order and sound 42.
        ASSERT_EQ(view->ClickHex(-1, ship), 1);
        const auto& asked = dialogs.AskedDialogs();
        ASSERT_EQ(asked.size(), k.asked ? 1u : 0u);
        if (k.asked) {
            EXPECT_EQ(asked[0].kind, Kind::Launch);
            EXPECT_EQ(asked[0].unit, ship);
            EXPECT_EQ(asked[0].cargo, (std::vector<UNITSTRUCT*>{fighter}));
        }
        EXPECT_EQ(sounds->effects, k.sounds);
        // The unit of the order enters its move or gets its command window.
        EXPECT_TRUE(view->m_pSelUnit == k.chosen || view->m_pCmdUnit == k.chosen);
        EXPECT_FALSE(view->m_pSelUnit == (k.chosen == ship ? fighter : ship));
        // Drops the queued reply that no dialog took.
        if (k.queued && !k.asked) dialogs.Clear();
    }
}

}  // namespace
}  // namespace viewtest
