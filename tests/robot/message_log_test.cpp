/*
 * Checks the battle message log: which posts enter it, how its lines move down and age out, and
 * what gets drawn. A post writes the newest line into the highest entry, pushes the older ones
 * down, plays the call sound and records the time; ageing later shifts the lines the same way with
 * an empty one on top. The log lives in globals, so the fixture empties it, swaps in a clock and a
 * sound of its own, and puts those two back afterwards. The last test draws real pixels through
 * OpenGL instead of recording the draw calls.
 */
#include "robot/message_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device3d.h"
#include "engine/sound.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "platform/render/gl_device.h"
#include "platform/render/recording_device.h"
#include "robot/robot.h"
#include "tests/robot/battle_state_guard.h"
#include "tests/support/audio_files.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Repeats whole strings, so a two-byte character is never split here and the length in bytes is
// the text's size times the count.
std::string Repeat(const char* text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A red local robot in slot 0 and a blue one in slot 3, an emptied log and a clock the test moves.
class MessageLogTest : public ::testing::Test {
protected:
    // Slots 0 to 2 form team 0 and the rest team 1, with the local player in slot 0. The texts are
    // filled with 'x' before the log is emptied, so a test can tell a text that was written from
    // one that was left alone.
    void SetUp() override {
        ASSERT_TRUE(app.started());
        SetTestClock(&clock);
        g_GameState.localSlot = 0;
        g_GameState.watchedSlot = WATCH_OWN_ROBOT;
        g_GameState.soundOn = 1;
        for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
            g_Robots[s].team = (short)(s >= 3);
            g_HudBlocks[s].damageStage = 0;
        }
        memset(g_MessageTexts, 'x', sizeof g_MessageTexts);
        ClearBattleMessages();
        g_MessageTime = 0;
        D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
        folder.Write("wav/call.wav", ToneWav(1, 22050, 16, 2000));
        call.Load("wav/call.wav");
        ASSERT_NE(call.buffer, nullptr);
        savedCall = g_CallSound;
        // The global now points at a member of this fixture, so TearDown has to restore it before
        // the fixture is destroyed, or it would dangle.
        g_CallSound = &call;
    }
    void TearDown() override {
        g_CallSound = savedCall;
        SetTestClock(nullptr);
    }
    // Tells whether the sound was started since the last time this was asked. It stops and rewinds
    // the buffer after looking, so one post cannot answer for the next: asking twice in a row
    // gives true, then false.
    bool CallPlayed() {
        bool playing = call.IsPlaying() == 1;
        call.buffer->Stop();
        call.buffer->SetCurrentPosition(0);
        return playing;
    }
    // The lines as "slot/id" from the newest (entry 3) to the oldest.
    std::string Lines() {
        std::string out;
        for (int i = MESSAGE_LOG_LINES - 1; i >= 0; --i) {
            if (!out.empty()) out += ' ';
            if (g_MessageSlots[i] == MESSAGE_SLOT_EMPTY)
                out += '-';
            else if (g_MessageSlots[i] == MESSAGE_SLOT_CHAT)
                out += std::string("chat:") + g_MessageTexts[i];
            else
                out += std::to_string(g_MessageSlots[i]) + "/" + std::to_string(g_MessageIds[i]);
        }
        return out;
    }

    // Members are destroyed in reverse order. The sound goes while the app is still running, and
    // the guard, built first, goes last, after everything that might touch the battle state.
    BattleStateGuard guard;
    TempProgramFolder folder;
    HeadlessApp app;
    ManualClock clock{50000};
    Sound call;
    Sound* savedCall = nullptr;
};

TEST_F(MessageLogTest, AFifthPostDropsTheOldestLine) {
    // Five posts for four entries: 0/1 falls out and the rest keep their order. At 500 ms apart,
    // from a clock that starts at 50000, the last is stamped 52500.
    const short posts[][2] = {{0, 1}, {1, 1}, {2, 0}, {0, 8}, {1, 2}};
    for (auto& p : posts) {
        clock.Advance(500);
        PostBattleMessage(p[0], p[1]);
        EXPECT_TRUE(CallPlayed()) << "each post plays the message sound";
    }
    EXPECT_EQ(Lines(), "1/2 0/8 2/0 1/1");
    EXPECT_EQ(g_MessageTime, 52500u);
}

