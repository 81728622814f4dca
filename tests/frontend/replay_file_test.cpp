// The replay file: the header at its offsets, the records as written, the one buffer and its
// flushes, the numbered files in turn, and the reader's refusal of damaged or foreign files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/os/charset.h"
#include "tests/frontend/replay_fixture.h"

namespace {

// Everything the recorder wrote, once the file is closed.
std::string Recorded(ReplayTest* t, const char* name = "zv-00.rep") { return t->folder.Read(std::string("replay/") + name); }

TEST_F(ReplayTest, HeaderHoldsEveryValueAtItsOffsetAndReadsBackIntoTheSameBytes) {
    // Writing a file into replay/ creates the folder. The recorder does not make it itself, as the
    // case without the folder shows.
    folder.Write("replay/.keep", "");
    // The two bytes differ, so a swapped byte order would show. The ids and slots below are
    // distinct for the same reason: a field written at its neighbour's offset cannot pass.
    g_GameState.frameCounter = 0x1234;
    g_PlayerSlots[4] = {SLOT_COMPUTER, 1, 12, 12, 1};
    g_NetPlayState.playerCount = 3;
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        g_NetPlayState.playerIds[i] = 0x10203040u + (uint32_t)i;
        snprintf(g_NetPlayState.playerNames[i], 16, "pilot%d", i);
    }
    g_NetPlayState.localId = 0xA1A2A3A4u;
    g_NetPlayState.localSlot = 2;
    g_NetPlayState.isHost = 1;
    g_NetPlayState.hostId = 0xB1B2B3B4u;
    g_NetPlayState.hostSlot = 5;
    StartReplayFile();
    ASSERT_NE(g_ReplayFile, nullptr);
    // Flushing writes what is buffered and also closes the file. No record was added, so the file
    // is the header alone.
    FlushReplay();
    EXPECT_EQ(g_ReplayFile, nullptr);

    const std::string file = Recorded(this);
    ASSERT_EQ(file.size(), (size_t)REPLAY_HEADER_SIZE);
    // The length is given because the text ends in two zero bytes, which a plain C string would
    // cut off. The magic fills the first ten bytes and the game state follows at 10.
    EXPECT_EQ(file.substr(0, 10), std::string("ZV 0.05D\0\0", 10));
    uint8_t state[GAME_STATE_SIZE];
    WriteGameState(g_GameState, state);
    EXPECT_EQ(file.substr(10, GAME_STATE_SIZE), std::string((const char*)state, sizeof state));
    EXPECT_EQ(U16At(file, 10 + 10), 0x1234);  // frameCounter inside the game state
    uint8_t slots[PLAYER_SLOTS_SIZE];
    WritePlayerSlots(g_PlayerSlots, slots);
    EXPECT_EQ(file.substr(3602, PLAYER_SLOTS_SIZE), std::string((const char*)slots, sizeof slots));
    // A slot takes ten bytes and its kind stands four bytes in, so slot 4's kind is at 3602 + 4 *
    // 10 + 4 = 3646.
    EXPECT_EQ(U16At(file, 3602 + 40 + 4), 12);  // slot 4's kind
    EXPECT_EQ(U32At(file, 3662), 3u);
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        // A player takes twenty bytes, the id in four and the name in sixteen. Player 2's id is at
        // 3666 + 40 = 3706 and its name at 3710.
        EXPECT_EQ(U32At(file, 3666 + 20 * i), 0x10203040u + (uint32_t)i);
        // Seven bytes cover the six letters and the terminating zero; what follows in the name
        // field is not compared.
        EXPECT_EQ(file.substr(3670 + 20 * i, 7), "pilot" + std::to_string(i) + std::string(1, '\0'));
    }
    EXPECT_EQ(U32At(file, 3786), 0xA1A2A3A4u);
    EXPECT_EQ(U16At(file, 3790), 2);
    EXPECT_EQ(U32At(file, 3792), 1u);
    EXPECT_EQ(U32At(file, 3796), 0xB1B2B3B4u);
    EXPECT_EQ(U16At(file, 3800), 5);

    // Opening it puts back what a later battle changed, and the same header comes out again.
    g_GameState.arenaIndex = 9;
    g_GameState.gameLevel = 3;
    g_PlayerSlots[4] = {};
    g_NetPlayState = NetPlayState{};
    ASSERT_TRUE(OpenReplayFile((folder.Path() + "/replay/zv-00.rep").c_str()));
    EXPECT_EQ(HeaderBytes(), file);
}

