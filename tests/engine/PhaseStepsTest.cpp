// The steps of a country's phase, each run on its own against the two-country
// battle: reinforcements, new and retired unit types, the country start
// (income, side change, surrender), the end of a phase (fuel losses, capital
// relocation, records), history and the multi-play hand-over.

#include <gtest/gtest.h>

#include <vector>

#include "battle/engine/GameStart.h"
#include "battle/engine/HexGeometry.h"
#include "engine/BattleFixture.h"
#include "engine/RecordFiles.h"
#include "support/Sjis.h"

namespace zrv {
namespace {

using PhaseStepsTest = BattleFixture;

// Returns the position of the first entry equal to call, or -1 when there is none, so callers can
// compare the order in which the view received its calls.
int Find(const std::vector<std::string>& calls, const std::string& call)
{
    for (size_t i = 0; i < calls.size(); ++i) {
        // The first match wins, so a call made twice is reported at its earliest position.
        if (calls[i] == call) return static_cast<int>(i);
    }
    // A missing call gives -1, which fails any check that needs the position to be at least 0.
    return -1;
}

// --- reinforcements ------------------------------------------------------------------

class ReinforcementTest : public BattleFixture {
protected:
    // Points scenario 0's reinforcement schedule at the schedule member and installs the edited
    // library. The order matters: the scenarios are copied out of lib first, edited, and written
    // back before SetLib makes the library current. A campaign game with country 0 current is the
    // one case that delivers reinforcements.
    void SetUp() override
    {
        BattleFixture::SetUp();
        lib = zrvtest::FixtureLibrary();
        scenarios.assign(lib.ScenarioData.begin(), lib.ScenarioData.end());
        // pReinforce keeps a raw pointer into the schedule vector, so the schedule must stay alive
        // and unresized for as long as the library is in use.
        scenarios[0].pReinforce = schedule.data();
        // The edit was made on the copy, so it only takes effect once the copy is written back.
        lib.ScenarioData = scenarios;
        SetLib(&lib);
        // Without the campaign bit no entry is ever delivered, as the non-campaign case further
        // down expects.
        doc->m_dwGameOption |= kOptionCampaign;
        doc->SetCurrentCountry(0);
    }

    DataLibrary lib;
    // The schedule holds pairs of due turn and packed word: type in bits 16 and up, strength in
    // bits 8 to 15, experience in the low byte. A due turn of -1 ends it. For example,
    // kFixtureTank << 16 | 0 << 8 | 7 gives strength 0 and experience 7. Each delivered or skipped
    // entry moves nReinforceIndex on by 2.
    std::vector<SCNRBASESTRUCT> scenarios;
    // Turn 3: a tank at full strength, experience 7; turn 3: an unknown type;
    // turn 5: an infantry of strength 4.
    std::vector<int32_t> schedule = {3, zrvtest::kFixtureTank << 16 | 0 << 8 | 7,     3,  99 << 16,
                                     5, zrvtest::kFixtureInfantry << 16 | 4 << 8 | 1, -1, 0};
};

TEST_F(ReinforcementTest, AnEntryArrivesInTheTurnAfterItsTurn)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    g.nTurn = 3;
    // In turn 3 the entry due in turn 3 is not delivered yet, and the index stays at 0.
    EXPECT_EQ(doc->StepReinforcements(), PHASE_MARCH);
    EXPECT_EQ(g.nReinforceIndex, 0);

    g.nTurn = 4;
    // In turn 4 one entry is delivered per call. PHASE_REINFORCE tells the caller to call again.
    EXPECT_EQ(doc->StepReinforcements(), PHASE_REINFORCE);
    EXPECT_EQ(g.nReinforceIndex, 2);
    // The new unit goes into the first slot of the shared carry pool, off the map.
    const UNITSTRUCT& tank = g.CarryUnit[0];
    EXPECT_EQ(tank.dwFlag, 0x80400000u);
    EXPECT_EQ(tank.nArms, zrvtest::kFixtureTank);
    EXPECT_EQ(tank.nHex, kNoHex);
    EXPECT_EQ(tank.dwBirthDate, g.dwDateTime);
    EXPECT_EQ(tank.nStrength, 10);  // strength byte 0: the type's full strength
    EXPECT_EQ(tank.nExp, 7);
    // Receiving a type marks it as available to the country.
    EXPECT_NE(Country(0).dwArmsAvail[zrvtest::kFixtureTank], 0u);  // seen
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1u);
    EXPECT_EQ(dialogs.AskedDialogs()[0].kind, ScriptedDialogService::DialogKind::NewDeployment);
    EXPECT_EQ(dialogs.AskedDialogs()[0].armsType, zrvtest::kFixtureTank);

    // The unknown type is passed over; the turn-5 entry is not due yet.
    EXPECT_EQ(doc->StepReinforcements(), PHASE_REINFORCE);
    // The unknown type 99 is consumed (index 2 to 4) without filling a slot, yet the call still
    // reports PHASE_REINFORCE.
    EXPECT_EQ(g.nReinforceIndex, 4);
    EXPECT_EQ(g.CarryUnit[1].dwFlag, 0u);
    // The entry due in turn 5 is not delivered in turn 4, so the index stays at 4 and the step
    // moves on to the march.
    EXPECT_EQ(doc->StepReinforcements(), PHASE_MARCH);

