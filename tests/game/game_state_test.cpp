/*
 * Checks how the game state and the table of player slots are turned into fixed byte images and
 * read back. One sample state feeds the state tests: it is written to an image, and the image is
 * compared with expected bytes or read into a second state. The layout tests pin byte positions,
 * which a round trip alone can't do, since a writer and a reader that share a mistake still agree.
 * The validation tests spoil a valid sample and expect the reader to refuse it with the target
 * left as it was, or to cut overlong texts. The slot tests follow the same pattern on a smaller
 * image.
 */
#include "game/game_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A state with a distinct value in every field, so that a field at a wrong offset or two swapped fields show.
GameState SampleState() {
    GameState s{};
    s.inBattle = 1;
    s.spaceArena = 1;
    s.lobbyRegistered = 2;
    s.skipDraw = 3;
    s.frameToggle = 4;
    s.keyReverse = 5;
    s.yawReverse = 6;
    // 999 is 0x03E7, so its two bytes differ and the layout test can see their order, E7 before
    // 03.
    s.frameCounter = 999;
    s.localSlot = 5;
    s.gameMode = GAME_MODE_NETWORK;
    s.battleRule = 2;
    s.arenaIndex = 16;
    s.arenaChoice = 17;
    s.farDistance = 1234.5f;
    s.replayPlaying = 7;
    s.replayRecording = 8;
    // The one negative value accepted here: it is stored as FF FF and must come back with its
    // sign. The accepted range runs from -1 to 6.
    s.watchedSlot = -1;
    s.languageId = 1041;
    // The layout test expects this name in Shift-JIS: two bytes for each full-width character and
    // one for the space, 13 bytes and a terminator.
    strcpy(s.fontName, "ＭＳ ゴシック");
    s.soundOn = 9;
    s.musicOn = 10;
    s.radarOn = 11;
    s.effectLevel = 2;
    s.sparkCount = 5;
    s.gameLevel = 3;
    s.ownColoursOn = 1;
    // Gives the rows 1 2 3, 11 12 13 and 21 22 23, so a swap of row and column shows.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) s.ownColours[c][k] = (uint8_t)(10 * c + k + 1);
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        s.keyboardKeys[i] = (uint8_t)(200 + i);
        // Joystick items must stay within 0 to 13, or the reader refuses the whole sample. The
        // twelve controls get 13 down to 2.
        s.joystickKeys[i] = (uint8_t)(13 - i % 14);
    }
    for (int m = 0; m < QUICK_MESSAGE_COUNT; ++m) snprintf(s.quickMessages[m], QUICK_MESSAGE_SIZE, "msg%d", m);
    s.privilegeLevel = 7;
    for (int p = 0; p < PLAYER_SLOT_COUNT; ++p) {
        s.playerPrivilege[p] = (uint8_t)(p + 1);
        snprintf(s.playerIdentity[p], MACHINE_IDENTITY_SIZE, "00112233445%d", p);
        s.playerOwnColoursOn[p] = (uint8_t)(p & 1);
        // The colour index comes before the player index. The value is 100 plus the byte's
        // distance from the start of the field: colour 1 of player 2 starts at 18 + 6 = 24 and
        // holds 124. The largest, 153, still fits a byte.
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) s.playerColours[c][p][k] = (uint8_t)(100 + 18 * c + 3 * p + k);
        for (int m = 0; m < QUICK_MESSAGE_COUNT; ++m)
            snprintf(s.playerQuickMessages[p][m], QUICK_MESSAGE_SIZE, "p%dm%d", p, m);
    }
    strcpy(s.machineIdentity, "AABBCCDDEEFF");
    s.battleSeed = 0x0A0B0C0D;
    return s;
}

// The buffer is filled with 0xEE first, so a byte the writer skips is not mistaken for a written
// zero. The writer is given no size, so the buffer must have the full GAME_STATE_SIZE.
std::vector<uint8_t> Image(const GameState& s) {
    std::vector<uint8_t> bytes(GAME_STATE_SIZE, 0xEE);
    WriteGameState(s, bytes.data());
    return bytes;
}

// An expected run of bytes; its length decides how much is compared, so one entry may cover
// several neighbouring fields or only the start of a long one.
struct FieldAt {
    const char* field;
    size_t offset;
    std::vector<uint8_t> bytes;
};

