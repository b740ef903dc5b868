// The main of every test program velmorath_test builds.

#include <gtest/gtest.h>

#include "support/CaseChecks.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return casechecks::RunAllCases();
}
