// Targa images: true-colour (24 and 32 bits) and grey (8 bits), uncompressed or run-length encoded,
// in any of the four row and column orders. Colour-mapped images are refused.
#include "platform/os/byte_stream.h"
#include "platform/render/image.h"

// Checks the header, then places pixel number i of the stream at its row and column in an ARGB
// image stored top row first. Header failures return before *out is touched.
bool DecodeTga(const uint8_t* data, size_t size, Image* out) {
    ByteReader r(data, size);
    uint8_t idLength = r.U8();
    uint8_t colourMapType = r.U8();
    uint8_t imageType = r.U8();
    r.U16();
    uint16_t colourMapLength = r.U16();
    uint8_t colourMapDepth = r.U8();
    r.Skip(4);
    uint16_t width = r.U16();
    uint16_t height = r.U16();
    uint8_t depth = r.U8();
    uint8_t descriptor = r.U8();
    if (!r.Ok() || colourMapType > 1) return false;
    bool rle = imageType == 10 || imageType == 11;
    bool grey = imageType == 3 || imageType == 11;
    if (!(imageType == 2 || imageType == 3 || rle)) return false;
    if (grey ? depth != 8 : (depth != 24 && depth != 32)) return false;
    if (width == 0 || height == 0) return false;
    r.Skip(idLength);
    if (colourMapType == 1) r.Skip((size_t)colourMapLength * ((colourMapDepth + 7) / 8));
    if (!r.Ok()) return false;

    // The largest packet gain is 128 pixels from one header byte and one pixel. At 24 bits that is
    // 4 bytes, so 400 remaining bytes allow 400 * 128 / 4 + 128 = 12928 pixels. A bigger claim is
    // refused before Allocate reserves memory for it.
    size_t bytes = depth / 8;
    uint64_t count = (uint64_t)width * height;
    // Each pixel needs at least one byte of input, also when run-length encoded.
    if (rle ? r.Remaining() * 128 / (bytes + 1) + 128 < count : r.Remaining() / bytes < count) return false;
    if (!out->Allocate(width, height)) return false;
    // Without attribute bits the fourth byte carries nothing: the image is opaque.
    bool hasAlpha = depth == 32 && (descriptor & 0x0F) != 0;
    auto readPixel = [&]() -> uint32_t {
        if (grey) {
            uint32_t v = r.U8();
            return 0xFF000000u | (v << 16) | (v << 8) | v;
        }
        uint32_t b = r.U8(), g = r.U8(), rr = r.U8();
        uint32_t a = depth == 32 ? r.U8() : 255;
        return ((hasAlpha ? a : 255u) << 24) | (rr << 16) | (g << 8) | b;
    };
    bool topDown = descriptor & 0x20;
    bool rightToLeft = descriptor & 0x10;
    // In a bottom-up image of height 4, pixel 0 belongs to row 3, so the row is mirrored here;
    // columns are mirrored the same way.
    auto store = [&](uint64_t i, uint32_t argb) {
        uint32_t x = (uint32_t)(i % width), y = (uint32_t)(i / width);
        if (!topDown) y = height - 1 - y;
        if (rightToLeft) x = width - 1 - x;
        out->pixels[(size_t)y * width + x] = argb;
    };
    uint64_t i = 0;
    while (i < count && r.Ok()) {
        if (!rle) {
            store(i++, readPixel());
            continue;
        }
        uint8_t packet = r.U8();
        // The low seven bits hold the length less one: 0x83 repeats one pixel 4 times, 0x03 is
        // followed by 4 separate pixels. Cutting n to what is left keeps store inside the pixel
        // array.
        uint64_t n = (uint64_t)(packet & 0x7F) + 1;
        if (n > count - i) n = count - i;
        if (packet & 0x80) {
            uint32_t argb = readPixel();
            for (uint64_t k = 0; k < n; ++k) store(i++, argb);
        } else {
            for (uint64_t k = 0; k < n; ++k) store(i++, readPixel());
        }
    }
    // Input that ran out midway leaves a partly filled image, which is dropped.
    if (!r.Ok()) {
        *out = Image();
        return false;
    }
    return true;
}
