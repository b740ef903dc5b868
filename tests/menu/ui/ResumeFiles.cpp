// resumefiles <program folder>
// Writes the files a resume in the menu program is tried with into the
// folder's "Data\": "CAMPGAME.DG2", a game saved in a campaign (the first
// sample scenario as the battle program starts it, in its third turn), and
// "CAMPAIGN.DC2", a
// campaign file that goes on with that scenario, and "SINGLE.DG2", the same
// scenario saved as a single battle. Both are written with the
// programs' own writers and read back with the readers the menu uses; the
// texts of the resume dialog's information panel are printed, one a line.
// "SCORE.DC2" is the same campaign with three carried units for the score
// scene: two that earn medals and one that does not.
// resumefiles duel <program folder> <dump> <n> <view option word>
// checks the block the animation program dumped for the score scene's nth
// duel against the block made from "SCORE.DC2" for its nth unit, with the
// opponent and terrains the scene drew (each a choice the draws allow).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/GameFiles.h"
#include "menu/MenuDoc.h"
#include "menu/ScoreScene.h"
#include "platform/core/Paths.h"
#include "tests/support/ProgramFolder.h"
#include "platform/core/Text.h"

namespace {

using namespace zrv;

// The raw block of an animation program's dump, false when it has none.
bool ReadDumpedBlock(const char* path, GAMEREALSTRUCT& block)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("raw=", 0) != 0) continue;
        const std::string hex = line.substr(4);
        if (hex.size() != 2 * sizeof block) return false;
        auto* bytes = reinterpret_cast<unsigned char*>(&block);
        for (size_t i = 0; i < sizeof block; ++i)
            bytes[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        return true;
    }
    return false;
}