TEST_F(MessageLogTest, TheOtherTeamsEventsShowOnlyToASpectator) {
    // Slot 3 is on the other team, so the post is dropped as a whole: no line, no sound, no damage
    // stage and no new time. The same post goes through once slot 3 is being watched.
    PostBattleMessage(3, BATTLE_MESSAGE_DAMAGE25);
    EXPECT_EQ(Lines(), "- - - -");
    EXPECT_FALSE(CallPlayed());
    EXPECT_EQ(g_HudBlocks[3].damageStage, 0) << "the stage stays";
    EXPECT_EQ(g_MessageTime, 0u);

    g_GameState.watchedSlot = 3;
    PostBattleMessage(3, BATTLE_MESSAGE_DAMAGE25);
    EXPECT_EQ(Lines(), "3/2 - - -");
    EXPECT_TRUE(CallPlayed());
    EXPECT_EQ(g_HudBlocks[3].damageStage, 2);
}

TEST_F(MessageLogTest, OnlyTheStartAndDamageStagesMoveTheStageOn) {
    const struct {
        short id;
        uint8_t stage;
    } steps[] = {{1, 1}, {0, 1}, {2, 2}, {8, 2}, {3, 3}, {6, 3}, {7, 3}, {4, 4}, {5, 5}, {1, 1}};
    // Ids 1 to 5 write their own number as the stage; 0, 6, 7 and 8 leave it alone. The last step
    // posts 1 after stage 5 and expects 1, so the stage is assigned and can go down again.
    for (auto& s : steps) {
        PostBattleMessage(1, s.id);
        EXPECT_EQ(g_HudBlocks[1].damageStage, s.stage) << "after id " << s.id;
    }
}

TEST_F(MessageLogTest, SlotsAndIdsOutOfRangePostNothing) {
    // Ids 0 and 8 are accepted by other tests, so -1 and 9 are the values just outside the range.
    // A refused post must also stay silent.
    PostBattleMessage(6, 1);
    PostBattleMessage(-1, 1);
    PostBattleMessage(1, 9);
    PostBattleMessage(1, -1);
    EXPECT_EQ(Lines(), "- - - -");
    EXPECT_FALSE(CallPlayed());
}

TEST_F(MessageLogTest, AChatLineKeepsItsTextAsItMovesDown) {
    PostChatMessage("       Alpha : hello");
    EXPECT_TRUE(CallPlayed());
    // The second post moves the chat from entry 3 to entry 2. Marker, text and id have to move
    // together, or the line would be shown with another line's text.
    PostBattleMessage(2, BATTLE_MESSAGE_VANQUISH);
    EXPECT_EQ(Lines(), "2/6 chat:       Alpha : hello - -");
    EXPECT_EQ(g_MessageIds[2], 0);
}

