#include "standins/zrvreal/RealScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/Dib.h"
#include "foundation/DibPal.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace {

// Largest strength or loss worth showing: damaged or foreign values are shown
// as this much, never as garbage.
constexpr int32_t kShownMax = 9999;

// Values below 0 show as 0 and values above kShownMax show as kShownMax: -5 shows as 0 and 12000
// shows as 9999.
int32_t Shown(int32_t v)
{
    return std::clamp<int32_t>(v, 0, kShownMax);
}

// The unit type's name from the library, or its number.
std::string TypeName(int32_t type, const zrv::DataLibrary* lib)
{
    // The type must index ArmsData before it is used to look up UnitNameJ. A null lib, a negative
    // type or a type past the table's end all fall through to the number.
    if (lib && type >= 0 && static_cast<size_t>(type) < lib->ArmsData.size()) {
        const char* name = zrv::TableText(lib->UnitNameJ, type);
        // An empty name also falls back to the number. A found name is converted from Shift-JIS so
        // the line stays UTF-8.
        if (*name) return platform::SjisToUtf8(name);
    }
    char number[32];
    std::snprintf(number, sizeof number, "type %d", static_cast<int>(type));
    return number;
}

std::string SideLine(const zrv::REALSIDESTRUCT& s, int index, const zrv::DataLibrary* lib)
{
    int64_t shots = 0;
    // Each shot count is clamped before it is added, so a negative entry cannot cancel others. The
    // sum is kept in 64 bits and capped again when it is printed.
    for (int32_t n : s.nShots) shots += std::clamp<int32_t>(n, 0, kShownMax);
    char line[160];
    // Loss is never shown larger than strength: strength 30 with loss 45 prints loss 30.
    std::snprintf(line, sizeof line, "  strength %d  loss %d  shots %lld",
                  static_cast<int>(Shown(s.Unit.nStrength)),
                  static_cast<int>(std::min(Shown(s.nLoss), Shown(s.Unit.nStrength))),
                  static_cast<long long>(std::min<int64_t>(shots, kShownMax)));
    return "Side " + std::to_string(index + 1) + ": " + TypeName(s.Unit.nArms, lib) + line;
}

}  // namespace

RealSceneText DecodeRealScene(const zrv::GAMEREALSTRUCT& block, const zrv::DataLibrary* lib)
{
    RealSceneText t;
    t.side[0] = SideLine(block.Side[0], 0, lib);
    // An empty second side (a bombing of an empty hex, an action scene)
    // shows no second unit.
    static const zrv::REALSIDESTRUCT kEmpty{};
    // The side is compared byte for byte with a value-initialised struct, and any nonzero byte
    // makes it a shown unit.
    t.side[1] = std::memcmp(&block.Side[1], &kEmpty, sizeof kEmpty) == 0 ? std::string("Side 2: -")
                                                                         : SideLine(block.Side[1], 1, lib);
    char cap[96];
    // Only the distance is clamped here; the order number is printed as it stands.
    std::snprintf(cap, sizeof cap, "Battle  (order %d, distance %d)", static_cast<int>(block.nOrder),
                  static_cast<int>(std::clamp<int32_t>(block.nDistance, 0, kShownMax)));
    t.caption = cap;
    return t;
}

void WriteRealSceneDump(const char* path, const zrv::GAMEREALSTRUCT& b)
{
    std::FILE* f = std::fopen(path, "w");
    if (!f) return;
    std::fprintf(f, "rcMap=%d,%d,%d,%d\n", b.rcMap.left, b.rcMap.top, b.rcMap.right, b.rcMap.bottom);
    std::fprintf(f, "nWeather=%d\nbSnow=%d\ndwSound=%u\nnOrder=%d\n", b.nWeather, b.bSnow, b.dwSound,
                 b.nOrder);
    for (int i = 0; i < kRealSides; ++i) {
        const zrv::REALSIDESTRUCT& s = b.Side[i];
        std::fprintf(
            f,
            "Side%d.nArms=%d\nSide%d.nStrength=%d\nSide%d.nLoss=%d\nSide%d.dwWeapons=%u\nSide%d.dwDirs=%u\n",
            i, s.Unit.nArms, i, s.Unit.nStrength, i, s.nLoss, i, s.dwWeapons, i, s.dwDirs);
    }
    std::fprintf(f, "nAttackKind=%d\nnAAFireDamage=%d\nnIceLevel=%d\nnTotals=%d,%d\nnArea=%d\nnDistance=%d\n",
                 b.nAttackKind, b.nAAFireDamage, b.nIceLevel, b.nTotals[0], b.nTotals[1], b.nArea,
                 b.nDistance);
    std::fprintf(f, "nResult=%d\ndwCell=%u\nnLightMode=%d\nraw=", b.nResult, b.dwCell, b.nLightMode);
    // Every byte of the block, padding included, is written as two lowercase hex digits, so a
    // block of n bytes gives 2n characters.
    const auto* p = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof b; ++i) std::fprintf(f, "%02x", p[i]);
    std::fprintf(f, "\n");
    std::fclose(f);
}

