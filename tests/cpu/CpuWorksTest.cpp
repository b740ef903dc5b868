// The computer's builders and bombers: where a builder works (on its hex,
// waiting for money, or at a work site) and which hex a standing bombing
// march goes to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/cpu/CpuBombing.h"
#include "battle/cpu/CpuUnitCare.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "cpu/ArmsFixture.h"
#include "cpu/CpuOrderFixture.h"

namespace zrv {
namespace {

constexpr int kBuilder = zrvtest::kArmsTypeCount;  // class 27 with a construction slot
constexpr int kMarcher = kBuilder + 1;             // a bomber that marches
constexpr HEXINDEX kHome = MakeHex(40, 40);

// The arms fixture with a builder and a marching bomber; its airfield is
// terrain of the second work flag and a plain hex is no repair site.
class WorksLibrary {
public:
    WorksLibrary()
    {
        const DataLibrary& base = m_arms.Library();
        m_lib = base;
        m_types.assign(base.ArmsData.begin(), base.ArmsData.end());
        m_weapons.assign(base.WeaponData.begin(), base.WeaponData.end());
        m_terrain.assign(base.TerrainBase.begin(), base.TerrainBase.end());
        ARMSSTRUCT builder = m_types[zrvtest::kFixtureInfantry];
        builder.nArmsNo = kBuilder;
        builder.nClass = 27;
        builder.dwArmsFlag = 0;
        m_types.push_back(builder);
        ARMSSTRUCT marcher = m_types[zrvtest::kArmsBomber];
        marcher.nArmsNo = kMarcher;
        marcher.dwArmsFlag |= 1u << 4;
        m_types.push_back(marcher);
        m_weapons.resize(m_types.size() * kWeaponSlots);
        WEAPONSTRUCT tool = m_weapons[zrvtest::kFixtureInfantry * kWeaponSlots];
        tool.byType = kWeaponTypeConstruction;
        m_weapons[static_cast<size_t>(kBuilder * kWeaponSlots)] = tool;
        m_weapons[static_cast<size_t>(kMarcher * kWeaponSlots)] =
            m_weapons[static_cast<size_t>(zrvtest::kArmsBomber * kWeaponSlots)];
        m_terrain[zrvtest::kFixtureAirfield].dwTrrnFlag |= 1u << 17;
        // Plain hexes are no repair sites here; a desert cannot be
        // reinforced, only rebuilt when ruined.
        m_terrain[zrvtest::kFixturePlain].nBuiltForm = 0;
        m_terrain[zrvtest::kFixtureDesert].nDurableRate = 0;
        m_lib.ArmsData = m_types;
        m_lib.WeaponData = m_weapons;
        m_lib.TerrainBase = m_terrain;
    }
    const DataLibrary& Library() const { return m_lib; }

private:
    zrvtest::ArmsFixture m_arms;
    std::vector<ARMSSTRUCT> m_types;
    std::vector<WEAPONSTRUCT> m_weapons;
    std::vector<TRRNSTRUCT> m_terrain;
    DataLibrary m_lib;
};

class CpuWorksTest : public CpuOrderFixture {
protected:
    void SetUp() override
    {
        CpuOrderFixture::SetUp();
        SetLib(&library.Library());
    }
    UNITSTRUCT& Builder(int slot, HEXINDEX h)
    {
        UNITSTRUCT& u = Own(slot, h, 10, kBuilder);
        u.nAmmo[0] = 5;
        return u;
    }
    void Place(HEXINDEX h, int terrain, int owner, int durability)
    {
        MAPCELL cell = WithTerrain(0, terrain);
        if (owner >= 0) cell = WithOwner(cell, owner);
        doc->m_dwHexCell[h] = WithDurability(cell, durability);
    }
    int Constructions() const
    {
        int n = 0;
        for (const std::string& c : view.calls)
            if (c.rfind("ExecuteConstruction", 0) == 0) ++n;
        return n;
    }