TEST_F(MessageLogTest, AChatLineIsCutAtSeventyFiveBytesOnACharacterAndZeroFilled) {
    struct {
        std::string text;
        size_t kept;
    } cases[] = {
        // 80 bytes of Japanese: byte 75 would split a character, so 74 bytes stay.
        {Repeat("あ", 40), 74},
        // One blank first: the 75th byte ends a character.
        {" " + Repeat("戦", 40), 75},
        {"short line", 10},
        {std::string(90, 'a'), 75},
        {"", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        // The old bytes are set to '#' so that the zero check further down would catch a tail that
        // was not overwritten.
        memset(g_MessageTexts, '#', sizeof g_MessageTexts);
        PostChatMessage(c.text.c_str());
        const char* line = g_MessageTexts[MESSAGE_LOG_LINES - 1];
        // The length is bounded because the line has no certain terminator until the test has
        // shown that it has one.
        EXPECT_EQ(std::string(line, strnlen(line, CHAT_LINE_SIZE)), c.text.substr(0, c.kept));
        for (size_t i = c.kept; i < CHAT_LINE_SIZE; ++i) EXPECT_EQ(line[i], 0) << "byte " << i;
        EXPECT_EQ(g_MessageSlots[MESSAGE_LOG_LINES - 1], MESSAGE_SLOT_CHAT);
    }
    // A line from a peer's buffer that ends without a terminator is read no further than the line.
    char unterminated[CHAT_LINE_SIZE];
    memset(unterminated, 'b', sizeof unterminated);
    PostChatMessage(unterminated);
    EXPECT_EQ(strnlen(g_MessageTexts[MESSAGE_LOG_LINES - 1], CHAT_LINE_SIZE), 75u);
}

TEST_F(MessageLogTest, LinesAgeOutOneEveryThreeSeconds) {
    for (short slot : {0, 1, 2}) PostBattleMessage(slot, BATTLE_MESSAGE_START);
    PostChatMessage("bye");
    const std::string expected[] = {"chat:bye 2/1 1/1 0/1", "- chat:bye 2/1 1/1", "- - chat:bye 2/1",
                                    "- - - chat:bye", "- - - -"};
    // Each round ages once. The check after 3000 ms changes nothing, the extra millisecond moves
    // all lines down by one, and that moment restarts the timer: ageing at 53001 makes the next
    // one due after 56001. The fifth round ages a log that is already empty.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Lines(), expected[step]);
        clock.Advance(MESSAGE_AGE_MS);
        AgeBattleMessages();
        EXPECT_EQ(Lines(), expected[step]) << "3000 ms is not yet more than 3000";
        clock.Advance(1);
        AgeBattleMessages();
        AgeBattleMessages();  // a second frame in the same millisecond ages nothing more
    }
    EXPECT_EQ(Lines(), "- - - -");
    EXPECT_EQ(g_MessageTexts[0][0], 0) << "an aged-out line takes an empty text";
}

TEST_F(MessageLogTest, TheClockWrappingDoesNotStopTheAging) {
    // Puts the clock 1000 ms before the largest 32-bit value. After 2500 ms more it reads 1499,
    // yet the unsigned difference to the post is still 2500, so nothing ages; at 3100 the line
    // moves down.
    clock.Advance(0xFFFFFFFFu - clock.Now() - 1000);
    PostBattleMessage(0, BATTLE_MESSAGE_SPARE);
    clock.Advance(2500);  // past the wrap
    AgeBattleMessages();
    EXPECT_EQ(Lines(), "0/8 - - -");
    clock.Advance(600);
    AgeBattleMessages();
    EXPECT_EQ(Lines(), "- 0/8 - -");
}

TEST_F(MessageLogTest, EmptyingTheLogKeepsTextsAndTime) {
    PostChatMessage("kept");
    PostBattleMessage(1, BATTLE_MESSAGE_MISS);
    const uint32_t time = g_MessageTime;
    // Emptying resets the slot markers and the ids, which is enough to hide a line. The chat text
    // is looked up in entry 2 because the miss message had pushed it down by one.
    ClearBattleMessages();
    EXPECT_EQ(Lines(), "- - - -");
    for (uint16_t id : g_MessageIds) EXPECT_EQ(id, 0);
    EXPECT_STREQ(g_MessageTexts[2], "kept");
    EXPECT_EQ(g_MessageTime, time);
}

