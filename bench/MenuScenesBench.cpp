// The menu's world-map scenes: painting the whole 2,144 x 1,032 map with a
// flag and a dot at every city and the four shade strips around a scenario's
// frame; one fade step of the palette with the 640 x 480 client converted to
// 32-bit colour; one step of a text writer (a bold 20-pixel glyph into the
// off-screen picture).
//   build/bench/bench_MenuScenesBench
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/DataLibrary.h"
#include "foundation/DibPal.h"
#include "foundation/DrawHelpers.h"
#include "menu/SceneEngine.h"
#include "menu/WorldMapPainter.h"
#include "platform/core/Paths.h"
#include "platform/gfx/Font8.h"

namespace {

using namespace zrv;

constexpr int kCities = kWorldCityCount;

struct MapScene {
    DataLibrary lib;
    std::vector<IWCITYSTRUCT> cities;
    CDib map, sheet, target, work;
    std::unique_ptr<CAMPAIGNSTRUCT> record = std::make_unique<CAMPAIGNSTRUCT>();
    WorldMapPainter painter;

    MapScene()
    {
        const std::string stage = VELMORATH_BENCH_STAGE_DIR;
        map.CreateFromPXS(nullptr, stage + "/Euromap2.PXS");
        sheet.CreateFromPXS(nullptr, stage + "/Eurofla2.PXS");
        target.Create(map.GetWidth(), map.GetHeight(), nullptr);
        work.Create(map.GetWidth(), map.GetHeight(), nullptr);
        std::memset(record.get(), 0, sizeof *record);
        for (int i = 0; i < kCities; ++i) {
            IWCITYSTRUCT c{};
            c.x = 40 + (i * 97) % 2060;
            c.y = 40 + (i * 53) % 960;
            c.nKind = i % 4;
            cities.push_back(c);
            record->dwWorldCity[i] = static_cast<uint32_t>(i % 40);
        }
        lib.IWCityData = cities;
        lib.g_nMaxIWCity = kCities;
        SetLib(&lib);
        painter.SetPictures(&target, &map, &work, &sheet);
        painter.SetCampaign(record.get());
        painter.SetFlags(kSceneCityFlags);
        const int32_t frame[4] = {700, 300, 1100, 620};
        painter.ShowFrame(frame);
    }
};

void BM_PaintWholeWorldMap(benchmark::State& state)
{
    MapScene s;
    for (auto _ : state) {
        s.painter.Paint(false);
        benchmark::DoNotOptimize(s.target.GetBits());
    }
    SetLib(nullptr);
}
BENCHMARK(BM_PaintWholeWorldMap)->Unit(benchmark::kMillisecond);

void BM_FadeStepWithClientToRgb(benchmark::State& state)
{
    CDibPal pal;
    pal.Create(std::string(VELMORATH_BENCH_STAGE_DIR) + "/Menu.PLB");
    CDib client;
    client.Create(640, 480, pal.GetColorTable());
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) *client.GetPixelPtr(x, y) = static_cast<uint8_t>(10 + (x + y) % 236);
    std::vector<RgbQuad> base(pal.GetColorTable(), pal.GetColorTable() + 256);
    std::vector<uint32_t> rgb(640 * 480);
    int level = 0;
    for (auto _ : state) {
        level = (level + 32) % 257;
        pal.FadeFromBlack(base.data(), level);
        pal.ApplyColorTable(&client);
        const RgbQuad* t = pal.GetColorTable();
        for (int y = 0; y < 480; ++y) {
            const uint8_t* row = client.GetPixelPtr(0, y);
            uint32_t* out = rgb.data() + static_cast<size_t>(y) * 640;
            for (int x = 0; x < 640; ++x) {
                const RgbQuad& q = t[row[x]];
                out[x] = (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
            }
        }
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FadeStepWithClientToRgb)->Unit(benchmark::kMicrosecond);

// A stage drawing glyphs as the menu's scenes do: the bold gothic font of
// the glyph's height (made once), colour code 5, into the off-screen picture.
class GlyphStage : public SceneStage {
public:
    GlyphStage()
    {
        CDibPal pal;
        pal.Create(std::string(VELMORATH_BENCH_STAGE_DIR) + "/Menu.PLB");
        CreatePictureDC(pal.GetColorTable(), 640, 480, &picture, &dc);
    }
    void DrawGlyph(int x, int y, std::string_view ch, int height) override
    {
        if (!font) CreateGothicFont(&font, height, 700, nullptr);
        const platform::Font* old = dc.SelectFont(font.get());
        DrawColorText(&dc, x, y, ch, 5);
        dc.SelectFont(old);
    }
    std::unique_ptr<CDib> picture;
    DrawContext dc;
    std::unique_ptr<platform::Font> font;
};

void BM_TextWriterStep(benchmark::State& state)
{
    GlyphStage stage;
    SceneText text;
    SceneText::Segment seg;
    // 「戦況報告」 repeated: two-byte characters as the scenes write them.
    for (int i = 0; i < 200; ++i) seg.text += "\x90\xED\x8B\xB5\x95\xF1\x8D\x90";
    seg.x = 80;
    seg.y = 50;
    seg.width = 24;
    text.Start({seg});
    for (auto _ : state) {
        if (text.Next(stage) == SceneText::Step::Done) text.Start({seg});
    }
}
BENCHMARK(BM_TextWriterStep)->Unit(benchmark::kMicrosecond);

}  // namespace
