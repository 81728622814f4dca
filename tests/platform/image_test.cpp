// The image readers on tiny hand-made files of each format and depth, their refusal of truncated
// or absurd files, and the texture made from a file: padded to powers of two, colour key exact.
#include "platform/render/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/d3dx_texture.h"
#include "platform/render/memory_texture.h"
#include "platform/render/recording_device.h"
#include "tests/support/test_support.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    std::string bytes = ReadFileBytes(FixturePath("images/" + name));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The 3 x 2 picture most fixtures hold: red, green, blue over white, black and (0, 0, 1).
const std::vector<uint32_t> kPicture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF000001};

struct DecodeCase {
    const char* file;
    ImageFileFormat format;
    uint32_t width, height;
    std::vector<uint32_t> pixels;
};

class ImageDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageDecodeTest, DecodesEveryPixelTopRowFirst) {
    const DecodeCase& c = GetParam();
    std::vector<uint8_t> bytes = Fixture(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    Image image;
    ImageFileFormat format;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &image, &format)) << c.file;
    EXPECT_EQ(format, c.format);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), c.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i)
        EXPECT_EQ(image.pixels[i], c.pixels[i]) << c.file << " pixel " << i << std::hex << " got " << image.pixels[i];
}

TEST_P(ImageDecodeTest, RefusesEveryTruncationOfTheFile) {
    const DecodeCase& c = GetParam();
    std::vector<uint8_t> bytes = Fixture(c.file);
    // Every cut that loses pixel data or header must fail, never read past the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        Image image;
        bool ok = DecodeImage(part.data(), part.size(), &image);
        // A PNG loses only its end chunk in the last 12 bytes; libpng still has every pixel.
        if (c.format == ImageFileFormat::Png && cut >= bytes.size() - 12) continue;
        EXPECT_FALSE(ok) << c.file << " cut at " << cut;
        EXPECT_TRUE(image.pixels.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImageDecodeTest,
    ::testing::Values(
        DecodeCase{"rgb24.bmp", ImageFileFormat::Bmp, 3, 2, kPicture},
        DecodeCase{"rgb24_topdown.bmp", ImageFileFormat::Bmp, 3, 2, kPicture},
        DecodeCase{"rgb32.bmp", ImageFileFormat::Bmp, 3, 2, kPicture},
        DecodeCase{"argb32_v5.bmp", ImageFileFormat::Bmp, 3, 2, kPicture},
        // Five bits per channel: (0, 0, 1) falls to black.
        DecodeCase{"rgb16.bmp", ImageFileFormat::Bmp, 3, 2,
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF000000}},
        DecodeCase{"pal8.bmp", ImageFileFormat::Bmp, 3, 2, kPicture},
        DecodeCase{"pal4.bmp", ImageFileFormat::Bmp, 3, 2, kPicture},
        DecodeCase{"pal1_core.bmp", ImageFileFormat::Bmp, 3, 2,
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        DecodeCase{"rgb24.tga", ImageFileFormat::Tga, 3, 2, kPicture},
        DecodeCase{"argb32_rle_topdown.tga", ImageFileFormat::Tga, 3, 2,
                   {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF000001}},
        // One run packet of four pixels that crosses from the first row into the second.
        DecodeCase{"run24.tga", ImageFileFormat::Tga, 2, 2, {0xFF0A141E, 0xFF0A141E, 0xFF0A141E, 0xFF0A141E}},
        DecodeCase{"rgba8.png", ImageFileFormat::Png, 3, 2,
                   {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF000001}},
        DecodeCase{"grey8.png", ImageFileFormat::Png, 3, 2,
                   {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF404040, 0xFF202020, 0xFF101010}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
        std::string name = info.param.file;
        for (char& c : name)
            if (!isalnum((unsigned char)c)) c = '_';
        return name;
    });

TEST(ImageDecode, JpegKeepsItsColoursWithinTheLossOfCompression) {
    std::vector<uint8_t> bytes = Fixture("halves.jpg");
    Image image;
    ImageFileFormat format;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &image, &format));
    EXPECT_EQ(format, ImageFileFormat::Jpeg);
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 8u);
    auto near = [](uint32_t argb, int r, int g, int b) {
        return std::abs((int)((argb >> 16) & 255) - r) < 24 && std::abs((int)((argb >> 8) & 255) - g) < 24 &&
               std::abs((int)(argb & 255) - b) < 24 && (argb >> 24) == 255;
    };
    EXPECT_TRUE(near(image.pixels[3 * 16 + 2], 255, 0, 0));
    EXPECT_TRUE(near(image.pixels[3 * 16 + 13], 0, 0, 255));
    for (size_t cut : {(size_t)0, (size_t)2, bytes.size() / 2, bytes.size() - 3}) {
        Image part;
        EXPECT_FALSE(DecodeJpeg(bytes.data(), cut, &part)) << cut;
    }
}

