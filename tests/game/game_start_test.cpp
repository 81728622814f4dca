#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/debug_log.h"
#include "engine/input.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "net/net_lock.h"
#include "net/net_session.h"
#include "platform/os/command_line.h"
#include "robot/replay_seam.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the game's start-up and shut-down in a program folder of its own, logging to debug.txt.
class GameStartTest : public ::testing::Test {
protected:
    // Makes the folder a program folder whose assets are those of the build (linked, not copied;
    // what the game writes stays in the temporary folder).
    void LinkBuiltTree() {
        const std::string built = BuiltProgramFolder();
        for (const char* entry : {"logo", "png", "mesh", "wav", "midi", "map", "emblem.bmp", "1033.ini", "1041.ini"})
            fs::create_symlink(built + entry, fs::path(folder.Path()) / entry);
        fs::create_directories(fs::path(folder.Path()) / "MacAddr");
        fs::create_symlink(built + "MacAddr/MacAddress.exe", fs::path(folder.Path()) / "MacAddr" / "MacAddress.exe");
    }

    std::string Log() { return folder.Read("debug.txt"); }

    int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    TempProgramFolder folder;
};

void ForEachTexture(const std::function<void(const Texture&, const char*)>& fn) {
    struct Group {
        const Texture* t;
        int n;
        const char* name;
    } groups[] = {
        {&g_LightTexture, 1, "light"},      {&g_LensTexture, 1, "lens"},        {&g_SmokeTexture, 1, "smoke"},
        {g_RingTextures, 2, "ring"},        {&g_SparkTexture, 1, "spark"},      {g_MarkerTextures, 3, "marker"},
        {&g_GradationTexture, 1, "grad"},   {&g_ShadowTexture, 1, "shadow"},    {&g_LeaderTexture, 1, "leader"},
        {g_AngelTextures, 4, "angel"},      {g_PlasmaTextures, 5, "plasma"},    {g_MeleeShotTextures, 6, "melee"},
        {g_HudLabelTextures, 9, "hud"},     {g_DigitTextures, 10, "digit"},     {g_VersionTextures, 2, "version"},
        {g_ZvTextures, 6, "zv"},            {g_SmTextures, 5, "sm"},            {g_BmTextures, 5, "bm"},
        {g_NmTextures, 6, "nm"},            {g_RmTextures, 5, "rm"},            {g_OpTextures, 3, "op"},
        {g_ExTextures, 2, "ex"},            {g_BsTextures, 5, "bs"},            {g_NlTextures, 6, "nl"},
        {g_WinTextures, 4, "win"},          {g_LoseTextures, 4, "lose"},        {g_WarningTextures, 2, "warning"},
        {g_DangerTextures, 2, "danger"},    {g_EnemyTextures, 2, "enemy"},      {g_FriendTextures, 2, "friend"},
        {g_AlTextures, 4, "al"},            {g_PortraitTextures, PORTRAIT_COUNT, "portrait"},
    };
    for (const Group& g : groups)
        for (int i = 0; i < g.n; ++i) fn(g.t[i], g.name);
}

void ForEachMesh(const std::function<void(const Mesh&)>& fn) {
    for (const Mesh* m : {&g_JetMeshes[0], &g_JetMeshes[1], &g_ShieldMeshes[0], &g_ShieldMeshes[1], &g_ForceMesh,
                          &g_FlareMesh, &g_SmokeMeshes[0], &g_SmokeMeshes[1]})
        fn(*m);
}

void ForEachSound(const std::function<void(Sound*)>& fn) {
    for (Sound* s : {g_SelectSound, g_DecideSound, g_CancelSound, g_BeepSound, g_CallSound}) fn(s);
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        for (Sound* s : {g_FootstepSounds[slot], g_DashSounds[slot], g_MainWeaponSounds[slot][0],
                         g_MainWeaponSounds[slot][1], g_SubWeaponSounds[slot], g_GuardSounds[slot],
                         g_SwordSounds[slot][0], g_SwordSounds[slot][1], g_DamageSounds[slot][0],
                         g_DamageSounds[slot][1], g_DamageSounds[slot][2], g_ShieldBreakSounds[slot],
                         g_TouchSounds[slot], g_ChangeSounds[slot], g_ChargeSounds[slot], g_BurstSounds[slot]})
            fn(s);
    }
}