    WorksLibrary library;
};

TEST_F(CpuWorksTest, ABuilderRaisesItsOwnHexOrWaitsForMoney)
{
    struct Row {
        int terrain, funds;
        bool builds, waits;
        const char* why;
        int durability = 40;
        int kind = 4;  // of the construction: 4 durability, 3 repair
        HEXINDEX enemy = kNoHex;
    } rows[] = {
        {zrvtest::kFixtureCity, 5000, true, false, "an own city is raised"},
        {zrvtest::kFixtureCity, 0, false, true, "short of money: it waits, the funds untouched"},
        {zrvtest::kFixtureAirfield, 5000, true, false, "second work terrain while not rich"},
        {zrvtest::kFixtureAirfield, 12500, false, false, "a rich country far from the enemy leaves it"},
        {zrvtest::kFixtureCity, 12500, true, false, "terrain of byte 1 bit 3 is raised even so"},
        {zrvtest::kFixtureDesert, 5000, true, false, "a ruined hex that can be rebuilt is repaired", 0, 3},
        {zrvtest::kFixtureAirfield, 12500, true, false, "an enemy 6 hexes from the capital: not rich", 40, 4,
         MakeHex(20, 26)},
    };
    for (const Row& r : rows) {
        view.calls.clear();
        doc->m_GameData.Country[0].Unit[0] = UNITSTRUCT{};
        doc->m_GameData.Country[0].nUnit = 0;
        if (IsMapHex(r.enemy)) {
            ASSERT_EQ(GetHexDistance(r.enemy, doc->m_GameData.Country[1].nCapital), 6);
            Unit(0, 0, r.enemy);
            doc->m_GameData.Country[0].nUnit = 1;
        }
        Place(kHome, r.terrain, 1, r.durability);
        doc->m_GameData.Country[1].nFund = r.funds;
        UNITSTRUCT& u = Builder(0, kHome);
        EXPECT_EQ(CpuBuildWorks(*doc, cpu.State(), 0), r.builds ? 1 : 0) << r.why;
        EXPECT_EQ(Constructions(), r.builds ? 1 : 0) << r.why;
        if (r.builds) {
            EXPECT_NE(view.Joined().find("ExecuteConstruction(" + std::to_string(kHome) + "," + std::to_string(r.kind)),
                      std::string::npos)
                << r.why << ": " << view.Joined();
        }
        EXPECT_EQ((u.dwSupplyFlag & kCpuUnitStay) != 0, r.waits) << r.why;
        EXPECT_EQ(doc->m_GameData.Country[1].nFund, r.funds) << r.why;
        // Looked at once a pass.
        EXPECT_EQ(CpuBuildWorks(*doc, cpu.State(), 0), 0) << r.why;
    }
}

TEST_F(CpuWorksTest, AWeakBuilderStaysWhileItCanWorkWhereItStands)
{
    // Strength 3 with the enemy next to it in a country at its unit limit:
    // a weak unit that goes for certain, unless it is a builder that can
    // still raise its hex's defences or rebuild it.
    struct Row {
        const char* name;
        int terrain, durability, rounds;
        bool disbanded;
    } rows[] = {
        {"its defences can be raised", zrvtest::kFixtureCity, 40, 5, false},
        {"a ruin it can rebuild", zrvtest::kFixtureDesert, 0, 5, false},
        {"nothing left to build", zrvtest::kFixtureCity, 250, 5, true},
        {"no tools left", zrvtest::kFixtureCity, 40, 0, true},
    };
    doc->m_GameData.Country[1].nFund = 5000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        Place(kHome, row.terrain, 1, row.durability);
        UNITSTRUCT& u = Builder(0, kHome);
        u.nStrength = 3;
        u.nAmmo[0] = row.rounds;
        Unit(0, 0, GetNeighbour(kHome, 0));
        doc->m_GameData.Country[1].nUnitMax = doc->m_GameData.Country[1].nUnit;
        EXPECT_EQ(CpuDisbandWeakUnits(*doc), row.disbanded ? 1 : 0);
        EXPECT_EQ(view.Joined().find("ExecuteDispose") != std::string::npos, row.disbanded) << view.Joined();
    }
}

TEST_F(CpuWorksTest, TheWorkSiteIsTheCheapestAndFarSitesCountByDistance)
{
    doc->m_GameData.Country[1].nFund = 5000;
    UNITSTRUCT& u = Builder(0, kHome);
    const HEXINDEX near = MakeHex(40, 42), far = MakeHex(40, 46);
    Place(near, zrvtest::kFixtureCity, 1, 100);
    Place(far, zrvtest::kFixtureCity, 1, 100);
    ASSERT_EQ(CheckUnitMove(u, doc->m_GameData, doc->m_dwHexCell, HexWords(cpu.State().grid.data(), kHexCount),
                            HexWords(doc->m_dwHexMove), doc->m_MoveRules),
              0);
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), near);
    // Hexes that are no site are claimed as such.
    EXPECT_TRUE(doc->m_dwHexCpu[MakeHex(40, 41)] & kClaimWorkSite);
    // An own unit free to act on the site: bit 31 tells the caller.
    Own(1, near);
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), near | kSiteHeldByOwnUnit);
    // One that has acted holds it for good: the far site (beyond the
    // movement points) is left.
    doc->m_GameData.Country[1].Unit[1].dwFlag |= kUnitActed;
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), far);
    // Without the take flag and without a site: the capital, 4 or more
    // hexes off and reached.
    Place(far, zrvtest::kFixturePlain, -1, 0);
    const HEXINDEX capital = MakeHex(40, 45);
    doc->m_GameData.Country[1].nCapital = capital;
    EXPECT_EQ(CpuFindWorkSite(*doc, u, false, 250, false, false), capital);
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), -1);
    doc->m_GameData.Country[1].nCapital = MakeHex(40, 43);
    EXPECT_EQ(CpuFindWorkSite(*doc, u, false, 250, false, false), -1) << "3 hexes off";
}

