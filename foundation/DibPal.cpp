/*
 * Keeps a 256-entry colour table for 8-bit pictures: entries 0–9 and 246–255 hold the static
 * colours, and the 236 between come from a palette file or a caller's table. Create fills the
 * table through AllocTable, and for a file also through OpenPaletteFile; SetColors, the fades and
 * ClearColors then edit it in place. ApplyColorTable copies it into a CDib's header and calls
 * m_applied. The fades read a separate source table at each step and write only entries 10 to 245,
 * so the statics stay put.
 */
#include "foundation/DibPal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/DialogService.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

namespace zrv {
namespace {

// 236 file entries of four bytes each fill indexes 10 to 245.
constexpr int kFileEntries = 236;
constexpr int kFileBytes = kFileEntries * 4;  // 944
constexpr uint8_t kNoCollapse = 4;             // the flag of entries the screen may not merge

// The twenty standard static colours (red, green, blue) of the menu program.
constexpr uint8_t kMenuStatic[20][3] = {
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},     {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0},   {192, 192, 192}, {0, 0, 0},     {0, 0, 0},     {255, 255, 255}, {255, 255, 255},
    {128, 128, 128}, {0, 0, 255},   {0, 255, 0},     {0, 255, 255}, {255, 0, 0},   {255, 0, 255},
    {255, 255, 0},   {255, 255, 255},
};

}  // namespace

void StaticColors(ProgramVariant variant, RgbQuad* table)
{
    for (int i = 0; i < 20; ++i) {
        // The first ten statics go to 0–9 and the rest to 246–255: i = 10 maps to 246, i = 19 to
        // 255.
        int index = i < 10 ? i : 236 + i;
        RgbQuad q{};
        if (variant == ProgramVariant::Menu) {
            q.rgbRed = kMenuStatic[i][0];
            q.rgbGreen = kMenuStatic[i][1];
            q.rgbBlue = kMenuStatic[i][2];
        } else {
            // Outside the menu program the low statics are black and the high ones white.
            uint8_t v = i < 10 ? 0 : 255;
            q.rgbRed = q.rgbGreen = q.rgbBlue = v;
        }
        table[index] = q;
    }
}

bool CDibPal::AllocTable()
{
    // Value-initialised: a new table starts all zero.
    m_table.reset(new (std::nothrow) RgbQuad[256]());
    if (!m_table) {
        Dialogs().MessageBox("CDibPal::Create\nOut of memory for image.", kBoxOk);
        return false;
    }
    return true;
}

// Each file entry is stored as blue, green, red, then a fourth byte that is skipped; rgbReserved
// is set to kNoCollapse instead. Bytes past the first 944 are ignored.
bool CDibPal::OpenPaletteFile(std::string_view path, RgbQuad* out)
{
    std::vector<uint8_t> data;
    if (!platform::ReadWholeFile(path, data)) {
        Dialogs().MessageBox(platform::FormatText("Failed on Open \"%s\".", {platform::ShownPath(path)}), kBoxOk);
        return false;
    }
    if (data.size() < size_t(kFileBytes)) {
        Dialogs().MessageBox(platform::FormatText("Failed on Load \"%s\".", {platform::ShownPath(path)}), kBoxOk);
        return false;
    }
    StaticColors(GetProgramVariant(), out);
    for (int i = 0; i < kFileEntries; ++i) {
        RgbQuad& q = out[10 + i];
        q.rgbBlue = data[size_t(i) * 4];
        q.rgbGreen = data[size_t(i) * 4 + 1];
        q.rgbRed = data[size_t(i) * 4 + 2];
        q.rgbReserved = kNoCollapse;
    }
    return true;
}

bool CDibPal::Create(std::string_view path)
{
    // Filled on the stack first, so a refused file leaves the existing table as it was.
    RgbQuad table[256];
    if (!OpenPaletteFile(path, table)) return false;
    if (!AllocTable()) return false;
    std::memcpy(m_table.get(), table, sizeof table);
    return true;
}