    g.nTurn = 6;
    // By turn 6 the turn-5 entry is due. It takes the next free slot, CarryUnit[1], and uses the
    // strength 4 written in the entry.
    EXPECT_EQ(doc->StepReinforcements(), PHASE_REINFORCE);
    EXPECT_EQ(g.CarryUnit[1].nStrength, 4);
    EXPECT_EQ(g.CarryUnit[1].nExp, 1);
    // The terminator ends the schedule for good.
    EXPECT_EQ(doc->StepReinforcements(), PHASE_MARCH);
    // The index stops at the terminator pair (6) rather than passing it.
    EXPECT_EQ(g.nReinforceIndex, 6);
}

// The pool limit counts occupied carry slots plus the country's own units against 250. For
// example, 240 + 10 = 250 is full and delivers nothing, while 240 + 9 = 249 still leaves a place.
// A blocked entry keeps the index at 0, so it stays due for a later call.
TEST_F(ReinforcementTest, AFullPoolKeepsTheEntryDue)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    g.nTurn = 4;
    struct Case {
        const char* name;
        int pool, units;
        int expected;
    } cases[] = {
        {"pool of 250", 250, 0, PHASE_MARCH},
        {"pool and units make 250", 240, 10, PHASE_MARCH},
        {"one place left", 240, 9, PHASE_REINFORCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the pool: the first c.pool slots are in use and all the others are
        // cleared, so no earlier case leaks into it.
        for (int i = 0; i < kCarryUnitCount; ++i) g.CarryUnit[i].dwFlag = i < c.pool ? kUnitInUse : 0;
        Country(0).nUnit = c.units;
        // The index is reset because a delivered entry in the previous case moved it to 2.
        g.nReinforceIndex = 0;
        EXPECT_EQ(doc->StepReinforcements(), c.expected);
        EXPECT_EQ(g.nReinforceIndex, c.expected == PHASE_MARCH ? 0 : 2);
    }
}

// Each case breaks exactly one condition: the campaign option, a valid scenario number, a
// human-run country, or an index that sits on an entry pair within the schedule. The step must
// return PHASE_MARCH and leave the index untouched.
TEST_F(ReinforcementTest, OnlyAHumanCountryOfACampaignScenarioGetsThem)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    g.nTurn = 4;
    struct Case {
        const char* name;
        uint32_t option;
        int scenario, country, index;
    } cases[] = {
        {"not a campaign", 0, 0, 0, 0},
        {"no scenario", kOptionCampaign, -1, 0, 0},
        {"computer-run", kOptionCampaign, 0, 1, 0},
        {"unknown scenario", kOptionCampaign, 5, 0, 0},
        {"odd index", kOptionCampaign, 0, 0, 1},
        {"index past the end", kOptionCampaign, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the option outright also clears the campaign bit that SetUp set.
        doc->m_dwGameOption = c.option;
        g.nScenario = c.scenario;
        g.nReinforceIndex = c.index;
        doc->SetCurrentCountry(c.country);
        EXPECT_EQ(doc->StepReinforcements(), PHASE_MARCH);
        EXPECT_EQ(g.nReinforceIndex, c.index);
    }
    // No case may have delivered a unit into the first pool slot.
    EXPECT_EQ(g.CarryUnit[0].dwFlag, 0u);
}

// --- new and retired unit types ------------------------------------------------------------

class NewWeaponTest : public BattleFixture {
protected:
    // Copies the fixture's type table into a member vector and installs the library, so that each
    // case can change a type's nEntryMode.
    void SetUp() override
    {
        BattleFixture::SetUp();
        lib = zrvtest::FixtureLibrary();
        arms.assign(lib.ArmsData.begin(), lib.ArmsData.end());
        lib.ArmsData = arms;
        SetLib(&lib);
    }
    DataLibrary lib;
    std::vector<ARMSSTRUCT> arms;
};

