// resumefiles <program folder>
// Writes the files a resume in the menu program is tried with into the
// folder's "Data\": "CAMPGAME.DG2", a game saved in a campaign (the first
// sample scenario as the battle program starts it, in its third turn), and
// "CAMPAIGN.DC2", a
// campaign file that goes on with that scenario. Both are written with the
// programs' own writers and read back with the readers the menu uses; the
// texts of the resume dialog's information panel are printed, one a line.
// "SCORE.DC2" is the same campaign with three carried units for the score
// scene: two that earn medals and one that does not.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/GameFiles.h"
#include "menu/MenuDoc.h"
#include "platform/core/Paths.h"
#include "tests/support/ProgramFolder.h"
#include "platform/core/Text.h"

int main(int argc, char** argv)
{
    using namespace zrv;
    if (argc != 2) {
        std::fprintf(stderr, "usage: resumefiles FOLDER\n");
        return 2;
    }
    if (!zrvtest::UseProgramFolder(argv[1])) return 1;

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