TEST_F(MessageLogTest, TheWindowIsDrawnOnlyWhileALineShows) {
    RecordingDevice* rec = RecordingDevice::Current();
    ASSERT_NE(rec, nullptr);
    // Draws recorded earlier would count as the window's, so the record is cleared right before
    // each drawing.
    rec->ClearRecord();
    DrawBattleMessages();
    EXPECT_TRUE(rec->draws.empty());

    PostBattleMessage(1, BATTLE_MESSAGE_START);
    rec->ClearRecord();
    DrawBattleMessages();
    ASSERT_GE(rec->draws.size(), 2u);
    // The first draw is nearly black with an alpha of 0x50, about a third opaque, so the battle
    // shows through it; the second is opaque grey.
    EXPECT_EQ(rec->draws[0].Diffuse(0), 0x50010101u);
    EXPECT_EQ(rec->draws[1].Diffuse(0), 0xFF808080u);
}

// The window drawn offscreen with a chat line and two event lines: the chat line is green, the
// events show their slots' textures, and the picture is kept as battle/messages.png.
TEST(MessageLogPicture, ChatInGreenAndEventsFromTheirTextures) {
    BattleStateGuard guard;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
    const std::string here = std::filesystem::current_path().string();
    g_GameState.localSlot = 0;
    g_GameState.watchedSlot = WATCH_OWN_ROBOT;
    // No test sound is installed here as in the fixture, so sound is switched off before anything
    // is posted.
    g_GameState.soundOn = 0;
    snprintf(g_GameState.fontName, FONT_NAME_SIZE, "%s", "ＭＳ ゴシック");
    // With all robots on the local robot's team, the events of slots 1 and 2 are not filtered out.
    for (Robot& r : g_Robots) r.team = 0;
    g_HudBlocks[1].messageTextures[BATTLE_MESSAGE_START].CreateText("         COM : 出撃します", 16, 0xFFFFFFFF,
                                                                    400, g_GameState.fontName);
    g_HudBlocks[2].messageTextures[BATTLE_MESSAGE_BREAKDOWN].CreateText("         COM : 大破!", 16, 0xFFFF0000,
                                                                        400, g_GameState.fontName);
    ClearBattleMessages();
    PostBattleMessage(1, BATTLE_MESSAGE_START);
    PostBattleMessage(2, BATTLE_MESSAGE_BREAKDOWN);
    PostChatMessage("       Alpha : よろしく");

    const std::vector<D3DCOLOR> pixels = DrawOneFrame(DrawBattleMessages);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    // Counts the matching pixels in a band 16 rows high, the height of one line. The four lines
    // begin at rows 341, 357, 373 and 389, newest first.
    auto count = [&](int y, auto test) {
        int n = 0;
        for (int yy = y; yy < y + 16; ++yy)
            for (int x = 30; x < 400; ++x) n += test(pixels[(size_t)yy * 640 + x]);
        return n;
    };
    // The channels are compared with wide margins, since smoothed glyph edges blend with the
    // background. Green and red each demand that the other is low, so white text matches neither
    // of them.
    auto green = [](D3DCOLOR c) { return ((c >> 8) & 0xFF) > 0xA0 && ((c >> 16) & 0xFF) < 0x40; };
    auto white = [](D3DCOLOR c) { return (c & 0xFF) > 0xA0 && ((c >> 8) & 0xFF) > 0xA0 && ((c >> 16) & 0xFF) > 0xA0; };
    auto red = [](D3DCOLOR c) { return ((c >> 16) & 0xFF) > 0xA0 && ((c >> 8) & 0xFF) < 0x40; };
    EXPECT_GT(count(341, green), 20) << "the newest line, the chat, at the top";
    EXPECT_GT(count(357, red), 20) << "the breakdown below it";
    EXPECT_GT(count(373, white), 20) << "the start below that";
    EXPECT_EQ(count(389, white) + count(389, green) + count(389, red), 0) << "the empty oldest line";
    EXPECT_EQ(g_TextStyle.colour, 0xFFC0C0C0u) << "the text colour is put back after the chat";

    std::filesystem::create_directories(here + "/battle");
    WriteFramePng(pixels, here + "/battle/messages.png");
    // The HUD blocks are global and outlive this test, so their textures are released while the
    // device that made them still exists.
    for (HudBlock& b : g_HudBlocks)
        for (Texture& t : b.messageTextures) t.Release();
}

}  // namespace
