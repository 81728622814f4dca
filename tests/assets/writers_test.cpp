// Byte layouts of the generator's file writers.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/assetgen/bmp_writer.h"
#include "tools/assetgen/midi_writer.h"
#include "tools/assetgen/tga_writer.h"
#include "tools/assetgen/wav_writer.h"
#include "tools/assetgen/x_writer.h"

using namespace assetgen;

// Copies the bytes out because header fields may lie at unaligned offsets, such as 2 and 10 in a
// BMP. The string must hold four bytes from at.
static uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
static uint16_t Le16(const std::string& s, size_t at) {
    // char may be signed, so each byte goes through uint8_t first; otherwise a low byte of 0x80 or
    // more would spill ones into the high byte.
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

// The size is 54 bytes of headers plus 64 * 64 * 3 = 12288 bytes of pixels, 12342 in all.
TEST(BmpWriter, EmblemSizedPictureIsTheExchangeSize) {
    Image img(64, 64, Rgba(10, 20, 30));
    img.At(0, 0) = Rgba(1, 2, 3);  // top-left pixel, stored in the last row
    std::string bmp = EncodeBmp24(img);
    ASSERT_EQ(bmp.size(), 12342u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), 12342u);
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), 64u);
    // A positive height means the bottom row is stored first, which the pixel checks below depend
    // on.
    EXPECT_EQ(Le32(bmp, 22), 64u);
    EXPECT_EQ(Le16(bmp, 28), 24);
    EXPECT_EQ(Le32(bmp, 34), 12288u);
    // A row takes 64 * 3 = 192 bytes, already a multiple of four, so no padding enters the sum: 54
    // + 63 * 192 = 12150.
    size_t lastRow = 54 + 63 * 64 * 3;
    EXPECT_EQ(uint8_t(bmp[lastRow]), 3);  // blue first
    EXPECT_EQ(uint8_t(bmp[lastRow + 2]), 1);
    // The first stored pixel is the bottom-left one, still in the fill colour, and its blue is 30.
    EXPECT_EQ(uint8_t(bmp[54]), 30);
}

TEST(BmpWriter, PadsRowsToFourBytes) {
    // Three pixels take 9 bytes and are padded to 12, so two rows add 24 to the headers.
    std::string bmp = EncodeBmp24(Image(3, 2, Rgba(255, 255, 255)));
    EXPECT_EQ(bmp.size(), 54u + 12u * 2);
    EXPECT_EQ(uint8_t(bmp[54 + 9]), 0);  // padding after three pixels
    EXPECT_EQ(uint8_t(bmp[54 + 8]), 255);
}

TEST(TgaWriter, HeaderAndBottomUpRows) {
    Image img(2, 2, Rgba(0, 0, 0, 255));
    img.At(0, 1) = Rgba(9, 8, 7, 6);  // bottom-left is stored first
    // The flag sets the bytes per pixel, so the same four pixels give 18 + 12 = 30 bytes without
    // alpha and 18 + 16 = 34 with it.
    for (bool alpha : {false, true}) {
        std::string tga = EncodeTga(img, alpha);
        ASSERT_EQ(tga.size(), 18u + 4 * (alpha ? 4 : 3));
        EXPECT_EQ(uint8_t(tga[2]), 2);
        EXPECT_EQ(Le16(tga, 12), 2);
        EXPECT_EQ(uint8_t(tga[16]), alpha ? 32 : 24);
        // The low bits count the alpha bits. The top-origin bit stays clear, which marks the rows
        // as bottom-up.
        EXPECT_EQ(uint8_t(tga[17]), alpha ? 8 : 0);
        // Stored as blue, green, red, so Rgba(9, 8, 7, 6) begins with 7 and has its red two bytes
        // later.
        EXPECT_EQ(uint8_t(tga[18]), 7);
        EXPECT_EQ(uint8_t(tga[20]), 9);
        if (alpha) {
            EXPECT_EQ(uint8_t(tga[21]), 6);
        }
    }
}

TEST(WavWriter, MonoSixteenBitWithEighteenByteFormat) {
    std::string wav = EncodeWav16Mono({0, 1000, -1000, 32767}, 44100);
    // RIFF header 12, format chunk 8 + 18, data chunk header 8, and four samples of two bytes: 54.
    ASSERT_EQ(wav.size(), 12u + 26u + 8u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and length field: 54 - 8 = 46.
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 16), 18u);
    EXPECT_EQ(Le16(wav, 20), 1);
    EXPECT_EQ(Le16(wav, 22), 1);
    EXPECT_EQ(Le32(wav, 24), 44100u);
    // 44100 samples a second at two bytes each.
    EXPECT_EQ(Le32(wav, 28), 88200u);
    EXPECT_EQ(Le16(wav, 32), 2);
    EXPECT_EQ(Le16(wav, 34), 16);
    // The empty extension field that makes the format 18 bytes long instead of 16 and moves the
    // data tag to offset 38.
    EXPECT_EQ(Le16(wav, 36), 0);
    EXPECT_EQ(wav.substr(38, 4), "data");
    EXPECT_EQ(Le32(wav, 42), 8u);
    // Samples start at 46, so 48 is the second. The cast back to signed matters for the third,
    // stored as 0xFC18.
    EXPECT_EQ(int16_t(Le16(wav, 48)), 1000);
    EXPECT_EQ(int16_t(Le16(wav, 50)), -1000);
}

