// The generated asset tree holds every file the game opens from logo, png, mesh, wav, midi and the
// shared map folders, under the exact name the game opens it by, and each loads through the game's
// own loader (textures, meshes, sounds, music) as the game loads it: from inside its folder, with its
// colour key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/mesh.h"
#include "engine/music_device.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "platform/audio/direct_music.h"
#include "platform/os/paths.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Selects the test that loads the file; the presence test takes all four kinds.
enum class Loader { Texture, Mesh, Sound, Music };

// One expected file. The key is handed to the texture and mesh loaders; sounds and music leave it
// at 0.
struct GameFile {
    std::string folder;  // as the game enters it ("map\\common"); empty for the program folder
    std::string name;    // as the game names it
    Loader loader;
    D3DCOLOR key;
};

// The pattern must hold exactly one int conversion: "cross%02d.png" with 3 gives "cross03.png".
// Results longer than 63 characters would be cut off.
std::string Numbered(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Every file, written the way the game's start-up, arena loader and music player name them.
std::vector<GameFile> GameFiles() {
    std::vector<GameFile> files;
    auto add = [&](const std::string& folder, const std::string& name, Loader l, D3DCOLOR key = 0) {
        files.push_back({folder, name, l, key});
    };
    // Each set is a prefix and how many pictures it has, numbered from 01: "win" with 4 stands for
    // win01.bmp to win04.bmp.
    const struct {
        const char* prefix;
        int count;
    } logo[] = {{"zv", 6},  {"sm", 5},  {"bm", 5},   {"nm", 6},    {"rm", 5},      {"op", 3},
                {"ex", 2},  {"bs", 5},  {"nl", 6},   {"win", 4},   {"lose", 4},    {"warning", 2},
                {"danger", 2}, {"enemy", 2}, {"friend", 2}, {"al", 4}};
    for (const auto& set : logo)
        for (int i = 1; i <= set.count; ++i)
            add("logo", std::string(set.prefix) + Numbered("%02d", i) + ".bmp", Loader::Texture, 0xFF000000);

    for (const char* n : {"light.png", "lens.png", "smoke.png", "circle1.png", "circle2.png", "exp.png"})
        add("png", n, Loader::Texture);
    for (int i = 1; i <= 3; ++i) add("png", Numbered("cross%02d.png", i), Loader::Texture, 0xFF000000);
    add("png", "gradation.png", Loader::Texture);
    add("png", "shadow.png", Loader::Texture, 0xFF000000);
    // Opaque white is the colour key here and opaque green for the angel pictures below, where the
    // other keyed pictures use opaque black.
    add("png", "leader.png", Loader::Texture, 0xFFFFFFFF);
    for (int i = 1; i <= 4; ++i) add("png", Numbered("angel%02d.png", i), Loader::Texture, 0xFF00FF00);
    // This series counts from 0, so it has five files, while the series around it start at 1.
    for (int i = 0; i <= 4; ++i) add("png", Numbered("plasma-%d.png", i), Loader::Texture);
    for (int i = 1; i <= 3; ++i) {
        add("png", Numbered("melee%d.png", i), Loader::Texture, 0xFF000000);
        add("png", Numbered("shot%d.png", i), Loader::Texture, 0xFF000000);
    }
    for (const char* kind : {"philo", "tarta", "cerbe", "icarus", "giga", "zeph", "bacc", "masa", "kaede", "gyges",
                             "maika", "shira", "joker", "question"})
        add("png", std::string(kind) + ".png", Loader::Texture);
    add("png", "black.bmp", Loader::Texture, 0xFF000000);
    add("", "emblem.bmp", Loader::Texture, 0xFF000000);

    for (const char* n : {"jet.x", "jet2.x", "shield-B.x", "shield-R.x", "force.x", "flare.x", "smoke.x", "smoke2.x",
                          "blast.x", "blast2.x", "flakeR.x"})
        add("mesh", n, Loader::Mesh);

    for (const char* n : {"select.wav", "arret.wav", "cancel.wav", "beep.wav", "footstep.wav", "dash.wav",
                          "main00.wav", "main01.wav", "sub00.wav", "guard.wav", "sword00.wav", "sword01.wav",
                          "damage00.wav", "damage01.wav", "damage02.wav", "shd-break.wav", "touch.wav", "change.wav",
                          "charge.wav", "burst.wav", "call.wav"})
        add("wav", n, Loader::Sound);

    for (const char* n : {"title", "im", "im02", "win", "win02", "lose", "lose02", "aggres", "sms", "bravesoul",
                          "flyaway", "quartet", "sun_gun", "homura", "samurai", "setu", "e_steps", "requiem",
                          "battle01", "battle02", "battle03", "destiny"})
        add("midi", std::string(n) + ".mid", Loader::Music);

    // The capital X of these extensions matters, as does the small x of the mesh folder: on a file
    // system that distinguishes case the wrong one is not found.
    for (const char* n : {"sky01.X", "sky02.X", "space0.X", "space1.X", "star.X"}) add("map", n, Loader::Mesh);
    add("map\\common", "limit1.X", Loader::Mesh, 0xFF000000);
    add("map\\common", "limit2.X", Loader::Mesh, 0xFF000000);
    add("map\\common", "tree.X", Loader::Mesh, 0xFF000000);
    add("map\\common", "water.png", Loader::Texture, 0xFF000000);
    // Caust00.tga to Caust31.tga.
    for (int i = 0; i < 32; ++i) add("map\\common", Numbered("Caust%02d.tga", i), Loader::Texture, 0xFF000000);
    return files;
}

// Turns the game's backslashes into slashes, which every platform's file system takes as
// separators: "map\\common" and "tree.X" become map/common/tree.X below the program folder. That
// folder's path must already end in a separator.
std::string OnDisk(const GameFile& f) {
    std::string folder = f.folder;
    for (char& c : folder)
        if (c == '\\') c = '/';
    return BuiltProgramFolder() + (folder.empty() ? "" : folder + "/") + f.name;
}

// Brings the engine up with its log in a scratch folder, and enters folders of the built tree.
class GeneratedTreeTest : public ::testing::Test {
protected:
    // A missing stamp ends the setup with one clear message, and the test body is not run, instead
    // of failing file by file.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(BuiltProgramFolder() + ".assetgen.stamp"))
            << "the asset tree is generated by the build";
        ASSERT_TRUE(app.started());
    }
    // The tests leave the current directory somewhere in the built tree; this goes back to the
    // scratch folder before the fixture's members are destroyed.
    void TearDown() override { SetCurrentDirectoryA(scratch.Path().c_str()); }
    // Starts from the program folder on each call, so the relative folder does not depend on where
    // the previous file was loaded.
    void Enter(const std::string& folder) {
        ASSERT_TRUE(SetCurrentDirectoryA(BuiltProgramFolder().c_str()));
        if (!folder.empty()) {
            ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
        }
    }
    std::string Log() { return scratch.Read("debug.txt"); }

    // Must stay declared before app: members are built in order and destroyed in reverse, so the
    // folder exists before the engine starts and outlives it.
    TempProgramFolder scratch;
    HeadlessApp app{RenderBackend::Recording, {"-dbf"}};
};

