// The sample scenarios the build stages: what the campaign and the battle
// program rely on in them, read back through the game's own readers with the
// shipped data library, and a whole battle start from each.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/engine/CountryOps.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/GameStart.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/Weather.h"
#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "foundation/GameFiles.h"
#include "platform/core/Paths.h"

namespace startuptest {
namespace {

using namespace zrv;

class SampleScenarios : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module = new DataLibraryModule;
        module->Open(std::string(STAGE_DIR) + "/" + kDataLibraryFile, nullptr);
    }
    static void TearDownTestSuite()
    {
        delete module;
        module = nullptr;
    }
    void SetUp() override
    {
        if (!module->IsOpen()) GTEST_SKIP() << "no staged data library";
        SetLib(&module->Tables());
        SetDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetDialogs(nullptr);
        SetLib(nullptr);
    }

    static std::vector<uint8_t> Bytes(const std::string& name)
    {
        std::ifstream in(std::filesystem::path(STAGE_DIR) / "Scenario" / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static DataLibraryModule* module;
    ScriptedDialogService dialogs;
};

DataLibraryModule* SampleScenarios::module = nullptr;

struct Sample {
    const char* name;
    uint32_t start;
    uint32_t end;
};
const Sample kSamples[] = {
    {"SAMPLE01.SC2", PackDate(41, 6, 21, 6), PackDate(41, 6, 30, 6)},
    {"SAMPLE02.SC2", PackDate(41, 7, 1, 6), PackDate(41, 7, 10, 6)},
};

TEST_F(SampleScenarios, HeadersCountriesUnitsAndMapsAreWhatTheCampaignExpects)
{
    const std::set<int> classes = {0, 4, 8, 12, 33, 39, 40, 57, 59, 60};
    // Never 0 or 1 (their overview blocks hold other pictures), never a copy above 90.
    const std::set<int> terrains = {2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 35, 68, 79, 80, 83, 84};
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> file = Bytes(s.name);
        auto game = std::make_unique<GAMEDATASTRUCT>();
        std::memset(game.get(), 0, sizeof *game);
        ASSERT_EQ(ReadScenarioFileBytes(file, *game, UnitVersionPolicy::Refuse, true), kFileOk);
        const SCNRHEADSTRUCT& h = game->Head;
        const auto* raw = reinterpret_cast<const uint8_t*>(&h);
        EXPECT_NE(raw[0x55], 0);
        EXPECT_EQ(raw[0x54], 0);
        EXPECT_EQ(h.dwArea, 0u);
        EXPECT_EQ(h.dwHeadFlag, 0u);
        EXPECT_EQ(std::string(h.szUnitVersion, strnlen(h.szUnitVersion, 8)), "VR1.00");
        EXPECT_EQ(h.dwStartDate, s.start);
        EXPECT_EQ(AdvanceGameDate(s.start, LastTurn(h.dwTurnLimit) - 1), s.end);

        for (int slot = 0; slot < 2; ++slot) {
            SCOPED_TRACE(slot);
            const COUNTRYSTRUCT& c = game->Country[slot];
            EXPECT_TRUE(c.dwFlag & kCountryPresent);
            EXPECT_EQ(c.nCountryId, slot + 1);
            EXPECT_EQ(c.nSide, slot);
            ASSERT_TRUE(IsMapHex(c.nCapital));
            for (int cls = 0; cls < 64; ++cls) {
                EXPECT_EQ(((c.dwClassMask[cls / 32] >> (cls % 32)) & 1u) != 0, classes.count(cls) != 0)
                    << cls;
            }
            EXPECT_GT(c.nUnit, 0);
            for (const UNITSTRUCT& u : c.Unit) {
                if (!(u.dwFlag & kUnitInUse)) continue;
                EXPECT_GE(u.nArms, slot == 0 ? 1 : 12);
                EXPECT_LE(u.nArms, slot == 0 ? 11 : 22);
            }
        }
        for (int slot = 2; slot < kCountryCount; ++slot)
            EXPECT_FALSE(game->Country[slot].dwFlag & kCountryPresent);

        std::string mapName = std::string(s.name).substr(0, 8) + ".MB2";
        std::vector<MAPCELL> cells(kHexCount);
        MapFileData map;
        ASSERT_EQ(ReadMapFileBytes(Bytes(mapName), true, kOptionCampaign,
                                   std::span<MAPCELL, kHexCount>(cells.data(), kHexCount), map),
                  kFileOk);
        EXPECT_TRUE(map.campaignMap);
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(CellTerrain(cells[static_cast<size_t>(game->Country[slot].nCapital)]), 80);  // capital-type city
        }
        for (int hex = 0; hex < kHexCount; ++hex) {
            ASSERT_EQ(terrains.count(CellTerrain(cells[static_cast<size_t>(hex)])), 1u) << hex;
        }
    }
}