TEST(MidiWriter, TracksEndTogetherAndNotesAreCutAtTheEnd) {
    MidiFile midi(96);
    midi.AddTrack("").Tempo(0, 120);
    MidiTrack& t = midi.AddTrack("");
    t.Program(0, 0, 33);
    t.Note(0, 96, 0, 60, 100);
    t.Note(96, 500, 0, 62, 90);  // would ring past the end at 192
    std::string m = midi.Encode(192);
    // Times are deltas of seven bits a byte: 192 = 1 * 128 + 64 becomes 0x81 0x40, and 96 fits in
    // 0x60. At tick 96 the first note is released before the second starts. The second would last
    // until 596, but its release is written at 192, just before the end of the track.
    const unsigned char expected[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96,
        'M', 'T', 'r', 'k', 0, 0, 0, 12,
        0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,  // 500000 us a beat
        0x81, 0x40, 0xFF, 0x2F, 0,           // end of track at 192
        'M', 'T', 'r', 'k', 0, 0, 0, 23,
        0, 0xC0, 33,
        0, 0x90, 60, 100,
        0x60, 0x80, 60, 0,
        0, 0x90, 62, 90,
        0x60, 0x80, 62, 0,
        0, 0xFF, 0x2F, 0,
    };
    // Must hold before memcmp, which reads that many bytes from both sides.
    ASSERT_EQ(m.size(), sizeof expected);
    EXPECT_EQ(0, std::memcmp(m.data(), expected, sizeof expected));
}

TEST(XWriter, OneTexturedTriangle) {
    MeshBuilder mb;
    MeshMaterial mat;
    mat.diffuse = {1, 0.5f, 0, 1};
    mat.emissive = {0.25f, 0, 0};
    mat.texture = "fx.png";
    // The material and vertices come first because AddTriangle takes the indices they return.
    uint32_t m = mb.AddMaterial(mat);
    uint32_t a = mb.AddVertex({0, 0, 0}, {0, 0, -1}, {0, 1});
    uint32_t b = mb.AddVertex({0, 1, 0}, {0, 0, -1}, {0, 0});
    uint32_t c = mb.AddVertex({1, 0, 0}, {0, 0, -1}, {1, 1});
    mb.AddTriangle(a, b, c, m);
    // Numbers have six decimals, and a list ends in a double semicolon where its other entries end
    // in a comma. The zeros between diffuse and emissive are the power and specular colour, which
    // the test leaves unset.
    const std::string expected =
        "xof 0303txt 0032\n\n"
        "Mesh m_1tri {\n"
        " 3;\n"
        " 0.000000;0.000000;0.000000;,\n"
        " 0.000000;1.000000;0.000000;,\n"
        " 1.000000;0.000000;0.000000;;\n"
        " 1;\n"
        " 3;0,1,2;;\n"
        "\n MeshNormals {\n"
        "  3;\n"
        "  0.000000;0.000000;-1.000000;,\n"
        "  0.000000;0.000000;-1.000000;,\n"
        "  0.000000;0.000000;-1.000000;;\n"
        "  1;\n"
        "  3;0,1,2;;\n"
        " }\n"
        "\n MeshTextureCoords {\n"
        "  3;\n"
        "  0.000000;1.000000;,\n"
        "  0.000000;0.000000;,\n"
        "  1.000000;1.000000;;\n"
        " }\n"
        "\n MeshMaterialList {\n"
        "  1;\n"
        "  1;\n"
        "  0;\n"
        "\n  Material {\n"
        "   1.000000;0.500000;0.000000;1.000000;;\n"
        "   0.000000;\n"
        "   0.000000;0.000000;0.000000;;\n"
        "   0.250000;0.000000;0.000000;;\n"
        "\n   TextureFilename {\n"
        "    \"fx.png\";\n"
        "   }\n"
        "  }\n"
        " }\n"
        "}\n";
    // The given name appears in the text as m_1tri.
    EXPECT_EQ(EncodeXText(mb, "1tri"), expected);
}
