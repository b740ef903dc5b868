// The stand-in animation program's window, under the virtual display: it
// closes by itself and shows each unit's picture from the program folder.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/DataLibraryLoader.h"
#include "foundation/Dib.h"
#include "foundation/DibPal.h"
#include "gameflow/SceneProcessFixture.h"

namespace zrv {
namespace {

TEST_F(SceneProcess, AWindowIsShownWithADisplayAndEndsOnItsOwn)
{
    // Fails rather than skips when neither display variable is set.
    ASSERT_TRUE(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) << "runs under the virtual display";
    // SetUp sets kRealExitEnv to 1; it is cleared for this run and set back to 1 before the test
    // ends.
    unsetenv(kRealExitEnv);
    InstallRealProgram();
    const fs::path dump = dir / "dump.txt";
    setenv(kRealDumpEnv, dump.c_str(), 1);
    BattleSceneLink link;
    ASSERT_TRUE(link.Create());
    GAMEREALSTRUCT block = SampleBlock();
    block.Side[0].Unit.nStrength = 2000000000;  // shown clamped, never trusted
    block.Side[1].nShots[3] = -5;
    // The stand-in closes its window by itself: the call comes back.
    ASSERT_TRUE(link.ShowBattleScene(block));
    EXPECT_TRUE(fs::exists(dump));
    EXPECT_EQ(RealEnds(), std::vector<std::string>{"0"}) << "the animation program's status";
    setenv(kRealExitEnv, "1", 1);
}

// The unit picture of a type as the stage's own files give it, read here
// without the stand-in's code: 0xRRGGBB per pixel, kRealTransparent for the
// transparent index.
std::vector<uint32_t> StagePicture(const DataLibrary& lib, int type, int& width, int& height)
{
    // Static, so the palette and the unit sheet are read once per process and shared by every
    // call; a failed read shows up as an EXPECT failure in the calling test.
    static RgbQuad table[256];
    static CDib unit;
    if (unit.GetBits() == nullptr) {
        const std::string stage = platform::FromNativePath(std::string(STAGE_DIR) + "/");
        EXPECT_TRUE(CDibPal::OpenPaletteFile(stage + "Game2.PLB", table));
        EXPECT_TRUE(unit.CreateFromPXS(table, stage + "unit2.pxs"));
    }
    // The type's nPicture picks the offset entry, whose e[0] and e[2] place the picture's rows in
    // the sheet and give its height; the width is always 56.
    const auto& e =
        lib.UnitGraphicsOffset[static_cast<size_t>(lib.ArmsData[static_cast<size_t>(type)].nPicture)];
    width = 56;
    height = e[2];
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Reads sheet row GetHeight() - e[0] - e[2] + y: with a sheet 1000 rows high, e[0] =
            // 100 and e[2] = 36, row 0 reads sheet row 864 and row 35 reads 899.
            const uint8_t i = *unit.GetPixelPtr(x, unit.GetHeight() - e[0] - e[2] + y);
            const RgbQuad& q = table[i];
            // Index 0 becomes kRealTransparent; any other index packs the table's red, green and
            // blue into 0xRRGGBB.
            out.push_back(i == 0 ? kRealTransparent
                                 : (uint32_t{q.rgbRed} << 16 | uint32_t{q.rgbGreen} << 8 | q.rgbBlue));
        }
    return out;
}

TEST_F(SceneProcess, TheWindowShowsEachUnitsPictureFromTheProgramFolder)
{
    ASSERT_TRUE(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) << "runs under the virtual display";
    // wxImage needs the toolkit initialised in this process; the PNG handler is added only when
    // none is registered, so a repeated run adds no second one.
    wxInitializer wx;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    DataLibraryModule module;
    // The test's own copy of the data library supplies the type count and the picture offsets the
    // screenshot is compared against.
    ASSERT_TRUE(module.Open(std::string(STAGE_DIR) + "/libZRVData.so", nullptr));
    const DataLibrary& lib = module.Tables();
    const int types = static_cast<int>(lib.ArmsData.size());
    // The cases use types 12 and 4, so the library's table must reach past 12.
    ASSERT_GT(types, 12);

    unsetenv(kRealExitEnv);
    InstallRealProgram();
    fs::copy_file(fs::path(STAGE_DIR) / "libZRVData.so", dir / "libZRVData.so");
    const fs::path shot = dir / "scene.png";
    setenv("VELMORATH_SCREENSHOT", shot.c_str(), 1);
    const struct {
        const char* name;
        int32_t type1, type2;
        bool pictureFiles;
        bool shown1, shown2;
    } cases[] = {
        {"both units", 12, 4, true, true, true},
        {"a type past the library's table", types, 4, true, false, true},
        {"a negative type", -7, 12, true, false, true},
        {"no picture files: text only", 12, 4, false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Both picture files are removed on every case and copied back only when the case wants
        // them, so the text-only case never sees an earlier case's copies.
        for (const char* f : {"unit2.pxs", "Game2.PLB"}) {
            fs::remove(dir / f);
            if (k.pictureFiles) fs::copy_file(fs::path(STAGE_DIR) / f, dir / f);
        }
        // An old screenshot is removed so that a run which writes none fails to load instead of
        // passing on stale pixels.
        fs::remove(shot);
        BattleSceneLink link;
        ASSERT_TRUE(link.Create());
        GAMEREALSTRUCT block = SampleBlock();
        block.Side[0].Unit.nArms = k.type1;
        block.Side[1].Unit.nArms = k.type2;
        ASSERT_TRUE(link.ShowBattleScene(block)) << "the window closes by itself";
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(shot.string()), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(image.GetWidth(), kRealWindowWidth);
        const bool shown[2] = {k.shown1, k.shown2};
        const int32_t type[2] = {k.type1, k.type2};
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            // When a side is not shown, the default 56 by 36 area is still checked and must be all
            // background.
            int w = 56, h = 36, drawn = 0, mismatched = 0;
            std::vector<uint32_t> want;
            if (shown[side]) want = StagePicture(lib, type[side], w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = kRealPictureX + x, py = RealPictureY(side) + y;
                    const uint32_t got = uint32_t{image.GetRed(px, py)} << 16 |
                                         uint32_t{image.GetGreen(px, py)} << 8 | image.GetBlue(px, py);
                    // Transparent picture pixels, and every pixel of an unshown side, must show
                    // kRealBackground.
                    const uint32_t expect =
                        want.empty() || want[static_cast<size_t>(y * w + x)] == kRealTransparent
                            ? kRealBackground
                            : want[static_cast<size_t>(y * w + x)];
                    // Counting non-background pixels ties the result to shown: a shown side must
                    // draw something and an unshown side nothing.
                    drawn += expect != kRealBackground;
                    mismatched += got != expect;
                }
            EXPECT_EQ(mismatched, 0);
            EXPECT_EQ(drawn > 0, shown[side]);
        }
    }
    // One status line per case, each 0.
    EXPECT_EQ(RealEnds(), std::vector<std::string>(std::size(cases), "0")) << "the animation program's statuses";
    unsetenv("VELMORATH_SCREENSHOT");
    setenv(kRealExitEnv, "1", 1);
}

}  // namespace
}  // namespace zrv
