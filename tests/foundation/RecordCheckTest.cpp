// The check of a unit record read from a file: the hexes it names.
#include <gtest/gtest.h>

#include "foundation/GameRecordCheck.h"

namespace zrv {
namespace {

TEST(RecordCheck, TheComputersTargetWordMayCarryACountAboveItsHex)
{
    RecordLimits limits;
    limits.maxUnit = 10;
    UNITSTRUCT u{};
    u.dwFlag = 0x80000000u;  // in use
    u.nArms = 1;
    u.nHex = MakeHex(10, 10);
    u.nMarchHex = -1;
    struct Row {
        int32_t target;
        bool sound;
    } rows[] = {
        {-1, true},
        {MakeHex(20, 30), true},
        {MakeHex(20, 30) | 3 << 16, true},  // the attack choice's positions
        {kHexCount, false},
        {kHexCount | 3 << 16, false},
        {0xFFFF, false},
    };
    for (const Row& r : rows) {
        u.nCpuTarget = r.target;
        std::string why;
        EXPECT_EQ(CheckUnit(u, limits, &why), r.sound) << r.target << " " << why;
    }
}

}  // namespace
}  // namespace zrv
