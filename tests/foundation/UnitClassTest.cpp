// The unit classes' kinds and domains, written out here as the force table
// and the rulings state them, against what the library records answer.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "foundation/LibraryRecords.h"

namespace zrv {
namespace {

// Each class number from 0 to kClassCount - 1 must appear in exactly one row, and KindOfClass must
// give that row's kind for it.
TEST(UnitClassTest, EveryClassHasTheKindTheForceTableFilesItUnder)
{
    struct Row {
        ClassKind kind;
        std::vector<int> classes;
    };
    const Row rows[] = {
        {ClassKind::Fighter, {33, 34, 35, 43, 44, 47, 49}},
        {ClassKind::AttackAircraft, {36, 37, 38, 45, 46, 48, 50}},
        {ClassKind::TransportAircraft, {39, 41, 52}},
        {ClassKind::Bomber, {31, 40, 51, 54}},
        {ClassKind::PatrolAircraft, {42, 53}},
        {ClassKind::Tank, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {ClassKind::SelfPropelledGun, {15, 16, 17}},
        {ClassKind::AntiAircraftGun, {18, 19}},
        {ClassKind::TransportVehicle, {20, 21, 26, 27}},
        {ClassKind::TowedGun, {22, 23, 24, 25}},
        {ClassKind::Fortress, {32}},
        {ClassKind::Infantry, {30}},
        {ClassKind::Train, {28, 29}},
        {ClassKind::Ship, {55, 56, 57, 58, 60, 61, 62}},
        {ClassKind::Submarine, {59}},
    };
    // Counts how many rows list each class, so the check after the loops catches both a class
    // listed twice and a class left out of every row.
    std::vector<int> seen(kClassCount, 0);
    for (const Row& row : rows) {
        for (int cls : row.classes) {
            SCOPED_TRACE(cls);
            EXPECT_EQ(KindOfClass(cls), row.kind);
            ++seen[static_cast<size_t>(cls)];
        }
    }
    for (int cls = 0; cls < kClassCount; ++cls) EXPECT_EQ(seen[static_cast<size_t>(cls)], 1) << cls;
    // Numbers just outside the table on either side have no kind, and IsTankClass is false one
    // past the last class.
    EXPECT_EQ(KindOfClass(-1), ClassKind::None);
    EXPECT_EQ(KindOfClass(kClassCount), ClassKind::None);
    EXPECT_FALSE(IsTankClass(kClassCount));
}

// Classes 0-32 are ground, 33-54 air and 55-62 naval; 49-53 are naval on
// base kind 4 and air on any other.
TEST(UnitClassTest, EachClassLiesInOneDomainByItsBaseKind)
{
    enum Domain { kGround, kAir, kNaval };
    // Class 50 is naval on base kind 4 and air on 0 or 3, while 48 and 54 stay air on every base
    // kind because they lie outside 49-53.
    auto expected = [](int cls, int baseKind) {
        if (cls <= 32) return kGround;
        if (cls >= 55) return kNaval;
        if (cls >= 49 && cls <= 53 && baseKind == 4) return kNaval;
        return kAir;
    };
    // Base kind 4 is the one that moves 49-53 to naval; 0 and 3 check that other kinds leave them
    // air.
    for (int baseKind : {0, 3, 4}) {
        for (int cls = 0; cls < kClassCount; ++cls) {
            SCOPED_TRACE(testing::Message() << "class " << cls << ", base kind " << baseKind);
            // Zero-initialised, so only nClass and nBaseKind differ from one pair to the next.
            ARMSSTRUCT a{};
            a.nClass = cls;
            a.nBaseKind = baseKind;
            const Domain d = expected(cls, baseKind);
            // For every class and base kind, exactly one of the three predicates is true.
            EXPECT_EQ(IsGroundClass(a), d == kGround);
            EXPECT_EQ(IsAirClass(a), d == kAir);
            EXPECT_EQ(IsNavalClass(a), d == kNaval);
        }
    }
}

}  // namespace
}  // namespace zrv
