/*
 * Builds and holds an 8-bit palettised picture as a BITMAPINFO header block plus a separate block
 * of bottom-up pixel rows, each row StrideFor(width) bytes long. The Create overloads and the .PXS
 * loaders all start with Free, set up the header through AllocHeader or a copy, then size the
 * pixel block as stride × height through AllocBits, so width, height and block size stay in step.
 * Failures show a box through Box and return false. Pixels may instead be borrowed through
 * AttachBits, and m_ownsBits decides whether Free and AllocBits delete them; Surface wraps both
 * blocks for Draw and the copy methods.
 */
#include "foundation/Dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "foundation/DialogService.h"
#include "foundation/GfxSettings.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

namespace zrv {
namespace {

// kNoPixelMemory is also shown when a Create is given a width or height that is not positive.
constexpr const char* kNoHeaderMemory = "CDib::Create\nOut of memory in DIB Header request.";
constexpr const char* kNoPixelMemory = "CDib::Create\nOut of memory in DIB Pixel request.";
// kOpenFailed and kSizeFailed take one path for their %s; kNoMatch takes two, so CreateFromTwoPXS
// formats it directly instead of through the two-argument Box.
constexpr const char* kOpenFailed = "Failed on Open <%s>";
constexpr const char* kSizeFailed = "Failed on Load <%s>, UnJust FileSize";
constexpr const char* kNoMatch = "Failed on NoMatch <%s, %s>";

// The box has only an OK button and its result is not used; each caller still returns false
// itself.
void Box(std::string_view text)
{
    Dialogs().MessageBox(text, kBoxOk);
}

// The path is shown as platform::ShownPath gives it, not as the raw program path.
void Box(const char* format, std::string_view path)
{
    Box(platform::FormatText(format, {platform::ShownPath(path)}));
}

uint32_t ReadU32(const uint8_t* p)
{
    // Little-endian whatever the host's order: bytes 0x10, 0x00, 0x00, 0x00 read as 16.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t ReadU32(const std::vector<uint8_t>& data, size_t at)
{
    // Precondition: at + 4 <= data.size(); LoadBits checks for at least 8 bytes before reading
    // offsets 0 and 4.
    return ReadU32(data.data() + at);
}

// The header of a .PXS file, checked against the file's size: the pixel
// block of a damaged or foreign file would otherwise be allocated from an
// unchecked header and read past the data. The pixels are read afterwards
// straight into the picture's own block.
struct PxsFile {
    // Width in bytes 0–3, height in bytes 4–7.
    uint8_t head[8] = {};
    size_t got = 0;         // header bytes the file has
    uint64_t fileSize = 0;  // when opened
    uint32_t width = 0;
    uint32_t height = 0;

    // CreateFromTwoPXS compares widths whenever this holds, even for a file too short to have a
    // height.
    bool HasWidth() const { return got >= 4; }
    // Rows padded up to a multiple of four: width 5 gives 8, width 8 stays 8; 64-bit so a width
    // near the int32 limit cannot wrap.
    uint64_t Stride() const { return (uint64_t(width) + 3) & ~uint64_t(3); }
    // Everything after the 8-byte header counts as pixel data; only meaningful once fileSize >= 8,
    // which OpenPxs checks before using it.
    uint64_t PixelBytes() const { return fileSize - 8; }
};

// Open: the file could not be read; Size: its header or length does not describe a picture it can
// hold.
enum class PxsResult { Ok, Open, Size };

// Reads only the first 8 bytes and the file's total size; the pixels are left for ReadPxsPixels.
// The width is stored before the length check, so a Size result can still carry it for the
// two-file width comparison.
PxsResult OpenPxs(std::string_view path, PxsFile& f)
{
    const std::span<uint8_t> parts[] = {std::span<uint8_t>(f.head)};
    if (!platform::ReadFileStart(path, parts, f.got, &f.fileSize)) return PxsResult::Open;
    if (f.HasWidth()) f.width = ReadU32(f.head);
    // A file shorter than its header is a Size failure, with the width possibly already set.
    if (f.got < 8 || f.fileSize < 8) return PxsResult::Size;
    f.height = ReadU32(f.head + 4);
    // The header's sizes become the picture's signed 32-bit dimensions, and a
    // picture with no pixels cannot be shown.
    constexpr uint32_t kMax = uint32_t(std::numeric_limits<int32_t>::max()) - 3;
    // kMax leaves room for Stride's round-up of 3, so the stride fits int32 as well. Example:
    // width 10, height 2 needs 12 × 2 = 24 pixel bytes, so the file must be at least 32 bytes
    // long.
    if (f.width == 0 || f.height == 0 || f.width > kMax || f.height > kMax) return PxsResult::Size;
    // 64-bit: a 32-bit product of a huge header wraps around to a small block.
    if (f.Stride() * uint64_t(f.height) > f.PixelBytes()) return PxsResult::Size;
    return PxsResult::Ok;
}

// Reads size pixel bytes that lie skip bytes after the header into bits;
// false when the file is no longer there or has become shorter meanwhile.
bool ReadPxsPixels(std::string_view path, uint64_t skip, uint8_t* bits, size_t size)
{
    const std::span<uint8_t> parts[] = {std::span<uint8_t>(bits, size)};
    size_t got = 0;
    // A short read fails even when the read call itself reports success.
    return platform::ReadFileFrom(path, 8 + skip, parts, got) && got == size;
}

}  // namespace

// Goes through Free, so pixels borrowed through AttachBits are left to their owner.
CDib::~CDib()
{
    Free();
}

// The header is always dropped; pixels are deleted and nulled only when owned. m_ownsBits is not
// reset here; the next AllocBits or AttachBits sets it.
void CDib::Free()
{
    m_header.reset();
    if (m_ownsBits && m_bits != nullptr) {
        delete[] m_bits;
        m_bits = nullptr;
    }
}

bool CDib::AllocHeader(int width, int height)
{
    m_header.reset(new (std::nothrow) BITMAPINFO{});
    if (!m_header) {
        Box(kNoHeaderMemory);
        return false;
    }
    BITMAPINFOHEADER& h = m_header->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    return true;
}

// Replaces the pixel block with a new owned one of at least 1 byte, so a size of 0 still gets a
// real block. On failure the header is dropped too, so GetWidth and GetHeight fall to 0 and
// Surface becomes invalid instead of describing pixels that are not there.
bool CDib::AllocBits(size_t size, bool cleared)
{
    if (m_ownsBits) delete[] m_bits;
    m_bits = nullptr;
    m_ownsBits = true;
    // The trailing () zero-fills; the other form leaves the bytes as they come, for callers that
    // overwrite them all.
    m_bits = cleared ? new (std::nothrow) uint8_t[size == 0 ? 1 : size]() : new (std::nothrow) uint8_t[size == 0 ? 1 : size];
    if (m_bits == nullptr) {
        m_header.reset();
        Box(kNoPixelMemory);
        return false;
    }
    return true;
}

// Needs a header, which every caller has made by now. A table is copied whole (all 256 entries); a
// null table zeroes them. Create keeps reserved bytes as given, while the file loaders and SetDIB
// clear them.
void CDib::FillHeaderTable(const RgbQuad* table, bool clearReserved)
{
    if (table == nullptr) {
        m_header->bmiColors.fill(RgbQuad{});
        return;
    }
    std::memcpy(m_header->bmiColors.data(), table, sizeof(platform::ColorTable));
    if (clearReserved)
        for (RgbQuad& q : m_header->bmiColors) q.rgbReserved = 0;
}

bool CDib::Create(int width, int height, const RgbQuad* table)
{
    // Any previous picture is released before the size check, so a refused size also leaves this
    // picture empty.
    Free();
    if (width <= 0 || height <= 0) {
        Box(kNoPixelMemory);
        return false;
    }
    if (!AllocHeader(width, height)) return false;
    FillHeaderTable(table, false);
    // The block is StrideFor(width) × height bytes, zero-filled by AllocBits' default.
    return AllocBits(size_t(platform::StrideFor(width)) * size_t(height));
}

// The whole info block is copied, colour table included; with non-null bits, at least
// StrideFor(biWidth) × biHeight bytes are read from it, and with null bits the pixels stay zeroed.
bool CDib::Create(const BITMAPINFO* info, const uint8_t* bits)
{
    Free();
    if (info == nullptr || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight <= 0) {
        Box(kNoPixelMemory);
        return false;
    }
    m_header.reset(new (std::nothrow) BITMAPINFO(*info));
    if (!m_header) {
        Box(kNoHeaderMemory);
        return false;
    }
    size_t size = size_t(platform::StrideFor(info->bmiHeader.biWidth)) * size_t(info->bmiHeader.biHeight);
    if (!AllocBits(size)) return false;
    if (bits != nullptr) std::memcpy(m_bits, bits, size);
    return true;
}

// Order: a 0 × 0 header and the colour table, then the file's header check, then the real size,
// then one read of the needed rows into an uncleared block. After an open or size failure the
// header stays at 0 × 0 with no pixels, so Surface is invalid.
bool CDib::CreateFromPXS(const RgbQuad* table, std::string_view path, int firstRow, int rowCount)
{
    Free();
    if (!AllocHeader(0, 0)) return false;
    FillHeaderTable(table, true);
    PxsFile f;
    PxsResult r = OpenPxs(path, f);
    if (r == PxsResult::Open) {
        Box(kOpenFailed, path);
        return false;
    }
    if (r == PxsResult::Size) {
        Box(kSizeFailed, path);
        return false;
    }
    uint64_t stride = f.Stride();
    uint64_t skip = 0;
    uint32_t rows = f.height;
    if (firstRow >= 0) {
        // A band that does not lie wholly inside the file's picture would skip
        // a negative number of rows; it is refused instead.
        if (rowCount <= 0 || uint64_t(firstRow) + uint64_t(rowCount) > f.height) {
            Box(kSizeFailed, path);
            return false;
        }
        rows = uint32_t(rowCount);
        // Rows are stored bottom row first, so the skip counts the rows below the band: height 10,
        // firstRow 2, rowCount 3 skips 10 − 2 − 3 = 5 rows, 5 × stride bytes past the header.
        skip = (uint64_t(f.height) - uint64_t(firstRow) - uint64_t(rowCount)) * stride;
    }
    // Both values fit int32: OpenPxs kept width and height at most kMax.
    m_header->bmiHeader.biWidth = int32_t(f.width);
    m_header->bmiHeader.biHeight = int32_t(rows);
    // OpenPxs already checked stride × height against the file's pixel bytes, and rows is at most
    // height.
    size_t size = size_t(stride * rows);
    // Every byte is read from the file.
    if (!AllocBits(size, false)) return false;
    if (!ReadPxsPixels(path, skip, m_bits, size)) {
        // Free drops both blocks, so a failed read leaves no half-filled picture.
        Free();
        Box(kSizeFailed, path);
        return false;
    }
    return true;
}

// Stacks two .PXS files into one picture of their summed height. Only an Open result stops before
// the other file is looked at; any size failure, or a total height past int32, is reported against
// pathA.
bool CDib::CreateFromTwoPXS(const RgbQuad* table, std::string_view pathA, std::string_view pathB)
{
    Free();
    if (!AllocHeader(0, 0)) return false;
    FillHeaderTable(table, true);
    PxsFile a, b;
    PxsResult ra = OpenPxs(pathA, a);
    if (ra == PxsResult::Open) {
        Box(kOpenFailed, pathA);
        return false;
    }
    PxsResult rb = OpenPxs(pathB, b);
    if (rb == PxsResult::Open) {
        Box(kOpenFailed, pathB);
        return false;
    }
    // The widths are compared as soon as both are known, before any size
    // check, so a pair of mismatched files is reported as such.
    if (a.HasWidth() && b.HasWidth() && a.width != b.width) {
        Box(platform::FormatText(kNoMatch, {platform::ShownPath(pathA), platform::ShownPath(pathB)}));
        return false;
    }
    // Summed in 64 bits: two heights that each fit int32 can still overflow it together.
    if (ra == PxsResult::Size || rb == PxsResult::Size ||
        uint64_t(a.height) + uint64_t(b.height) > uint64_t(std::numeric_limits<int32_t>::max())) {
        Box(kSizeFailed, pathA);
        return false;
    }
    m_header->bmiHeader.biWidth = int32_t(a.width);
    m_header->bmiHeader.biHeight = int32_t(a.height + b.height);
    // Both strides are equal here, because the widths matched. Example: width 6 (stride 8),
    // heights 2 and 3 give 16 + 24 = 40 bytes.
    size_t sizeA = size_t(a.Stride() * a.height);
    size_t sizeB = size_t(b.Stride() * b.height);
    // Every byte is read from the files.
    if (!AllocBits(sizeA + sizeB, false)) return false;
    // Rows are stored bottom-up: A's block first makes A the lower part.
    if (!ReadPxsPixels(pathA, 0, m_bits, sizeA) || !ReadPxsPixels(pathB, 0, m_bits + sizeA, sizeB)) {
        // A failure on either file frees everything, A's rows included.
        Free();
        Box(kSizeFailed, pathA);
        return false;
    }
    return true;
}

// Works on a picture that already exists: it keeps the size and pixel block, replaces the colours
// with reserved bytes cleared, and frees the picture on any failure.
bool CDib::SetDIB(const RgbQuad* table, const char* path)
{
    if (!m_header || m_bits == nullptr) {
        Box("CDib::SetDIB\nNo Allocate Memories.");
        Free();
        return false;
    }
    FillHeaderTable(table, true);
    // The count is never negative here, so LoadBits copies raw bytes from the file's start with no
    // .PXS header check, and a file shorter than the block fails.
    if (path != nullptr && !LoadBits(path, (long long)GetStride() * GetHeight())) {
        Box(platform::FormatText("CDib::SetDIB\nCan't Load <%s>", {platform::ShownPath(path)}));
        Free();
        return false;
    }
    return true;
}

// The whole file is read into memory first and copied into m_bits only after every check passes,
// so a refused file leaves the pixels untouched.
bool CDib::LoadBits(std::string_view path, long long count, int partHeight)
{
    std::vector<uint8_t> data;
    if (!platform::ReadWholeFile(path, data)) {
        Box(kOpenFailed, path);
        return false;
    }
    // An unreadable file is reported before a missing picture is.
    if (m_bits == nullptr || !m_header) {
        Box(kSizeFailed, path);
        return false;
    }
    uint64_t blockSize = uint64_t(GetStride()) * uint64_t(GetHeight());
    size_t offset = 0;
    uint64_t want = 0;
    if (count < 0) {
        // The file replaces a part of this picture; a file of another size
        // would overwrite memory past that part, or past the picture.
        int rows = partHeight < 0 ? GetHeight() : partHeight;
        // Example: a 100 × 40 picture with partHeight 10 takes only a file whose header says 100
        // and 10, and copies stride × 10 bytes from offset 8 into the lowest 10 rows.
        if (rows <= 0 || rows > GetHeight() || data.size() < 8 || ReadU32(data, 0) != uint32_t(GetWidth()) ||
            ReadU32(data, 4) != uint32_t(rows)) {
            Box(kSizeFailed, path);
            return false;
        }
        offset = 8;
        want = uint64_t(GetStride()) * uint64_t(rows);
    } else {
        want = uint64_t(count);
        // A raw count may be smaller than the block; only that many leading bytes, the lowest
        // rows, change.
        if (want > blockSize) {
            Box(kSizeFailed, path);
            return false;
        }
    }
    // data.size() is at least offset here (8 was checked for a part, 0 otherwise), so the
    // subtraction cannot wrap.
    if (data.size() - offset < want) {
        Box(kSizeFailed, path);
        return false;
    }
    // An empty file holds no buffer to copy from, even for a count of 0.
    if (want != 0) std::memcpy(m_bits, data.data() + offset, size_t(want));
    return true;
}

void CDib::Draw(platform::BlitSink& sink, int x, int y)
{
    platform::Surface8 s = Surface();
    // Does nothing without a picture. The target rectangle is the picture's full size placed at
    // (x, y), and the source starts at (0, 0).
    if (!s.IsValid()) return;
    sink.Blit(s, {x, y, x + s.Width(), y + s.Height()}, 0, 0);
}

bool CDib::Prepare(void*)
{
    // Always succeeds and ignores its argument.
    return true;
}

void CDib::GetRect(platform::Rect& r)
{
    r = {0, 0, GetWidth(), GetHeight()};
}

void CDib::CopyRect(CDib* dst, int dx, int dy, int w, int h, int sx, int sy, int key)
{
    // No destination, or a zero width or height, returns before any surface is made; clipping and
    // the key are left to Surface8::Blit.
    if (dst == nullptr || w == 0 || h == 0) return;
    platform::Surface8 d = dst->Surface();
    d.Blit(Surface(), dx, dy, w, h, sx, sy, key);
}

void CDib::CopyRectIndexOffset(CDib* dst, int dx, int dy, int w, int h, int sx, int sy, int offset)
{
    // The same early return as CopyRect; the index shift is left to Surface8::BlitIndexOffset.
    if (dst == nullptr || w == 0 || h == 0) return;
    platform::Surface8 d = dst->Surface();
    d.BlitIndexOffset(Surface(), dx, dy, w, h, sx, sy, offset);
}

int CDib::GetWidth()
{
    // 0 without a header, as after Free or a failed pixel allocation.
    return m_header ? m_header->bmiHeader.biWidth : 0;
}

int CDib::GetHeight()
{
    return m_header ? m_header->bmiHeader.biHeight : 0;
}

int CDib::GetStride()
{
    return platform::StrideFor(GetWidth());
}

uint8_t* CDib::GetPixelPtr(int x, int y)
{
    int w = GetWidth(), h = GetHeight();
    if (m_bits == nullptr || x < 0 || y < 0 || x >= w || y >= h) return nullptr;
    // y counts from the top but rows are stored bottom first: in a picture 4 rows high, y = 0 is
    // block row 3, at offset 3 × stride + x.
    return m_bits + size_t(h - y - 1) * size_t(GetStride()) + size_t(x);
}

void CDib::ClearBits(uint8_t fill)
{
    // Padding bytes are filled along with the pixels.
    if (m_bits != nullptr) std::memset(m_bits, fill, size_t(GetStride()) * size_t(GetHeight()));
}

void CDib::SetColorTable(const RgbQuad* table)
{
    // Unlike FillHeaderTable, a null table changes nothing and reserved bytes are copied as given.
    if (m_header && table != nullptr) std::memcpy(m_header->bmiColors.data(), table, sizeof(platform::ColorTable));
}

// Any owned block is deleted, then bits is used without being owned, so Free and the destructor
// leave it alone. The caller keeps bits alive, with at least stride × height bytes, for as long as
// this picture uses it.
void CDib::AttachBits(const RgbQuad* table, uint8_t* bits)
{
    SetColorTable(table);
    if (m_ownsBits) delete[] m_bits;
    m_bits = bits;
    m_ownsBits = false;
}

bool CDib::ClipRect(platform::Rect& r)
{
    // Right and bottom are inclusive: a 10 × 5 picture clips to at most (0, 0, 9, 4); what counts
    // as empty is Rect::IsEmpty's rule.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, GetWidth() - 1);
    r.bottom = std::min(r.bottom, GetHeight() - 1);
    return !r.IsEmpty();
}

void CDib::MapZeroToButtonFace()
{
    RgbQuad* table = GetColorTable();
    if (table == nullptr || m_bits == nullptr) return;
    COLORREF face = GetButtonFaceColor();
    // Takes the first of the 256 entries matching the button-face red, green and blue. When
    // nothing matches, or the match is entry 0 itself, index stays 0 and no pixel changes.
    int index = 0;
    for (int i = 0; i < 256; ++i) {
        if (table[i].rgbRed == GetRValue(face) && table[i].rgbGreen == GetGValue(face) &&
            table[i].rgbBlue == GetBValue(face)) {
            index = i;
            break;
        }
    }
    if (index == 0) return;
    size_t size = size_t(GetStride()) * size_t(GetHeight());
    // Runs over the whole block, padding bytes included.
    for (size_t i = 0; i < size; ++i)
        if (m_bits[i] == 0) m_bits[i] = uint8_t(index);
}

platform::Surface8 CDib::Surface()
{
    // Passes this picture's own pixel and colour-table addresses to Wrap; CopyRect depends on that
    // to write into dst through its view.
    if (!m_header || m_bits == nullptr) return {};
    return platform::Surface8::Wrap(m_bits, GetWidth(), GetHeight(), &m_header->bmiColors);
}

}  // namespace zrv
