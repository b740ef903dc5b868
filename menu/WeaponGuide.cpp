/*
 * Lists the unit types whose guide entry carries the seen bit, keeps them sorted by one of six
 * columns and gives each cell's text. Each column remembers its own direction, and a header click
 * flips it and re-sorts. The entries are a span over the caller's storage: closing clears their
 * first-seen bits in place and writes the whole block back.
 */
#include "menu/WeaponGuide.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "foundation/DataLibrary.h"
#include "foundation/GameFiles.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"

namespace zrv {

namespace {

int TypeCount()
{
    // The smaller of the library's unit count and the loaded records, never negative; for example
    // 300 units with 250 records gives 250.
    return std::max(0, std::min<int>(Lib().g_nMaxUnit, static_cast<int>(Lib().ArmsData.size())));
}

const ARMSSTRUCT* Arms(int type)
{
    if (type < 0 || type >= TypeCount()) return nullptr;
    return &Lib().ArmsData[static_cast<size_t>(type)];
}

int64_t Cost(const ARMSSTRUCT* a)
{
    // Price times maximum strength, computed in 64 bits; for example 120 × 10 gives 1200. A
    // missing record costs 0.
    return a != nullptr ? int64_t{a->nPrice} * a->nStrengthMax : 0;
}

// The ASCII names compared without case.
int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a)), y = std::tolower(static_cast<unsigned char>(*b));
        // Equal lowered characters that are both the terminator end the loop with 0. Otherwise the
        // difference decides; for example "Tank" against "tanker" gives 0 - 'e', which is
        // negative.
        if (x != y || x == 0) return x - y;
    }
}

}  // namespace

CWeaponGuideDlg::CWeaponGuideDlg(std::span<uint32_t> entries) : m_entries(entries)
{
    // Types at or above either bound are skipped, so rows start in ascending type order.
    const int count = std::min<int>(TypeCount(), static_cast<int>(entries.size()));
    for (int type = 0; type < count; ++type)
        if (entries[static_cast<size_t>(type)] & kAvailSeen) m_rows.push_back(type);
    // Every column starts at 1 (descending) except column 0. The first order is therefore
    // ascending by number, and a first click on any other column sorts it ascending.
    m_direction.fill(1);
    m_nSortColumn = 0;
    m_direction[0] = 0;
    Sort();
}

uint32_t CWeaponGuideDlg::Entry(int type) const
{
    // Types outside the block read as 0, so they are neither new nor dated.
    return type >= 0 && static_cast<size_t>(type) < m_entries.size() ? m_entries[static_cast<size_t>(type)] : 0;
}

bool CWeaponGuideDlg::IsNew(int type) const
{
    return (Entry(type) & kAvailFirstSeen) != 0;
}

std::string CWeaponGuideDlg::Caption() const
{
    return platform::FormatText(kGuideCaption, {static_cast<int>(m_rows.size())});
}

std::string CWeaponGuideDlg::CellText(int type, int column) const
{
    const ARMSSTRUCT* a = Arms(type);
    if (a == nullptr) return {};
    char text[32] = {};
    switch (column) {
        case 0:
            std::snprintf(text, sizeof text, "%4d", type);
            return text;
        case 1:
            return TableText(Lib().UnitNameJ, type);
        case 2:
            return TableText(Lib().MsgUnitTypeJ, a->nClass);
        case 3:
            return TableText(Lib().NationNameJ, a->nNation);
        case 4:
            FormatAmountToBuffer(text, sizeof text,
                                 static_cast<int>(std::clamp<int64_t>(Cost(a), INT32_MIN, INT32_MAX)), false, false);
            return text;
        case 5: {
            const uint32_t e = Entry(type);
            // Bits 16-23, 8-15 and 0-7 are printed as two-wide fields; for example 0x0A0305 gives
            // "10. 3. 5".
            std::snprintf(text, sizeof text, "%2d.%2d.%2d", static_cast<int>(e >> 16 & 0xFF),
                          static_cast<int>(e >> 8 & 0xFF), static_cast<int>(e & 0xFF));
            return text;
        }
        default:
            return {};
    }
}

int64_t CWeaponGuideDlg::Key(int type, int column) const
{
    const ARMSSTRUCT* a = Arms(type);
    switch (column) {
        case 2:
            return a != nullptr ? a->nClass : 0;
        case 3:
            return a != nullptr ? a->nNation : 0;
        case 4:
            return Cost(a);
        case 5:
            return DateOnly(Entry(type));
        default:
            // Column 0 and any unknown column sort by type number. Column 1 never reaches here,
            // because Before compares names instead.
            return type;
    }
}

bool CWeaponGuideDlg::Before(int a, int b, int column, bool descending) const
{
    // New entries first whichever the direction.
    const bool newA = IsNew(a), newB = IsNew(b);
    if (newA != newB) return newA;
    int order = 0;
    if (column == 1) {
        // By the ASCII name, not the Japanese one shown.
        order = CompareNoCase(TableText(Lib().UnitName, a), TableText(Lib().UnitName, b));
    } else {
        const int64_t ka = Key(a, column), kb = Key(b, column);
        order = ka < kb ? -1 : ka > kb ? 1 : 0;
    }
    if (descending) order = -order;
    if (order != 0) return order < 0;
    // Ties fall back to ascending type number in either direction, which keeps the order strict
    // and repeatable.
    return a < b;
}

void CWeaponGuideDlg::Sort()
{
    const int column = m_nSortColumn;
    const bool descending = Descending();
    // The column and direction are read once, so every comparison in this sort uses the same
    // order.
    std::sort(m_rows.begin(), m_rows.end(), [&](int a, int b) { return Before(a, b, column, descending); });
}

void CWeaponGuideDlg::OnColumnClick(int column)
{
    if (column < 0 || column >= kGuideColumns) return;
    m_nSortColumn = column;
    m_direction[static_cast<size_t>(column)] ^= 1;
    Sort();
}

int ChoosePerformancePopup(std::span<const int> shownTypes, int type)
{
    int free = -1;
    for (size_t i = 0; i < shownTypes.size(); ++i) {
        // Returning -(i + 2) keeps "already shown" apart from -1 and from free-slot indices; a
        // match in slot 0 gives -2. A negative type never matches.
        if (shownTypes[i] == type && type >= 0) return -(static_cast<int>(i) + 2);
        if (shownTypes[i] < 0 && free < 0) free = static_cast<int>(i);
    }
    return free;
}

bool CWeaponGuideDlg::Close()
{
    // ClearNewMarks runs first, so the marks are cleared even when the block size is wrong and
    // nothing is written.
    if (!ClearNewMarks() || m_entries.size() != static_cast<size_t>(kArmsCount)) return false;
    return WriteWeaponGuide(std::span<const uint32_t, kArmsCount>(m_entries.data(), kArmsCount));
}

bool CWeaponGuideDlg::ClearNewMarks()
{
    bool cleared = false;
    for (uint32_t& e : m_entries) {
        if ((e & kAvailFirstSeen) == 0) continue;
        e &= ~kAvailFirstSeen;
        cleared = true;
    }
    return cleared;
}

}  // namespace zrv