bool CDibPal::Create(const RgbQuad* table)
{
    if (!AllocTable()) return false;
    // With a null table the fresh table stays all zero.
    if (table != nullptr) std::memcpy(m_table.get(), table, 256 * sizeof(RgbQuad));
    return true;
}

void CDibPal::ApplyColorTable(CDib* target)
{
    if (!m_table) return;
    if (target != nullptr) target->SetColorTable(m_table.get());
    // m_applied is called even when target is null.
    if (m_applied) m_applied();
}

void CDibPal::SetColors(int first, int count, const RgbQuad* src)
{
    // No table, a null src, a first outside 0–255 or a count below 1 does nothing; first 250 with
    // count 10 copies only 6 entries, 250–255.
    if (!m_table || src == nullptr || first < 0 || first >= 256 || count <= 0) return;
    // A caller's range that runs past the table is cut at its end.
    count = std::min(count, 256 - first);
    std::memcpy(m_table.get() + first, src, size_t(count) * sizeof(RgbQuad));
}

int CDibPal::FindColorIndex(COLORREF c) const
{
    // Returns the lowest matching index; reserved bytes are not compared.
    if (!m_table) return -1;
    for (int i = 0; i < 256; ++i) {
        const RgbQuad& q = m_table[i];
        if (q.rgbRed == GetRValue(c) && q.rgbGreen == GetGValue(c) && q.rgbBlue == GetBValue(c)) return i;
    }
    return -1;
}

int CDibPal::GetNumColors() const
{
    if (!m_table) {
        Dialogs().MessageBox("CDibPal::GetNumColors\nFailed to get the number of colors in the palette", kBoxOk);
        return 0;
    }
    // Always 256 once a table exists.
    return 256;
}

namespace {
// ((channel * 256) * level) / 65536 in unsigned arithmetic, as the fades define it.
uint8_t Scale(unsigned channel, unsigned level)
{
    // Equal to channel × level / 256: level 256 keeps the channel, and 128 halves it, so 200
    // becomes 100.
    return uint8_t(((channel * 256u) * level) / 65536u);
}
}  // namespace

void CDibPal::FadeFromBlack(const RgbQuad* src, int level)
{
    if (!m_table || src == nullptr) return;
    // Level 0 gives black and 256 the source colours; values outside are clamped.
    unsigned lv = unsigned(std::clamp(level, 0, 256));
    for (int i = 10; i <= 245; ++i) {
        m_table[i].rgbRed = Scale(src[i].rgbRed, lv);
        m_table[i].rgbGreen = Scale(src[i].rgbGreen, lv);
        m_table[i].rgbBlue = Scale(src[i].rgbBlue, lv);
    }
}

void CDibPal::FadeToWhite(const RgbQuad* src, int level)
{
    if (!m_table || src == nullptr) return;
    unsigned lv = unsigned(std::clamp(level, 0, 256));
    for (int i = 10; i <= 245; ++i) {
        // Adds the scaled distance to white: channel 55 at level 128 becomes 55 + 100 = 155, and
        // level 256 gives 255.
        m_table[i].rgbRed = uint8_t(src[i].rgbRed + Scale(255u - src[i].rgbRed, lv));
        m_table[i].rgbGreen = uint8_t(src[i].rgbGreen + Scale(255u - src[i].rgbGreen, lv));
        m_table[i].rgbBlue = uint8_t(src[i].rgbBlue + Scale(255u - src[i].rgbBlue, lv));
    }
}

void CDibPal::ClearColors()
{
    if (!m_table) return;
    // Blacks out the 236 file entries, reserved bytes included, and keeps the statics.
    std::fill_n(m_table.get() + 10, kFileEntries, RgbQuad{});
}

bool CDibPal::SetSystemPalette()
{
    // Always reports that the device is not palettised, and fails.
    Dialogs().MessageBox("Not a palettized device", kBoxOk);
    return false;
}

}  // namespace zrv