TEST_F(CpuWorksTest, ASiteClaimedOrBlockedIsPassedOver)
{
    // Two own cities: the near one within the builder's points, the far one
    // beyond them. What stands on or round the near one, or a claim on it,
    // leaves the far one.
    doc->m_GameData.Country[1].nFund = 5000;
    const HEXINDEX near = MakeHex(40, 42), far = MakeHex(40, 46);
    struct Row {
        const char* name;
        std::function<void()> block;
        HEXINDEX want;
    } rows[] = {
        {"nothing in the way", [] {}, near},
        {"claimed already", [&] { doc->m_dwHexCpu[near] |= kClaimWorkSite; }, far},
        {"closed to the side", [&] { doc->m_dwHexCell[near] |= kCellClosedSide1; }, far},
        {"an enemy next to it", [&] { Unit(0, 0, GetNeighbour(near, 0)); }, far},
        {"another country's unit on it", [&] { Unit(3, 0, near); }, far},
        {"an own builder with its own tools on it", [&] { Builder(1, near); }, far},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country)
            for (UNITSTRUCT& x : c.Unit) x = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        Place(near, zrvtest::kFixtureCity, 1, 100);
        Place(far, zrvtest::kFixtureCity, 1, 100);
        UNITSTRUCT& u = Builder(0, kHome);
        // The reach is the one before the site was blocked.
        ASSERT_EQ(CheckUnitMove(u, doc->m_GameData, doc->m_dwHexCell, HexWords(cpu.State().grid.data(), kHexCount),
                                HexWords(doc->m_dwHexMove), doc->m_MoveRules),
                  0);
        row.block();
        EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), row.want);
    }
}

TEST_F(CpuWorksTest, AFarRuinCountsByItsDistanceToTheObjectiveForTheObjectiveGroup)
{
    // Beyond the builder's points: an own city, and next to it a ruin that
    // can be rebuilt, 3 hexes from the objective. Far sites count by the
    // builder's distance to the capital, the first found winning a tie;
    // for a builder of the objective group a ruin counts by its distance
    // to the objective instead, which is less.
    doc->m_GameData.Country[1].nFund = 5000;
    const HEXINDEX city = MakeHex(40, 46), ruin = MakeHex(40, 47);
    Place(city, zrvtest::kFixtureCity, 1, 100);
    Place(ruin, zrvtest::kFixtureDesert, -1, 0);
    doc->m_GameData.Country[1].dwCpuTarget = static_cast<uint32_t>(MakeHex(40, 50));
    UNITSTRUCT& u = Builder(0, kHome);
    ASSERT_EQ(CheckUnitMove(u, doc->m_GameData, doc->m_dwHexCell, HexWords(cpu.State().grid.data(), kHexCount),
                            HexWords(doc->m_dwHexMove), doc->m_MoveRules),
              0);
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), city);
    u.dwOrder |= kOrderObjectiveGroup;
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), ruin);
    // Without an objective the group's ruin counts as any far site.
    doc->m_GameData.Country[1].dwCpuTarget = 0;
    EXPECT_EQ(CpuFindWorkSite(*doc, u, true, 250, false, false), city);
}