// Expected outcomes for the tank's entry mode. In mode 0 a human is offered a choice: adopt is
// paid, deliberate does nothing, reject counts as a rejection. A computer on side 0 or 1 adopts
// and pays without a dialog, but on side 2 it does nothing. In mode 1 the human only gets an
// announcement, and the adoption is paid whatever the answer. In mode 2 the adoption is free and
// no dialog is shown.
TEST_F(NewWeaponTest, ModesByControllerSideAndAnswer)
{
    // Tank: class 4. Expected: dialog mode (-1 none), paid and free adoptions, rejections.
    struct Case {
        int mode;
        bool human;
        int side;
        int answer;
        int dialog, paid, free, rejected;
    } cases[] = {
        {0, true, 0, kNewWeaponAdopt, kNewWeaponChoice, 1, 0, 0},
        {0, true, 0, kNewWeaponDeliberate, kNewWeaponChoice, 0, 0, 0},
        {0, true, 0, kNewWeaponReject, kNewWeaponChoice, 0, 0, 1},
        {0, false, 0, kNewWeaponReject, -1, 1, 0, 0},
        {0, false, 1, kNewWeaponReject, -1, 1, 0, 0},
        {0, false, 2, kNewWeaponAdopt, -1, 0, 0, 0},
        {1, true, 0, kNewWeaponReject, kNewWeaponAnnounce, 1, 0, 0},
        {1, true, 2, kNewWeaponDeliberate, kNewWeaponAnnounce, 1, 0, 0},
        {1, false, 2, kNewWeaponReject, -1, 1, 0, 0},
        {2, true, 0, kNewWeaponReject, -1, 0, 1, 0},
        {2, false, 2, kNewWeaponReject, -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.human ? " human" : " computer") << " side "
                                        << c.side << " answer " << c.answer);
        // The seam's counters add up across cases, so each case records them first and then
        // compares differences.
        dialogs.Clear();
        const int paid = seam.Calls(DocSeam::AdoptWeaponPaid),
                  free = seam.Calls(DocSeam::AdoptWeaponFree),
                  rejected = seam.Calls(DocSeam::RejectWeapon);
        arms[zrvtest::kFixtureTank].nEntryMode = c.mode;
        COUNTRYSTRUCT& country = Country(0);
        // The flag is rebuilt whole, so the computer bit from a previous case cannot linger.
        country.dwFlag = kCountryPresent | (c.human ? 0 : kCountryCpu);
        country.nSide = c.side;
        doc->SetCurrentCountry(0);
        seam.Script(DocSeam::NextNewWeapon, zrvtest::kFixtureTank);
        dialogs.QueueNewWeaponAnswer(c.answer);
        EXPECT_EQ(doc->StepNewWeapons(), PHASE_NEWWEAPON);
        if (c.dialog < 0) {
            EXPECT_TRUE(dialogs.AskedDialogs().empty());
        } else {
            ASSERT_EQ(dialogs.AskedDialogs().size(), 1u);
            EXPECT_EQ(dialogs.AskedDialogs()[0].mode, c.dialog);
            EXPECT_EQ(dialogs.AskedDialogs()[0].armsType, zrvtest::kFixtureTank);
        }
        EXPECT_EQ(seam.Calls(DocSeam::AdoptWeaponPaid) - paid, c.paid);
        EXPECT_EQ(seam.Calls(DocSeam::AdoptWeaponFree) - free, c.free);
        EXPECT_EQ(seam.Calls(DocSeam::RejectWeapon) - rejected, c.rejected);
        // Modes 0 and 1 set the class-4 bit of the country's first new-weapon word. The free
        // adoption of mode 2 leaves it clear.
        EXPECT_EQ(country.dwNewWeaponSet[0], c.mode == 2 ? 0u : 1u << 4);
        // None left: on to the development lists.
        seam.Script(DocSeam::NextNewWeapon, 0);
        EXPECT_EQ(doc->StepNewWeapons(), PHASE_RETIREWEAPON);
        // The word is cleared so the next case's expectation starts from zero.
        country.dwNewWeaponSet[0] = 0;
    }
}

// A retired type is always passed to RetireWeapon. The human only sees the retirement dialog when
// that type appears in one of his class lists.
TEST_F(NewWeaponTest, ARetiredTypeIsAnnouncedOnlyWhenListedForAHuman)
{
    COUNTRYSTRUCT& country = Country(0);
    doc->SetCurrentCountry(0);
    seam.Script(DocSeam::NextRetiredWeapon, zrvtest::kFixtureTank);
    EXPECT_EQ(doc->StepWeaponListUpdate(), PHASE_RETIREWEAPON);
    EXPECT_TRUE(dialogs.AskedDialogs().empty());
    // Puts the tank into class 4's last list entry, which is what makes the second call announce
    // the retirement.
    country.dwClassList[4][9] = zrvtest::kFixtureTank;
    EXPECT_EQ(doc->StepWeaponListUpdate(), PHASE_RETIREWEAPON);
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1u);
    EXPECT_EQ(dialogs.AskedDialogs()[0].mode, kNewWeaponRetire);
    // Both calls retire the type, the silent one and the announced one.
    EXPECT_EQ(seam.Calls(DocSeam::RetireWeapon), 2);
    seam.Script(DocSeam::NextRetiredWeapon, 0);
    EXPECT_EQ(doc->StepWeaponListUpdate(), PHASE_REINFORCE);
}

