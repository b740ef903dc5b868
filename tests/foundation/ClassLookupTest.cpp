// Class lookups that callers in several layers share: their edges, where a
// caller would otherwise read a class that is not there.

#include <gtest/gtest.h>

#include <array>

#include "foundation/DataLibrary.h"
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

}  // namespace
}  // namespace zrv
