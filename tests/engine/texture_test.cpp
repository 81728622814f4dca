// Textures against the recording device: loading and its log lines, the cache's reference counts
// and list order, text textures' sizes on limited devices, the text style and DrawText2D.
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/device3d.h"
#include "platform/render/memory_texture.h"
#include "platform/text/text_render.h"
#include "tests/engine/recording_fixture.h"

namespace {

// Writes one image under several names, two of which differ only in case, and undoes the device
// limits a test changes. Those limits are globals and would otherwise carry over into later tests.
class TextureTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        std::string bmp = ReadFileBytes(FixturePath("images/rgb24.bmp"));
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "A.BMP"}) folder.Write(name, bmp);
    }
    void TearDown() override {
        g_MaxTextureWidth = savedWidth;
        g_MaxTextureHeight = savedHeight;
        g_SquareTexturesOnly = savedSquare;
    }
    // Walks the list from its head, so the result shows the order of the entries as well as their
    // presence.
    std::vector<std::string> CacheNames() {
        std::vector<std::string> names;
        for (TextureCacheEntry* e = g_TextureCache.head; e; e = e->next) names.push_back(e->name);
        return names;
    }
    // Width of the text as the text renderer measures it.
    int TextWidth(const char* text, int height) {
        TextRaster r;
        EXPECT_TRUE(RenderText(text, g_TextStyle.face, height, 400, &r));
        return r.width;
    }

    // Read while the fixture is constructed, before a test body can change the limits, and written
    // back in TearDown.
    DWORD savedWidth = g_MaxTextureWidth, savedHeight = g_MaxTextureHeight;
    int savedSquare = g_SquareTexturesOnly;
};

TEST_F(TextureTest, LoadKeepsTheNameAndLogsLoadOkAndRelease) {
    Texture t;
    ASSERT_EQ(t.Load("A.bmp", 0, 1), 1);  // the file is "a.bmp" or "A.BMP": matched without case
    // The name stays as the caller spelled it, not as the file on disk is spelled.
    EXPECT_EQ(t.name, "A.bmp");
    // The image is 3 pixels wide, and its texture is rounded up to the next power of two.
    EXPECT_EQ(t.desc.Width, 4u);
    EXPECT_EQ(t.desc.Height, 2u);
    t.Release();
    EXPECT_TRUE(t.name.empty());
    EXPECT_EQ(t.texture, nullptr);
    EXPECT_NE(Log().find("load(A.bmp) ... ok.\nrelease(A.bmp)\n"), std::string::npos) << Log();

    Texture missing;
    EXPECT_EQ(missing.Load("missing.png", 0, 1), 0);
    // A failed load still keeps the name, and releasing such a texture still writes its release
    // line. Drawing it does nothing.
    EXPECT_EQ(missing.name, "missing.png");
    EXPECT_EQ(missing.texture, nullptr);
    missing.Draw(0, 0);
    EXPECT_EQ(rec->draws.size(), 0u);
    missing.Release();
    EXPECT_NE(Log().find("load(missing.png) ... failed.\nrelease(missing.png)\n"), std::string::npos);
}

TEST_F(TextureTest, DrawShowsTheTextureAtItsOwnSizeAndLeavesItBound) {
    Texture t;
    ASSERT_EQ(t.Load("a.bmp", 0, 1), 1);
    t.Draw(10, 20);
    ASSERT_EQ(rec->draws.size(), 1u);
    const RecordedDraw& d = rec->draws[0];
    EXPECT_EQ(d.texture, t.texture);
    EXPECT_EQ(d.Position(1), D3DXVECTOR3(10, 20, 0));
    // Vertices 1 and 3 are the top left and bottom right corners: (10, 20) plus the texture size
    // of 4 x 2.
    EXPECT_EQ(d.Position(3), D3DXVECTOR3(14, 22, 0));
    IDirect3DTexture8* bound = nullptr;
    g_Device->GetTexture(0, &bound);
    EXPECT_EQ(bound, t.texture);
    // GetTexture hands out a reference of its own, which the caller has to give back.
    if (bound) bound->Release();
    g_Device->SetTexture(0, nullptr);
}

