#include "tools/assetgen/tga_writer.h"

#include "tools/assetgen/byte_writer.h"

namespace assetgen {

std::string EncodeTga(const Image& image, bool withAlpha) {
    ByteWriter w;
    w.U8(0);  // no image id
    w.U8(0);  // no colour map
    w.U8(2);  // uncompressed true colour
    for (int i = 0; i < 5; ++i) w.U8(0);
    w.U16(0);
    w.U16(0);
    w.U16(uint16_t(image.Width()));
    w.U16(uint16_t(image.Height()));
    w.U8(withAlpha ? 32 : 24);
    w.U8(withAlpha ? 8 : 0);  // alpha bits; origin bottom-left
    for (int y = image.Height() - 1; y >= 0; --y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            w.U8(p.b), w.U8(p.g), w.U8(p.r);
            if (withAlpha) w.U8(p.a);
        }
    return w.Take();
}

}  // namespace assetgen