TEST_F(ReplayTest, StateFramesCarryInputLockSubTargetsAndPositionBitForBit) {
    folder.Write("replay/.keep", "");
    Robot& r = g_Robots[3];
    r.lockTarget = 5;
    r.lockOnSubTargets = 2;
    r.lockHeld = 3;
    // The kinds run 0, 1, 2, 3 and again 0 to 3, and the slots run down from 15 to 8, so each
    // packed field differs from the one beside it.
    for (int i = 0; i < 8; ++i) {
        r.subTargetKind[i] = (short)(i % 4);
        r.subTargetSlot[i] = (short)(15 - i);
    }
    r.headingNode.SetLocalPosition(1.5f, -2.25f, 300.125f);
    // Robot 1 is the empty case: no target, no locks, no sub-targets and a position at the origin.
    g_Robots[1].lockTarget = -1;
    g_Robots[1].lockOnSubTargets = 0;
    g_Robots[1].lockHeld = 0;
    for (int i = 0; i < 8; ++i) g_Robots[1].subTargetKind[i] = g_Robots[1].subTargetSlot[i] = 0;
    g_Robots[1].headingNode.SetLocalPosition(0.0f, 0.0f, 0.0f);

    StartReplayFile();
    // The low four bits become the kind; bits 18-20 and the rest stay as the caller gave them.
    RecordStateFrame(3, 0xFFF7FFF1u);
    RecordStateFrame(1, 0x00040000u | INPUT_ATTACK1);
    FlushReplay();
    const std::string file = Recorded(this);
    // A record is a head of six bytes, a 16-bit length and a 32-bit value, and then the payload. A
    // state frame's payload is 28 bytes, which makes 34.
    ASSERT_EQ(file.size(), (size_t)REPLAY_HEADER_SIZE + 2 * 34);

    const size_t a = REPLAY_HEADER_SIZE;
    EXPECT_EQ(U16At(file, a), 28);
    EXPECT_EQ(U32At(file, a + 2), 3u);
    EXPECT_EQ(U32At(file, a + 6), 0xFFF7FFFEu);
    // The target takes the low three bits, here 5. Bits 3 and 4 say whether lockOnSubTargets and
    // lockHeld are non-zero, so the counts 2 and 3 both shrink to a 1. Three bits for each
    // sub-target's kind follow from bit 5 on.
    uint32_t lock = 5 | (1u << 3) | (1u << 4);
    for (int i = 0; i < 8; ++i) lock |= (uint32_t)(i % 4) << (5 + 3 * i);
    EXPECT_EQ(U32At(file, a + 10), lock);
    // The slots are packed four bits each, the first one lowest: slot 15 gives the last digit F
    // and slot 8 the first digit 8.
    EXPECT_EQ(U32At(file, a + 14), 0x89ABCDEFu);
    EXPECT_EQ(U32At(file, a + 18), 0u);
    // The floats are copied out of the text, since their place in it need not be aligned for a
    // float.
    float p[3];
    memcpy(p, file.data() + a + 22, sizeof p);
    EXPECT_EQ(p[0], 1.5f);
    EXPECT_EQ(p[1], -2.25f);
    EXPECT_EQ(p[2], 300.125f);

    const size_t b = a + 34;
    EXPECT_EQ(U32At(file, b + 2), 1u);
    // The caller's low four bits were zero and become 14. Bit 18 and the attack bit, seen here as
    // 0x100, pass through unchanged.
    EXPECT_EQ(U32At(file, b + 6), 0x0004010Eu);
    // A target of -1 does not fit three unsigned bits, so it is stored as 7, a number no robot
    // has.
    EXPECT_EQ(U32At(file, b + 10), 7u);  // no target
    EXPECT_EQ(U32At(file, b + 14), 0u);
}