// Two Acquire calls for one name give the same pointer and one load line. Each needs its own
// Release, and only the last one removes the entry and writes the release line.
TEST_F(TextureTest, CacheCountsReferencesAndLoadsEachNameOnce) {
    IDirect3DTexture8* first = g_TextureCache.Acquire(0, "a.bmp", 0, 1);
    ASSERT_NE(first, nullptr);
    // A later colour key is ignored: the cached texture keeps its first.
    IDirect3DTexture8* second = g_TextureCache.Acquire(0, "a.bmp", 0xFF000000, 1);
    EXPECT_EQ(first, second);
    // The second call's key is opaque black, which would have made this black pixel transparent.
    // It is still opaque, so the image was not loaded again.
    EXPECT_EQ(static_cast<MemoryTexture*>(first)->PixelArgb(1, 1), 0xFF000000u);
    size_t loads = 0;
    for (size_t at = Log().find("load(a.bmp)"); at != std::string::npos; at = Log().find("load(a.bmp)", at + 1)) ++loads;
    EXPECT_EQ(loads, 1u);
    g_TextureCache.Release(first);
    EXPECT_EQ(CacheNames(), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(Log().find("release(a.bmp)"), std::string::npos);
    g_TextureCache.Release(second);
    EXPECT_TRUE(CacheNames().empty());
    EXPECT_NE(Log().find("release(a.bmp)\n"), std::string::npos);
    // Null and unknown textures are ignored.
    g_TextureCache.Release(nullptr);
    // The address of a local variable stands for a texture the cache never issued. The cache may
    // only compare such a pointer, never follow it.
    g_TextureCache.Release(reinterpret_cast<IDirect3DTexture8*>(&loads));
}

// The first entry stays at the head and each later one is inserted directly behind it. After
// "A.BMP" is gone, adding b gives a, b, and adding c gives a, c, b.
TEST_F(TextureTest, CacheNamesAreCaseSensitiveAndNewEntriesGoSecond) {
    IDirect3DTexture8* a = g_TextureCache.Acquire(0, "a.bmp", 0, 1);
    IDirect3DTexture8* upper = g_TextureCache.Acquire(0, "A.BMP", 0, 1);
    EXPECT_NE(a, upper);
    g_TextureCache.Release(upper);
    IDirect3DTexture8* b = g_TextureCache.Acquire(0, "b.bmp", 0, 1);
    IDirect3DTexture8* c = g_TextureCache.Acquire(0, "c.bmp", 0, 1);
    EXPECT_EQ(CacheNames(), (std::vector<std::string>{"a.bmp", "c.bmp", "b.bmp"}));
    // A failed Acquire returns null and adds no entry, so there is nothing to release and the
    // count stays at 3.
    EXPECT_EQ(g_TextureCache.Acquire(0, "missing.bmp", 0, 1), nullptr);
    EXPECT_EQ(g_TextureCache.Acquire(1, "d.bmp", 0, 1), nullptr);  // no embedded images
    EXPECT_EQ(CacheNames().size(), 3u);
    EXPECT_NE(Log().find("load(missing.bmp) ... failed.\n"), std::string::npos);
    // This order removes the head of the list, then its tail, then the only entry left.
    for (IDirect3DTexture8* t : {a, b, c}) g_TextureCache.Release(t);
    EXPECT_TRUE(CacheNames().empty());
}

TEST_F(TextureTest, TextTextureIsThePowerOfTwoAboveTheTextCutAtTheDeviceLimit) {
    std::string text = "The quick brown fox jumps over the lazy dog";
    int w = TextWidth(text.c_str(), 20);
    // The measured width depends on the font. These bounds make sure that 512 is the next power of
    // two, or the sizes below would not apply.
    ASSERT_GT(w, 256);
    ASSERT_LE(w, 512);
    Texture t;
    ASSERT_EQ(t.CreateText(text.c_str(), 20, 0xFFFFFFFF, 400, g_TextStyle.face), 1);
    EXPECT_EQ(t.name, "text");
    EXPECT_EQ(t.desc.Width, 512u);
    // A height of 20 is rounded up to 32.
    EXPECT_EQ(t.desc.Height, 32u);
    EXPECT_EQ(t.desc.Format, D3DFMT_A4R4G4B4);

    // The limit cuts the width only, so text beyond 256 pixels is lost while the height keeps its
    // own size.
    g_MaxTextureWidth = 256;
    ASSERT_EQ(t.CreateText(text.c_str(), 20, 0xFFFFFFFF, 400, g_TextStyle.face), 1);
    EXPECT_EQ(t.desc.Width, 256u);
    EXPECT_EQ(t.desc.Height, 32u);

    // The width limit is raised again, so that only the square rule acts. It brings the shorter
    // side up to the longer one: 512 x 32 becomes 512 x 512.
    g_MaxTextureWidth = 2048;
    g_SquareTexturesOnly = 1;
    ASSERT_EQ(t.CreateText(text.c_str(), 20, 0xFFFFFFFF, 400, g_TextStyle.face), 1);
    EXPECT_EQ(t.desc.Width, 512u);
    EXPECT_EQ(t.desc.Height, 512u);
}

// Each channel keeps its upper four bits, which are doubled when read back: F0 C0 80 40 is stored
// as F, C, 8, 4 and returns as FF CC 88 44.
TEST_F(TextureTest, TextTexelsCarryTheColourInFourBitsAndStayClearOutsideTheText) {
    Texture t;
    ASSERT_EQ(t.CreateText("Ag", 16, 0xF0C08040, 400, g_TextStyle.face), 1);
    TextRaster r;
    ASSERT_TRUE(RenderText("Ag", g_TextStyle.face, 16, 400, &r));
    auto* m = static_cast<MemoryTexture*>(t.texture);
    int drawn = 0;
    for (UINT y = 0; y < t.desc.Height; ++y)
        for (UINT x = 0; x < t.desc.Width; ++x) {
            // The bounds are tested first, because the texture is larger than the raster and the
            // index is valid only inside it.
            bool ink = x < (UINT)r.width && y < (UINT)r.height && r.pixels[y * r.width + x];
            EXPECT_EQ(m->PixelArgb(x, y), ink ? 0xFFCC8844u : 0u) << x << "," << y;
            drawn += ink;
        }
    // Guards against an empty raster, with which the loop above would prove nothing about the
    // colour.
    EXPECT_GT(drawn, 0);
    // Black text leaves the bitmap empty, and so the texture.
    ASSERT_EQ(t.CreateText("Ag", 16, 0xFF000000, 400, g_TextStyle.face), 1);
    // CreateText has replaced the texture, so the earlier pointer must not be used any more.
    m = static_cast<MemoryTexture*>(t.texture);
    for (uint8_t b : m->Pixels()) EXPECT_EQ(b, 0);
    // Nothing to draw: the texture stays empty, the name says "text".
    EXPECT_EQ(t.CreateText("", 16, 0xFFFFFFFF, 400, g_TextStyle.face), 0);
    EXPECT_EQ(t.texture, nullptr);
    EXPECT_EQ(t.name, "text");
}

TEST_F(TextureTest, TextStyleStartsAsTheDeviceSetsItAndCutsLongFaces) {
    EXPECT_STREQ(g_TextStyle.face, "ＭＳ ゴシック");
    EXPECT_EQ(g_TextStyle.height, 16);
    EXPECT_EQ(g_TextStyle.colour, 0xFFFFFFFFu);
    // 40 double-byte characters: cut to 31 of them (62 bytes), never inside one.
    std::string face;
    for (int i = 0; i < 40; ++i) face += "あ";
    SetTextStyle(face.c_str(), 12, 0xFFC0C0C0, 400);
    // The 40 characters take 80 bytes. One byte more than 62 would be the first half of the 32nd
    // character.
    EXPECT_EQ(strlen(g_TextStyle.face), 62u);
    EXPECT_EQ(g_TextStyle.height, 12);
    EXPECT_EQ(g_TextStyle.colour, 0xFFC0C0C0u);
    // The style is global, and the checks at the top of this test rely on the default being in
    // place, so each test that changes it puts it back.
    SetTextStyle("ＭＳ ゴシック", 16, 0xFFFFFFFF);
}

// DrawText2D builds a texture for the text, draws it, unbinds it and releases it within one call,
// so nothing is left for the caller to free.
TEST_F(TextureTest, DrawText2DDrawsTheTextAtItsPlaceAndUnbindsTheStage) {
    SetTextStyle("ＭＳ ゴシック", 16, 0xFFFFFF00);
    DrawText2D(100, 50, "Score 12");
    ASSERT_EQ(rec->draws.size(), 1u);
    const RecordedDraw& d = rec->draws[0];
    EXPECT_NE(d.texture, nullptr);
    EXPECT_EQ(d.Position(1), D3DXVECTOR3(100, 50, 0));
    EXPECT_EQ(d.Position(3).y, 50 + 16.0f);
    // Being the last recorded call, the unbinding comes after the draw.
    EXPECT_EQ(rec->calls.back(), "SetTexture 0 null");
    // Starts as a non-null dummy, so the null below must have been written by GetTexture.
    IDirect3DTexture8* bound = reinterpret_cast<IDirect3DTexture8*>(1);
    g_Device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    EXPECT_NE(Log().find("release(text)\n"), std::string::npos);
    SetTextStyle("ＭＳ ゴシック", 16, 0xFFFFFFFF);
}

}  // namespace
