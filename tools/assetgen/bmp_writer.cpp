/*
 * Writes a 14-byte file header and a 40-byte info header, then the pixels in blue, green, red
 * order from the bottom row up.
 */
#include "tools/assetgen/bmp_writer.h"

#include "tools/assetgen/byte_writer.h"

namespace assetgen {

std::string EncodeBmp24(const Image& image) {
    // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes and takes 16. The
    // padding loop below fills the difference, so the sizes in the headers match the data.
    const uint32_t stride = (uint32_t(image.Width()) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * uint32_t(image.Height());
    ByteWriter w;
    w.Text("BM");
    w.U32(54 + pixelBytes);
    w.U32(0);
    w.U32(54);
    w.U32(40);
    w.U32(uint32_t(image.Width()));
    w.U32(uint32_t(image.Height()));  // positive: bottom-up rows
    w.U16(1);
    w.U16(24);
    w.U32(0);
    w.U32(pixelBytes);
    w.U32(2835);  // 72 dots per inch
    w.U32(2835);
    w.U32(0);
    w.U32(0);
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            w.U8(p.b), w.U8(p.g), w.U8(p.r);
        }
        for (uint32_t pad = uint32_t(image.Width()) * 3; pad < stride; ++pad) w.U8(0);
    }
    return w.Take();
}

}  // namespace assetgen