int CheckDuel(const char* dump, int index, uint32_t viewOption)
{
    auto record = std::make_unique<CAMPAIGNSTRUCT>();
    if (ReadCampaignFile(platform::DataPath("SCORE.DC2"), *record, nullptr, UnitVersionPolicy::Ignore) !=
        kFileOk) {
        std::fprintf(stderr, "SCORE.DC2 is not read\n");
        return 1;
    }
    GAMEREALSTRUCT got{};
    if (!ReadDumpedBlock(dump, got)) {
        std::fprintf(stderr, "no block in %s\n", dump);
        return 1;
    }
    PrepareScoreTable(*record);
    if (index < 0 || index >= kCarryUnitCount) return 2;
    UNITSTRUCT unit = record->CarryUnit[index];
    // The draws the scene made: the opponent's entry among the four of the
    // unit's category, then each side's terrain as a start that is taken.
    const int category = OpponentCategory(unit);
    const auto enemies = Lib().EndingEnemyUnit;
    int entry = -1;
    for (int j = 0; j < 4 && category >= 0; ++j) {
        const size_t at = static_cast<size_t>(4 * category + j);
        if (at < enemies.size() && enemies[at] == got.Side[1].Unit.nArms) entry = j;
    }
    if (entry < 0) {
        std::fprintf(stderr, "opponent type %d is not one of category %d\n", got.Side[1].Unit.nArms,
                     category);
        return 1;
    }
    std::vector<int> draws = {entry, static_cast<int>(got.Side[0].Unit.dwHexCell),
                              static_cast<int>(got.Side[1].Unit.dwHexCell)};
    size_t next = 0;
    class Port : public DuelPort {
    public:
        bool HasBlock() const override { return true; }
        bool ShowDuel(const GAMEREALSTRUCT& b) override
        {
            block = b;
            shown = true;
            return true;
        }
        GAMEREALSTRUCT block{};
        bool shown = false;
    } port;
    auto drawn = [&] { return next < draws.size() ? draws[next++] : 0; };
    ShowUnitBattleScene(unit, port, drawn, viewOption);
    if (!port.shown) {
        std::fprintf(stderr, "unit %d has no duel\n", index);
        return 1;
    }
    const auto* want = reinterpret_cast<const unsigned char*>(&port.block);
    const auto* have = reinterpret_cast<const unsigned char*>(&got);
    for (size_t i = 0; i < sizeof got; ++i) {
        if (want[i] != have[i]) {
            std::fprintf(stderr, "byte 0x%03zX is %02X, expected %02X\n", i, have[i], want[i]);
            return 1;
        }
    }
    std::printf("duel %d type %d against %d mask 0x%X terrains %u %u: the expected %zu bytes\n", index,
                got.Side[0].Unit.nArms, got.Side[1].Unit.nArms, got.Side[0].dwWeapons,
                got.Side[0].Unit.dwHexCell, got.Side[1].Unit.dwHexCell, sizeof got);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zrv;
    const bool duel = argc == 6 && std::strcmp(argv[1], "duel") == 0;
    if (argc != 2 && !duel) {
        std::fprintf(stderr, "usage: resumefiles FOLDER | resumefiles duel FOLDER DUMP N VIEWFLAGS\n");
        return 2;
    }
    if (!zrvtest::UseProgramFolder(argv[duel ? 2 : 1])) return 1;
    if (duel)
        return CheckDuel(argv[3], std::atoi(argv[4]),
                         static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 0)));

    // The campaign as a new one starts it, then saved between scenarios.
    CZRKMenuDoc doc(nullptr);
    if (!doc.InitCampaign(0)) {
        std::fprintf(stderr, "the first scenario does not start a campaign\n");
        return 1;
    }
    CAMPAIGNSTRUCT& record = *doc.m_pCampaign;
    std::memset(record.szNextFile, 0, sizeof record.szNextFile);
    std::strncpy(record.szNextFile, Lib().ScenarioData[0].szName, sizeof record.szNextFile - 1);
    const std::string campaignPath = platform::DataPath("CAMPAIGN.DC2");
    if (!WriteCampaignFile(campaignPath, record)) return 1;

    // The scenario as the battle program starts it in the campaign, kept in
    // its third turn with the first country to move and the option word as
    // the battle's save writes it.
    CZRKGameDoc battle;
    if (battle.StartCampaignScenario(platform::ScenarioPath(FieldText(record.szNextFile)), &record, 0) != 1) {
        std::fprintf(stderr, "the battle program's start of the scenario failed\n");
        return 1;
    }
    GAMEDATASTRUCT& game = battle.m_GameData;
    game.dwGameOption = battle.m_dwGameOption | kOptionCampaign;
    game.nTurn = 3;
    game.nCurCountry = 0;
    const std::string gamePath = platform::DataPath("CAMPGAME.DG2");
    if (!WriteGameFile(gamePath, game)) return 1;

    // A single battle of the same scenario, started as the battle program's
    // シナリオ選択 starts one and saved by its own save in the third turn.
    CZRKGameDoc single;
    if (single.StartNewScenario(platform::ScenarioPath(FieldText(record.szNextFile)), false) != 1) {
        std::fprintf(stderr, "the battle program's start of a single battle failed\n");
        return 1;
    }
    single.SetCurrentCountry(0);
    single.m_GameData.nTurn = 3;
    if (!single.SaveGame(platform::DataPath("SINGLE.DG2"))) return 1;

    // Three carried units of the first unit types the library has.
    auto score = std::make_unique<CAMPAIGNSTRUCT>(record);
    const int kills[3][3] = {{12, 1203, 2}, {0, 4, 160}, {0, 3, 0}};  // air, ground, ships
    int made = 0;
    for (int type = 1; type < static_cast<int>(Lib().ArmsData.size()) && made < 3; ++type) {
        const ARMSSTRUCT& a = Lib().ArmsData[static_cast<size_t>(type)];
        if (a.nStrengthMax <= 0) continue;
        UNITSTRUCT& u = score->CarryUnit[made];
        std::memset(&u, 0, sizeof u);
        u.dwFlag = kUnitInUse;
        u.nArms = type;
        u.nStrength = 1;
        u.nSerial = 7 + made;
        u.nExp = 60 * made + 40;
        u.dwBirthDate = record.dwDate;
        for (int s = 0; s < kAmmoSlots; ++s) u.nAmmo[s] = a.Arm[0].nCount[s];
        u.dwTally0 = (static_cast<uint32_t>(kills[made][0]) << 16) | static_cast<uint32_t>(kills[made][1]);
        u.dwTally1 = static_cast<uint32_t>(kills[made][2]) << 16;
        std::printf("score unit %d type %d strength %d\n", made, type, a.nStrengthMax);
        ++made;
    }
    // Its list of scenarios played for the campaign summary: the first
    // scenario twice (one place), then the second.
    const int played[3][2] = {{0, 0}, {0, 1}, {1, 2}};  // scenario, result
    score->nHistory = 0;
    for (const auto& p : played) {
        if (p[0] >= Lib().g_nMaxScnr) break;
        CAMPAIGNHISTSTRUCT& h = score->History[score->nHistory++];
        std::memset(&h, 0, sizeof h);
        h.dwScenario = static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[0]);
        h.dwStartDate = record.dwDate;
        h.dwEndDate = record.dwDate + 0x100;
        std::memcpy(h.szName, record.szTitle, std::min(sizeof h.szName, sizeof record.szTitle) - 1);
    }
    if (made < 3 || !WriteCampaignFile(platform::DataPath("SCORE.DC2"), *score)) return 1;

    auto check = std::make_unique<GAMEDATASTRUCT>();
    const int gameRead = ReadGameFile(gamePath, *check, nullptr, UnitVersionPolicy::Refuse);
    auto back = std::make_unique<CAMPAIGNSTRUCT>();
    const int campaignRead = ReadCampaignFile(campaignPath, *back, nullptr, UnitVersionPolicy::Refuse);
    std::printf("game %d campaign %d\n", gameRead, campaignRead);
    for (const std::string& path : {gamePath, campaignPath})
        std::printf("%s\n", platform::SjisToUtf8(ResumePreviewText(path)).c_str());
    return gameRead == kFileOk && campaignRead == kFileOk ? 0 : 1;
}