TEST_F(SampleScenarios, EachSampleStartsAWholeBattle)
{
    platform::SetProgramFolder(STAGE_DIR);
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        CZRKGameDoc doc;
        ASSERT_EQ(doc.StartNewCampaign(platform::ScenarioPath(s.name)), 1)
            << (dialogs.Boxes().empty() ? "" : dialogs.Boxes()[0].text);
        EXPECT_EQ(doc.m_GameData.nScenario, FindScenarioByName(s.name));
        int placed = 0;
        for (UnitRef r : doc.m_dwHexUnit) placed += r != kNoUnit;
        EXPECT_EQ(placed, doc.m_GameData.Country[0].nUnit + doc.m_GameData.Country[1].nUnit);
    }
}

// Draws that always come up: the development offer's draw within a type's
// first month passes.
class LuckyDraws final : public RuleDraws {
public:
    int Rand() override { return 0; }
};

// The campaign's battles are fought with what the countries build: each
// country of each campaign scenario starts with types ready to produce and
// the funds for one of them after its first turn's income, and its
// development offers a new type before the battle's last day.
TEST_F(SampleScenarios, CampaignCountriesProduceAndDevelop)
{
    platform::SetProgramFolder(STAGE_DIR);
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        CZRKGameDoc doc;
        ASSERT_EQ(doc.StartNewCampaign(platform::ScenarioPath(s.name)), 1);
        GAMEDATASTRUCT& g = doc.m_GameData;
        for (int ci = 0; ci < 2; ++ci) {
            SCOPED_TRACE(ci);
            COUNTRYSTRUCT& c = g.Country[ci];
            int cheapest = 0;
            for (const auto& list : c.dwClassList) {
                const int type = static_cast<int>(list[0]);
                const ARMSSTRUCT* a = type > 0 ? ArmsRecord(type) : nullptr;
                if (a == nullptr) continue;
                const int price = a->nStrengthMax * a->nPrice;
                if (cheapest == 0 || price < cheapest) cheapest = price;
            }
            ASSERT_GT(cheapest, 0) << "no type ready to produce";
            EXPECT_LE(cheapest, c.nFund + doc.GetCountryIncome(c));
            // With funds to spare, some day of the battle brings an offer.
            const int32_t funds = c.nFund;
            c.nFund = 100000;
            LuckyDraws draws;
            int offered = -1;
            for (uint32_t day = g.dwDateTime; day <= g.dwEndDate && offered < 0;
                 day = AdvanceGameDate(day, 12))
                g.dwDateTime = day, offered = FindDevelopmentOffer(c, g, draws);
            g.dwDateTime = g.dwStartDate;
            c.nFund = funds;
            EXPECT_GT(offered, 0) << "development offers nothing";
        }
    }
}