TEST_F(GameStartTest, LoadsEverythingFromTheGeneratedTreeAndShutsDownCleanly) {
    LinkBuiltTree();
    {
        HeadlessApp app(RenderBackend::Recording, {"-dbf"});
        ASSERT_TRUE(app.started());
        // The level comes from the identity read at start-up; no machine of the game's list is this one.
        g_GameState.privilegeLevel = 7;
        InitGame();
        EXPECT_EQ(g_GameState.privilegeLevel, 0);
        int textures = 0;
        ForEachTexture([&](const Texture& t, const char* name) {
            EXPECT_NE(t.texture, nullptr) << name;
            ++textures;
        });
        EXPECT_EQ(textures, 125);  // 104 files and 21 text textures
        ForEachMesh([](const Mesh& m) { EXPECT_NE(m.d3dxMesh, nullptr) << m.name; });
        EXPECT_EQ(g_ForceNode.mesh, &g_ForceMesh);
        EXPECT_EQ(g_SmokeNodes[1].mesh, &g_SmokeMeshes[1]);
        int sounds = 0;
        ForEachSound([&](Sound* s) {
            ASSERT_NE(s, nullptr);
            EXPECT_NE(s->buffer, nullptr) << s->name;
            ++sounds;
        });
        EXPECT_EQ(sounds, 101);
        EXPECT_EQ(g_ZvSprites[5].texture, &g_ZvTextures[5]);
        EXPECT_EQ(g_PortraitSprites[13].texture, &g_PortraitTextures[13]);
        EXPECT_EQ(g_ZvSprites[0].visible, 1);
        EXPECT_NE(g_NetLock.impl, nullptr);
        EXPECT_NE(g_MusicLock.impl, nullptr);
        // The game's quit key is F12; Escape is left to the scenes.
        EXPECT_EQ(g_QuitKey, DIK_F12);
        ShutdownGame();
        EXPECT_EQ(g_NetLock.impl, nullptr);
        EXPECT_EQ(g_MusicLock.impl, nullptr);
        EXPECT_EQ(g_SelectSound, nullptr);
    }
    std::string log = Log();
    EXPECT_EQ(Count(log, "failed."), 0) << log;
    EXPECT_EQ(Count(log, "error."), 0);
    EXPECT_GE(Count(log, "ok.\n"), 104 + 8 + 101);
}

// The MP3 loop thread starts early in start-up and takes the music lock at its first check: with an
// "mp3" folder and a check due at once, start-up must not let it reach a lock that does not exist yet.
TEST_F(GameStartTest, TheMp3LoopThreadFindsItsLockWhileTheArtworkLoads) {
    LinkBuiltTree();
    fs::create_directories(fs::path(folder.Path()) / "mp3");
    g_Mp3LoopCheckMs = 1;
    {
        HeadlessApp app(RenderBackend::Recording, {"-dbf"});
        ASSERT_TRUE(app.started());
        InitGame();
        EXPECT_NE(g_Mp3Thread, nullptr);
        ShutdownGame();
        EXPECT_EQ(g_Mp3Thread, nullptr);
    }
    g_Mp3LoopCheckMs = 3000;
}

// Notes what shut-down had already done when the replay file was closed.
class ClosingRecorder : public ReplayService {
public:
    void StartReplayFile() override {}
    int RecordReplayItem(const void*, unsigned, int) override { return 0; }
    void RecordStateFrame(short, uint32_t) override {}
    uint8_t ReadReplayItem() override { return 0; }
    uint8_t CheckStateFrame(short, int*) override { return 0; }
    ReplayRecordView CurrentReplayRecord() override { return {}; }
    void FlushReplay() override {}
    void CloseReplay() override {
        ++closes;
        soundsReleased = g_SelectSound == nullptr;
        locksAlive = g_NetLock.impl != nullptr && g_MusicLock.impl != nullptr;
    }
    int closes = 0;
    bool soundsReleased = false;
    bool locksAlive = false;
};