TEST_F(ReplayTest, ABufferFilledToTheByteIsWrittenOnlyWhenTheNextRecordComes) {
    folder.Write("replay/.keep", "");
    StartReplayFile();
    std::string big(REPLAY_MAX_PAYLOAD, '\0');
    // The bytes vary along the payload, so the comparison after reading would notice a shift by a
    // few places, which a run of equal bytes would hide.
    for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7 + 9);
    big[0] = 9;
    // One byte more than fits a record is refused outright.
    std::string tooBig(REPLAY_MAX_PAYLOAD + 1, '\x09');
    // The size is checked before anything is copied: the call returns 0 and the buffer stays
    // empty.
    EXPECT_EQ(RecordReplayItem(tooBig.data(), (unsigned)tooBig.size(), 1), 0);
    EXPECT_EQ(g_ReplayBufferUsed, 0u);

    EXPECT_EQ(RecordReplayItem(big.data(), (unsigned)big.size(), 77), 1);
    // The largest payload and its six-byte head fill the buffer exactly. Full is still allowed; it
    // is the next record that finds no room.
    EXPECT_EQ(g_ReplayBufferUsed, (uint32_t)REPLAY_BUFFER_SIZE);
    // This empties the C library's own buffer, so the size on disk shows what the recorder has
    // handed over so far: nothing but the header.
    fflush(g_ReplayFile);
    EXPECT_EQ(Recorded(this).size(), (size_t)REPLAY_HEADER_SIZE);

    const char small = 10;
    EXPECT_EQ(RecordReplayItem(&small, 1, 78), 1);
    // The full buffer went to the file first and the new record starts an empty one: six bytes of
    // head and one of payload.
    EXPECT_EQ(g_ReplayBufferUsed, 7u);
    fflush(g_ReplayFile);
    EXPECT_EQ(Recorded(this).size(), (size_t)REPLAY_HEADER_SIZE + REPLAY_BUFFER_SIZE);
    FlushReplay();
    EXPECT_EQ(Recorded(this).size(), (size_t)REPLAY_HEADER_SIZE + REPLAY_BUFFER_SIZE + 7);

    ASSERT_TRUE(OpenReplayFile((folder.Path() + "/replay/zv-00.rep").c_str()));
    ASSERT_TRUE(ReadReplayItem());
    EXPECT_EQ(g_ReplayItemLength, (uint32_t)REPLAY_MAX_PAYLOAD);
    EXPECT_EQ(g_ReplayItemValue, 77u);
    // Reading uses the same buffer as recording, and the payload lands at its start without the
    // head.
    EXPECT_EQ(memcmp(g_ReplayBuffer, big.data(), big.size()), 0);
    ASSERT_TRUE(ReadReplayItem());
    EXPECT_EQ(g_ReplayItemLength, 1u);
    EXPECT_EQ(g_ReplayItemValue, 78u);
    EXPECT_FALSE(ReadReplayItem());
}

TEST_F(ReplayTest, CloseDropsTheBufferedRecordsAndKeepsTheHeader) {
    folder.Write("replay/.keep", "");
    StartReplayFile();
    const char m = 9;
    RecordReplayItem(&m, 1, 0);
    // CloseReplay discards what FlushReplay would have written, so the record above is lost while
    // the header, already in the file, stays.
    CloseReplay();
    EXPECT_EQ(Recorded(this).size(), (size_t)REPLAY_HEADER_SIZE);
    // Nothing is recorded without an open file.
    EXPECT_EQ(RecordReplayItem(&m, 1, 0), 0);
    // Flushing with no file open must leave the closed recording as it is.
    FlushReplay();
    EXPECT_EQ(Recorded(this).size(), (size_t)REPLAY_HEADER_SIZE);
}

