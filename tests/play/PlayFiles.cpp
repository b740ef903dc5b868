// playfiles <program folder> multi
// Writes the saved games a play run starts from into the folder's "Data\",
// through the battle program's own start and the game file writer, and reads
// each back with the reader the program loads it with.
//   multi: "MULTI.DM2", a multi-play game of the first sample scenario as a
//          new campaign starts it, both countries played by people, in the
//          federation's phase of the second turn; the federation registered
//          the password "abc" in the first turn.
#include <cstdio>
#include <memory>
#include <string>

#include "battle/engine/Calendar.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/GameStart.h"
#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/GameFiles.h"
#include "platform/core/Paths.h"

namespace {

using namespace zrv;

bool WriteMultiPlayGame()
{
    CZRKGameDoc battle;
    const std::string scenario = platform::ScenarioPath(FieldText(Lib().ScenarioData[0].szName));
    if (battle.StartNewCampaign(scenario) != 1) {
        std::fprintf(stderr, "the battle program's start of the scenario failed\n");
        return false;
    }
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
    const std::string path = platform::DataPath("MULTI.DM2");
    if (!WriteGameFile(path, game)) return false;
    auto check = std::make_unique<GAMEDATASTRUCT>();
    const int read = ReadGameFile(path, *check, nullptr, UnitVersionPolicy::Refuse);
    std::printf("multi %d option 0x%X\n", read, check->dwGameOption);
    return read == kFileOk && (check->dwGameOption & kOptMultiPlay) != 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: playfiles FOLDER multi\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    platform::SetProgramFolder(folder);
    std::string why;
    if (!LoadProgramDataLibrary(&why)) {
        std::fprintf(stderr, "no data library: %s\n", why.c_str());
        return 1;
    }
    if (std::string(argv[2]) == "multi") return WriteMultiPlayGame() ? 0 : 1;
    std::fprintf(stderr, "unknown file %s\n", argv[2]);
    return 2;
}