TEST(ImageDecode, RefusesAbsurdSizesBeforeAllocating) {
    // A bitmap header claiming 100000 x 100000 pixels in a file of a few bytes.
    std::vector<uint8_t> bmp = Fixture("rgb24.bmp");
    uint32_t huge = 100000;
    memcpy(&bmp[18], &huge, 4);
    memcpy(&bmp[22], &huge, 4);
    Image image;
    EXPECT_FALSE(DecodeBmp(bmp.data(), bmp.size(), &image));
    // Within the side limit but past the area limit, with pixel data the header would allow.
    std::vector<uint8_t> tga = Fixture("run24.tga");
    uint16_t side = 16000;
    memcpy(&tga[12], &side, 2);
    memcpy(&tga[14], &side, 2);
    tga.resize(tga.size() + (size_t)16000 * 16000 / 128 * 4, 0x83);
    EXPECT_FALSE(DecodeTga(tga.data(), tga.size(), &image));
    EXPECT_TRUE(image.pixels.empty());
    // Run-length bitmaps and colour-mapped targas are not read.
    std::vector<uint8_t> rle = Fixture("pal8.bmp");
    rle[30] = 1;
    EXPECT_FALSE(DecodeBmp(rle.data(), rle.size(), &image));
    std::vector<uint8_t> mapped = Fixture("rgb24.tga");
    mapped[2] = 1;
    EXPECT_FALSE(DecodeTga(mapped.data(), mapped.size(), &image));
}

TEST(ImageDecode, RefusesMorePixelsThanATextureCanHoldInEveryReader) {
    Image image;
    EXPECT_TRUE(image.Allocate(2048, 2048));
    EXPECT_TRUE(image.Allocate(16384, 256)) << "a long strip of the same area";
    EXPECT_FALSE(image.Allocate(2048, 2049));
    EXPECT_FALSE(image.Allocate(10512, 1536));
    EXPECT_FALSE(image.Allocate(16385, 1));
    image = Image();

    // Each header declares 4096 x 1025, with every sanity check but the area passed: the
    // uncompressed formats hold all their pixels.
    const uint32_t w = 4096, h = 1025;
    std::vector<uint8_t> bmp = Fixture("rgb24.bmp");
    uint32_t pixelOffset;
    memcpy(&pixelOffset, &bmp[10], 4);
    memcpy(&bmp[18], &w, 4);
    memcpy(&bmp[22], &h, 4);
    bmp.resize(pixelOffset + (size_t)w * 3 * h, 0x40);
    EXPECT_FALSE(DecodeBmp(bmp.data(), bmp.size(), &image));
    EXPECT_TRUE(image.pixels.empty());

    std::vector<uint8_t> tga = Fixture("rgb24.tga");
    uint16_t tw = (uint16_t)w, th = (uint16_t)h;
    memcpy(&tga[12], &tw, 2);
    memcpy(&tga[14], &th, 2);
    tga.resize(18 + tga[0] + (size_t)w * 3 * h, 0x40);
    EXPECT_FALSE(DecodeTga(tga.data(), tga.size(), &image));
    EXPECT_TRUE(image.pixels.empty());

    std::vector<uint8_t> png = Fixture("rgba8.png");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = (uint8_t)(w >> (24 - 8 * i));
        png[20 + i] = (uint8_t)(h >> (24 - 8 * i));
    }
    uint32_t crc = (uint32_t)crc32(0, &png[12], 17);  // the header chunk's type and body
    for (int i = 0; i < 4; ++i) png[29 + i] = (uint8_t)(crc >> (24 - 8 * i));
    EXPECT_FALSE(DecodePng(png.data(), png.size(), &image));
    EXPECT_TRUE(image.pixels.empty());

    // The frame header of a baseline JPEG: marker, length, precision, height, width.
    std::vector<uint8_t> jpeg = Fixture("halves.jpg");
    size_t frame = 0;
    while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0)) ++frame;
    ASSERT_LT(frame + 9, jpeg.size());
    jpeg[frame + 5] = 1536 >> 8, jpeg[frame + 6] = 1536 & 0xFF;
    jpeg[frame + 7] = 10512 >> 8, jpeg[frame + 8] = 10512 & 0xFF;
    EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size(), &image));
    EXPECT_TRUE(image.pixels.empty());
    // The same picture declared within the limit is only cut short, and refused as that.
    jpeg[frame + 5] = 1024 >> 8, jpeg[frame + 6] = 0;
    jpeg[frame + 7] = 2048 >> 8, jpeg[frame + 8] = 0;
    EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size(), &image));
    EXPECT_TRUE(image.pixels.empty());
}

