// Class lookups that callers in several layers share: their edges, where a
// caller would otherwise read a class that is not there.

#include <gtest/gtest.h>

#include <array>

#include "foundation/DataLibrary.h"
#include "foundation/GameRecords.h"
#include "foundation/LibraryRecords.h"

namespace zrv {
namespace {

// Type 0 is no type: its record may hold anything, and a class read from it
// would send production and the placement pages after a type that is none.
TEST(ClassLookupTest, ClassOfTypeAnswersOnlyForRealTypes)
{
    std::array<ARMSSTRUCT, 3> arms{};
    arms[0].nClass = kClassMainTank;
    arms[1].nClass = kClassFirstLightTank;  // class 0 is a class, not "none"
    arms[2].nClass = kClassSupplyShip;
    DataLibrary lib;
    lib.ArmsData = arms;
    SetLib(&lib);
    const struct {
        int type, cls;
    } rows[] = {
        {0, -1}, {1, kClassFirstLightTank}, {2, kClassSupplyShip}, {3, -1}, {-1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(ClassOfType(row.type), row.cls);
    }
    SetLib(nullptr);
}

// A class set has a bit more than there are classes: the last bit is still
// read, and nothing past it is.
TEST(ClassLookupTest, ClassInSetReadsEveryBitOfTheSetAndNothingPast)
{
    const uint32_t set[kClassSetWords] = {1u << 31, 1u << 0 | 1u << 31};
    const struct {
        int cls;
        bool in;
    } rows[] = {
        {0, false},
        {31, true},
        {32, true},
        {33, false},
        {kClassCount - 1, false},
        {kClassSetBits - 1, true},
        {kClassSetBits, false},
        {-1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cls);
        EXPECT_EQ(ClassInSet(set, row.cls), row.in);
    }
}

}  // namespace
}  // namespace zrv