// For a computer country, FindAvailableListEntry names the entry the date allows. The case table
// expects that entry to be replaced by 0xFFFFFFFF only in developed classes other than 3, and only
// when the following entry still holds a type. Entries 0 and 9 and a result of -1 are never
// trimmed.
TEST_F(NewWeaponTest, TheComputerDropsListEntriesThatANewerTypeFollows)
{
    COUNTRYSTRUCT& country = Country(1);
    doc->SetCurrentCountry(1);
    // Classes 3 (never trimmed), 4, 5 and 6 developed; 7 not. Every list holds
    // a type in every entry, except that class 5 has none after the entry
    // the date makes available.
    country.dwClassMask[0] = 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6;
    struct Case {
        int entry;
        bool trimmed;
    } cases[] = {{2, true}, {8, true}, {0, false}, {9, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Every list is refilled with a valid type before each case, because a trim from the
        // previous case would otherwise remain.
        for (int cls = 2; cls <= 7; ++cls) {
            for (int e = 0; e < kClassListWords; ++e) country.dwClassList[cls][e] = zrvtest::kFixtureInfantry;
        }
        // For entries 0 to 8, the slot after the chosen entry in class 5 is emptied. This gives
        // class 5 no newer type, so it is kept.
        if (c.entry >= 0 && c.entry < 9) country.dwClassList[5][c.entry + 1] = 0xFFFFFFFFu;
        seam.Script(DocSeam::FindAvailableListEntry, c.entry);
        EXPECT_EQ(doc->StepWeaponListUpdate(), PHASE_REINFORCE);
        for (int cls = 2; cls <= 7; ++cls) {
            SCOPED_TRACE(cls);
            const bool expected = c.trimmed && (cls == 4 || cls == 6);
            // The clamp keeps the checked slot inside the list when the entry is -1 or 9. For
            // example, -1 checks slot 0 and 9 checks slot 9.
            EXPECT_EQ(country.dwClassList[cls][std::clamp(c.entry, 0, 9)] == 0xFFFFFFFFu, expected);
        }
    }
    // A human keeps his lists.
    doc->SetCurrentCountry(0);
    // The human gets the same developed classes, so only the controller differs from the computer
    // cases.
    Country(0).dwClassMask[0] = country.dwClassMask[0];
    seam.Script(DocSeam::FindAvailableListEntry, 2);
    int before = seam.Calls(DocSeam::FindAvailableListEntry);
    EXPECT_EQ(doc->StepWeaponListUpdate(), PHASE_REINFORCE);
    // For a human the available entry is not even looked up.
    EXPECT_EQ(seam.Calls(DocSeam::FindAvailableListEntry), before);
}

// --- country start ---------------------------------------------------------------------

TEST_F(PhaseStepsTest, IncomeIsCappedAndLowFundsSurrender)
{
    // Income is added first and the total is capped at 9999999; for example, 9999990 + 100 becomes
    // 9999999. A non-zero threshold makes the country surrender when the new funds are at or below
    // it: 400 + 100 = 500 surrenders, 401 + 100 = 501 does not. A threshold of 0 never triggers,
    // even with negative funds. SurrenderCountry's result then picks PHASE_JUDGE (1) or
    // PHASE_ENDPHASE (0).
    struct Case {
        const char* name;
        int fund, income, threshold, surrenderEnds;
        int result, fundAfter;
    } cases[] = {
        {"capped", 9999990, 100, 0, 0, PHASE_NEWWEAPON, 9999999},
        {"threshold 0 never surrenders", -500, 0, 0, 0, PHASE_NEWWEAPON, -500},
        {"funds equal to the threshold", 400, 100, 500, 0, PHASE_ENDPHASE, 500},
        {"a surrender that ends the game", 400, 100, 500, 1, PHASE_JUDGE, 500},
        {"one above the threshold", 401, 100, 500, 0, PHASE_NEWWEAPON, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        Country(0).nFund = c.fund;
        Country(0).nSurrenderFund = c.threshold;
        seam.Script(DocSeam::GetCountryIncome, c.income);
        seam.Script(DocSeam::SurrenderCountry, c.surrenderEnds);
        doc->SetCurrentCountry(0);
        EXPECT_EQ(doc->StepCountryStart(), c.result);
        EXPECT_EQ(Country(0).nFund, c.fundAfter);
        // A surrender shows exactly one message box. A country that plays on shows none.
        ASSERT_EQ(dialogs.Boxes().size(), c.result == PHASE_NEWWEAPON ? 0u : 1u);
        if (c.result != PHASE_NEWWEAPON) {
            EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "ノルデンは軍事費不足により降伏します");
        }
    }
}

// With nSideChange set to 5, the change happens in turn 5 of a single game but only in turn 6 of a
// campaign. After a change, JudgeGame's code chooses the next step. The table expects codes 1, 2,
// 4 and 5 to lead to PHASE_JUDGE, and 0, 3 and 6 to let the phase go on.
TEST_F(PhaseStepsTest, ASideChangeComesOneTurnLaterInACampaign)
{
    struct Case {
        bool campaign;
        int turn, judgement;
        int changes, result;
    } cases[] = {
        {false, 4, 0, 0, PHASE_NEWWEAPON}, {false, 5, 0, 1, PHASE_NEWWEAPON},
        {true, 5, 0, 0, PHASE_NEWWEAPON},  {true, 6, 0, 1, PHASE_NEWWEAPON},
        {false, 5, 1, 1, PHASE_JUDGE},     {false, 5, 2, 1, PHASE_JUDGE},
        {false, 5, 3, 1, PHASE_NEWWEAPON}, {false, 5, 4, 1, PHASE_JUDGE},
        {false, 5, 5, 1, PHASE_JUDGE},     {false, 5, 6, 1, PHASE_NEWWEAPON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.campaign ? "campaign" : "single") << " turn " << c.turn
                                        << " code " << c.judgement);
        doc->m_dwGameOption = c.campaign ? kOptionCampaign : 0;
        doc->m_GameData.nTurn = c.turn;
        Country(1).nSideChange = 5;
        seam.Script(DocSeam::JudgeGame, c.judgement);
        doc->SetCurrentCountry(1);
        // The counter is read before the call because it accumulates across cases.
        int before = seam.Calls(DocSeam::ChangeCountrySide);
        EXPECT_EQ(doc->StepCountryStart(), c.result);
        EXPECT_EQ(seam.Calls(DocSeam::ChangeCountrySide) - before, c.changes);
    }
}