class TextureFromFileTest : public ::testing::Test {
protected:
    ~TextureFromFileTest() override { device->Release(); }
    // The texture of a file's bytes as the game asks for it, with the given levels and colour key.
    HRESULT Create(const void* bytes, size_t size, UINT mipLevels, D3DCOLOR colorKey, IDirect3DTexture8** t,
                   D3DXIMAGE_INFO* info = nullptr) {
        return D3DXCreateTextureFromFileInMemoryEx(device, bytes, (UINT)size, 0, 0, mipLevels, 0, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, colorKey,
                                                   info, nullptr, t);
    }
    RecordingDevice* device = new RecordingDevice();
};

TEST_F(TextureFromFileTest, PlacesTheImageTopLeftInAPowerOfTwoTextureAndReportsThePaddedSize) {
    std::vector<uint8_t> bytes = Fixture("rgb24.bmp");
    IDirect3DTexture8* t = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Create(bytes.data(), bytes.size(), 1, 0, &t, &info),
              D3D_OK);
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(t->GetLevelCount(), 1u);
    EXPECT_EQ(info.Width, 3u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    auto* m = static_cast<MemoryTexture*>(t);
    EXPECT_EQ(m->PixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(m->PixelArgb(2, 1), 0xFF000001u);
    EXPECT_EQ(m->PixelArgb(3, 0), 0u);  // padding is transparent black
    t->Release();
}

TEST_F(TextureFromFileTest, ColourKeyClearsOnlyExactlyMatchingPixels) {
    std::vector<uint8_t> bytes = Fixture("rgb24.bmp");
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(Create(bytes.data(), bytes.size(), 1, 0xFF000000, &t),
              D3D_OK);
    auto* m = static_cast<MemoryTexture*>(t);
    EXPECT_EQ(m->PixelArgb(1, 1), 0u);
    EXPECT_EQ(m->PixelArgb(2, 1), 0xFF000001u);
    EXPECT_EQ(m->PixelArgb(0, 1), 0xFFFFFFFFu);
    t->Release();
}

TEST_F(TextureFromFileTest, RefusesImagesTheDeviceCannotHoldAndFilesThatAreNotImages) {
    // A 3000-pixel-wide bitmap needs a 4096-wide texture; the device holds 2048.
    std::vector<uint8_t> bytes = Fixture("rgb24.bmp");
    int32_t width = 3000;
    memcpy(&bytes[18], &width, 4);
    bytes.resize(54 + (size_t)((3000 * 3 + 3) / 4 * 4) * 2, 0);
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(Create(bytes.data(), bytes.size(), 1, 0, &t),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(t, nullptr);
    const char text[] = "just some text, not a picture";
    EXPECT_EQ(Create(text, sizeof text, 1, 0, &t),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXCreateTextureFromFileExA(device, "no-such-file.bmp", 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                           &t),
              D3DERR_NOTFOUND);
}

TEST_F(TextureFromFileTest, SmallerMipLevelsArePointSampledFromTheImage) {
    std::vector<uint8_t> bytes = Fixture("rgb24.bmp");
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(Create(bytes.data(), bytes.size(), 0, 0, &t),
              D3D_OK);
    ASSERT_EQ(t->GetLevelCount(), 3u);  // 4x2, 2x1, 1x1
    auto* m = static_cast<MemoryTexture*>(t);
    auto level = [&](UINT l, UINT x) {
        const std::vector<uint8_t>& p = m->Pixels(l);
        uint32_t v;
        memcpy(&v, p.data() + x * 4, 4);
        return v;
    };
    EXPECT_EQ(level(1, 0), 0xFFFF0000u);
    EXPECT_EQ(level(1, 1), 0xFF0000FFu);
    EXPECT_EQ(level(2, 0), 0xFFFF0000u);
    t->Release();
}

TEST(PowerOfTwo, RoundsUpAndRefusesWhatCannotFit) {
    EXPECT_EQ(NextPowerOfTwo(0), 1u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(3), 4u);
    EXPECT_EQ(NextPowerOfTwo(300), 512u);
    EXPECT_EQ(NextPowerOfTwo(512), 512u);
    EXPECT_EQ(NextPowerOfTwo(0x80000001u), 0u);
}

}  // namespace
