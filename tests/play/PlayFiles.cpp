// playfiles <program folder> multi|pool|other
// Writes the saved games a play run starts from into the folder's "Data\",
// through the battle program's own start and the game file writer, and reads
// each back with the reader the program loads it with. Both start from the
// first sample scenario as a new campaign starts it.
//   multi: "MULTI.DM2", a multi-play game, both countries played by people,
//          in the federation's phase of the second turn; the federation
//          registered the password "abc" in the first turn.
//   pool:  "POOL.DG2", the campaign's first turn with three units carried
//          over from the last scenario waiting in the pool: a veteran tank
//          (serial 7), an infantry (3) and a fighter (9).
//   other: "OTHER.DG2", the campaign's first turn saved under another
//          unit-data version than the library's: the battle program warns
//          when it reads it, the menu program refuses it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "battle/engine/Calendar.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/GameStart.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/GameFiles.h"
#include "platform/core/Paths.h"
#include "tests/support/ProgramFolder.h"

namespace {

using namespace zrv;

bool StartCampaign(CZRKGameDoc& battle)
{
    const std::string scenario = platform::ScenarioPath(FieldText(Lib().ScenarioData[0].szName));
    if (battle.StartNewCampaign(scenario) == 1) return true;
    std::fprintf(stderr, "the battle program's start of the scenario failed\n");
    return false;
}

// Writes the game and reads it back; true when the reader takes it.
bool WriteAndCheck(const GAMEDATASTRUCT& game, const char* name)
{
    const std::string path = platform::DataPath(name);
    if (!WriteGameFile(path, game)) return false;
    auto check = std::make_unique<GAMEDATASTRUCT>();
    const int read = ReadGameFile(path, *check, nullptr, UnitVersionPolicy::Refuse);
    std::printf("%s %d option 0x%X\n", name, read, check->dwGameOption);
    return read == kFileOk;
}

bool WriteMultiPlayGame()
{
    CZRKGameDoc battle;
    if (!StartCampaign(battle)) return false;
    battle.m_dwGameOption |= kOptMultiPlay;
    GAMEDATASTRUCT& game = battle.m_GameData;
    for (COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent)) continue;
        c.dwFlag = (c.dwFlag & ~kCountryCpu) | kCountryMultiPlayTurn;
        c.nControl = 0;
    }
    RegisterPassword(game.Country[0], "abc");
    game.nTurn = 2;
    game.dwDateTime = AddTwoHours(game.dwDateTime);
    game.nCurCountry = 0;
    game.dwGameOption = battle.m_dwGameOption;
    return WriteAndCheck(game, "MULTI.DM2");
}

bool WriteCampaignPool()
{
    CZRKGameDoc battle;
    if (!StartCampaign(battle)) return false;
    struct Waiting {
        int type, serial, exp, strength;
    } const waiting[] = {{2, 7, 120, 8}, {1, 3, 40, 10}, {5, 9, 0, 12}};
    for (const Waiting& w : waiting) {
        UNITSTRUCT* u = battle.FindFirstReserveUnit();
        if (u == nullptr) return false;
        InitUnitRecord(nullptr, *u, -1, -1, w.type, 0, &battle.m_GameData, {});
        u->dwFlag = (u->dwFlag | kUnitInUse | kUnitInPool) & ~kUnitOffMap;
        u->nHex = -1;
        u->nSerial = w.serial;
        u->nExp = w.exp;
        u->nStrength = w.strength;
    }
    GAMEDATASTRUCT& game = battle.m_GameData;
    game.nCurCountry = 0;
    game.dwGameOption = battle.m_dwGameOption;
    return WriteAndCheck(game, "POOL.DG2");
}

bool WriteOtherVersion()
{
    CZRKGameDoc battle;
    if (!StartCampaign(battle)) return false;
    GAMEDATASTRUCT& game = battle.m_GameData;
    game.dwGameOption = battle.m_dwGameOption;
    // Another version than any library's: the field holds at most 7 bytes.
    std::memset(game.Head.szUnitVersion, 0, sizeof game.Head.szUnitVersion);
    std::memcpy(game.Head.szUnitVersion, "OTHER", 5);
    const std::string path = platform::DataPath("OTHER.DG2");
    if (!WriteGameFile(path, game)) return false;
    auto check = std::make_unique<GAMEDATASTRUCT>();
    const int refused = ReadGameFile(path, *check, nullptr, UnitVersionPolicy::Refuse);
    const int read = ReadGameFile(path, *check, nullptr, UnitVersionPolicy::Ignore);
    std::printf("OTHER.DG2 %d, %d without the version check\n", refused, read);
    return refused == kFileUnitVersion && read == kFileOk;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: playfiles FOLDER multi|pool|other\n");
        return 2;
    }
    if (!zrvtest::UseProgramFolder(argv[1])) return 1;
    const std::string kind = argv[2];
    if (kind == "multi") return WriteMultiPlayGame() ? 0 : 1;
    if (kind == "pool") return WriteCampaignPool() ? 0 : 1;
    if (kind == "other") return WriteOtherVersion() ? 0 : 1;
    std::fprintf(stderr, "unknown file %s\n", argv[2]);
    return 2;
}