TEST_F(CpuWorksTest, ABuilderWithNothingToDoOnItsHexGoesToAWorkSite)
{
    // On the plain it can neither raise nor repair its hex; an own city 3
    // hexes off, within its points, is a site. The first pass leaves a site
    // without durability to the second; an own unit on the site that has
    // not acted makes room.
    doc->m_GameData.Country[1].nFund = 5000;
    const HEXINDEX site = MakeHex(40, 43);
    struct Row {
        const char* name;
        int pass;
        int durability;
        bool held;
        bool builderMoves, holderMoves;
        int holderType = zrvtest::kFixtureInfantry, holderMove = 6;
    } rows[] = {
        {"first pass", 0, 100, false, true, false},
        {"first pass, a site without durability", 0, 0, false, false, false},
        {"second pass", 1, 0, false, true, false},
        {"a unit on the site", 1, 100, true, false, true},
        // (A ground unit would be disbanded off a city that can deploy it.)
        {"an aircraft on the site that cannot take off", 1, 100, true, false, false, zrvtest::kFixtureFighter,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& x : doc->m_GameData.Country[1].Unit) x = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        view.calls.clear();
        Place(site, zrvtest::kFixtureCity, 1, row.durability);
        UNITSTRUCT& u = Builder(0, kHome);
        UNITSTRUCT* holder = row.held ? &Own(1, site, 10, row.holderType) : nullptr;
        if (holder) {
            holder->dwSupplyFlag |= kCpuUnitPassedOver;  // not a builder's turn for it
            holder->nMove = row.holderMove;
        }
        const int r = CpuBuildWorks(*doc, cpu.State(), row.pass);
        EXPECT_EQ(r, row.builderMoves || row.holderMoves ? 1 : 0) << view.Joined();
        EXPECT_EQ(u.nHex != kHome, row.builderMoves) << view.Joined();
        if (holder) {
            EXPECT_EQ(holder->nHex != site, row.holderMoves) << view.Joined();
        }
    }
}

TEST_F(CpuWorksTest, ABuilderGoesToTheCheapestSiteARuinCountingAsAnyOther)
{
    // An own city 2 hexes east and a ruin 3 hexes west, both within the
    // builder's points, neither where it stands: the city, reached for less.
    doc->m_GameData.Country[1].nFund = 5000;
    const HEXINDEX city = MakeHex(40, 42), ruin = MakeHex(40, 37);
    Place(city, zrvtest::kFixtureCity, 1, 100);
    Place(ruin, zrvtest::kFixtureDesert, -1, 0);
    UNITSTRUCT& u = Builder(0, kHome);
    EXPECT_EQ(CpuBuildWorks(*doc, cpu.State(), 1), 1);
    EXPECT_EQ(u.nHex, city) << view.Joined();
}

TEST_F(CpuWorksTest, TheBombingMarchTakesTheBestRatedFreeHex)
{
    EXPECT_EQ(CpuRateMarchTarget(WithDurability(WithTerrain(0, zrvtest::kFixtureCity), 50)), (82 << 16) + 50);
    const HEXINDEX a = MakeHex(44, 44), b = MakeHex(44, 46), c = MakeHex(44, 48);
    struct Row {
        int durabilityA, durabilityB;
        bool bClaimed;
        HEXINDEX want;
        const char* why;
    } rows[] = {
        {50, 80, false, b, "the higher durability on equal terrain"},
        {50, 50, false, a, "a full tie: the lower hex index"},
        {50, 80, true, a, "a hex a standing march goes to is taken"},
    };
    for (const Row& r : rows) {
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixturePlain));
        Place(a, zrvtest::kFixtureCity, 0, r.durabilityA);
        Place(b, zrvtest::kFixtureCity, 0, r.durabilityB);
        Place(c, zrvtest::kFixtureCity, 1, 90);  // own: no target
        UNITSTRUCT& m = Own(0, kHome, 10, kMarcher);
        m.nAmmo[0] = 4;
        UNITSTRUCT& other = Own(1, MakeHex(30, 30), 10, kMarcher);
        other.dwFlag |= kUnitActed;
        if (r.bClaimed) {
            other.dwOrder |= 0x60000000u;
            other.nMarchHex = b;
        }
        view.calls.clear();
        EXPECT_EQ(CpuOrderBombingMarch(*doc, cpu.State()), 1) << r.why;
        EXPECT_EQ(m.nMarchHex, r.want) << r.why;
        EXPECT_EQ(m.dwOrder & 0x60000000u, 0x60000000u) << r.why;
        EXPECT_NE(view.Joined().find("ExecuteEndAction"), std::string::npos) << r.why;
    }
}

}  // namespace
}  // namespace zrv
