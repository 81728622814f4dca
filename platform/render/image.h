// Decoded images and the readers of the image files the game loads: BMP and TGA (our own), PNG
// (libpng) and JPEG (libjpeg). Every reader refuses truncated files and absurd sizes before it
// allocates anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest side and area a decoded image may have. No texture of the game holds more than a
// 2048 x 2048 texture does (the game draws a 640 x 480 picture), so an image declaring more is
// refused before anything is allocated or decoded.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = (uint64_t)2048 * 2048;

enum class ImageFileFormat { Unknown, Bmp, Tga, Png, Jpeg };

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first; opaque unless the file has alpha

    // Sizes the pixel array after the limits are checked; false (and nothing allocated) beyond them.
    bool Allocate(uint64_t w, uint64_t h);
};

// Each leaves out empty when it returns false.
bool DecodeBmp(const uint8_t* data, size_t size, Image* out);
bool DecodeTga(const uint8_t* data, size_t size, Image* out);
bool DecodePng(const uint8_t* data, size_t size, Image* out);
bool DecodeJpeg(const uint8_t* data, size_t size, Image* out);

// Recognizes the format by its signature (TGA, which has none, by a plausible header) and decodes.
bool DecodeImage(const uint8_t* data, size_t size, Image* out, ImageFileFormat* format = nullptr);