TEST(GameStateLayout, FieldsSitAtTheirOffsets) {
    std::vector<uint8_t> img = Image(SampleState());
    // Numbers are stored low byte first. Array entries lie at start plus stride times index: a
    // quick message takes 51 bytes, an identity 20, and one player's nine messages 459. The
    // strides must also lead to the next field: 778 + 6 * 459 = 3532, where battleSeed begins.
    const FieldAt fields[] = {
        {"inBattle", 0, {1}},
        {"spaceArena", 2, {1, 0}},
        {"lobbyRegistered..yawReverse", 4, {2, 3, 4, 5, 6}},
        {"frameCounter", 10, {0xE7, 0x03}},
        {"localSlot", 12, {5, 0}},
        {"gameMode", 14, {3, 0}},
        {"battleRule", 16, {2, 0}},
        {"arenaIndex", 18, {16, 0}},
        {"arenaChoice", 20, {17, 0}},
        {"farDistance", 24, {0x00, 0x50, 0x9A, 0x44}},  // 1234.5f
        {"replayPlaying, replayRecording", 28, {7, 8}},
        {"watchedSlot", 30, {0xFF, 0xFF}},
        {"languageId", 32, {0x11, 0x04}},
        {"fontName", 34, {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4E, 0}},
        {"soundOn, musicOn, radarOn", 66, {9, 10, 11}},
        {"effectLevel", 70, {2, 0}},
        {"sparkCount", 72, {5, 0, 0, 0}},
        {"gameLevel", 76, {3, 0}},
        {"ownColoursOn", 78, {1}},
        {"ownColours", 79, {1, 2, 3, 11, 12, 13, 21, 22, 23}},
        {"keyboardKeys", 88, {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}},
        {"joystickKeys", 100, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {"quickMessages[0]", 112, {'m', 's', 'g', '0', 0}},
        {"quickMessages[8]", 112 + 51 * 8, {'m', 's', 'g', '8', 0}},
        {"privilegeLevel", 571, {7}},
        {"playerPrivilege", 572, {1, 2, 3, 4, 5, 6}},
        {"machineIdentity", 578, {'A', 'A', 'B', 'B', 'C', 'C', 'D', 'D', 'E', 'E', 'F', 'F', 0}},
        {"playerIdentity[2]", 598 + 40, {'0', '0', '1', '1', '2', '2', '3', '3', '4', '4', '5', '2', 0}},
        {"playerOwnColoursOn", 718, {0, 1, 0, 1, 0, 1}},
        {"playerColours[0][0]", 724, {100, 101, 102}},
        {"playerColours[1][2]", 724 + 18 + 6, {124, 125, 126}},
        {"playerColours[2][5]", 724 + 36 + 15, {151, 152, 153}},
        {"playerQuickMessages[0][0]", 778, {'p', '0', 'm', '0', 0}},
        {"playerQuickMessages[3][4]", 778 + 459 * 3 + 51 * 4, {'p', '3', 'm', '4', 0}},
        {"playerQuickMessages[5][8]", 778 + 459 * 5 + 51 * 8, {'p', '5', 'm', '8', 0}},
        {"battleSeed", 3532, {0x0D, 0x0C, 0x0B, 0x0A}},
    };
    for (const FieldAt& f : fields) {
        std::vector<uint8_t> got(img.begin() + (long)f.offset, img.begin() + (long)(f.offset + f.bytes.size()));
        EXPECT_EQ(got, f.bytes) << f.field << " at " << f.offset;
    }
    // The gaps between the fields, and the tail after battleSeed. They must be written as zero; a
    // leftover 0xEE fails here.
    const struct {
        size_t offset, size;
    } reserved[] = {{1, 1}, {9, 1}, {22, 2}, {69, 1}, {3536, 56}};
    for (auto& r : reserved)
        for (size_t i = 0; i < r.size; ++i) EXPECT_EQ(img[r.offset + i], 0) << "reserved byte " << r.offset + i;
}

TEST(GameStateLayout, RoundTripIsByteExact) {
    GameState s = SampleState();
    std::vector<uint8_t> img = Image(s);
    GameState back{};
    ASSERT_TRUE(ReadGameState(img.data(), img.size(), &back));
    // Images are compared instead of the structures, whose padding bytes have no defined value. A
    // field lost in reading would come back as zero and change the second image.
    EXPECT_EQ(Image(back), img);
    EXPECT_EQ(back.farDistance, 1234.5f);
    EXPECT_STREQ(back.playerQuickMessages[5][8], "p5m8");
    EXPECT_EQ(back.watchedSlot, -1);
}

TEST(GameStateLayout, ReservedBytesAreIgnoredWhenRead) {
    std::vector<uint8_t> img = Image(SampleState());
    // Touches the gaps and both ends of the tail. Writing the state again must give zeros there,
    // so nothing read from them is carried along.
    for (size_t o : {1, 9, 22, 23, 69, 3536, 3591}) img[o] = 0x5A;
    GameState back{};
    ASSERT_TRUE(ReadGameState(img.data(), img.size(), &back));
    EXPECT_EQ(Image(back), Image(SampleState()));
}

TEST(GameStateLayout, ShortImageIsRefused) {
    std::vector<uint8_t> img = Image(SampleState());
    GameState back{};
    back.languageId = 77;
    EXPECT_FALSE(ReadGameState(img.data(), GAME_STATE_SIZE - 1, &back));
    EXPECT_EQ(back.languageId, 77);  // untouched
}

// Each hostile value of a field used as an index or a count refuses the whole record.
TEST(GameStateValidation, OutOfRangeIndicesRefuseTheRecord) {
    // Each case spoils one field of an otherwise valid state, so that field alone can cause the
    // refusal. Many values lie just past a limit: arenaChoice 17 and joystick item 13 pass in the
    // sample, while 18 and 14 must not.
    struct Case {
        const char* name;
        void (*spoil)(GameState&);
    } cases[] = {
        {"arenaIndex 200", [](GameState& s) { s.arenaIndex = 200; }},
        {"arenaIndex -1", [](GameState& s) { s.arenaIndex = -1; }},
        {"arenaChoice 18", [](GameState& s) { s.arenaChoice = 18; }},
        {"localSlot 6", [](GameState& s) { s.localSlot = 6; }},
        {"watchedSlot 7", [](GameState& s) { s.watchedSlot = 7; }},
        {"watchedSlot -2", [](GameState& s) { s.watchedSlot = -2; }},
        {"battleRule 4", [](GameState& s) { s.battleRule = 4; }},
        {"gameMode 6", [](GameState& s) { s.gameMode = 6; }},
        {"effectLevel 3", [](GameState& s) { s.effectLevel = 3; }},
        {"gameLevel 0", [](GameState& s) { s.gameLevel = 0; }},
        {"sparkCount huge", [](GameState& s) { s.sparkCount = 0x7FFFFFFF; }},
        {"joystick item 14", [](GameState& s) { s.joystickKeys[11] = 14; }},
    };
    for (const Case& c : cases) {
        GameState s = SampleState();
        c.spoil(s);
        std::vector<uint8_t> img = Image(s);
        GameState back = SampleState();
        // Differs from the 1041 in the image, so a reader that copies fields before it finds the
        // bad one is caught.
        back.languageId = 1;
        EXPECT_FALSE(ReadGameState(img.data(), img.size(), &back)) << c.name;
        EXPECT_EQ(back.languageId, 1) << c.name;
    }
    // The limits themselves must be accepted. A watchedSlot of 6 is valid although the last player
    // slot is 5.
    GameState edges = SampleState();
    edges.arenaIndex = 0;
    edges.watchedSlot = 6;
    edges.localSlot = 0;
    std::vector<uint8_t> img = Image(edges);
    GameState back{};
    EXPECT_TRUE(ReadGameState(img.data(), img.size(), &back));
}

TEST(GameStateValidation, TextsAreTerminatedInsideTheirFields) {
    GameState s = SampleState();
    memset(s.fontName, 'A', sizeof s.fontName);
    memset(s.machineIdentity, 'F', sizeof s.machineIdentity);
    memset(s.quickMessages[8], 'q', QUICK_MESSAGE_SIZE);
    memset(s.playerIdentity[5], '1', MACHINE_IDENTITY_SIZE);
    memset(s.playerQuickMessages[5][8], 'z', QUICK_MESSAGE_SIZE);
    // A double-byte character across the last byte of the field is dropped whole.
    memset(s.quickMessages[0], 'a', QUICK_MESSAGE_SIZE);
    // These are the last two of the 51 bytes. The terminator needs byte 50, which would leave the
    // lead byte 0x82 alone at 49, so the text must end at 49 characters.
    s.quickMessages[0][49] = (char)0x82;
    s.quickMessages[0][50] = (char)0xA0;
    std::vector<uint8_t> img = Image(s);
    GameState back{};
    ASSERT_TRUE(ReadGameState(img.data(), img.size(), &back));
    EXPECT_EQ(strlen(back.fontName), 31u);
    EXPECT_EQ(strlen(back.machineIdentity), 19u);
    EXPECT_EQ(strlen(back.quickMessages[8]), 50u);
    EXPECT_EQ(strlen(back.playerIdentity[5]), 19u);
    EXPECT_EQ(strlen(back.playerQuickMessages[5][8]), 50u);
    EXPECT_EQ(strlen(back.quickMessages[0]), 49u);
    // The neighbour of an overlong field is not disturbed.
    EXPECT_STREQ(back.quickMessages[7], "msg7");
    // soundOn sits at byte 66, directly behind the 32 bytes of fontName.
    EXPECT_EQ(back.soundOn, 9);
}

// Kind 13 is the highest one accepted. Empty slots need values in range too, as the refusal cases
// for slots 3 and 5 show.
PlayerSlot SampleSlots[PLAYER_SLOT_COUNT] = {
    {SLOT_HUMAN, 0, 7, 13, 1},    {SLOT_COMPUTER, 1, 12, 12, 1}, {SLOT_COMPUTER, 0, 0, 0, 0},
    {SLOT_EMPTY, 1, 13, 13, 0},   {SLOT_COMPUTER, 1, 9, 13, 0},  {SLOT_EMPTY, 0, 0, 0, 0},
};

TEST(PlayerSlotLayout, TenBytesPerSlotInOrder) {
    uint8_t img[PLAYER_SLOTS_SIZE];
    WritePlayerSlots(SampleSlots, img);
    const uint8_t slot0[10] = {1, 0, 0, 0, 7, 0, 13, 0, 1, 0};
    const uint8_t slot1[10] = {2, 0, 1, 0, 12, 0, 12, 0, 1, 0};
    EXPECT_EQ(memcmp(img, slot0, 10), 0);
    EXPECT_EQ(memcmp(img + 10, slot1, 10), 0);
    // Slot n starts at byte 10 * n, and its kind is the third two-byte value, at 4.
    EXPECT_EQ(img[30 + 4], 13);  // slot 3's kind
    PlayerSlot back[PLAYER_SLOT_COUNT];
    ASSERT_TRUE(ReadPlayerSlots(img, sizeof img, back));
    uint8_t again[PLAYER_SLOTS_SIZE];
    WritePlayerSlots(back, again);
    EXPECT_EQ(memcmp(img, again, sizeof img), 0);
}

TEST(PlayerSlotValidation, HostileSlotsAreRefused) {
    struct Case {
        const char* name;
        int slot;
        void (*spoil)(PlayerSlot&);
    } cases[] = {
        {"kind 99", 2, [](PlayerSlot& p) { p.kind = 99; }},
        {"kind -1", 0, [](PlayerSlot& p) { p.kind = -1; }},
        {"kindChoice 14", 5, [](PlayerSlot& p) { p.kindChoice = 14; }},
        {"state 3", 1, [](PlayerSlot& p) { p.state = 3; }},
        {"team 2", 4, [](PlayerSlot& p) { p.team = 2; }},
        {"leader 5", 3, [](PlayerSlot& p) { p.leader = 5; }},
    };
    // The cases spoil a different slot each time, so a reader that checks only the first ones
    // fails.
    for (const Case& c : cases) {
        PlayerSlot slots[PLAYER_SLOT_COUNT];
        memcpy(slots, SampleSlots, sizeof slots);
        c.spoil(slots[c.slot]);
        uint8_t img[PLAYER_SLOTS_SIZE];
        WritePlayerSlots(slots, img);
        PlayerSlot back[PLAYER_SLOT_COUNT] = {};
        EXPECT_FALSE(ReadPlayerSlots(img, sizeof img, back)) << c.name;
        // The sample's slot 0 has kind 7, so a zero shows that the good slots before a bad one
        // were not copied either.
        EXPECT_EQ(back[0].kind, 0) << c.name;
    }
    uint8_t img[PLAYER_SLOTS_SIZE];
    WritePlayerSlots(SampleSlots, img);
    PlayerSlot back[PLAYER_SLOT_COUNT];
    // One two-byte value short: the size must be checked before the slots are read.
    EXPECT_FALSE(ReadPlayerSlots(img, PLAYER_SLOTS_SIZE - 2, back));
}

}  // namespace
