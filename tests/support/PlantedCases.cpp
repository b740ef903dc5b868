// Planted faults for the checks of how a test program's cases end
// (case_ends.sh): cases that pass, one that ends its process with status 0
// half-way, and two that skip, one of them on the list the script gives.
// Not a test of the suite: only the script runs it.

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Planted, Passes)
{
    EXPECT_EQ(1 + 1, 2);
}

TEST(Planted, EndsItsProcess)
{
    std::exit(0);
}

TEST(Planted, AlsoPasses)
{
    EXPECT_EQ(2 + 2, 4);
}

TEST(Planted, SkipsUnlisted)
{
    GTEST_SKIP() << "planted";
}

TEST(Planted, SkipsListed)
{
    GTEST_SKIP() << "planted, and listed";
}