TEST_F(GameStartTest, ShutDownClosesTheReplayFileAfterTheSoundsAndBeforeTheLocks) {
    ClosingRecorder recorder;
    {
        HeadlessApp app(RenderBackend::Recording);
        ASSERT_TRUE(app.started());
        InitGame();
        SetReplayService(&recorder);
        ShutdownGame();
        SetReplayService(nullptr);
    }
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_TRUE(recorder.soundsReleased);
    EXPECT_TRUE(recorder.locksAlive);
}

// A session still open at the end is closed while its lock still exists; the machine that joined
// learns the session ended.
TEST_F(GameStartTest, ShutDownClosesAnOpenSessionFirst) {
    HeadlessApp app(RenderBackend::Recording);
    ASSERT_TRUE(app.started());
    InitGame();
    ASSERT_TRUE(g_NetSession.Create(CONNECTION_PEER));
    g_NetSession.port = 0;
    snprintf(g_NetSession.bindAddress, sizeof g_NetSession.bindAddress, "127.0.0.1");
    g_NetSession.isHost = 1;
    ASSERT_TRUE(g_NetSession.Host("host", "shut-down", 6, false));
    g_NetSessionOpen = 1;

    Session joiner(SESSION_ROLE_PEER, NET_APPLICATION_GUID);
    ASSERT_TRUE(joiner.StartQuery("127.0.0.1", g_NetSession.Layer()->Port()));
    ASSERT_TRUE(WaitFor([&] { return joiner.QueryState(nullptr) == SESSION_QUERY_ANSWERED; }));
    NetConnectData data = ConnectDataFor("0123456789AB");
    uint8_t bytes[NET_CONNECT_DATA_SIZE];
    PackMessage(data, bytes, sizeof bytes);
    ASSERT_TRUE(joiner.StartConnect("joiner", bytes, sizeof bytes));
    // The game's frame step admits the joiner.
    ASSERT_TRUE(WaitFor([&] {
        RunNetSessionStep();
        return g_NetSession.playerCount == 2;
    }));

    ShutdownGame();
    EXPECT_EQ(g_NetSessionOpen, 0u);
    EXPECT_EQ(g_NetSession.Layer(), nullptr);
    SessionEvent e{};
    EXPECT_TRUE(WaitFor([&] { return joiner.PollEvent(&e) && e.type == SESSION_EVENT_ENDED; }));
}

TEST_F(GameStartTest, AnEmptyFolderLogsEveryFailureAndGoesOn) {
    {
        HeadlessApp app(RenderBackend::Recording, {"-dbf"});
        ASSERT_TRUE(app.started());
        InitGame();
        EXPECT_EQ(g_LightTexture.texture, nullptr);
        EXPECT_EQ(g_ForceMesh.d3dxMesh, nullptr);
        // Text textures need no files.
        EXPECT_NE(g_DigitTextures[7].texture, nullptr);
        ASSERT_NE(g_DashSounds[3], nullptr);
        EXPECT_EQ(g_DashSounds[3]->buffer, nullptr);
        PlaySoundAt(g_DashSounds[3], 0, 0, 0, 1);  // a silent sound plays as nothing
        ShutdownGame();
    }
    std::string log = Log();
    // 63 bitmaps, 41 effect pictures, 8 shared meshes and the 3 of the explosions and debris fail
    // to load; 101 sounds fail to open.
    EXPECT_EQ(Count(log, "failed.\n"), 63 + 41 + 8 + 3);
    EXPECT_EQ(Count(log, "open error.\n"), 101);
    // Each file is named by its path from the program folder.
    EXPECT_NE(log.find("load(" + folder.Path() + "/logo/zv01.bmp) ... failed.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("load(" + folder.Path() + "/png/question.png) ... failed.\n"), std::string::npos);
    EXPECT_NE(log.find("load(" + folder.Path() + "/mesh/smoke2.x) ... failed.\n"), std::string::npos);
    EXPECT_NE(log.find("load(" + folder.Path() + "/mesh/flakeR.x) ... failed.\n"), std::string::npos);
    // No loader changes the current folder.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(fs::canonical(cwd), fs::canonical(folder.Path()));
}

}  // namespace