// Starting a campaign country's phase clears each unit's moves and its pending jettison, keeping
// the march order. It also clears the off-map bit of pool units, empties the second new-weapon
// word, and stores the current clock as the phase start.
TEST_F(PhaseStepsTest, CountryStartReadiesUnitsAndTheCampaignPool)
{
    doc->m_dwGameOption |= kOptionCampaign;
    UNITSTRUCT& u = Country(0).Unit[0];
    u.nMoved = 3;
    u.dwOrder = kOrderJettisonPending | kOrderMarch;
    doc->m_GameData.CarryUnit[7].dwFlag = kUnitInUse | kUnitOffMap;
    Country(0).dwNewWeaponSet[1] = 5;
    // A fixed clock lets the stored start time be compared exactly.
    clock.Set(1700001234);
    doc->SetCurrentCountry(0);
    EXPECT_EQ(doc->StepCountryStart(), PHASE_NEWWEAPON);
    EXPECT_EQ(u.nMoved, 0);
    EXPECT_EQ(u.dwOrder, kOrderMarch);
    EXPECT_EQ(doc->m_GameData.CarryUnit[7].dwFlag, kUnitInUse);
    EXPECT_EQ(Country(0).dwNewWeaponSet[1], 0u);
    EXPECT_EQ(doc->m_timePhaseStart, 1700001234);
    EXPECT_EQ(view.curIndex, 0);
    EXPECT_FALSE(view.state.phaseCommands);
}

// --- end of a phase ------------------------------------------------------------------------

TEST_F(PhaseStepsTest, EndOfPhaseUseUpFuelAndDiving)
{
    // Six units, each meant to reach one rule of the end-of-phase pass, or none. The two
    // submarines differ only in battery, and only one of them is expected to be passed to
    // SurfaceOrSink.
    COUNTRYSTRUCT& c = Country(0);
    struct UnitSetup {
        uint32_t flag;
        int arms, fuel, battery;
    } units[] = {
        {kUnitInUse, zrvtest::kFixtureInfantry, 0, 0},              // not acted: ends its action
        {kUnitInUse | kUnitActed, zrvtest::kFixtureFighter, 0, 0},  // out of fuel: lost
        {kUnitInUse | kUnitActed, zrvtest::kFixtureFighter, 3, 0},  // fuelled
        {kUnitInUse | kUnitActed | kUnitInWater, zrvtest::kFixtureSubmarine, 5, 0},  // surfaces or sinks
        {kUnitInUse | kUnitActed | kUnitInWater, zrvtest::kFixtureSubmarine, 5, 2},
        {kUnitInUse | kUnitActed | kUnitCarried, zrvtest::kFixtureFighter, 0, 0},  // aboard: left alone
    };
    for (int i = 0; i < 6; ++i) {
        UNITSTRUCT& u = c.Unit[i];
        u = {};
        // The extra low flag bits are set so that every unit starts with phase bits to clear.
        u.dwFlag = units[i].flag | 0x1FFFu;
        u.nArms = units[i].arms;
        u.nFuel = units[i].fuel;
        u.nBattery = units[i].battery;
        u.nHex = MakeHex(50, 40 + i);
        // Afterwards each unit's supply flag must keep only its low four bits, 0xFF becoming 0xF.
        u.dwSupplyFlag = 0xFFu;
    }
    // Without a capital the relocation roll is skipped, so the random draws play no part here.
    c.nCapital = kNoHex;
    // Which units the step hands to which rule; the rules themselves are
    // tested with the back-ends.
    seam.Script(DocSeam::EndUnitAction, 0);
    seam.Script(DocSeam::LoseUnitForFuel, 0);
    seam.Script(DocSeam::SurfaceOrSink, 0);
    doc->SetCurrentCountry(0);
    doc->StepEndPhase();
    // One call each: the unit that has not acted, the fighter without fuel, and one submarine. The
    // carried fighter reaches no rule.
    EXPECT_EQ(seam.Calls(DocSeam::EndUnitAction), 1);
    EXPECT_EQ(seam.Calls(DocSeam::LoseUnitForFuel), 1);
    EXPECT_EQ(seam.Calls(DocSeam::SurfaceOrSink), 1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.Unit[i].dwFlag & kUnitPhaseBits, 0u);
        EXPECT_EQ(c.Unit[i].dwSupplyFlag, 0xFu);
    }
    // An airfield of its own country under it saves the aircraft: the hex's
    // resupply test passes there.
    c.Unit[1].dwFlag |= kUnitActed;
    c.Unit[1].refSelf = MakeUnitRef(0, 1);
    c.Unit[1].dwHexCell = doc->m_dwHexCell[c.Unit[1].nHex] =
        WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 0);
    doc->StepEndPhase();
    EXPECT_EQ(seam.Calls(DocSeam::LoseUnitForFuel), 1);
}

// When a close request arrives during the first unit's end of action, the pass still clears the
// acted bit of every unit. It skips the fuel losses, the later view notifications and the records,
// even with text recording on.
TEST_F(PhaseStepsTest, AnEndOfPhaseCutShortStillReadiesEveryUnit)
{
    COUNTRYSTRUCT& c = Country(0);
    for (int i = 0; i < 3; ++i) {
        c.Unit[i].dwFlag = kUnitInUse | (i == 0 ? 0 : kUnitActed);
        c.Unit[i].nArms = zrvtest::kFixtureFighter;
        c.Unit[i].nFuel = 0;
        c.Unit[i].nHex = MakeHex(50, 40 + i);
    }
    const RecordFiles records(*doc);
    doc->m_dwGameOption |= kOptTextRecord;
    // A result of -1 from EndUnitAction together with the view's close flag stands for the close
    // request.
    seam.Script(DocSeam::EndUnitAction, -1);  // a close request during the first unit's order
    view.state.closeRequested = true;
    doc->SetCurrentCountry(0);
    view.calls.clear();
    doc->StepEndPhase();
    EXPECT_EQ(seam.Calls(DocSeam::LoseUnitForFuel), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Unit[i].dwFlag & kUnitActed, 0u) << i;
    EXPECT_EQ(view.Count("ResetChildWindows()"), 0);  // notification 4 and what follows were skipped
    EXPECT_TRUE(records.GameLines().empty());
    EXPECT_TRUE(records.WeatherLines().empty());
}