TEST_F(ReplayTest, TheTwentySecondRecordingOverwritesTheFirstFile) {
    folder.Write("replay/.keep", "");
    // One recording more than there are file names. The last one, numbered REPLAY_FILE_COUNT, has
    // to go back to zv-00.
    for (int n = 0; n < REPLAY_FILE_COUNT + 1; ++n) {
        StartReplayFile();
        ASSERT_NE(g_ReplayFile, nullptr) << n;
        // The second byte carries the recording's number, so each file tells which recording it
        // holds.
        const char tag[2] = {9, (char)n};
        RecordReplayItem(tag, 2, n);
        FlushReplay();
    }
    for (int n = 0; n < REPLAY_FILE_COUNT; ++n) {
        char name[16];
        snprintf(name, sizeof name, "zv-%02d.rep", n);
        ASSERT_TRUE(folder.Exists(std::string("replay/") + name)) << name;
        const std::string file = Recorded(this, name);
        ASSERT_EQ(file.size(), (size_t)REPLAY_HEADER_SIZE + 8);
        // The number is the second payload byte, one past the six-byte head. The first file holds
        // the last recording, the others their own number.
        EXPECT_EQ((int)file[REPLAY_HEADER_SIZE + 7], n == 0 ? REPLAY_FILE_COUNT : n) << name;
    }
    EXPECT_FALSE(folder.Exists("replay/zv-21.rep"));
    // The counter names the next file. After 22 recordings with 21 names it has wrapped to 0 and
    // moved on to 1.
    EXPECT_NE(folder.Read("TessorVorlans.ini").find("COUNTER= 1"), std::string::npos) << folder.Read("TessorVorlans.ini");
}

TEST_F(ReplayTest, WithoutTheReplayFolderNothingIsRecordedAndTheFailureIsLoggedOnce) {
    StartReplayFile();
    EXPECT_EQ(g_ReplayFile, nullptr);
    const char m = 9;
    EXPECT_EQ(RecordReplayItem(&m, 1, 0), 0);
    RecordStateFrame(0, 0);
    FlushReplay();
    EXPECT_FALSE(folder.Exists("replay"));
    // The searched words are the end of the message that the file cannot be created. The recording
    // calls after the failed start add no second one.
    EXPECT_EQ(LogCount("を作れません"), 1u) << Log();
}

// Records after a sound header: each case is one record, read after a sound first one.
struct RecordCase {
    const char* name;
    std::string record;
    bool accepted;
};

// A state frame for robot 0 that is right in length, kind and lock, with only its x not a number,
// so nothing else can be the cause of a refusal.
std::string NanFrame() {
    return Record(0, FramePayload(14, 7, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0));
}