// Needs no engine. The check is not fatal, so one run lists every missing file.
TEST(GeneratedTree, EveryFileIsThereUnderItsExactName) {
    for (const GameFile& f : GameFiles())
        EXPECT_TRUE(std::filesystem::is_regular_file(OnDisk(f))) << OnDisk(f) << " (names are matched exactly)";
}

TEST(GeneratedTree, NoMp3FolderSoTheMidiTracksPlay) {
    EXPECT_FALSE(std::filesystem::exists(BuiltProgramFolder() + "mp3"));
}

TEST(GeneratedTree, HoldsTheReplayFolderTheGameRecordsInto) {
    EXPECT_TRUE(std::filesystem::is_directory(BuiltProgramFolder() + "replay"));
}

// One of the two lies in the program folder and the other in png, and both must match the size to
// the byte.
TEST(GeneratedTree, EmblemsHaveTheExchangeSize) {
    for (const char* f : {"emblem.bmp", "png/black.bmp"})
        EXPECT_EQ(std::filesystem::file_size(BuiltProgramFolder() + f), 12342u) << f;
}

// v & (v - 1) clears the lowest set bit, leaving 0 for a power of two: 64 & 63 is 0, but 96 & 95
// is 64. Zero has no set bit and is refused separately.
static bool PowerOfTwo(UINT v) { return v && !(v & (v - 1)); }

TEST_F(GeneratedTreeTest, PicturesLoadAsTextures) {
    for (const GameFile& f : GameFiles()) {
        if (f.loader != Loader::Texture) continue;
        // Entering the folder first lets the loader get the bare file name, as in the game.
        Enter(f.folder);
        Texture t;
        ASSERT_EQ(t.Load(f.name.c_str(), f.key, 1), 1) << f.folder << "\\" << f.name;
        EXPECT_TRUE(PowerOfTwo(t.desc.Width) && PowerOfTwo(t.desc.Height)) << f.name;
    }
    // The log is searched once after all loads, so a failure noted there counts even when Load
    // returned 1.
    EXPECT_EQ(Log().find("failed."), std::string::npos) << Log();
}

