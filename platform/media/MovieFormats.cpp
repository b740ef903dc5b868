#include "platform/media/MovieDecoder.h"

// What a picture may be converted into; shared by the program and the movie
// module.
namespace platform::media {

int BytesPerPixel(PixelFormat format)
{
    switch (format) {
        case PixelFormat::Rgb32:
            return 4;
        case PixelFormat::Rgb24:
            return 3;
        case PixelFormat::Rgb565:
        case PixelFormat::Rgb555:
            return 2;
    }
    return 4;
}

std::optional<PixelFormat> OutputFormatFor(const DisplayFormat& display)
{
    switch (display.bitsPerPixel) {
        case 16: {
            if (display.redMask == 0 || display.greenMask == 0) return std::nullopt;
            // The green field's width: from its lowest bit up to red's lowest.
            const int red = __builtin_ctz(display.redMask);
            const int green = __builtin_ctz(display.greenMask);
            if (red - green == 6) return PixelFormat::Rgb565;
            if (red - green == 5) return PixelFormat::Rgb555;
            return std::nullopt;
        }
        case 24:
            return PixelFormat::Rgb24;
        case 32:
            return PixelFormat::Rgb32;
        default:
            return std::nullopt;
    }
}

bool AcceptsPicture(const DisplayFormat& display, PixelFormat format)
{
    std::optional<PixelFormat> want = OutputFormatFor(display);
    return want && *want == format;
}

}  // namespace platform::media