TEST_F(ReplayTest, DamagedRecordsEndTheDataAndLeaveTheLastRecordCurrent) {
    // Shot values are twelve bytes long and their kind is 13.
    std::string shot(12, '\0');
    shot[0] = 13;
    std::string destroyedAsFrame;
    // This has the four-byte length of a destroyed record but carries a plain frame's kind bits,
    // so length and kind disagree.
    AppendU32(&destroyedAsFrame, 0x0000000Eu);
    // The numbers sit just past a limit. 4 << 18 is a sub-kind beyond the accepted ones. Lock
    // target 6 is one past the last robot, while 7 means no target. 4 << 8 gives the second
    // sub-target kind 4, where kinds run from 0 to 3. The cut payload announces ten bytes and has
    // six.
    const RecordCase cases[] = {
        {"a game message", MessageRecord(0x55, 9), true},
        {"a message of the largest size", MessageRecord(0x55, 9, REPLAY_BUFFER_SIZE), true},
        {"shot values", Record(2, shot), true},
        {"a robot frame", RobotFrame(1, 0, 3.0f), true},
        {"a spectator marker", MarkerFrame(0, 0), true},
        {"the marker of a frame without robots", EmptyFrame(0), true},
        {"a destroyed record", DestroyedRecord(1), true},
        {"length zero", Record(1, ""), false},
        {"a head cut short", std::string("\x05\x00\x01", 3), false},
        {"a payload cut short", Record(1, std::string(10, '\x09')).substr(0, 12), false},
        {"a length beyond the buffer", MessageRecord(0x55, 9, REPLAY_BUFFER_SIZE + 1), false},
        {"shot values one byte short", Record(2, shot.substr(0, 11)), false},
        {"a frame one byte short", Record(1, FramePayload(14, 7, 0, 0, 0, 0).substr(0, 27)), false},
        {"a short frame that is not a destruction", Record(1, destroyedAsFrame), false},
        {"a frame of an unknown sub-kind", Record(1, FramePayload(14 | (4u << 18), 7, 0, 0, 0, 0)), false},
        {"a lock on a seventh robot", Record(1, FramePayload(14, 6, 0, 0, 0, 0)), false},
        {"a sub-target past the option shots", Record(1, FramePayload(14, 7 | (4u << 8), 0, 0, 0, 0)), false},
        {"a position that is not a number", NanFrame(), false},
        {"an infinite position", Record(1, FramePayload(14, 7, 0, 0, std::numeric_limits<float>::infinity(), 0)), false},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first record has a value, length and first byte of its own: 0x77, 3 and 7. They show
        // below whether a refused record has overwritten it.
        OpenWithRecords(MessageRecord(0x77, 7, 3) + c.record);
        ASSERT_TRUE(ReadReplayItem());
        EXPECT_EQ(ReadReplayItem() != 0, c.accepted);
        if (!c.accepted) {
            // The reader has to finish its checks before it replaces the current record, because
            // playback may still look at the last one.
            EXPECT_EQ(g_ReplayItemValue, 0x77u);
            EXPECT_EQ(g_ReplayItemLength, 3u);
            EXPECT_EQ(g_ReplayBuffer[0], 7);
            EXPECT_TRUE(g_ReplayReadFailed);
        }
        // The failure flag is global, so it is cleared by hand before the next case.
        g_ReplayReadFailed = false;
    }
}

// A header image with one change; the change makes it foreign or damaged unless said otherwise.
struct HeaderCase {
    const char* name;
    // Counted from the start of the file: 10 + n lies in the game state and 3602 + 10 * s + n in
    // slot s.
    size_t offset;
    // Written over the same number of bytes, so the file keeps its length and is not refused for
    // being short.
    std::string bytes;
    bool accepted;
};

// States are compared by their file image, which leaves padding bytes in the struct out of the
// comparison.
std::string StateImage(const GameState& s) {
    uint8_t image[GAME_STATE_SIZE];
    WriteGameState(s, image);
    return std::string((const char*)image, sizeof image);
}

std::string U16Bytes(uint16_t v) {
    std::string b;
    AppendU16(&b, v);
    return b;
}