TEST_F(GeneratedTreeTest, MeshesLoadWithEveryTextureTheyName) {
    for (const GameFile& f : GameFiles()) {
        if (f.loader != Loader::Mesh) continue;
        Enter(f.folder);
        Mesh m;
        ASSERT_EQ(m.Load(f.name.c_str(), f.key, 1), 1) << f.folder << "\\" << f.name;
        // Without this a mesh with no materials would pass, since the loop below would have
        // nothing to check.
        ASSERT_GE(m.materialCount, 1u) << f.name;
        // Every shared mesh is textured: its colour is in its texture, since most draw unlit.
        for (DWORD i = 0; i < m.materialCount; ++i) EXPECT_NE(m.textures[i], nullptr) << f.name << " material " << i;
        // A box with no width in x would mean empty or collapsed geometry.
        EXPECT_LT(m.boxMin.x, m.boxMax.x) << f.name;
    }
    EXPECT_EQ(Log().find("failed."), std::string::npos) << Log();
}

TEST_F(GeneratedTreeTest, SoundsLoadIntoBuffers) {
    for (const GameFile& f : GameFiles()) {
        if (f.loader != Loader::Sound) continue;
        Enter(f.folder);
        Sound s;
        ASSERT_EQ(s.Load(f.name.c_str()), 1) << f.name;
        EXPECT_NE(s.buffer, nullptr) << f.name << ": long enough for an effects buffer";
    }
}

// The music player's own path: program folder + "midi\" + name + ".mid". Each track is rendered for a
// moment by the synthesizer: it must sound, and stay below full scale.
TEST_F(GeneratedTreeTest, MusicTracksLoadAndSound) {
    // Rendering needs an installed SoundFont, so a machine without one skips the test and does not
    // fail it.
    if (FindSoundFont().empty()) GTEST_SKIP() << "no SoundFont installed";
    // The test pulls the samples itself through RenderMusicForTests; the setting is global and is
    // switched back at the end.
    SetMusicRenderedByHand(true);
    for (const GameFile& f : GameFiles()) {
        if (f.loader != Loader::Music) continue;
        std::string path = BuiltProgramFolder() + "midi\\" + f.name;
        ASSERT_EQ(LoadMusic(path.c_str()), 1) << path;
        PlayMusic(1, 0);
        // Room for three seconds of stereo at 44100 frames a second: 264600 samples, or 132300
        // frames. The peak is taken over the frames actually returned.
        std::vector<int16_t> pcm(44100 * 2 * 3);
        size_t frames = RenderMusicForTests(g_Performance, pcm.data(), pcm.size() / 2);
        int peak = 0;
        // Widening to int before abs matters: -32768 has no positive counterpart in 16 bits, and
        // as 32768 it rightly fails the full-scale check.
        for (size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
        EXPECT_GT(peak, 1000) << f.name << " is silent";
        EXPECT_LT(peak, 32767) << f.name << " clips";
        // Each track is unloaded before the next one is loaded.
        UnloadMusic();
    }
    SetMusicRenderedByHand(false);
}

// Read back from the files: every sound is mono 16-bit, at least 150 ms, loud but never at full scale.
TEST(GeneratedTree, SoundsAreNormalisedWithoutClipping) {
    for (const GameFile& f : GameFiles()) {
        if (f.loader != Loader::Sound) continue;
        std::string wav = ReadFileBytes(OnDisk(f));
        // A plain header takes 44 bytes and one 16-bit sample 2 more; this also keeps the fixed
        // header reads below inside the file.
        ASSERT_GE(wav.size(), 46u) << f.name;
        // WAV numbers are little-endian: bytes 34 12 in hex read as 0x1234. The casts to uint8_t
        // stop a byte of 0x80 or more from being sign-extended.
        auto u16 = [&](size_t at) { return uint16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8); };
        auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
        ASSERT_EQ(wav.compare(12, 4, "fmt "), 0) << f.name;
        uint32_t fmtSize = u32(16);
        EXPECT_EQ(u16(22), 1) << f.name << " is mono";
        EXPECT_EQ(u16(34), 16) << f.name << " is 16-bit";
        uint32_t rate = u32(24);
        // The data chunk has to follow the format chunk directly: a format size of 16 puts it at
        // offset 36.
        size_t data = 20 + fmtSize;
        ASSERT_EQ(wav.compare(data, 4, "data"), 0) << f.name;
        uint32_t bytes = u32(data + 4);
        // The sample loop trusts this size, so it is checked against the file first.
        ASSERT_LE(data + 8 + bytes, wav.size()) << f.name;
        // Samples times 1000 over the rate gives whole milliseconds, rounded down: at 22050 Hz,
        // 3308 samples make 150 and pass, while 3307 make 149 and fail.
        EXPECT_GE(bytes / 2 * 1000 / rate, 150u) << f.name;
        int peak = 0;
        for (size_t i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(int(int16_t(u16(data + 8 + 2 * i)))));
        EXPECT_LT(peak, 32767) << f.name << " clips";
        EXPECT_GT(peak, 8000) << f.name << " is too quiet";
    }
}

}  // namespace