// The three view calls must come in this order: the unit display, the child-window reset, then
// closing the audio. One game record line holds the phase length in minutes and seconds: 3725 s is
// 62 min 5 s, written as "62:05".
TEST_F(PhaseStepsTest, EndOfPhaseNotifiesInOrderAndRecordsTheWholeTime)
{
    const RecordFiles records(*doc);
    doc->m_dwGameOption |= kOptTextRecord;
    doc->m_timePhaseStart = clock.Now();
    // The phase start was set to the clock's current time, so the phase lasts exactly 3725
    // seconds.
    clock.Advance(3725);  // an hour, two minutes and five seconds
    view.viewOption = 0xABCD0003u;
    doc->SetCurrentCountry(0);
    view.calls.clear();
    doc->StepEndPhase();
    int unit = Find(view.calls, "SetHexUnitDisplay(" + std::to_string(Country(0).Unit[0].nHex) + ")");
    int reset = Find(view.calls, "ResetChildWindows()");
    int music = Find(view.calls, "CloseCDAudio()");
    EXPECT_TRUE(unit >= 0 && reset > unit && music > reset) << testing::PrintToString(view.calls);
    // The view's option word is copied into the country.
    EXPECT_EQ(Country(0).dwViewOption, 0xABCD0003u);  // notification 19
    const std::vector<std::string> lines = records.GameLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_SJIS_EQ(lines[0], "    62:05 (ノルデン)\n");
    // After the pass the view's current index is -1.
    EXPECT_EQ(view.curIndex, -1);
}

TEST_F(PhaseStepsTest, EnemiesNearTheCapitalDecideTheRelocationChance)
{
    // The values asserted are 0 for five enemies, 10 for six, 30 for eight, and a negative chance
    // for none.
    EXPECT_EQ(CapitalRelocationChance(5), 0);
    EXPECT_EQ(CapitalRelocationChance(6), 10);
    EXPECT_EQ(CapitalRelocationChance(8), 30);
    EXPECT_LT(CapitalRelocationChance(0), 0);

    // Country 0's capital at (40,40); enemy units of country 1 at distances 0..7.
    COUNTRYSTRUCT& enemy = Country(1);
    const HEXINDEX capital = Country(0).nCapital;
    int placed = 0;
    // Places eight enemy units in a line starting on the capital hex. The bound of 8 stops the
    // loop before col reaches 12.
    for (int col = 0; col < 12 && placed < 8; ++col) {
        HEXINDEX hex = MakeHex(40, 40 + col);
        UNITSTRUCT& u = enemy.Unit[placed++];
        u.dwFlag = kUnitInUse;
        u.nHex = hex;
    }
    // A unit in use but without a hex must not be counted.
    enemy.Unit[10].dwFlag = kUnitInUse;  // in the pool, off the map
    enemy.Unit[10].nHex = kNoHex;
    int near = 0;
    // The expected count is computed independently with the hex distance: distances 0 to 5 are
    // below 6, which gives 6 units.
    for (int i = 0; i < 8; ++i) near += GetHexDistance(enemy.Unit[i].nHex, capital) < 6;
    EXPECT_EQ(doc->CountEnemyUnitsNearCapital(Country(0)), near);
    EXPECT_EQ(near, 6);
    // A country's own side never counts, nor does an absent country.
    EXPECT_EQ(doc->CountEnemyUnitsNearCapital(Country(1)), 0);
    // Once country 1 is no longer present, none of its units count.
    enemy.dwFlag &= ~kCountryPresent;
    EXPECT_EQ(doc->CountEnemyUnitsNearCapital(Country(0)), 0);
}

// The first seed whose first percent draw is the one wanted.
uint32_t SeedDrawing(int percent)
{
    // Searches upward from seed 1. The percent must lie between 0 and 99, or the loop never ends.
    for (uint32_t seed = 1;; ++seed) {
        GameRandom r(seed);
        // Only the first draw is checked, so the seed fixes the step's first roll and nothing
        // after it.
        if (r.Rand() % 100 == percent) return seed;
    }
}