TEST_F(ReplayTest, AForeignOrDamagedHeaderIsRefusedWithTheGameStateUntouched) {
    // Limits are tried from both sides: arena 16 passes and 17 does not, and 0xFFFF reads as -1.
    // Kind 13 is refused in slot 1, which is used, but ignored in slot 2, which is empty. The two
    // zero bytes of the last case empty slot 1, and the human slot that remains is enough.
    const HeaderCase cases[] = {
        {"the header as written", 0, "", true},
        {"any byte after the magic's terminator", 9, "\xff", true},
        {"another version", 7, "E", false},
        {"a longer version text", 8, "X", false},
        {"a lower-case magic", 0, "zv", false},
        {"arena 17", 10 + 18, U16Bytes(17), false},
        {"arena 16", 10 + 18, U16Bytes(16), true},
        {"a negative arena", 10 + 18, U16Bytes(0xFFFF), false},
        {"game mode 1", 10 + 14, U16Bytes(1), false},
        {"a used slot of kind 13", 3602 + 10 + 4, U16Bytes(13), false},
        {"a used slot of kind 12", 3602 + 10 + 4, U16Bytes(12), true},
        {"an empty slot of kind 13", 3602 + 20 + 4, U16Bytes(13), true},
        {"a slot state past the computer", 3602 + 20, U16Bytes(3), false},
        {"seven players", 3662, std::string("\x07\0\0\0", 4), false},
        {"a local slot 6", 3790, U16Bytes(6), false},
        {"a host slot 6", 3800, U16Bytes(6), false},
        {"a local slot in the game state past the last", 10 + 12, U16Bytes(6), false},
        {"game level 0", 10 + 76, U16Bytes(0), false},
        {"no occupied slot", 3602, std::string(60, '\0'), false},
        {"a human slot alone", 3602 + 10, std::string(2, '\0'), true},
    };
    const std::string good = HeaderBytes() + MessageRecord(1, 9);
    GameState before = g_GameState;
    before.arenaIndex = 5;  // what the player has now, to tell it from the header's arena 3
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = good;
        file.replace(c.offset, c.bytes.size(), c.bytes);
        const std::string path = WriteReplay("h.rep", file);
        // Accepted cases load the header over the globals, so the player's present state is set
        // again before each one.
        g_GameState = before;
        // Slot 5 and the player count are made to differ from the header, which has that slot
        // empty and no players. The checks below can then tell loading from leaving alone.
        g_PlayerSlots[5] = {SLOT_COMPUTER, 1, 4, 4, 0};
        g_NetPlayState.playerCount = 2;
        EXPECT_EQ(OpenReplayFile(path.c_str()), c.accepted);
        if (c.accepted) {
            EXPECT_NE(g_ReplayFile, nullptr);
            EXPECT_EQ(g_GameState.arenaIndex, c.name == std::string("arena 16") ? 16 : 3);
            EXPECT_EQ(g_PlayerSlots[5].state, SLOT_EMPTY);
            EXPECT_EQ(g_NetPlayState.playerCount, 0u);
        } else {
            EXPECT_EQ(g_ReplayFile, nullptr);
            // A refusal must come before the first assignment. State, slots and network data are
            // all checked, so a half-loaded header would be noticed.
            EXPECT_EQ(StateImage(g_GameState), StateImage(before));
            EXPECT_EQ(g_PlayerSlots[5].kind, 4);
            EXPECT_EQ(g_NetPlayState.playerCount, 2u);
        }
        // Closes what an accepted case opened, before the next case writes the same path again.
        CloseReplay();
    }
}

TEST_F(ReplayTest, ShortEmptyOrMissingFilesAreRefused) {
    const std::string header = HeaderBytes();
    // The sizes are an empty file, one byte less than the magic, the magic alone, and a header
    // that lacks its last byte.
    for (size_t size : {(size_t)0, (size_t)9, (size_t)10, (size_t)REPLAY_HEADER_SIZE - 1}) {
        SCOPED_TRACE(size);
        const std::string path = WriteReplay("s.rep", header.substr(0, size));
        EXPECT_FALSE(OpenReplayFile(path.c_str()));
        EXPECT_EQ(g_ReplayFile, nullptr);
    }
    EXPECT_FALSE(OpenReplayFile((folder.Path() + "/replay/none.rep").c_str()));
    // A header with nothing after it opens; the first read finds no record.
    ASSERT_TRUE(OpenReplayFile(WriteReplay("e.rep", header).c_str()));
    EXPECT_FALSE(ReadReplayItem());
}