// The first scenario's federation spends its opening funds on its army: its
// new fighter is offered at the start of its second turn, not its first, and
// that offer comes without a draw.
TEST_F(SampleScenarios, TheFederationsNewFighterWaitsForItsSecondTurnsFunds)
{
    platform::SetProgramFolder(STAGE_DIR);
    CZRKGameDoc doc;
    ASSERT_EQ(doc.StartNewCampaign(platform::ScenarioPath("SAMPLE01.SC2")), 1);
    GAMEDATASTRUCT& g = doc.m_GameData;
    COUNTRYSTRUCT& federation = g.Country[0];
    const int32_t start = federation.nFund;
    const int income = doc.GetCountryIncome(federation);
    // A draw that would refuse every offer within the first month.
    class NoLuck final : public RuleDraws {
    public:
        int Rand() override { return 32767; }
    } draws;
    federation.nFund = start + income;
    EXPECT_EQ(FindDevelopmentOffer(federation, g, draws), -1) << "offered on the first turn";
    federation.nFund = start + 2 * income;
    const int second = FindDevelopmentOffer(federation, g, draws);
    ASSERT_GT(second, 0) << "nothing offered on the second turn";
    const ARMSSTRUCT* a = ArmsRecord(second & 0xFFFF);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nClass, second >> 16);
    EXPECT_GT(a->dwDateFrom, g.dwStartDate & 0xFFFFFF);
}

// The smallest roll of a raid: one percent on top of the raw damage.
class SmallestRoll final : public RuleDraws {
public:
    int Rand() override { return 0; }
};

// The first scenario's empire holds a town across the southern ford with
// nobody in it: the federation's rifle company on the road reaches it with
// its first move and takes it with one occupation order, even with the
// smallest roll.
TEST_F(SampleScenarios, TheFirstScenariosBorderTownFallsToTheFirstMove)
{
    platform::SetProgramFolder(STAGE_DIR);
    CZRKGameDoc doc;
    ASSERT_EQ(doc.StartNewCampaign(platform::ScenarioPath("SAMPLE01.SC2")), 1);
    const HEXINDEX town = MakeHex(60, 56);
    ASSERT_EQ(CellTerrain(doc.m_dwHexCell[town]), 68);
    ASSERT_EQ(CellOwner(doc.m_dwHexCell[town]), 1) << "not the empire's";
    ASSERT_EQ(doc.m_dwHexUnit[town], kNoUnit) << "held";
    UNITSTRUCT* company = nullptr;
    for (UNITSTRUCT& u : doc.m_GameData.Country[0].Unit) {
        if ((u.dwFlag & kUnitInUse) && u.nHex == MakeHex(60, 52)) company = &u;
    }
    ASSERT_NE(company, nullptr);
    ASSERT_TRUE(CanOccupy(*ArmsRecord(company->nArms)));
    std::vector<uint32_t> grid(kHexCount);
    ASSERT_EQ(CheckUnitMove(*company, doc.m_GameData, doc.m_dwHexCell, HexWords(grid.data(), kHexCount),
                            HexWords(doc.m_dwHexMove), doc.m_MoveRules),
              0);
    EXPECT_EQ(doc.m_dwHexMove[town] & kReachNotDestination, 0u) << "out of the first move's reach";
    SmallestRoll roll;
    const OrderResult r = OccupyHex(doc, *company, town, roll);
    ASSERT_TRUE(r.Done()) << r.code;
    EXPECT_NE(static_cast<uint32_t>(r.value) & kRaidDecisive, 0u) << "durability left";
    EXPECT_EQ(CellOwner(doc.m_dwHexCell[town]), 0);
}

// Every unit of every sample starts with the rounds of its first armament
// set, the count resupply fills it to.
TEST_F(SampleScenarios, StartUnitsCarryTheirFirstSetsRounds)
{
    for (const char* name : {"SAMPLE01.SC2", "SAMPLE02.SC2", "SAMPLE03.SC2"}) {
        SCOPED_TRACE(name);
        auto game = std::make_unique<GAMEDATASTRUCT>();
        std::memset(game.get(), 0, sizeof *game);
        ASSERT_EQ(ReadScenarioFileBytes(Bytes(name), *game, UnitVersionPolicy::Refuse, true), kFileOk);
        int units = 0;
        for (const COUNTRYSTRUCT& c : game->Country) {
            for (const UNITSTRUCT& u : c.Unit) {
                if (!(u.dwFlag & kUnitInUse)) continue;
                ++units;
                const ARMSSTRUCT* a = ArmsRecord(u.nArms);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(u.nMode, 0);
                for (int s = 0; s < kAmmoSlots; ++s)
                    EXPECT_EQ(u.nAmmo[s], a->Arm[0].nCount[s]) << "type " << u.nArms << " slot " << s;
            }
        }
        EXPECT_GT(units, 0);
    }
}

