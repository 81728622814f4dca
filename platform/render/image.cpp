/*
 * Picks a reader from the leading bytes of an image held in memory and sets the size limits for
 * decoded pixels. DecodeImage tests for BMP, PNG and JPEG signatures and leaves whatever matches
 * none of them to the TGA reader, which must then accept or refuse it.
 */
#include "platform/render/image.h"

#include <cstring>

bool Image::Allocate(uint64_t w, uint64_t h) {
    // Both sides are bounded before the area matters, so w * h cannot wrap: 16384 x 256 just fits,
    // 16384 x 257 is refused.
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) return false;
    width = (uint32_t)w;
    height = (uint32_t)h;
    pixels.assign((size_t)(w * h), 0);
    return true;
}

bool DecodeImage(const uint8_t* data, size_t size, Image* out, ImageFileFormat* format) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ImageFileFormat f = ImageFileFormat::Tga;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        f = ImageFileFormat::Bmp;
    else if (size >= 8 && memcmp(data, pngSignature, 8) == 0)
        f = ImageFileFormat::Png;
    else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        f = ImageFileFormat::Jpeg;
    if (format) *format = f;
    bool ok = false;
    switch (f) {
    case ImageFileFormat::Bmp: ok = DecodeBmp(data, size, out); break;
    case ImageFileFormat::Png: ok = DecodePng(data, size, out); break;
    case ImageFileFormat::Jpeg: ok = DecodeJpeg(data, size, out); break;
    default: ok = DecodeTga(data, size, out); break;
    }
    if (!ok) {
        *out = Image();
        if (format) *format = ImageFileFormat::Unknown;
    }
    return ok;
}