TEST_F(ReplayTest, TextsAndNamesOfAHeaderAreTerminatedInsideTheirFields) {
    std::string file = HeaderBytes();
    // The font name and the first player's name are filled to their last byte with no terminator,
    // as a damaged file might have them.
    file.replace(10 + 34, FONT_NAME_SIZE, std::string(FONT_NAME_SIZE, 'A'));
    file.replace(3670, 16, std::string(16, 'B'));
    ASSERT_TRUE(OpenReplayFile(WriteReplay("t.rep", file).c_str())) << Cp932ToUtf8(Log());
    // The last byte of each field is given up for the terminator, so sixteen letters B are read as
    // fifteen.
    EXPECT_EQ(std::string(g_GameState.fontName), std::string(FONT_NAME_SIZE - 1, 'A'));
    EXPECT_EQ(std::string(g_NetPlayState.playerNames[0]), std::string(16 - 1, 'B'));
}

TEST_F(ReplayTest, ANetworkRecordingIsRefusedWhileNoDispatcherCanTakeItsMessages) {
    // Network mode is set only while the header is built. The game is back in single mode when the
    // file is opened, so the refusal depends on what the file says.
    g_GameState.gameMode = GAME_MODE_NETWORK;
    const std::string path = WriteReplay("n.rep", HeaderBytes());
    g_GameState.gameMode = GAME_MODE_SINGLE;
    g_GameState.arenaIndex = 8;
    EXPECT_FALSE(OpenReplayFile(path.c_str()));
    EXPECT_EQ(g_GameState.arenaIndex, 8);
    EXPECT_EQ(g_ReplayFile, nullptr);
}

TEST_F(ReplayTest, ReceivedMessagesAreRecordedOnlyForTheKindsPlaybackCannotRebuild) {
    folder.Write("replay/.keep", "");
    StartReplayFile();
    for (uint8_t kind = 0; kind < 16; ++kind) {
        // The upper four bits are set as well, which shows that the kind is taken from the lower
        // four.
        const uint8_t message[3] = {(uint8_t)(kind | 0x30), 1, 2};
        RecordReceivedGameMessage(100u + kind, message, sizeof message);
    }
    // With recording off, even a message of kind 9, which was recorded a moment ago, must be left
    // out. It would show as a second 9 at the end of the list.
    g_GameState.replayRecording = 0;
    const uint8_t late[1] = {9};
    RecordReceivedGameMessage(999, late, 1);
    FlushReplay();
    const std::string file = Recorded(this);
    std::vector<int> kinds;
    // Steps from record to record by the six-byte head and the length it gives, and stops when
    // less than a head is left.
    for (size_t at = REPLAY_HEADER_SIZE; at + 6 <= file.size(); at += 6 + U16At(file, at)) {
        EXPECT_EQ(U32At(file, at + 2), 100u + ((uint8_t)file[at + 6] & 15));
        kinds.push_back((uint8_t)file[at + 6] & 15);
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, 7, 8, 9, 10, 11, 12}));
}