// --- pictures ----------------------------------------------------------------------------

struct RealSceneArt::Pixels {
    // The table has 256 entries, so any uint8_t index read from the sheet lies inside it.
    zrv::CDib unit;
    zrv::RgbQuad table[256];
};

RealSceneArt::RealSceneArt() = default;

RealSceneArt::~RealSceneArt()
{
    delete m_pixels;
}

bool RealSceneArt::Load(const zrv::DataLibrary& lib)
{
    // Old pictures are dropped first, so a failed reload leaves no pictures rather than stale
    // ones. m_lib is set even on failure, but Picture needs both pointers.
    delete m_pixels;
    m_pixels = nullptr;
    m_lib = &lib;
    const std::string folder = platform::ProgramFolder();
    // Missing files are normal for a stand-in: asked first, so no complaint
    // is written for them.
    if (!platform::FileExistsSjis(folder + "unit2.pxs") || !platform::FileExistsSjis(folder + "Game2.PLB"))
        return false;
    // The unique_ptr frees the pictures on each early return. Ownership passes to m_pixels only
    // once both files have loaded, and the destructor then deletes it.
    auto px = std::make_unique<Pixels>();
    if (!zrv::CDibPal::OpenPaletteFile(folder + "Game2.PLB", px->table)) return false;
    if (!px->unit.CreateFromPXS(px->table, folder + "unit2.pxs") || px->unit.GetBits() == nullptr)
        return false;
    m_pixels = px.release();
    return true;
}

bool RealSceneArt::Picture(int armsType, RealScenePicture& out) const
{
    // Clearing out first means every false return leaves an empty picture.
    out = {};
    if (!m_pixels || !m_lib) return false;
    if (armsType < 0 || static_cast<size_t>(armsType) >= m_lib->ArmsData.size()) return false;
    const int picture = m_lib->ArmsData[static_cast<size_t>(armsType)].nPicture;
    if (picture < 0 || static_cast<size_t>(picture) >= m_lib->UnitGraphicsOffset.size()) return false;
    // Row of the picture counted from the file's bottom, offset in the cell
    // (not needed here), height.
    const auto& e = m_lib->UnitGraphicsOffset[static_cast<size_t>(picture)];
    zrv::CDib& dib = m_pixels->unit;
    // At most 56 columns are taken from the sheet's left edge. Example: with a sheet height of
    // 512, e[0]=100 and e[2]=48, top = 512 - 148 = 364, so rows 364 to 411 counted from the top
    // are used. Heights above 256 are refused.
    const int64_t width = std::min(dib.GetWidth(), 56);
    const int64_t height = e[2];
    const int64_t top = static_cast<int64_t>(dib.GetHeight()) - (static_cast<int64_t>(e[0]) + height);
    if (width <= 0 || height <= 0 || height > 256 || top < 0 || top + height > dib.GetHeight()) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgb.reserve(static_cast<size_t>(width * height));
    for (int y = 0; y < out.height; ++y) {
        // A missing row discards the rows already converted, so out is never left half-filled.
        const uint8_t* row = dib.GetPixelPtr(0, static_cast<int>(top) + y);
        if (!row) {
            out = {};
            return false;
        }
        for (int x = 0; x < out.width; ++x) {
            const uint8_t i = row[x];
            const zrv::RgbQuad& q = m_pixels->table[i];
            // Index 0 is transparent. Other indices pack the palette's red, green and blue as
            // 0xRRGGBB. These values stay below 0x01000000, so they never equal kRealTransparent.
            out.rgb.push_back(i == 0 ? kRealTransparent
                                     : (uint32_t{q.rgbRed} << 16 | uint32_t{q.rgbGreen} << 8 | q.rgbBlue));
        }
    }
    return true;
}
