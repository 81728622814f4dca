// Windows bitmaps: core and info headers (up to V5), 1, 4 and 8 bits with a palette, 16 and 32 bits
// with or without bit masks, 24 bits; bottom-up or top-down. Compressed (RLE) bitmaps are refused.
#include <cstring>

#include "platform/os/byte_stream.h"
#include "platform/render/image.h"

namespace {

// The compression values accepted; a header with another one is refused.
const uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

// One channel of a masked pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest run of ones: 0x7C00 gives shift 10 and 5 bits. An empty mask returns early,
    // since the first loop would never meet a set bit.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
    }
    // A channel without a mask yields the caller's substitute: 255 for alpha, 0 for a colour.
    uint32_t Get(uint32_t pixel, uint32_t missing) const {
        if (!bits) return missing;
        // Shifting a 32-bit value by 32 is undefined, so the full mask is spelled out.
        uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Bits of a broken mask beyond its first run are ignored.
        uint32_t v = ((pixel & mask) >> shift) & max;
        // Scales with rounding: 16 of 31 becomes (4080 + 15) / 31 = 132, and 31 becomes 255. Wide
        // masks need the 64-bit product.
        return (uint32_t)(((uint64_t)v * 255 + max / 2) / max);
    }
};

}  // namespace

// Checks the headers, masks, palette and pixel extent before allocating the image, then converts
// row by row to ARGB. Masks and palette are read through their own readers, placed by offsets from
// the start of the info header.
bool DecodeBmp(const uint8_t* data, size_t size, Image* out) {
    ByteReader r(data, size);
    if (r.U8() != 'B' || r.U8() != 'M') return false;
    r.Skip(8);
    uint32_t pixelOffset = r.U32();
    size_t headerStart = r.Offset();
    uint32_t headerSize = r.U32();
    int64_t width, height;
    uint32_t bpp, compression = kRgb, paletteCount = 0;
    bool core = headerSize == 12;
    if (core) {
        width = r.U16();
        height = r.I16();
        r.U16();
        bpp = r.U16();
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = r.I32();
        height = r.I32();
        r.U16();
        bpp = r.U16();
        compression = r.U32();
        r.Skip(12);
        paletteCount = r.U32();
        r.U32();
    } else {
        return false;
    }
    if (!r.Ok()) return false;
    // A negative height marks rows stored from the top. The 64-bit type lets even the smallest
    // 32-bit value be negated.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return false;

    uint32_t masks[4] = {0, 0, 0, 0};
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bpp != 16 && bpp != 32) return false;
        // The masks follow a plain info header, or sit inside the larger headers.
        ByteReader m(data, size);
        m.Skip(headerStart + 40);
        // Without a fourth mask alpha stays 0, which makes the image opaque.
        int count = (compression == kAlphaBitFields || headerSize >= 56) ? 4 : 3;
        for (int i = 0; i < count; ++i) masks[i] = m.U32();
        if (!m.Ok()) return false;
    } else if (compression == kRgb) {
        if (bpp == 16) {
            // Plain 16-bit pixels are 5-5-5; the top bit is ignored.
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else if (bpp == 32) {
            // The fourth byte of a plain 32-bit bitmap is padding: the image is opaque.
            masks[0] = 0x00FF0000;
            masks[1] = 0x0000FF00;
            masks[2] = 0x000000FF;
        }
    } else {
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

    uint32_t palette[256];
    uint32_t paletteSize = 0;
    if (bpp <= 8) {
        uint32_t full = 1u << bpp;
        // A count of 0 means the full palette, 16 entries at 4 bits; a larger count is cut to what
        // an index can reach.
        paletteSize = (paletteCount == 0 || paletteCount > full) ? full : paletteCount;
        ByteReader p(data, size);
        p.Skip(headerStart + headerSize);
        for (uint32_t i = 0; i < paletteSize; ++i) {
            uint8_t b = p.U8(), g = p.U8(), rr = p.U8();
            // Core headers use three-byte entries, the others carry a fourth byte that is dropped.
            if (!core) p.U8();
            palette[i] = 0xFF000000u | ((uint32_t)rr << 16) | ((uint32_t)g << 8) | b;
        }
        if (!p.Ok()) return false;
    }

    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, giving 16 bytes instead of
    // 15.
    uint64_t stride = (((uint64_t)width * bpp + 31) / 32) * 4;
    // The loop below reads through raw pointers and relies on this test. The offset is compared
    // first so that the subtraction cannot wrap.
    if (pixelOffset > size || stride * (uint64_t)height > size - pixelOffset) return false;
    if (!out->Allocate((uint64_t)width, (uint64_t)height)) return false;

    Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = data + pixelOffset + (size_t)(stride * row);
        uint32_t* dst = out->pixels.data() + (size_t)(topDown ? row : height - 1 - row) * out->width;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t argb;
            if (bpp <= 8) {
                size_t bit = (size_t)x * bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0.
                uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index beyond a short palette gives opaque black.
                argb = index < paletteSize ? palette[index] : 0xFF000000u;
            } else if (bpp == 24) {
                const uint8_t* p = src + x * 3;
                argb = 0xFF000000u | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
            } else {
                const uint8_t* p = src + x * (bpp / 8);
                uint32_t v = bpp == 16 ? (uint32_t)(p[0] | (p[1] << 8))
                                       : (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
                                             ((uint32_t)p[3] << 24);
                argb = (alpha.Get(v, 255) << 24) | (red.Get(v, 0) << 16) | (green.Get(v, 0) << 8) | blue.Get(v, 0);
            }
            dst[x] = argb;
        }
    }
    return true;
}
