/*
 * Tests CDib against .PXS files written into the fixture's scratch folder. Each file is an 8-byte
 * header holding width and height as little-endian 32-bit values, followed by rows padded to four
 * bytes, bottom row first. The tests load whole files, bands of rows and two stacked files. A size
 * that does not fit the header must show exactly one box through the scripted dialog service and
 * leave no bits. Pixel addressing, clipping, keyed copies, button-face remapping, attached buffers
 * and drawing through a recording blit sink follow.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Dib.h"
#include "tests/gfx/GfxFixture.h"

using zrv::CDib;

namespace {

// Adds a colour table for the loads to the scratch-folder fixture; Scratch::SetUp has already
// routed message boxes to m_boxes, which SizeMessage and LastBox are compared against.
class DibTest : public gfxtest::Scratch {
protected:
    // Value-initialised, so every entry starts zeroed; these tests read indices, never colours.
    platform::ColorTable m_table{};
    const zrv::RgbQuad* Table() { return m_table.data(); }
    // The exact text of the box shown when a file's size does not fit its header or the requested
    // rows; Shown turns the program path back into the folder's form, as the messages print it.
    std::string SizeMessage(const std::string& path) { return "Failed on Load <" + Shown(path) + ">, UnJust FileSize"; }
};

// Reads the index at (x, y) counted from the top; -1 stands for a null pointer from GetPixelPtr,
// so an out-of-picture read still compares in one EXPECT.
int Pix(CDib& d, int x, int y)
{
    uint8_t* p = d.GetPixelPtr(x, y);
    return p ? *p : -1;
}

TEST_F(DibTest, FiveByThreeKeepsItsRowPadding)
{
    // Each pixel gets its own value, 10 * row + column + 1 counted from the top, so (4, 2) must
    // read 25.
    std::string path = WritePxs("five.pxs", 5, 3, [](int x, int y) { return 10 * y + x + 1; });
    CDib d;
    ASSERT_TRUE(d.CreateFromPXS(Table(), path));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d.GetWidth(), 5);
    EXPECT_EQ(d.GetHeight(), 3);
    // Rows are rounded up to four bytes: (5 + 3) & ~3 gives 8, three of them padding.
    EXPECT_EQ(d.GetStride(), 8);
    EXPECT_EQ(Pix(d, 4, 2), 25);
    // Byte 5 is the first padding byte of the first stored row, which WritePxs fills with 0xEE.
    EXPECT_EQ(d.GetBits()[5], 0xEE) << "padding bytes are loaded as they are";
    // 40 is the size of a BITMAPINFOHEADER; 8 bits per pixel means one palette index per byte.
    EXPECT_EQ(d.GetHeader()->bmiHeader.biSize, 40u);
    EXPECT_EQ(d.GetHeader()->bmiHeader.biBitCount, 8);
}

TEST_F(DibTest, FileSizesAgainstTheHeader)
{
    // x + y + 1 makes the bottom-right pixel (4, 2) read 7 after a good load.
    auto fn = [](int x, int y) { return x + y + 1; };
    struct Case {
        const char* name;
        std::string path;
        bool ok;
    };
    // An exact file is 8 header bytes plus 3 rows of 8, 32 bytes; trailing bytes are accepted, one
    // missing byte is not. In the header-only cases 0x10000 * 0x10000 is 2^32, which wraps to 0 in
    // 32 bits, and 0x80000001 lies above INT_MAX.
    const Case cases[] = {
        {"exact", WritePxs("exact.pxs", 5, 3, fn), true},
        {"extra bytes after the pixels", WritePxs("extra.pxs", 5, 3, fn, 17), true},
        {"one byte short", WritePxs("short.pxs", 5, 3, fn, -1), false},
        {"header only", WriteHeaderOnly("headonly.pxs", 5, 3, 0), false},
        {"shorter than a header", WriteBytes("tiny.pxs", {1, 0, 0}), false},
        {"huge width", WriteHeaderOnly("huge.pxs", 0x7FFFFFF0u, 2, 64), false},
        {"width x height wraps in 32 bits", WriteHeaderOnly("wrap.pxs", 0x10000u, 0x10000u, 64), false},
        {"height above the signed range", WriteHeaderOnly("neg.pxs", 4, 0x80000001u, 64), false},
        {"zero height", WriteHeaderOnly("zero.pxs", 4, 0, 64), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes pile up across the loop, so each case starts from none and a refused file must
        // show exactly one.
        m_boxes.Clear();
        CDib d;
        EXPECT_EQ(d.CreateFromPXS(Table(), c.path), c.ok);
        if (c.ok) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(Pix(d, 4, 2), 7);
        } else {
            // Every kind of bad size reports through the same size message.
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(LastBox(), SizeMessage(c.path));
            EXPECT_EQ(d.GetBits(), nullptr) << "no half-loaded picture";
        }
    }
}

TEST_F(DibTest, MissingFileIsReported)
{
    CDib d;
    // The file is never written, so opening itself fails and the box says Open instead of the size
    // message.
    std::string path = Path("none.pxs");
    EXPECT_FALSE(d.CreateFromPXS(Table(), path));
    EXPECT_EQ(LastBox(), "Failed on Open <" + Shown(path) + ">");
}

TEST_F(DibTest, BandsOfRows)
{
    // 3 pixels wide gives a stride of 4; each pixel of row y from the top holds y + 1, so a pixel
    // tells which row it came from.
    std::string path = WritePxs("ten.pxs", 3, 10, [](int, int y) { return y + 1; });
    CDib whole, band0, band;
    ASSERT_TRUE(whole.CreateFromPXS(Table(), path));
    // The two extra arguments are the first row from the top and the row count; 0 and 10 is the
    // whole picture, and the 4 * 10 bytes compared are stride times height.
    ASSERT_TRUE(band0.CreateFromPXS(Table(), path, 0, 10));
    ASSERT_EQ(band0.GetHeight(), 10);
    EXPECT_EQ(0, std::memcmp(whole.GetBits(), band0.GetBits(), size_t(4 * 10)));
    // Rows 2 to 4 from the top hold 3, 4 and 5, which the band must show as its rows 0 to 2.
    ASSERT_TRUE(band.CreateFromPXS(Table(), path, 2, 3));
    EXPECT_EQ(band.GetHeight(), 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(Pix(band, 0, y), 3 + y) << "rows 2-4 from the top";

    // Bands that do not lie inside the picture are refused.
    for (auto fr : {std::pair{8, 3}, std::pair{0, 0}, std::pair{2, -1}, std::pair{11, 1}}) {
        SCOPED_TRACE(std::to_string(fr.first) + "+" + std::to_string(fr.second));
        m_boxes.Clear();
        CDib bad;
        // 8 + 3 runs past the 10 rows, 0 and -1 ask for no rows, and 11 starts beyond the last
        // row.
        EXPECT_FALSE(bad.CreateFromPXS(Table(), path, fr.first, fr.second));
        EXPECT_EQ(LastBox(), SizeMessage(path));
    }
}

TEST_F(DibTest, TwoFilesStackBOverA)
{
    // 41 pixels give a stride of 44, so column 40 is the last real pixel before three padding
    // bytes; 42 rounds to 44 as well.
    std::string a = WritePxs("a.pxs", 41, 2, [](int, int) { return 1; });
    std::string b = WritePxs("b.pxs", 41, 3, [](int, int) { return 2; });
    std::string c = WritePxs("c.pxs", 42, 3, [](int, int) { return 3; });
    CDib d;
    // The second file becomes the upper rows: b's three rows of 2 lie above a's two rows of 1,
    // five rows in all.
    ASSERT_TRUE(d.CreateFromTwoPXS(Table(), a, b));
    EXPECT_EQ(d.GetHeight(), 5);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Pix(d, 40, y), y < 3 ? 2 : 1) << y;

    CDib e;
    EXPECT_FALSE(e.CreateFromTwoPXS(Table(), a, c)) << "41 and 42 share a stride but not a width";
    EXPECT_EQ(LastBox(), "Failed on NoMatch <" + Shown(a) + ", " + Shown(c) + ">");

    std::string shortB = WritePxs("shortb.pxs", 41, 3, [](int, int) { return 2; }, -2);
    CDib f;
    EXPECT_FALSE(f.CreateFromTwoPXS(Table(), a, shortB));
    // b is cut by two bytes, and the size box is expected to name a, the first path given.
    EXPECT_EQ(LastBox(), SizeMessage(a));
}

TEST_F(DibTest, LoadBitsReplacesOnlyAPartOfItsOwnSize)
{
    std::string a = WritePxs("a.pxs", 4, 2, [](int, int) { return 1; });
    std::string b = WritePxs("b.pxs", 4, 3, [](int, int) { return 2; });
    std::string frost = WritePxs("frost.pxs", 4, 2, [](int, int) { return 9; });
    std::string tall = WritePxs("tall.pxs", 4, 6, [](int, int) { return 8; });
    std::string wide = WritePxs("wide.pxs", 8, 2, [](int, int) { return 8; });
    CDib d;
    ASSERT_TRUE(d.CreateFromTwoPXS(Table(), a, b));
    // -1 takes the size from the file's own header and 2 is the row count; the file's rows
    // overwrite the first rows in memory, which are the bottom ones on screen.
    ASSERT_TRUE(d.LoadBits(frost, -1, 2));
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Pix(d, 0, y), y < 3 ? 2 : 9) << "only the lower part changed";

    // tall has 6 rows where 2 are asked, wide has 8 columns against 4, and a has 2 rows where 3
    // are asked; each is refused before any byte changes.
    for (const std::string& bad : {tall, wide, a}) {
        SCOPED_TRACE(bad);
        m_boxes.Clear();
        bool ok = d.LoadBits(bad, -1, bad == a ? 3 : 2);
        EXPECT_FALSE(ok);
        EXPECT_EQ(LastBox(), SizeMessage(bad));
        for (int y = 0; y < 5; ++y) EXPECT_EQ(Pix(d, 0, y), y < 3 ? 2 : 9) << "unchanged";
    }
    EXPECT_FALSE(d.LoadBits(Path("missing.pxs"), -1, 2));
    // 1000 exceeds both tall's 8 + 4 * 6 = 32 bytes and the picture's 20-byte pixel block.
    EXPECT_FALSE(d.LoadBits(tall, 1000)) << "a count past the pixel block";
    // A plain count copies bytes from the start of the file, header included, so byte 0 is the low
    // byte of the width 4.
    ASSERT_TRUE(d.LoadBits(tall, 4)) << "raw bytes from the start of the file";
    EXPECT_EQ(d.GetBits()[0], 4) << "the first byte of the width";
}

TEST_F(DibTest, LoadBitsFromAnEmptyFile)
{
    std::string empty = WriteBytes("empty.pxs", {});
    CDib d;
    // A null table is accepted; 4 by 2 gives 8 bytes of bits, set to 7 to show that no failed load
    // touches them.
    ASSERT_TRUE(d.Create(4, 2, nullptr));
    std::memset(d.GetBits(), 7, 8);
    // Zero bytes need no data, so even an empty file succeeds.
    EXPECT_TRUE(d.LoadBits(empty, 0)) << "nothing asked, nothing read";
    EXPECT_FALSE(d.LoadBits(empty, 4));
    EXPECT_EQ(LastBox(), SizeMessage(empty));
    // With -1 the empty file has no header to read, so it fails too.
    EXPECT_FALSE(d.LoadBits(empty, -1, 2));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.GetBits()[i], 7) << "unchanged";
}

TEST_F(DibTest, PixelAddressesAndClipping)
{
    CDib d;
    // 100 is a multiple of four, so the stride is exactly 100 bytes.
    ASSERT_TRUE(d.Create(100, 100, nullptr));
    EXPECT_EQ(d.GetPixelPtr(100, 0), nullptr);
    EXPECT_EQ(d.GetPixelPtr(0, 100), nullptr);
    EXPECT_EQ(d.GetPixelPtr(-1, 0), nullptr);
    // The top row is last in memory: row 0 from the top starts 99 strides into the bits.
    EXPECT_EQ(d.GetPixelPtr(0, 0), d.GetBits() + 99 * 100);

    // Rect holds left, top, right, bottom; ClipRect cuts it to the picture and returns false when
    // nothing remains.
    platform::Rect r{-10, -10, 5, 5};
    EXPECT_TRUE(d.ClipRect(r));
    EXPECT_EQ(r, (platform::Rect{0, 0, 5, 5}));
    platform::Rect out{200, 200, 300, 300};
    EXPECT_FALSE(d.ClipRect(out));
}

TEST_F(DibTest, CopiesWithKeysOffsetsAndClipping)
{
    CDib src, dst;
    ASSERT_TRUE(src.Create(4, 4, nullptr));
    ASSERT_TRUE(dst.Create(6, 6, nullptr));
    // Every source pixel is 100 except (1, 1), set to index 0 to test the key.
    src.ClearBits(100);
    *src.GetPixelPtr(1, 1) = 0;

    dst.ClearBits(7);
    // Arguments are destination, destination x and y, width and height, source x and y, then the
    // key index left out; key 0 leaves the destination showing where the source holds 0.
    src.CopyRect(&dst, 0, 0, 4, 4, 0, 0, 0);
    EXPECT_EQ(Pix(dst, 1, 1), 7) << "key 0 shows the destination";
    EXPECT_EQ(Pix(dst, 0, 0), 100);
    src.CopyRect(&dst, 0, 0, 4, 4, 0, 0, -1);
    EXPECT_EQ(Pix(dst, 1, 1), 0) << "-1 copies index 0 too";

    dst.ClearBits(7);
    // The offset is added to each copied index in 8 bits: 100 + 200 = 300 wraps to 44, and index 0
    // is still skipped, leaving 7.
    src.CopyRectIndexOffset(&dst, 0, 0, 4, 4, 0, 0, 200);
    EXPECT_EQ(Pix(dst, 0, 0), 44);
    EXPECT_EQ(Pix(dst, 1, 1), 7);

    // Half outside either picture: only the overlap is written.
    dst.ClearBits(7);
    // Placed at (4, -2), the 4 by 4 source covers columns 4 to 7 and rows -2 to 1; only columns 4
    // and 5 of rows 0 and 1 exist, so row 2 stays 7.
    src.CopyRect(&dst, 4, -2, 4, 4, 0, 0, -1);
    EXPECT_EQ(Pix(dst, 4, 0), 100);
    EXPECT_EQ(Pix(dst, 5, 1), 100);
    EXPECT_EQ(Pix(dst, 4, 2), 7);
    // These calls reach far outside one or both pictures, copy zero width or have no destination;
    // they only have to return, which SUCCEED records.
    src.CopyRect(&dst, 0, 0, 50, 50, -30, 2, -1);
    src.CopyRectIndexOffset(&dst, -100, -100, 1000, 1000, 0, 0, 1);
    src.CopyRect(&dst, 0, 0, 0, 4, 0, 0, -1);
    src.CopyRect(nullptr, 0, 0, 4, 4, 0, 0, -1);
    SUCCEED();
}

TEST_F(DibTest, ButtonFaceMapping)
{
    platform::ColorTable t{};
    CDib d;
    ASSERT_TRUE(d.Create(3, 2, t.data()));
    zrv::SetButtonFaceColor(zrv::RGB(212, 208, 200));
    d.MapZeroToButtonFace();
    EXPECT_EQ(Pix(d, 2, 1), 0) << "no entry holds the colour: pixels stay 0";

    // Two entries hold the button-face colour in the table's byte order; zeros map to 37, the
    // lower one.
    t[37] = {200, 208, 212, 0};
    t[90] = {200, 208, 212, 0};
    // The changed table is set on the picture again before mapping.
    d.SetColorTable(t.data());
    *d.GetPixelPtr(0, 0) = 5;
    d.MapZeroToButtonFace();
    EXPECT_EQ(Pix(d, 2, 1), 37);
    // Only index 0 is remapped, so the 5 stays.
    EXPECT_EQ(Pix(d, 0, 0), 5);
}

TEST_F(DibTest, SetDibAndAttachedBits)
{
    CDib empty;
    // A picture that was never created has no bits to fill, so SetDIB refuses at once.
    EXPECT_FALSE(empty.SetDIB(Table(), nullptr));
    EXPECT_EQ(LastBox(), "CDib::SetDIB\nNo Allocate Memories.");

    // 16 bytes fill a 4 by 4 picture exactly; SetDIB reads raw indices with no header.
    std::string raw = WriteBytes("raw.bin", std::vector<uint8_t>(16, 3));
    CDib d;
    ASSERT_TRUE(d.Create(4, 4, nullptr));
    ASSERT_TRUE(d.SetDIB(Table(), raw.c_str()));
    EXPECT_EQ(Pix(d, 3, 3), 3);
    std::string shortRaw = WriteBytes("short.bin", std::vector<uint8_t>(15, 3));
    // One byte short fails, and the picture then has no bits at all rather than a partial fill.
    EXPECT_FALSE(d.SetDIB(Table(), shortRaw.c_str()));
    EXPECT_EQ(LastBox(), "CDib::SetDIB\nCan't Load <" + Shown(shortRaw) + ">");
    EXPECT_EQ(d.GetBits(), nullptr);

    std::vector<uint8_t> foreign(16, 4);
    CDib e;
    ASSERT_TRUE(e.Create(4, 4, nullptr));
    // AttachBits makes the picture use the caller's buffer, so ClearBits writes straight into
    // foreign.
    e.AttachBits(nullptr, foreign.data());
    e.ClearBits(9);
    EXPECT_EQ(foreign[15], 9);
    // Free leaves the attached buffer alone; foreign stays valid and still holds the 9s.
    e.Free();
    EXPECT_EQ(foreign[0], 9) << "foreign bits are never freed";
}

}  // namespace

namespace {

// Records the blit Draw makes: target rectangle, source origin and the red channel of source pixel
// (0, 0) through the source's own table; -1 marks a sink never called.
struct OneBlit : platform::BlitSink {
    platform::Rect dst;
    int sx = -1, sy = -1, colour = -1;
    void Blit(const platform::Surface8& src, const platform::Rect& d, int x, int y) override
    {
        dst = d;
        sx = x;
        sy = y;
        colour = (*src.Table())[src.GetPixel(0, 0)].rgbRed;
    }
};

TEST_F(DibTest, DrawShowsTheWholePictureWithItsOwnColours)
{
    platform::ColorTable t{};
    // Only entry 3 has a red of 99, so reading 99 proves Draw used this picture's table.
    t[3].rgbRed = 99;
    CDib d;
    ASSERT_TRUE(d.Create(7, 5, t.data()));
    d.ClearBits(3);
    OneBlit sink;
    d.Draw(sink, 10, 20);
    // A 7 by 5 picture at (10, 20) fills the rectangle from 10, 20 to 17, 25.
    EXPECT_EQ(sink.dst, (platform::Rect{10, 20, 17, 25}));
    EXPECT_EQ(sink.sx, 0);
    EXPECT_EQ(sink.sy, 0);
    EXPECT_EQ(sink.colour, 99);
    CDib empty;
    OneBlit none;
    // An empty CDib has no bits, and Draw returns without calling the sink.
    empty.Draw(none, 0, 0);
    EXPECT_EQ(none.sx, -1) << "a picture that failed to load draws nothing";
}

}  // namespace
