// guidefiles guide FOLDER | read FOLDER | check FOLDER FILE
// The files of the world-situation and encyclopedia runs, with the programs'
// own readers and writers: "guide" writes the folder's weapon guide with
// unit types 1-5 registered (types 2 and 4 new) and type 6 new but not
// registered, and prints how many rows the encyclopedia lists; "read"
// prints the guide's registered and new counts; "check" reads a campaign
// file as the battle program does and prints the result, the next scenario
// and its file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/GameFiles.h"
#include "menu/WeaponGuide.h"
#include "platform/core/Paths.h"
#include "tests/support/ProgramFolder.h"

int main(int argc, char** argv)
{
    using namespace zrv;
    if (argc < 3) {
        std::fprintf(stderr, "usage: guidefiles guide|read|check FOLDER [FILE]\n");
        return 2;
    }
    const std::string what = argv[1];
    if (!zrvtest::UseProgramFolder(argv[2])) return 1;
    auto entries = std::make_unique<std::array<uint32_t, kArmsCount>>();
    entries->fill(0);
    if (what == "guide") {
        const int types = std::min<int>(Lib().g_nMaxUnit, static_cast<int>(Lib().ArmsData.size()));
        int rows = 0;
        // Type 0 is the library's empty type: the guide starts at 1.
        for (int t = 1; t < std::min(types, 6); ++t, ++rows)
            (*entries)[static_cast<size_t>(t)] =
                kAvailSeen | (t == 2 || t == 4 ? kAvailFirstSeen : 0) | static_cast<uint32_t>(40 << 16 | 6 << 8 | t);
        if (types > 6) (*entries)[6] = kAvailFirstSeen;
        if (!WriteWeaponGuide(*entries)) return 1;
        std::printf("rows %d\n", rows);
        return 0;
    }
    if (what == "read") {
        const int r = ReadWeaponGuide(*entries);
        int registered = 0, fresh = 0;
        for (uint32_t e : *entries) {
            registered += (e & kAvailSeen) != 0;
            fresh += (e & kAvailFirstSeen) != 0;
        }
        std::printf("guide %d registered %d new %d\n", r, registered, fresh);
        return 0;
    }
    if (what == "check" && argc > 3) {
        auto record = std::make_unique<CAMPAIGNSTRUCT>();
        const int r = ReadCampaignFile(platform::FromNativePath(argv[3]), *record, nullptr, UnitVersionPolicy::Refuse);
        std::printf("campaign %d next %d file %s\n", r, record->nNextScenario, std::string(FieldText(record->szNextFile)).c_str());
        return r == kFileOk ? 0 : 1;
    }
    return 2;
}