TEST_F(ReplayTest, AMatchingStateFrameIsAppliedAndConsumedAndAMismatchIsLoggedAndKept) {
    // Unpacked, this is target 2, both lock bits, kind 3 for sub-target 0 and kind 1 for
    // sub-target 7. In the slot word 0xF000000C the lowest digit gives slot 12 and the highest
    // slot 15.
    uint32_t lock = 2 | (1u << 3) | (1u << 4) | (3u << 5) | (1u << 26);
    const std::string frame = Record(4, FramePayload(0x00001E0Eu, lock, 0xF000000Cu, 7.0f, 8.0f, -9.0f));
    OpenWithRecords(frame + RobotFrame(5, INPUT_UP, 1.0f));
    ASSERT_TRUE(ReadReplayItem());

    int word = 0;
    // The result tells whether records are left, not whether this one fitted. A frame for robot 4
    // asked for robot 3 still hands over its input word, but it is logged and stays current.
    EXPECT_TRUE(CheckStateFrame(3, &word));
    EXPECT_EQ(word, 0x00001E0E);
    EXPECT_EQ(LogCount("リプレイデータ不整合!!\n"), 1u);
    EXPECT_EQ(g_ReplayItemValue, 4u);  // still current

    // The body stands off the heading by a shake: the state frame moves both and keeps it.
    g_Robots[4].headingNode.SetLocalPosition(1.0f, 2.0f, 3.0f);
    g_Robots[4].bodyNode.SetLocalPosition(1.0f, 2.5f, 3.0f);
    EXPECT_TRUE(CheckStateFrame(4, &word));
    EXPECT_EQ(word, 0x00001E0E);
    const Robot& r = g_Robots[4];
    EXPECT_EQ(r.lockTarget, 2);
    // The file kept only one bit for each of these, so a larger count comes back as 1.
    EXPECT_EQ(r.lockOnSubTargets, 1);
    EXPECT_EQ(r.lockHeld, 1);
    EXPECT_EQ(r.subTargetKind[0], 3);
    EXPECT_EQ(r.subTargetKind[7], 1);
    EXPECT_EQ(r.subTargetKind[3], 0);
    EXPECT_EQ(r.subTargetSlot[0], 12);
    EXPECT_EQ(r.subTargetSlot[7], 15);
    D3DXVECTOR3 h, b;
    r.headingNode.GetLocalPosition(&h);
    r.bodyNode.GetLocalPosition(&b);
    EXPECT_EQ(h, D3DXVECTOR3(7.0f, 8.0f, -9.0f));
    // The body stood 0.5 above the heading, so with the heading at 8.0 it comes to 8.5.
    EXPECT_EQ(b, D3DXVECTOR3(7.0f, 8.5f, -9.0f));
    EXPECT_EQ(g_ReplayItemValue, 5u);

    // The last record consumed: no data left.
    EXPECT_FALSE(CheckStateFrame(5, &word));
    EXPECT_EQ(word, (int)((INPUT_UP & ~15u) | 14u));
    EXPECT_EQ(g_Robots[5].lockTarget, -1);
    EXPECT_EQ(LogCount("リプレイデータ不整合!!\n"), 1u);
}

TEST_F(ReplayTest, ShotValuesAreRecordedWithTheSlotAndTakenOnlyByThatSlot) {
    folder.Write("replay/.keep", "");
    StartReplayFile();
    // Eight different values, so a changed order would be noticed.
    const uint8_t drawn[8] = {0, 100, 5, 25, 17, 42, 99, 1};
    RecordShotValues(2, drawn);
    FlushReplay();
    const std::string file = Recorded(this);
    EXPECT_EQ(file.substr(REPLAY_HEADER_SIZE),
              Record(2, std::string("\x0d\0\0\0", 4) + std::string((const char*)drawn, 8)));

    // A frame for the same slot follows, so the last call below fails on the kind of the record
    // and not on its slot.
    OpenWithRecords(file.substr(REPLAY_HEADER_SIZE) + RobotFrame(2, 0, 0));
    ASSERT_TRUE(ReadReplayItem());
    uint8_t values[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    // A wrong slot leaves both sides alone: the caller's values stay 7 and the record remains for
    // slot 2 to take.
    EXPECT_FALSE(TakeShotValues(1, values));
    EXPECT_EQ(values[1], 7);
    EXPECT_EQ(LogCount("リプレイデータ不整合(2)!!\n"), 1u);
    EXPECT_TRUE(TakeShotValues(2, values));
    EXPECT_EQ(memcmp(values, drawn, 8), 0);
    // The next record is current now; it is not shot values.
    EXPECT_EQ(g_ReplayBuffer[0] & 15, REPLAY_KIND_STATE_FRAME);
    EXPECT_FALSE(TakeShotValues(2, values));
    // The count goes from one to two: the successful call in between logged nothing.
    EXPECT_EQ(LogCount("リプレイデータ不整合(2)!!\n"), 2u);
}

}  // namespace
