// PNG through libpng's simplified reader, which handles every colour type and bit depth.
#include <png.h>

#include <cstring>

#include "platform/render/image.h"

bool DecodePng(const uint8_t* data, size_t size, Image* out) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // BGRA bytes in memory are 0xAARRGGBB words on a little-endian machine; sRGB, not premultiplied.
    image.format = PNG_FORMAT_BGRA;
    if (!out->Allocate(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), (png_int_32)(out->width * 4), nullptr)) {
        png_image_free(&image);
        *out = Image();
        return false;
    }
    return true;
}
