/*
 * Turns an image into the bytes of a PNG held in a string. The encoder looks for transparency to
 * choose three or four channels, packs the pixels into one block with a pointer to each row, and
 * hands these to libpng, whose output reaches the string through an appending callback.
 */
#include "tools/assetgen/png_writer.h"

#include <png.h>

#include <vector>

namespace assetgen {

static void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

static void NoFlush(png_structp) {}

// Kept apart from the pixel preparation: nothing here changes after setjmp.
static std::string WriteRows(png_bytep* rows, int width, int height, bool opaque) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value, so this one branch cleans
    // up both after a failed info struct and after a failed write, and returns the empty string.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodePng(const Image& image) {
    bool opaque = true;
    // A single pixel with alpha below 255 keeps the alpha channel for the whole picture.
    for (const Rgba& p : image.Pixels()) opaque = opaque && p.a == 255;
    const int channels = opaque ? 3 : 4;

    std::vector<png_byte> rows(size_t(image.Width()) * image.Height() * channels);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            png_byte* d = &rows[(size_t(y) * image.Width() + x) * channels];
            d[0] = p.r, d[1] = p.g, d[2] = p.b;
            if (!opaque) d[3] = p.a;
        }
    std::vector<png_bytep> rowPointers(image.Height());
    for (int y = 0; y < image.Height(); ++y) rowPointers[y] = &rows[size_t(y) * image.Width() * channels];

    return WriteRows(rowPointers.data(), image.Width(), image.Height(), opaque);
}

}  // namespace assetgen