// Every type that may occupy, at full strength with its first set's rounds
// and the smallest roll every turn, takes every occupiable terrain held at
// its full durability while the works regrow each turn: by day within three
// turns; by night, when its damage is halved, within six.
TEST_F(SampleScenarios, EveryOccupierTakesEveryOccupiableTerrainWithinAFewTurns)
{
    const DataLibrary& lib = Lib();
    std::vector<int> terrains;
    for (size_t t = 0; t < lib.TerrainBase.size(); ++t) {
        if (IsOccupiable(lib.TerrainBase[t]) && lib.TerrainBase[t].nDurableMax > 0)
            terrains.push_back(static_cast<int>(t));
    }
    ASSERT_GE(terrains.size(), 10u);
    auto game = std::make_unique<GAMEDATASTRUCT>();
    std::memset(game.get(), 0, sizeof *game);
    std::vector<MAPCELL> live(kHexCount), saved(kHexCount);
    int occupiers = 0;
    for (size_t type = 1; type < lib.ArmsData.size(); ++type) {
        const ARMSSTRUCT& a = lib.ArmsData[type];
        if (!CanOccupy(a)) continue;
        ++occupiers;
        for (const bool night : {false, true}) {
            if (night && IsNightCapable(a)) continue;
            SCOPED_TRACE("type " + std::to_string(type) + (night ? " by night" : " by day"));
            game->dwStateFlag = night ? kStateDayNight : 0;
            game->nLight = night ? 2 : 0;
            const int bound = night ? 6 : 3;
            // One hex of each terrain, owned by country 2, each with its own occupier.
            std::fill(live.begin(), live.end(), MAPCELL{0});
            std::vector<UNITSTRUCT> units(terrains.size());
            for (size_t k = 0; k < terrains.size(); ++k) {
                const TRRNSTRUCT& t = lib.TerrainBase[static_cast<size_t>(terrains[k])];
                live[k] =
                    WithOwner(WithDurability(WithTerrain(0, terrains[k]), std::min(t.nDurableMax, 250)), 2);
                UNITSTRUCT& u = units[k];
                std::memset(&u, 0, sizeof u);
                u.dwFlag = kUnitInUse;
                u.nArms = static_cast<int>(type);
                u.nHex = static_cast<HEXINDEX>(k);
                u.nStrength = a.nStrengthMax;
                u.refSelf = MakeUnitRef(0, 0);
                for (int s = 0; s < kAmmoSlots; ++s) u.nAmmo[s] = a.Arm[0].nCount[s];
            }
            saved = live;
            std::vector<int> takenOn(terrains.size(), 0);
            SmallestRoll roll;
            for (int turn = 1; turn <= bound; ++turn) {
                for (size_t k = 0; k < terrains.size(); ++k) {
                    if (takenOn[k] != 0) continue;
                    if (OccupyHex(*game, units[k], live[k], roll) & kRaidDecisive) takenOn[k] = turn;
                }
                RegrowDurability(std::span<MAPCELL, kHexCount>(live.data(), kHexCount),
                                 std::span<MAPCELL, kHexCount>(saved.data(), kHexCount));
            }
            for (size_t k = 0; k < terrains.size(); ++k) {
                EXPECT_NE(takenOn[k], 0) << "terrain " << terrains[k] << " still holds "
                                         << CellDurability(live[k]) << " after " << bound << " turns";
            }
        }
    }
    EXPECT_GE(occupiers, 2);
}

}  // namespace
}  // namespace startuptest