// Six enemy units near the capital give a chance of 10. The capital moves to the hex CapitalSearch
// returns when the draw is below the chance: 9 moves it, 10 does not. A campaign's opening turn, a
// side-2 country and a missing capital all skip the roll, which the draw counter of 0 confirms.
TEST_F(PhaseStepsTest, SixEnemiesMoveTheCapitalOnADrawOfNineButNotTen)
{
    COUNTRYSTRUCT& enemy = Country(1);
    for (int i = 0; i < 6; ++i) {
        enemy.Unit[i].dwFlag = kUnitInUse;
        enemy.Unit[i].nHex = MakeHex(41, 38 + i);
    }
    seam.Script(DocSeam::CapitalSearch, MakeHex(50, 50));
    struct Case {
        int draw;
        uint32_t option;
        int history, side, turn;
        HEXINDEX capital;
        bool moves;
        uint64_t draws;
    } cases[] = {
        {9, 0, 0, 0, 1, MakeHex(40, 40), true, 1},
        {10, 0, 0, 0, 1, MakeHex(40, 40), false, 1},
        {9, kOptionCampaign, 1, 0, 1, MakeHex(40, 40), false, 0},  // a campaign's opening turn
        {9, kOptionCampaign, 1, 0, 2, MakeHex(40, 40), true, 1},
        {9, 0, 0, 2, 1, MakeHex(40, 40), false, 0},  // neutral
        {9, 0, 0, 0, 1, kNoHex, false, 0},           // no capital: nothing to measure from
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << " turn " << c.turn << " side " << c.side);
        dialogs.Clear();
        doc->m_dwGameOption = c.option;
        doc->m_GameData.nHistory = c.history;
        doc->m_GameData.nTurn = c.turn;
        Country(0).nSide = c.side;
        Country(0).nCapital = c.capital;
        // Seeding by wanted draw makes the step's only roll come out as c.draw.
        doc->Random().Seed(SeedDrawing(c.draw));
        doc->SetCurrentCountry(0);
        doc->StepEndPhase();
        EXPECT_EQ(Country(0).nCapital, c.moves ? MakeHex(50, 50) : c.capital);
        // Draws shows whether the roll happened at all, apart from its result.
        EXPECT_EQ(doc->Random().Draws(), c.draws);
        EXPECT_EQ(dialogs.Boxes().size(), c.moves ? 1u : 0u);
    }
}

// --- opening, history and hand-over -----------------------------------------------------------

TEST_F(PhaseStepsTest, HistoryIsPresentedToAHumanOfACampaignOnItsDate)
{
    // The fixture's event is dated 40/1/2 08:00.
    GAMEDATASTRUCT& g = doc->m_GameData;
    // Only a human country of a campaign with history events switched on, on the event's exact
    // date and hour, is shown the event. Moving the hour from 8 to 10 hides it.
    g.dwDateTime = PackDate(40, 1, 2, 8);
    g.nTurn = 3;
    struct Case {
        uint32_t option;
        int country;
        uint32_t date;
        int shown;
    } cases[] = {
        {kOptionCampaign | kOptHistoryEvents, 0, PackDate(40, 1, 2, 8), 1},
        {kOptionCampaign, 0, PackDate(40, 1, 2, 8), 0},
        {kOptHistoryEvents, 0, PackDate(40, 1, 2, 8), 0},
        {kOptionCampaign | kOptHistoryEvents, 1, PackDate(40, 1, 2, 8), 0},
        {kOptionCampaign | kOptHistoryEvents, 0, PackDate(40, 1, 2, 10), 0},
    };
    for (const Case& c : cases) {
        view.calls.clear();
        doc->m_dwGameOption = c.option;
        g.dwDateTime = c.date;
        doc->SetCurrentCountry(c.country);
        EXPECT_EQ(doc->StepHistory(), PHASE_HANDOVER);
        // The view must be asked once for event 0 in exactly those conditions.
        EXPECT_EQ(view.Count("PresentHistoryEvent(0,0)"), c.shown);
    }
    // In turn 1 country 0 closes the turn instead of handing over, while country 1 still hands
    // over.
    g.nTurn = 1;
    doc->SetCurrentCountry(0);
    EXPECT_EQ(doc->StepHistory(), PHASE_CLOSETURN);
    doc->SetCurrentCountry(1);
    EXPECT_EQ(doc->StepHistory(), PHASE_HANDOVER);
}

TEST_F(PhaseStepsTest, MultiPlayWithOneHumanAsksOnceAndPlaysOn)
{
    // In multi-play with a single human, the player is asked once whether to save. Cancel returns
    // 0 and sets kOptNoReturnToTitle, so play goes on.
    doc->m_dwGameOption |= kOptMultiPlay;
    doc->SetCurrentCountry(0);
    dialogs.QueueAnswer(kAnswerCancel);
    EXPECT_EQ(doc->StepHandOverSave(), 0);
    EXPECT_NE(doc->m_dwGameOption & kOptNoReturnToTitle, 0u);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "他にプレイヤーがいませんが、データを保存しますか？");
    // A computer-run country or a single game never hands over.
    doc->SetCurrentCountry(1);
    EXPECT_EQ(doc->StepHandOverSave(), 0);
    doc->m_dwGameOption &= ~kOptMultiPlay;
    doc->SetCurrentCountry(0);
    EXPECT_EQ(doc->StepHandOverSave(), 0);
    // The computer country and the single game added no box; only the first question remains.
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
}

