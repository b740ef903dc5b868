/*
 * Tests the two readers of hex lists: OnList searches a vector of hex indices, and EndedList turns
 * a pointer to an end-marked array into a span. Both stop at any negative entry, not only -1,
 * while hex 0 counts as an ordinary hex.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "foundation/GameRecords.h"

using namespace zrv;

namespace {

// Two different hexes to list; MakeHex(3, 5) below differs from kA in one coordinate, so a near
// miss must stay unlisted.
const HEXINDEX kA = MakeHex(3, 4), kB = MakeHex(127, 127);

TEST(HexList, OnListStopsAtTheFirstNegativeEntryOrTheEnd)
{
    const struct {
        const char* name;
        std::vector<HEXINDEX> list;
        HEXINDEX hex;
        bool on;
    } cases[] = {
        {"empty list", {}, kA, false},
        {"hex 0 is a hex, not an end", {0, kA}, kA, true},
        {"hex 0 found", {kB, 0}, 0, true},
        {"last entry without an end mark", {kA, kB}, kB, true},
        {"past the end mark", {kA, -1, kB}, kB, false},
        {"any negative entry ends it", {kA, -2, kB}, kB, false},
        {"before the end mark", {kA, kB, -1}, kB, true},
        {"a negative hex is on no list", {kA, -1}, -1, false},
        {"not listed", {kA, kB, -1}, MakeHex(3, 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnList(c.list, c.hex), c.on);
    }
}

TEST(HexList, EndedListRunsToTheFirstNegativeEntry)
{
    // The kA after -1 must not appear in the span.
    const HEXINDEX two[] = {kA, kB, -1, kA};
    const HEXINDEX other[] = {kB, -7, kA};
    const HEXINDEX none[] = {-1, kA};
    const struct {
        const char* name;
        const HEXINDEX* list;
        std::vector<HEXINDEX> entries;
    } cases[] = {
        {"null is the empty list", nullptr, {}},
        {"end mark first", none, {}},
        {"two entries", two, {kA, kB}},
        {"any negative entry ends it", other, {kB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer gives an empty span rather than a read.
        const std::span<const HEXINDEX> s = EndedList(c.list);
        EXPECT_EQ(std::vector<HEXINDEX>(s.begin(), s.end()), c.entries);
    }
}

}  // namespace
