// convertfiles prepare FOLDER | check FOLDER
// The files of the data conversion run, made with the programs' own writers:
// "prepare" writes a conversion table from "VR0.99" to the library's version
// that swaps unit types 1 and 2 and drops type 3, and, in the old version, a
// campaign file, the weapon guide, a scenario, a saved game and a multi-play
// save, each holding a type-1 unit (a type-3 passenger on the saved game's
// first unit), besides a saved game of another version ("VR0.50") and one
// already current. "check" reads them back with the version check and
// prints what they hold.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/GameFiles.h"
#include "menu/DataConvert.h"
#include "platform/core/Paths.h"

namespace {

using namespace zrv;

constexpr char kOld[] = "VR0.99";

bool Write(const std::string& nativePath, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(nativePath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

UNITSTRUCT Unit(int type)
{
    UNITSTRUCT u{};
    u.dwFlag = kUnitInUse;
    u.nArms = type;
    u.nStrength = 1;
    u.dwCargo = MakeCargo(kNoCarrier, 0);
    return u;
}

std::unique_ptr<GAMEDATASTRUCT> Game(const char* version)
{
    auto g = std::make_unique<GAMEDATASTRUCT>();
    std::memset(g.get(), 0, sizeof(GAMEDATASTRUCT));
    // Eight bytes with no terminator when the version fills them.
    std::memcpy(g->Head.szUnitVersion, version, std::min(std::strlen(version), sizeof g->Head.szUnitVersion));
    g->dwGameOption = kOptionCampaign;
    COUNTRYSTRUCT& c = g->Country[0];
    c.dwFlag = kCountryPresent;
    c.nUnit = 2;
    c.Unit[0] = Unit(1);
    c.Unit[1] = Unit(3);
    c.Unit[1].dwFlag |= kUnitCarried;
    c.Unit[1].dwCargo = MakeCargo(0, 0);
    c.Unit[0].dwFlag |= 0x20000000u;
    c.Unit[0].dwCargo = MakeCargo(kNoCarrier, 1);
    c.dwArmsAvail[1] = 0x11;
    g->CarryUnit[0] = Unit(2);
    return g;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: convertfiles prepare|check FOLDER\n");
        return 2;
    }
    const std::string what = argv[1];
    std::string folder = argv[2];
    if (folder.back() != '/') folder += '/';
    platform::SetProgramFolder(folder);
    std::string why;
    if (!LoadProgramDataLibrary(&why)) {
        std::fprintf(stderr, "no data library: %s\n", why.c_str());
        return 1;
    }
    const std::string current(Lib().g_szUnitVersion);
    if (what == "prepare") {
        std::vector<int32_t> table(static_cast<size_t>(Lib().g_nMaxUnit));
        for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int32_t>(i);
        table[1] = 2;
        table[2] = 1;
        table[3] = -1;
        bool ok = Write(folder + kConversionTableName, BuildConversionTable(kOld, current, table));
        auto campaign = std::make_unique<CAMPAIGNSTRUCT>();
        std::memset(campaign.get(), 0, sizeof(CAMPAIGNSTRUCT));
        std::strncpy(campaign->szUnitVersion, kOld, sizeof campaign->szUnitVersion);
        campaign->CarryUnit[0] = Unit(1);
        ok = ok && Write(folder + "Data/OLD.DC2", BuildCampaignFile(*campaign));
        std::array<uint32_t, kArmsCount> guide{};
        for (uint32_t i = 0; i < kArmsCount; ++i) guide[i] = ((i << 12) | i) & 0xFFFFFFu;
        guide[1] = 0x20000000u | 0x77;
        ok = ok && Write(folder + "Data/" + kWeaponGuideName, BuildWeaponGuideFile(guide, kOld));
        // The scenario writer stamps the current version: the old one goes
        // into a plain file afterwards.
        std::vector<uint8_t> scenario = BuildScenarioFile(*Game(kOld), false);
        std::memset(scenario.data() + 10 + offsetof(SCNRHEADSTRUCT, szUnitVersion), 0, 8);
        std::memcpy(scenario.data() + 10 + offsetof(SCNRHEADSTRUCT, szUnitVersion), kOld, std::strlen(kOld));
        ok = ok && Write(folder + "Scenario/OLDSCN.SC2", scenario);
        ok = ok && Write(folder + "Data/OLD.DG2", BuildGameFile(*Game(kOld)));
        ok = ok && Write(folder + "Data/OLD.DM2", BuildGameFile(*Game(kOld)));
        ok = ok && Write(folder + "Data/OTHER.DG2", BuildGameFile(*Game("VR0.50")));
        ok = ok && Write(folder + "Data/CUR.DG2", BuildGameFile(*Game(current.c_str())));
        return ok ? 0 : 1;
    }
    if (what == "check") {
        auto campaign = std::make_unique<CAMPAIGNSTRUCT>();
        int r = ReadCampaignFile(platform::DataPath("OLD.DC2"), *campaign, nullptr, UnitVersionPolicy::Refuse);
        std::printf("campaign %d carry %d\n", r, campaign->CarryUnit[0].nArms);
        std::array<uint32_t, kArmsCount> guide{};
        char version[9] = {};
        r = ReadWeaponGuide(guide, version);
        std::printf("guide %d version %s entry1 0x%X entry2 0x%X\n", r, version, guide[1], guide[2]);
        auto g = std::make_unique<GAMEDATASTRUCT>();
        r = ReadScenarioFile(platform::ScenarioPath("OLDSCN.SC2"), *g, nullptr, false, UnitVersionPolicy::Refuse);
        std::printf("scenario %d unit %d units %d\n", r, g->Country[0].Unit[0].nArms, g->Country[0].nUnit);
        for (const char* name : {"OLD.DG2", "OLD.DM2", "OTHER.DG2", "CUR.DG2"}) {
            r = ReadGameFile(platform::DataPath(name), *g, nullptr, UnitVersionPolicy::Refuse);
            const COUNTRYSTRUCT& c = g->Country[0];
            std::printf("game %s %d unit %d passenger %s units %d arms2 0x%X carry %d\n", name, r, c.Unit[0].nArms,
                        (c.Unit[1].dwFlag & kUnitInUse) ? "kept" : "gone", c.nUnit, c.dwArmsAvail[2],
                        g->CarryUnit[0].nArms);
        }
        return 0;
    }
    return 2;
}