TEST_F(PhaseStepsTest, AHandOverThatCannotSaveTellsTheNextPlayerToRestart)
{
    // Clearing the computer bit makes a second human, so the hand-over to save applies.
    Country(1).dwFlag &= ~kCountryCpu;
    doc->m_dwGameOption |= kOptMultiPlay;
    doc->SetCurrentCountry(1);
    // Cancelled choice, Retry, chosen; then the file is written.
    dialogs.QueueSaveFile(kAnswerCancel);
    // The cancelled file choice brings the Retry/Cancel question; Retry reopens the file choice,
    // which then succeeds.
    dialogs.QueueAnswer(kAnswerRetry);
    dialogs.QueueSaveFile(kAnswerOk, platform::DataPath("Next"));
    EXPECT_EQ(doc->StepHandOverSave(), 1);
    // The chosen name is written under the Data folder with the .DM2 extension, and the second box
    // names that file.
    EXPECT_TRUE(std::filesystem::exists(root / "Data" / "Next.DM2"));
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    EXPECT_NE(dialogs.Boxes()[1].text.find("Next.DM2"), std::string::npos);
    ASSERT_GE(dialogs.AskedDialogs().size(), 1u);
    // The proposed name carries the date without the hour.
    EXPECT_EQ(dialogs.AskedDialogs()[0].text, "Mp410110.DM2");

    // Cancel at the retry question: nothing is written.
    dialogs.Clear();
    // Cancelling both the file choice and the retry question writes nothing. The second box tells
    // the next player to restart.
    dialogs.QueueSaveFile(kAnswerCancel);
    dialogs.QueueAnswer(kAnswerCancel);
    EXPECT_EQ(doc->StepHandOverSave(), 1);
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[1].text, "このデータを最初からやり直してください");
}

TEST_F(PhaseStepsTest, AnUnattendedHandOverGivesUpOnAFileThatCannotBeWritten)
{
    // The chosen path lies in a folder that does not exist under Data, so the write is expected to
    // fail.
    Country(1).dwFlag &= ~kCountryCpu;
    doc->m_dwGameOption |= kOptMultiPlay;
    doc->SetCurrentCountry(1);
    // No answer queued for the Retry/Cancel question: it is not retried.
    dialogs.QueueSaveFile(kAnswerOk, platform::DataPath("Missing\\Next.DM2"));
    EXPECT_EQ(doc->StepHandOverSave(), 1);
    ASSERT_FALSE(dialogs.Boxes().empty());
    EXPECT_SJIS_EQ(dialogs.Boxes().back().text, "このデータを最初からやり直してください");
    // The question is not answered from the queue, so its default, Cancel, applies and nothing is
    // retried.
    EXPECT_EQ(DefaultAnswer(kBoxRetryCancel), kAnswerCancel);
}

TEST_F(PhaseStepsTest, AComputerPhaseOpensWithItsViewAndNoWait)
{
    // The opening step returns whatever next state was already set, here PHASE_COUNTRYSTART.
    doc->m_nNextFlowState = PHASE_COUNTRYSTART;
    Country(1).nSide = 2;
    Country(1).dwViewOption = 0x42000001u;
    doc->SetCurrentCountry(1);
    view.calls.clear();
    EXPECT_EQ(doc->StepPhaseOpening(), PHASE_COUNTRYSTART);
    // The computer country's view option word is rewritten in its high bits, while the low bits
    // stay.
    EXPECT_EQ(Country(1).dwViewOption, 0xA8000001u);
    EXPECT_EQ(view.Count("PlayCDTrack(4)"), 0);  // a neutral country plays no music
    // The viewing country is updated exactly once.
    EXPECT_EQ(seam.Calls(DocSeam::UpdateViewingCountry), 1);
}

TEST_F(PhaseStepsTest, AutomaticSavesByControllerAndOptions)
{
    // A human gets the Japanese-named save unless the saved game's own option word holds
    // multi-play. A computer saves only with kOptAutoSaveCpu, or with kOptAutoSaveEach. Every case
    // resets the country's save cost to 0, and every computer case also resets m_nCpuStep.
    struct Case {
        const char* name;
        int country;
        uint32_t option, savedOption;
        int result;
        std::vector<std::string> files;
    } cases[] = {
        {"human", 0, 0, 0, PHASE_HUMAN, {u8"自動セーブ.DG2"}},
        {"human in multi-play", 0, 0, kOptMultiPlay, PHASE_HUMAN, {}},
        {"computer", 1, 0, 0, PHASE_CPU, {}},
        {"computer with its saves", 1, kOptAutoSaveCpu, 0, PHASE_CPU, {"AutoSavC.DG2"}},
        {"every phase", 1, kOptAutoSaveEach, 0, PHASE_CPU, {"AutoX032.DG2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied and recreated, so the listing holds only the file this case wrote.
        std::filesystem::remove_all(root / "Data");
        std::filesystem::create_directories(root / "Data");
        doc->m_dwGameOption = c.option;
        // Multi-play is read here from the game data's option word, separate from the document's
        // m_dwGameOption.
        doc->m_GameData.dwGameOption = c.savedOption;
        doc->m_GameData.nTurn = 3;
        doc->m_nCpuStep = 4;
        Country(c.country).nSaveCost = 800;
        doc->SetCurrentCountry(c.country);
        EXPECT_EQ(doc->AutoSave(), c.result);
        EXPECT_EQ(Country(c.country).nSaveCost, 0);
        if (c.result == PHASE_CPU) {
            EXPECT_EQ(doc->m_nCpuStep, 0);
        }
        std::vector<std::string> files;
        // The listing order is unspecified, but each case expects at most one file, so the
        // comparison does not depend on it.
        for (const auto& e : std::filesystem::directory_iterator(root / "Data")) {
            files.push_back(e.path().filename().string());
        }
        EXPECT_EQ(files, c.files);
    }
}

}  // namespace
}  // namespace zrv
