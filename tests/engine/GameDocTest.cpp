/*
 * Exercises the game document class through its fixture: construction defaults, map-cell storage,
 * view notifications, computer-turn hooks, unit movement and search, and a few free rule helpers.
 * Most tests drive a document owned by DocFixture. Its recording view lists each call it receives
 * as a string, its dialog stub records boxes and serves queued answers, and its seam scripts rule
 * results such as the capital search. Tests compare these recordings against expected call lists,
 * so the order of entries in each expected vector matters. The fixture's current country and
 * flow-state mirror are read directly after each document call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "engine/DocFixture.h"
#include "support/Sjis.h"

namespace zrv {
namespace {

// --- construction and small members -----------------------------------------

TEST(GameDocConstruction, StartsEmpty)
{
    // A fixed clock makes the generator seed predictable; every hex must start with no unit and a
    // zero cell.
    FixedClock clock(1000);
    auto doc = std::make_unique<CZRKGameDoc>(&clock);
    for (int h = 0; h < kHexCount; ++h) {
        ASSERT_EQ(doc->m_dwHexUnit[h], kNoUnit) << h;
        ASSERT_EQ(doc->m_dwHexCell[h], 0u) << h;
    }
    // The state word and the -1 markers for no current country and no pending flow state are the
    // defaults the constructor is expected to leave.
    EXPECT_EQ(doc->m_GameData.dwStateFlag, 0x50000000u);
    EXPECT_EQ(doc->m_nNextFlowState, -1);
    EXPECT_EQ(doc->m_GameData.nCurCountry, -1);
    EXPECT_EQ(doc->m_pCurCountry, nullptr);
    EXPECT_EQ(doc->m_pViewCountry, nullptr);
    // The map area defaults to the square 35..96 on both axes.
    EXPECT_EQ(doc->m_rcMapArea.left, 35);
    EXPECT_EQ(doc->m_rcMapArea.top, 35);
    EXPECT_EQ(doc->m_rcMapArea.right, 96);
    EXPECT_EQ(doc->m_rcMapArea.bottom, 96);
    EXPECT_EQ(doc->m_dwGameOption, 0u);
    EXPECT_EQ(doc->m_dwLaunchOption, 0u);
    EXPECT_EQ(doc->m_nCityName, 0);
    EXPECT_TRUE(doc->m_strGameFile.empty());
    EXPECT_EQ(doc->m_GameData.Country[3].dwFlag, 0u);
}

TEST(GameDocConstruction, GeneratorSeededFromTheClockAndByTheOwner)
{
    // Two documents built at the same clock reading must draw the same sequence, and one built a
    // tick later must draw a different one.
    FixedClock clock(123456);
    auto a = std::make_unique<CZRKGameDoc>(&clock);
    auto b = std::make_unique<CZRKGameDoc>(&clock);
    clock.Set(123457);
    auto c = std::make_unique<CZRKGameDoc>(&clock);
    std::vector<int> da, db, dc;
    for (int i = 0; i < 20; ++i) {
        da.push_back(a->Random().Rand());
        db.push_back(b->Random().Rand());
        dc.push_back(c->Random().Rand());
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    // Each draw is expected to fall in 0..32767.
    for (int v : da) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    // The owner's seed replays a game whatever the clock said.
    a->Random().Seed(7);
    // Reseeding both documents with 7 makes their next draws equal. Draws then counts the single
    // draw made since the seed.
    c->Random().Seed(7);
    EXPECT_EQ(a->Random().Rand(), c->Random().Rand());
    EXPECT_EQ(a->Random().Draws(), 1u);
}

TEST_F(DocFixture, StoreHexCellKeepsTheSavedTerrain)
{
    HEXINDEX hex = MakeHex(40, 40);
    doc->m_GameData.dwHexCell[hex] = 0xFFFFFF85u;  // terrain 5 plus junk above
    doc->m_dwHexCell[hex] = 0x1203467Fu;           // terrain 127 and the rest
    // Worked: the saved low seven bits are kept, 0x85 & 0x7F = 0x05, and the live word supplies
    // the rest, 0x1203467F & ~0x7F = 0x12034600, so the stored word is 0x12034605.
    doc->StoreHexCell(hex);
    EXPECT_EQ(doc->m_GameData.dwHexCell[hex], 0x12034605u);
    // Off the map: ignored, nothing written anywhere.
    GAMEDATASTRUCT before = doc->m_GameData;
    doc->StoreHexCell(-1);
    doc->StoreHexCell(kHexCount);
    EXPECT_EQ(std::memcmp(&before, &doc->m_GameData, sizeof before), 0);
}

TEST_F(DocFixture, RefreshUnitHexCell)
{
    UNITSTRUCT& u = doc->m_GameData.Country[0].Unit[0];
    u.nHex = MakeHex(41, 41);
    // RefreshUnitHexCell copies the live cell of the unit's hex into the unit and returns it.
    doc->m_dwHexCell[u.nHex] = 0x00020305u;
    EXPECT_EQ(doc->RefreshUnitHexCell(u), 0x00020305);
    EXPECT_EQ(u.dwHexCell, 0x00020305u);
    // For a hex off the map it returns -1 and leaves the unit's cached cell, here 9, as it was.
    u.nHex = -5;
    u.dwHexCell = 9;
    EXPECT_EQ(doc->RefreshUnitHexCell(u), -1);
    EXPECT_EQ(u.dwHexCell, 9u);
}

TEST_F(DocFixture, ApplyCampaignLevel)
{
    // The campaign number 3 is the level a qualifying country should receive.
    doc->m_GameData.nCampaign = 3;
    for (bool campaign : {false, true}) {
        for (bool cpu : {false, true}) {
            for (int side : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "campaign " << campaign << " cpu " << cpu << " side " << side);
                // All twelve combinations run. The level becomes 3 only with the campaign option,
                // a computer-run country and side 1; every other mix resets the 99 to 0.
                doc->m_dwGameOption = campaign ? kOptionCampaign : 0;
                COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
                c.dwFlag = kCountryPresent | (cpu ? kCountryCpu : 0);
                c.nSide = side;
                c.nLevel = 99;
                doc->ApplyCampaignLevel(c);
                EXPECT_EQ(c.nLevel, campaign && cpu && side == 1 ? 3 : 0);
            }
        }
    }
}

TEST_F(DocFixture, IsHexInMapAreaWidensLeftAndTop)
{
    struct Case {
        int row, column, in;
    };
    // Each case is row, column and expected result. Row or column 34 counts as inside while 33
    // does not, and 96 is inside while 97 is not. So the left and top edges reach one hex past the
    // rectangle, and the right and bottom edges are inclusive.
    const Case cases[] = {{35, 35, 1}, {34, 34, 1}, {33, 40, 0}, {40, 33, 0}, {96, 96, 1},
                          {97, 40, 0}, {40, 97, 0}, {60, 60, 1}, {34, 96, 1}};
    for (const Case& k : cases) {
        EXPECT_EQ(doc->IsHexInMapArea(MakeHex(k.row, k.column)), k.in) << k.row << "," << k.column;
    }
    // A negative hex is outside.
    EXPECT_EQ(doc->IsHexInMapArea(-1), 0);
}

TEST_F(DocFixture, FindCityNameAndReserveUnits)
{
    // Three names are filled but the count is 2, so only the first two may be searched.
    doc->m_nCityName = 2;
    doc->m_CityName[0] = {MakeHex(40, 40), "アルファ"};
    doc->m_CityName[1] = {MakeHex(41, 41), "ベータ"};
    doc->m_CityName[2] = {MakeHex(42, 42), "ガンマ"};
    ASSERT_NE(doc->FindCityName(MakeHex(41, 41)), nullptr);
    EXPECT_SJIS_EQ(doc->m_CityName[1].szName, doc->FindCityName(MakeHex(41, 41))->szName);
    EXPECT_EQ(doc->FindCityName(MakeHex(42, 42)), nullptr);  // beyond the count
    // A damaged count reads no further than the table.
    doc->m_nCityName = 100000;
    EXPECT_EQ(doc->FindCityName(MakeHex(99, 99)), nullptr);

    // With every reserve slot cleared, the first slot is free. Marking it in use moves the answer
    // to the second, and nullptr comes back once every slot is in use.
    EXPECT_EQ(doc->FindFirstReserveUnit(), &doc->m_GameData.CarryUnit[0]);
    doc->m_GameData.CarryUnit[0].dwFlag = kUnitInUse;
    EXPECT_EQ(doc->FindFirstReserveUnit(), &doc->m_GameData.CarryUnit[1]);
    for (UNITSTRUCT& u : doc->m_GameData.CarryUnit) u.dwFlag = kUnitInUse;
    EXPECT_EQ(doc->FindFirstReserveUnit(), nullptr);
}

// --- notifications ------------------------------------------------------------

TEST_F(DocFixture, NotificationsRedrawTheWholeMapOnlyWhereTheyShould)
{
    struct Case {
        ViewNotice code;
        std::vector<std::string> calls;
    };
    // The full-map redraw is recorded with argument 0.
    const std::string redraw = "RedrawMap(0)";
    // Each entry pairs a notice with the exact calls it should make, in order. The integer
    // argument is 5000 throughout, so hex-taking calls show 5000. The view-options call shows it
    // in hex as 00001388, beside the mask for a human current country.
    const Case cases[] = {
        {kNotifyRedraw, {redraw}},
        {kNotifyTerrainColours, {redraw, "SelectTerrainColours()"}},
        {kNotifyUnitsChanged, {"RebuildUnitDisplayMap()", redraw}},
        {kNotifyResetChildWindows, {"ResetChildWindows()", redraw}},
        {kNotifySituation, {"NotifySituationTable(15)"}},
        {kNotifyShowHex, {"ShowHexAndFlash(5000)"}},
        {kNotifyRedrawHex, {"RedrawHexIfVisible(5000)"}},
        {kNotifyCentre, {"CentreOnHex(5000)"}},
        {kNotifyViewOptions, {"ApplyViewOptions(00001388,FFF30000)", redraw}},
        {kNotifyPlayMusic, {"PlayCDTrack(5000)"}},
        {kNotifyStopMusic, {"CloseCDAudio()"}},
        {kNotifyProgressOpened, {"OpenProgressWindow()", redraw}},
        {kNotifyProgressClosed, {"CloseProgressWindow()", redraw}},
        {kNotifyProgress, {"UpdateProgressWindow(5000)"}},
        {kNotifySound, {"PlaySE(5000)"}},
        {kNotifyStopSound, {"StopAllSound()"}},
        {kNotifyKeepViewOptions, {redraw}},
        {kNotifyReleaseSounds, {"ReleaseSoundEffects()"}},
        // Unit codes without a unit, and codes that are no notification.
        {kNotifyUnitShown, {}},
        {kNotifyUnitLeftPlay, {}},
        {kNotifyUnitWindows, {}},
        {static_cast<ViewNotice>(-1), {}},
        {static_cast<ViewNotice>(21), {}},
    };
    // Every notice, handled or not, returns 0 here. The call list is cleared before each one so
    // that only that notice's calls are compared.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        view.calls.clear();
        EXPECT_EQ(doc->NotifyView(k.code, 5000), 0);
        EXPECT_EQ(view.calls, k.calls);
    }
}

TEST_F(DocFixture, NotificationsWithAUnit)
{
    // The unit-taking overload passes the unit's hex to the view for the three unit notices, in
    // the order they are sent.
    UNITSTRUCT& u = doc->m_GameData.Country[0].Unit[2];
    u.nHex = 4242;
    for (ViewNotice code : {kNotifyUnitShown, kNotifyUnitLeftPlay, kNotifyUnitWindows})
        doc->NotifyView(code, &u);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"SetHexUnitDisplay(4242)", "AfterUnitLeftPlay(4242)",
                                                    "RefreshUnitWindows(4242)"}));
    // A unit off the map has no display entry to set; other codes ignore units.
    view.calls.clear();
    // With the unit off the map the shown notice is dropped. A non-unit notice sent with a unit
    // makes no call at all, and a null unit is ignored.
    u.nHex = -1;
    doc->NotifyView(kNotifyUnitShown, &u);
    doc->NotifyView(kNotifyUnitsChanged, &u);
    doc->NotifyView(kNotifyUnitWindows, static_cast<UNITSTRUCT*>(nullptr));
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(DocFixture, ShowHexThatTheViewCannotShow)
{
    // When the view refuses to show the hex, the notice returns -1 and skips the redraw.
    view.canShowHex = false;
    EXPECT_EQ(doc->NotifyView(kNotifyShowHex, 5000), -1);
    EXPECT_EQ(view.Count("RedrawMap(0)"), 0);
    // A hex off the map never reaches the view.
    view.calls.clear();
    view.canShowHex = true;
    // Hexes off the map (kHexCount, -3 and 99999) return -1 or are dropped before any view call.
    EXPECT_EQ(doc->NotifyView(kNotifyShowHex, kHexCount), -1);
    doc->NotifyView(kNotifyRedrawHex, -3);
    doc->NotifyView(kNotifyCentre, 99999);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(DocFixture, ViewOptionMaskFollowsTheCurrentCountry)
{
    // The mask passed beside the options depends on the current country. It is FFF30000 for a
    // human country, and FFF00000 for a computer-run one or when there is no current country.
    doc->NotifyView(kNotifyViewOptions, 0x7);
    EXPECT_EQ(view.calls.front(), "ApplyViewOptions(00000007,FFF30000)");  // human current country
    view.calls.clear();
    doc->m_pCurCountry->dwFlag |= kCountryCpu;
    doc->NotifyView(kNotifyViewOptions, 0x7);
    EXPECT_EQ(view.calls.front(), "ApplyViewOptions(00000007,FFF00000)");
    view.calls.clear();
    doc->SetCurrentCountry(-1);
    doc->NotifyView(kNotifyViewOptions, 0x7);
    EXPECT_EQ(view.calls.front(), "ApplyViewOptions(00000007,FFF00000)");
}

TEST_F(DocFixture, ViewOptionStoredInTheCurrentCountry)
{
    // Worked: from the view's 0x12345678 the stored word is 0x12340008. The high half is kept
    // whole, and of this low half only 0x0008 survives.
    view.viewOption = 0x12345678u;
    doc->NotifyView(kNotifyKeepViewOptions);
    EXPECT_EQ(doc->m_pCurCountry->dwViewOption, 0x12340008u);
    doc->SetCurrentCountry(-1);
    // With no current country the notice still returns 0 and stores nothing.
    EXPECT_EQ(doc->NotifyView(kNotifyKeepViewOptions), 0);  // nothing to store it in
}

TEST_F(DocFixture, PhaseCommandState)
{
    struct Case {
        bool enable, human, cpuCountry, hasCur;
        int index;
        bool phase;
    };
    // The fields are enable, human, computer-run flag, has-current-country, expected view index
    // and expected phase-command state. Only enabled human input with a human current country
    // leaves phase commands on.
    const Case cases[] = {
        {true, true, false, true, 0, true},    {true, false, false, true, 0, false},
        {true, true, true, true, 0, false},    {false, true, false, true, -1, false},
        {true, true, false, false, -1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.enable << k.human << k.cpuCountry << k.hasCur);
        // The view should receive index 0 and the current country pointer whenever commands are
        // enabled with a current country, and -1 with nullptr otherwise.
        doc->SetCurrentCountry(k.hasCur ? 0 : -1);
        doc->m_GameData.Country[0].dwFlag = kCountryPresent | (k.cpuCountry ? kCountryCpu : 0);
        // The view's flag starts true so that each case shows whether the document turned it off.
        view.state.phaseCommands = true;
        doc->SetPhaseCommandState(k.enable, k.human);
        EXPECT_EQ(view.curIndex, k.index);
        EXPECT_EQ(view.curCountry, k.index >= 0 ? doc->m_pCurCountry : nullptr);
        EXPECT_EQ(view.state.phaseCommands, k.phase);
    }
}

// --- units, capitals and computer turns ------------------------------------------

TEST_F(DocFixture, UnitLeavingABaseFlagsTheComputerTurn)
{
    // The hex owner is either unset, an enemy of the unit's country, or a country on the unit's
    // own side that is missing from the enemy list.
    enum Owner { None, Enemy, NotListed };
    HEXINDEX hex = MakeHex(50, 50);
    for (bool humanUnit : {true, false}) {
        for (Owner owner : {None, Enemy, NotListed}) {
            SCOPED_TRACE(testing::Message() << "human " << humanUnit << " owner " << owner);
            // Country 0 is human and country 1 computer-run. Their enemies under the fixture's
            // sides are 1 and 0, and their friends are 2 and 3.
            int country = humanUnit ? 0 : 1;
            doc->m_GameData.Country[country].dwFlag = kCountryPresent | (humanUnit ? 0 : kCountryCpu);
            // The computer's own list, as its turn set-up left it; a human
            // unit rebuilds it from the countries (a stale list is there).
            int32_t stale[] = {humanUnit ? 2 : 0, -1};
            // A stale list is written into the computer's work area. For a human unit it should be
            // rebuilt to 1, 3 and the -1 end marker.
            std::memcpy(doc->m_CpuWork.nEnemy, stale, sizeof stale);
            int enemy = humanUnit ? 1 : 0;
            int friendOf = humanUnit ? 2 : 3;  // same side as the unit's country
            MAPCELL cell = WithTerrain(0, kFixtureTerrainCity);
            if (owner == Enemy) cell = WithOwner(cell, enemy);
            if (owner == NotListed) cell = WithOwner(cell, friendOf);
            doc->m_dwHexCell[hex] = cell;
            UNITSTRUCT& u = doc->m_GameData.Country[country].Unit[0];
            u.refSelf = MakeUnitRef(country, 0);
            u.nHex = hex;
            doc->m_dwHexUnit[hex] = u.refSelf;
            doc->m_dwCpuFlags = 0;
            view.calls.clear();

            // Leaving clears the hex's unit and its display entry in every case. The base-left
            // flag is raised unless the owner is a friend of the unit's country.
            doc->UnitLeftHex(u);
            EXPECT_EQ(doc->m_dwHexUnit[hex], kNoUnit);
            EXPECT_EQ(view.calls,
                      std::vector<std::string>{"ClearHexUnitDisplay(" + std::to_string(hex) + ")"});
            EXPECT_EQ((doc->m_dwCpuFlags & kCpuFlagBaseLeft) != 0, owner != NotListed);
            if (humanUnit) {
                EXPECT_EQ(doc->m_CpuWork.nEnemy[0], 1);
                EXPECT_EQ(doc->m_CpuWork.nEnemy[1], 3);
                EXPECT_EQ(doc->m_CpuWork.nEnemy[2], -1);
            }
        }
    }
}

TEST_F(DocFixture, UnitLeavingOtherHexes)
{
    UNITSTRUCT& u = doc->m_GameData.Country[0].Unit[0];
    u.refSelf = MakeUnitRef(0, 0);
    struct Case {
        HEXINDEX hex;
        MAPCELL cell;
        const char* what;
    };
    const Case cases[] = {
        {MakeHex(50, 50), WithTerrain(0, kFixtureTerrainPlain), "terrain without owners"},
        {MakeHex(50, 50), WithTerrain(0, kFixtureTerrainCity), "terrain index beyond the library's table"},
        {-1, 0, "unit off the map"},
    };
    // A library that knows fewer terrains than a map cell can name.
    DataLibrary shortLib = zrvtest::FixtureLibrary();
    // The short library lists terrains only up to, not including, the city index, so a city cell
    // names a terrain outside its table.
    shortLib.TerrainBase = shortLib.TerrainBase.first(kFixtureTerrainCity);
    for (const Case& k : cases) {
        // Only the city case uses the short library; the others use the full fixture library.
        SetLib(k.cell == WithTerrain(0, kFixtureTerrainCity) ? &shortLib : &zrvtest::FixtureLibrary());
        SCOPED_TRACE(k.what);
        u.nHex = k.hex;
        // A unit off the map has no cell to set.
        if (IsMapHex(k.hex)) doc->m_dwHexCell[k.hex] = k.cell;
        doc->m_dwCpuFlags = 0;
        doc->UnitLeftHex(u);
        // None of these hexes may raise any computer flag.
        EXPECT_EQ(doc->m_dwCpuFlags, 0u);
    }
}

TEST_F(DocFixture, CampaignCapitalNeverLeavesThePlayableArea)
{
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    HEXINDEX lost = MakeHex(50, 50);
    struct Case {
        bool campaign;
        int index;
        HEXINDEX newHex;  // the search's choice
        int result;
        HEXINDEX capital;
    };
    // The capital starts outside the playable area in each case, and the scripted seam decides
    // where the capital search lands.
    const HEXINDEX outside = MakeHex(10, 10), inside = MakeHex(60, 60);
    // In a campaign, and for the first country only, a new capital outside the map area is
    // refused: the lost hex is restored and 0 returned. A search that finds no city also returns 0
    // but leaves the capital as it was.
    const Case cases[] = {
        {true, 0, outside, 0, lost},      // the guard: capital restored, 0
        {true, 0, inside, 1, inside},     // inside: the search's choice stands
        {true, 1, outside, 1, outside},   // not the campaign's first country
        {false, 0, outside, 1, outside},  // not a campaign
        {true, 0, kNoHex, 0, outside},    // no city left: the search's 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.campaign << " " << k.index << " " << k.newHex);
        doc->m_dwGameOption = k.campaign ? kOptionCampaign : 0;
        c.nIndex = k.index;
        c.nCapital = outside;
        // Scripting the search result before each call makes the outcome depend only on the
        // campaign, the index and the hex.
        seam.Script(DocSeam::CapitalSearch, k.newHex);
        EXPECT_EQ(doc->RelocateCapital(c, lost), k.result);
        EXPECT_EQ(c.nCapital, k.capital);
    }
}

TEST_F(DocFixture, CapitalMoveAnnouncement)
{
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    doc->m_nCityName = 1;
    doc->m_CityName[0] = {MakeHex(60, 60), "ベータ"};
    c.nCapital = MakeHex(60, 60);
    // The announcement names the new capital from the city table, so the city entry must match
    // nCapital. One box and sound 47 are expected.
    doc->AnnounceCapitalMove(c, MakeHex(10, 10));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "ノルデンはマップ外にある今までの首都からベータへ遷都しました");
    EXPECT_EQ(view.Count("PlaySE(47)"), 1);

    // With boxes turned off the sound still plays, but no second box appears.
    doc->m_dwGameOption |= kOptNoCapitalOrSurrenderBoxes;
    doc->AnnounceCapitalMove(c, MakeHex(10, 10));
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(view.Count("PlaySE(47)"), 2);
}

TEST_F(DocFixture, ComputerTurnStandInEndsThePhase)
{
    // With no turn step installed, running the computer's step ends the phase at once. It mirrors
    // the new state, closes the progress window and shows no box.
    doc->SetFlowState(PHASE_CPU);
    doc->RunCpuTurnStep();
    EXPECT_EQ(doc->m_GameData.nFlowState, PHASE_ENDPHASE);
    EXPECT_EQ(mirror, PHASE_ENDPHASE);
    EXPECT_EQ(view.Count("CloseProgressWindow()"), 1);
    EXPECT_TRUE(dialogs.Boxes().empty());
    // With no map view to carry them out, the computer's orders are refused.
    UNITSTRUCT& u = doc->m_GameData.Country[1].Unit[0];
    EXPECT_LT(doc->ExecuteCpuAction(kCpuActAttack, u, 0), 0);
    EXPECT_LT(doc->CpuMoveUnitToward(u, MakeHex(40, 40)), 0);
}

// The computer player's orders and steps reach whatever the owner installs.
TEST_F(DocFixture, ComputerSeamsReachTheInstalledParts)
{
    // The executor records each order as text and returns the fixed codes 5 and 2, so the test can
    // see both that the call arrived and that its result is passed back.
    struct Executor : OrderExecutor {
        std::vector<std::string> orders;
        int ExecuteCpuAction(int action, UNITSTRUCT& u, int arg) override
        {
            orders.push_back("act " + std::to_string(action) + " " + std::to_string(u.nHex) + " " +
                             std::to_string(arg));
            return 5;
        }
        int CpuMoveUnitToward(UNITSTRUCT& u, HEXINDEX target, const CpuMoveFlags& flags) override
        {
            orders.push_back("move " + std::to_string(u.nHex) + " " + std::to_string(target) + " " +
                             std::to_string(flags.nEnd));
            return 2;
        }
    } executor;
    struct Step : CpuTurnStep {
        int runs = 0;
        // The installed step only counts its runs and bumps the step counter, leaving the flow
        // state alone.
        void RunCpuTurnStep(CZRKGameDoc& d) override
        {
            ++runs;
            ++d.m_nCpuStep;
        }
    } step;
    doc->SetOrderExecutor(&executor);
    doc->SetCpuTurnStep(&step);
    UNITSTRUCT& u = doc->m_GameData.Country[1].Unit[3];
    u.nHex = 777;
    // Worked: the argument (4 << 16) | 900 = 262144 + 900 = 263044, which the executor records
    // unchanged together with action 7.
    EXPECT_EQ(doc->ExecuteCpuAction(kCpuActPlaceProduction, u, (4 << 16) | 900), 5);
    // Called without flags, the move reaches the executor with flags whose nEnd is 1.
    EXPECT_EQ(doc->CpuMoveUnitToward(u, 800), 2);
    doc->RunCpuTurnStep();
    EXPECT_EQ(executor.orders, (std::vector<std::string>{"act 7 777 263044", "move 777 800 1"}));
    EXPECT_EQ(step.runs, 1);
    EXPECT_EQ(doc->m_nCpuStep, 1);
    EXPECT_EQ(doc->m_GameData.nFlowState, PHASE_HUMAN);  // the installed step decides

    // Removing both hooks brings back the refusal and the immediate phase end.
    doc->SetOrderExecutor(nullptr);
    doc->SetCpuTurnStep(nullptr);
    EXPECT_LT(doc->ExecuteCpuAction(kCpuActAttack, u, 0), 0);
    doc->RunCpuTurnStep();
    EXPECT_EQ(doc->m_GameData.nFlowState, PHASE_ENDPHASE);
}

TEST_F(DocFixture, TurnStateCommitAndPhaseEnd)
{
    // CommitTurnState moves the pending state into the game data and the mirror.
    doc->m_nNextFlowState = PHASE_HISTORY;
    doc->CommitTurnState();
    EXPECT_EQ(doc->m_GameData.nFlowState, PHASE_HISTORY);
    EXPECT_EQ(mirror, PHASE_HISTORY);

    // Cancel on the confirmation returns 0 and keeps the state; OK returns 1 and moves to the end
    // phase.
    dialogs.QueueAnswer(kAnswerCancel);
    EXPECT_EQ(doc->EndActionPhase(true), 0);
    EXPECT_EQ(doc->m_GameData.nFlowState, PHASE_HISTORY);
    EXPECT_SJIS_EQ(dialogs.Boxes().back().text, "ノルデンの行動フェイズを終了します\nよろしいですか？");
    dialogs.QueueAnswer(kAnswerOk);
    EXPECT_EQ(doc->EndActionPhase(true), 1);
    EXPECT_EQ(mirror, PHASE_ENDPHASE);
}

TEST_F(DocFixture, WeatherQueries)
{
    struct Case {
        uint32_t state;
        int weather, snow;
    };
    // Each case is the state word, the expected weather and the expected snow result. 0x40000000
    // enables weather, adding 0x20000000 also turns snow on, and 0x20000000 alone gives neither.
    const Case cases[] = {{0x40000000u, 3, 0}, {0x60000000u, 3, 1}, {0x20000000u, 0, 0}, {0, 0, 0}};
    doc->m_GameData.nWeather = 3;
    for (const Case& k : cases) {
        doc->m_GameData.dwStateFlag = k.state;
        EXPECT_EQ(doc->GetWeatherIfEnabled(), k.weather) << std::hex << k.state;
        EXPECT_EQ(doc->IsSnowSeason(), k.snow) << std::hex << k.state;
    }
}

TEST_F(DocFixture, TheTestSeamsAnswerStandsInForTheRule)
{
    // Both of the first two calls reach the seam, as its count of 2 shows. Unscripted it yields
    // the rule's 0; scripted it yields 82.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    EXPECT_EQ(doc->GetCountryIncome(c), 0);  // not a hex of income
    seam.Script(DocSeam::GetCountryIncome, 82);
    EXPECT_EQ(doc->GetCountryIncome(c), 82);
    EXPECT_EQ(seam.Calls(DocSeam::GetCountryIncome), 2);
    // Without a seam the rule runs and nothing is asked.
    doc->SetTestSeam(nullptr);
    EXPECT_EQ(doc->GetCountryIncome(c), 0);
    EXPECT_EQ(seam.Calls(DocSeam::GetCountryIncome), 2);
}

TEST_F(DocFixture, WaterMoveSoundForAGroundUnitWadingWithoutRoads)
{
    const HEXINDEX land = MakeHex(40, 40), sea = MakeHex(41, 40);
    // The road mark combines bit 24 with a durability of 50 shifted into the second byte.
    const MAPCELL road = (1u << 24) | (50u << 8);  // a route with durability
    // Sound 31 is expected whenever infantry ends in water without roads at both ends. Reaching
    // land, roads at both ends, a ship, or a type without a sound all give 0.
    struct Case {
        int arms;
        MAPCELL from, to;
        int sound;
        const char* what;
    } cases[] = {
        {zrvtest::kFixtureInfantry, kFixtureTerrainPlain, zrvtest::kFixtureSea, 31, "into the water"},
        {zrvtest::kFixtureInfantry, zrvtest::kFixtureSea, zrvtest::kFixtureSea, 31, "still wading"},
        {zrvtest::kFixtureInfantry, zrvtest::kFixtureSea, kFixtureTerrainPlain, 0, "ashore again"},
        {zrvtest::kFixtureInfantry, kFixtureTerrainPlain | road, zrvtest::kFixtureSea | road, 0, "roads at both ends"},
        {zrvtest::kFixtureInfantry, kFixtureTerrainPlain, zrvtest::kFixtureSea | road, 31, "a road at one end only"},
        {zrvtest::kFixtureDestroyer, zrvtest::kFixtureSea, zrvtest::kFixtureSea, 0, "a ship does not wade"},
        {zrvtest::kFixtureTank, kFixtureTerrainPlain, zrvtest::kFixtureSea, 0, "its move type has no sound"},
    };
    UNITSTRUCT& u = doc->m_GameData.Country[0].Unit[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u.dwFlag = kUnitInUse;
        u.nArms = c.arms;
        doc->m_dwHexCell[land] = c.from;
        doc->m_dwHexCell[sea] = c.to;
        EXPECT_EQ(doc->GetWaterMoveSound(u, land, sea), c.sound);
    }
    // An off-map destination yields no sound.
    EXPECT_EQ(doc->GetWaterMoveSound(u, sea, -1), 0) << "off the map";
}

TEST_F(DocFixture, DurabilityIncreaseLimitFollowsTheFunds)
{
    UNITSTRUCT& u = doc->m_GameData.Country[0].Unit[0];
    u.dwFlag = kUnitInUse;
    u.nArms = zrvtest::kFixtureInfantry;
    u.nHex = MakeHex(40, 40);
    u.nStrength = 10;
    // Plain terrain with durability 100 in the second byte; RefreshUnitHexCell copies it into the
    // unit before the limit is read.
    doc->m_dwHexCell[u.nHex] = kFixtureTerrainPlain | (100u << 8);
    doc->RefreshUnitHexCell(u);
    doc->m_GameData.Country[0].nFund = 45;  // three steps leave 15
    // 45 funds allow three steps, and with only 5 funds the limit still stays at 1.
    EXPECT_EQ(doc->GetDurabilityIncreaseLimit(u), 3);
    doc->m_GameData.Country[0].nFund = 5;
    EXPECT_EQ(doc->GetDurabilityIncreaseLimit(u), 1) << "never less than one";
}

// A unit of country c on hex h of the document.
UNITSTRUCT& PlaceDocUnit(CZRKGameDoc& doc, int c, int slot, int type, HEXINDEX h)
{
    UNITSTRUCT& u = doc.m_GameData.Country[c].Unit[slot];
    u = UNITSTRUCT{};
    u.dwFlag = kUnitInUse;
    u.nArms = type;
    u.nHex = h;
    u.refSelf = MakeUnitRef(c, slot);
    u.dwCargo = MakeCargo(kNoCarrier, 0);
    u.nFuel = 50;
    u.nMove = 6;
    u.dwHexCell = doc.m_dwHexCell[h];
    doc.m_dwHexUnit[h] = u.refSelf;
    return u;
}

TEST_F(DocFixture, MoveAndMarchChecksFillTheReachMap)
{
    // Every hex is plain, so each step costs the same.
    std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell), static_cast<MAPCELL>(zrvtest::kFixturePlain));
    UNITSTRUCT& u = PlaceDocUnit(*doc, 0, 0, zrvtest::kFixtureInfantry, MakeHex(50, 50));
    const HEXINDEX far = MakeHex(50, 55);  // cost 10: beyond a turn, within the fuel
    // Worked: one hex east costs 2, so five hexes cost 10, more than the 6 moves. The reach map
    // keeps the cost in the low 16 bits and marks the far hex with 0x40000000 as beyond this turn.
    // The work map records the same cost of 2.
    EXPECT_EQ(doc->CheckMove(u), 0);
    EXPECT_EQ(doc->m_dwHexMove[MakeHex(50, 51)] & 0xC000FFFFu, 2u);
    EXPECT_EQ(doc->m_dwHexMove[far] & 0xC000FFFFu, 0x4000000Au);
    EXPECT_EQ(doc->m_dwHexWork1[MakeHex(50, 51)] & 0xFFFFu, 2u);
    // CheckMarch fills the same map without the beyond-turn bit.
    EXPECT_EQ(doc->CheckMarch(u), 0);
    EXPECT_EQ(doc->m_dwHexMove[far] & 0xC000FFFFu, 10u) << "a march has no per-turn cap";
    // With fuel 1 both checks return 82. Once the moved bit 0x1000 is set, CheckMove returns 80
    // instead, so the moved test takes precedence over the fuel test.
    u.nFuel = 1;
    EXPECT_EQ(doc->CheckMove(u), 82);
    EXPECT_EQ(doc->CheckMarch(u), 82);
    u.dwFlag |= 0x1000u;  // moved this turn
    EXPECT_EQ(doc->CheckMove(u), 80);
}

TEST_F(DocFixture, SearchPassFlagsTheComputerTurn)
{
    // Country 1 (side 1, computer-run) searches; country 0's unit hides 5 hexes east.
    doc->m_GameData.Country[1].dwFlag |= kCountryFog;
    // Country 1 is computer-run on side 1 and has fog set; the enemy starts five hexes east.
    UNITSTRUCT& u = PlaceDocUnit(*doc, 1, 0, zrvtest::kFixtureInfantry, MakeHex(40, 40));
    UNITSTRUCT& enemy = PlaceDocUnit(*doc, 0, 0, zrvtest::kFixtureInfantry, MakeHex(40, 45));
    // Paths end with kNoHex. Staying in place finds nothing, while the eastward path is expected
    // to find the enemy.
    const HEXINDEX stay[] = {MakeHex(40, 40), kNoHex};
    const HEXINDEX east[] = {MakeHex(40, 41), MakeHex(40, 42), kNoHex};
    struct Case {
        bool found;
        uint32_t supplyFlag, flags;
    };
    // Finding the enemy raises kCpuFlagSearchFound, and the unit's supply bit 0x04000000 raises
    // kCpuFlagBaseLeft, each independently of the other.
    const Case cases[] = {{false, 0, 0},
                          {true, 0, kCpuFlagSearchFound},
                          {false, 0x04000000u, kCpuFlagBaseLeft},
                          {true, 0x04000000u, kCpuFlagSearchFound | kCpuFlagBaseLeft}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.found << " " << std::hex << k.supplyFlag);
        // Search sight and the enemy's hidden bit are reset before each case so earlier searches
        // do not carry over.
        std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0xFFFFFFFFu);
        enemy.dwFlag |= 0x4000u;  // hidden from side 1
        doc->m_dwCpuFlags = 0;
        u.dwSupplyFlag = k.supplyFlag;
        const int result = doc->SearchFromUnit(u, k.found ? std::span<const HEXINDEX>(east) : stay);
        // Bit 0 of the result reports a find, which also clears the enemy's hidden bit.
        EXPECT_EQ(result & 1, k.found ? 1 : 0);
        EXPECT_EQ(doc->m_dwCpuFlags, k.flags);
        EXPECT_EQ((enemy.dwFlag & 0x4000u) == 0, k.found);
    }
}

TEST_F(DocFixture, SearchUpdatesFogCellsOnlyForTheViewingSide)
{
    doc->m_GameData.Country[1].dwFlag |= kCountryFog;
    UNITSTRUCT& u = PlaceDocUnit(*doc, 1, 0, zrvtest::kFixtureInfantry, MakeHex(40, 40));
    const HEXINDEX path[] = {MakeHex(40, 41), kNoHex};
    for (int view : {0, 3}) {
        SCOPED_TRACE(view);
        std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0xFFFFFFFFu);
        // The fog cell two hexes past the path's end is set again before each search.
        doc->m_dwHexCell[MakeHex(40, 43)] = kCellFog;
        doc->SetCurrentCountry(1);
        doc->m_pViewCountry = &doc->m_GameData.Country[view];
        (void)doc->SearchFromUnit(u, path);
        // The fog is expected to clear only when the view country is country 0, and to stay when
        // it is country 3.
        EXPECT_EQ(CellInFog(doc->m_dwHexCell[MakeHex(40, 43)]), view == 0);
    }
}

TEST_F(DocFixture, UnitUnseenByEnemy)
{
    UNITSTRUCT& u = PlaceDocUnit(*doc, 0, 0, zrvtest::kFixtureInfantry, MakeHex(40, 40));
    // Bit 1 of the search word marks that side 1 has no sight at this hex.
    doc->m_dwHexSearch[MakeHex(40, 40)] = 0x2u;  // side 1 has no sight there
    EXPECT_EQ(doc->IsUnitUnseenByEnemy(u), 0) << "without fog of war everything is seen";
    // Only with the current-fog option can a unit be unseen. With bit 0 alone set, the enemy side
    // can see it.
    doc->m_dwGameOption |= kOptCurrentFog;
    EXPECT_EQ(doc->IsUnitUnseenByEnemy(u), 1);
    doc->m_dwHexSearch[MakeHex(40, 40)] = 0x1u;  // only side 0 lacks sight
    EXPECT_EQ(doc->IsUnitUnseenByEnemy(u), 0);
}

TEST(GameDocRules, EnemyCountryListIsBounded)
{
    // A zeroed game in which every country is present and only country 0 is on side 0.
    auto game = std::make_unique<GAMEDATASTRUCT>();
    std::memset(game.get(), 0, sizeof *game);
    for (int i = 0; i < kCountryCount; ++i) {
        game->Country[i].dwFlag = kCountryPresent;
        game->Country[i].nSide = i == 0 ? 0 : 1;
    }
    game->Country[5].dwFlag = 0;  // absent
    game->Country[6].nSide = 2;   // neither side
    int32_t out[8];
    // Countries 5 and 6 are skipped, leaving five enemies followed by the -1 end marker.
    EXPECT_EQ(ListEnemyCountries(*game, 0, out), 5);
    EXPECT_EQ(std::vector<int32_t>(out, out + 6), (std::vector<int32_t>{1, 2, 3, 4, 7, -1}));
    int32_t small[3];
    // With room for three entries, two enemies fit and the last slot holds -1. A country index of
    // 9 yields an empty list that is still terminated.
    EXPECT_EQ(ListEnemyCountries(*game, 0, small), 2);
    EXPECT_EQ(small[2], -1);
    EXPECT_EQ(ListEnemyCountries(*game, 9, out), 0);
    EXPECT_EQ(out[0], -1);
}

TEST(GameDocRules, SjisTextCutting)
{
    // The limit is 7 bytes and two-byte characters are never split. Three kana take 6 bytes, and
    // one ASCII letter plus three kana take exactly 7.
    EXPECT_EQ(CutSjisText("abcdefgh", 7), "abcdefg");
    EXPECT_EQ(CutSjisText("あいうえ", 7), "あいう");
    EXPECT_EQ(CutSjisText("aあいうえ", 7), "aあいう");
    // A trailing lead byte without its second byte is dropped.
    EXPECT_EQ(CutSjisText("ab\x82", 7), "ab");  // a lead byte cut off at the end
    // Counting treats each two-byte character as one.
    EXPECT_EQ(CountSjisChars("aあい"), 3);
    EXPECT_EQ(CountSjisChars(""), 0);
}

}  // namespace
}  // namespace zrv
