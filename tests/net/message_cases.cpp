/*
 * Builds three tables of network messages for tests: golden ones that pair a filled record with
 * its hand-written bytes, malformed ones that must be refused with a named field and fault, and
 * unusual ones that must still be accepted. The golden table comes first, because the other two
 * look up a golden message by name, copy its bytes and change a few of them. Byte and bit
 * positions in those changes are therefore tied to the golden layouts. Each table is built on the
 * first call of its accessor and then shared, and CheckBytes puts bytes through the check that
 * belongs to their layout.
 */
#include "tests/net/message_cases.h"

#include <cmath>
#include <limits>

#include "game/input_bits.h"
#include "robot/shot_table.h"

namespace {

// Bytes to be placed at offset at of an image that is otherwise zero.
struct Run {
    size_t at;
    Bytes bytes;
};

// Zeros with the given runs of bytes written over them.
Bytes Image(size_t size, std::initializer_list<Run> runs) {
    Bytes b(size, 0);
    // Runs are written in order, so a later one wins where two overlap. A run has to end within
    // size, because the copy does not grow the vector. Image(5, {{1, {7, 8}}}) gives 0 7 8 0 0.
    for (const Run& r : runs) std::copy(r.bytes.begin(), r.bytes.end(), b.begin() + (long)r.at);
    return b;
}

// Leaves out the terminating zero; in an Image the untouched zeros after the run end the string.
Bytes Text(const char* s) { return Bytes(s, s + strlen(s)); }

// Turns a failed check into text such as "refused at slots[2]". A negative element means that the
// field has no index to show, and a null field is shown as a question mark.
std::string Refusal(const MessageCheck& c) {
    std::string why = std::string("refused at ") + (c.field ? c.field : "?");
    if (c.element >= 0) why += "[" + std::to_string(c.element) + "]";
    return why;
}

// Ties one record to its expected bytes in both directions: pack turns the filled record into
// bytes, unpack turns given bytes back and compares. Callers name Record explicitly, since a
// lambda converts to the fill pointer but the type cannot be deduced from it.
template <class Record>
GoldenMessage MakeGolden(const char* name, void (*fill)(Record&), Bytes bytes) {
    auto make = [fill](Record* r) {
        // Clearing first gives the fields that fill leaves alone, and any padding, a known value.
        // Without it the memcmp in unpack would compare leftovers of the stack.
        memset(r, 0, sizeof *r);
        fill(*r);
    };
    // The address of the layout is kept as well as its content: CheckBytes recognises connect data
    // by comparing that pointer.
    GoldenMessage g{name, &LayoutOf<Record>(), std::move(bytes), nullptr, nullptr};
    g.pack = [make](uint8_t* out, size_t capacity) {
        Record r;
        make(&r);
        return PackMessage(r, out, capacity);
    };
    g.unpack = [make](const Bytes& b) -> std::string {
        Record got, want;
        // Unpacks for a full table of players, so a golden slot is not refused merely because few
        // players are present.
        const MessageCheck c = UnpackMessage(b.data(), b.size(), PLAYER_SLOT_COUNT, &got);
        if (!c) return Refusal(c);
        make(&want);
        // Compares whole records bit by bit, so floats must match exactly and UnpackMessage must
        // leave no byte of got unset. An empty string means success; anything else is the reason
        // for the failure.
        return memcmp(&got, &want, sizeof got) == 0 ? std::string() : std::string("unpacked into another record");
    };
    return g;
}

// The expected bytes are literals and not the output of PackMessage, so a change of layout shows
// up even if packing and unpacking change together. Multi-byte values stand low byte first, and in
// the game messages the kind fills the low four bits of the first byte.
std::vector<GoldenMessage> BuildGolden() {
    std::vector<GoldenMessage> g;
    g.push_back(MakeGolden<PlayerInfoMessage>(
        "PlayerInfo",
        [](PlayerInfoMessage& m) {
            m.slot = 2;
            m.privilegeLevel = 7;
            strcpy(m.machineIdentity, "0A1B2C3D4E5F");
            m.ownColoursOn = 1;
            // Nine different values show a swapped row or column: i = 5 goes to ownColours[1][2]
            // as 6. In the bytes they follow ownColoursOn, which is the first 1 of the run at 24.
            for (int i = 0; i < 9; ++i) m.ownColours[i / 3][i % 3] = (uint8_t)(i + 1);
            // The first and the last text are filled, which fixes the spacing of 51 bytes: the
            // ninth starts at 34 + 8 * 51 = 442.
            strcpy(m.quickMessages[0], "Help!");
            strcpy(m.quickMessages[8], "Bye");
        },
        // kind 1 | slot 2 << 4 | level 7 << 11 = 0x3821
        Image(PLAYER_INFO_SIZE, {{0, {0x21, 0x38, 0, 0}},
                                 {4, Text("0A1B2C3D4E5F")},
                                 {24, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                 {34, Text("Help!")},
                                 {34 + 8 * 51, Text("Bye")}})));
    g.push_back(MakeGolden<JoinHandshakeMessage>(
        "JoinHandshake",
        [](JoinHandshakeMessage& m) {
            m.slot = 3;
            m.go = 1;
        },
        {0x02, 0x00, 0x00, 0x03, 0x01}));
    g.push_back(MakeGolden<ChatMessage>(
        "Chat",
        [](ChatMessage& m) {
            // Four different bytes make the order visible. The stamp starts at the odd offset 3,
            // right behind the header, with no padding for alignment.
            m.stamp = 0x12345678;
            strcpy(m.text, "       alice Hi");
        },
        Image(CHAT_SIZE, {{0, {0x03, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12}}, {7, Text("       alice Hi")}})));
    g.push_back(MakeGolden<RoomInputMessage>(
        "RoomInput",
        [](RoomInputMessage& m) {
            // The input bits are not shifted but share the first word with the kind: 0x110 | 4 =
            // 0x114, sent as 14 01. An input flag in the low four bits would fall on the kind.
            m.inputBits = INPUT_UP | INPUT_ATTACK1;
            m.playerId = 0x01020304;
            m.ready = 1;
        },
        // kind 4 | 0x110
        {0x14, 0x01, 0x00, 0x04, 0x03, 0x02, 0x01, 0x01}));
    g.push_back(MakeGolden<GameStartMessage>(
        "GameStart",
        [](GameStartMessage& m) {
            // A resolved random choice travels as both values: arena 6 is played, while 17 (0x11)
            // says that it was chosen at random. The slots follow from byte 7 with ten bytes each,
            // five 16-bit values in the order of PlayerSlot; the second one resolves kind 13 to 12
            // in the same way.
            m.arenaIndex = 6;
            m.arenaChoice = ARENA_CHOICE_RANDOM;
            m.slots[0] = {SLOT_HUMAN, 0, 6, 6, 1};
            m.slots[1] = {SLOT_COMPUTER, 1, 12, ROBOT_KIND_RANDOM, 0};
        },
        Image(GAME_START_SIZE, {{0, {0x05, 0x00, 0x00, 0x06, 0x00, 0x11, 0x00}},
                                {7, {1, 0, 0, 0, 6, 0, 6, 0, 1, 0}},
                                {17, {2, 0, 1, 0, 12, 0, 13, 0, 0, 0}}})));
    g.push_back(MakeGolden<IntroReadyMessage>(
        "IntroReady",
        [](IntroReadyMessage& m) {
            m.slot = 1;
            m.playerId = 0xAABBCCDD;
        },
        {0x06, 0x00, 0x00, 0x01, 0xDD, 0xCC, 0xBB, 0xAA}));
    g.push_back(MakeGolden<HitEventMessage>(
        "HitEvent",
        [](HitEventMessage& m) {
            // armour and shield follow the packed word as signed 16-bit values: 850 is 0x0352, and
            // -20 is 0xFFEC in two's complement.
            m.victim = 2;
            m.victimShot = 1;
            m.attacker = 4;
            m.source = HIT_SOURCE_MELEE_FIRST;
            m.shot = 3;
            m.guarded = 1;
            m.armour = 850;
            m.shield = -20;
        },
        // 7 | 2 << 4 | 1 << 11 | 4 << 15 | 5 << 18 | 3 << 22 | 1 << 26 = 0x04D60827
        {0x27, 0x08, 0xD6, 0x04, 0x52, 0x03, 0xEC, 0xFF}));
    g.push_back(MakeGolden<HitEventMessage>(
        "HitEventClash",
        [](HitEventMessage& m) {
            // With the clash bit set both sides are attacks: victimSlot and victimShot describe
            // the attack of one side, source and shot that of the other. ATTACK_SLOT_MAIN is 0 and
            // so adds no term to the word below.
            m.victim = 1;
            m.victimSlot = ATTACK_SLOT_MAIN;
            m.victimShot = 15;
            m.attacker = 5;
            m.source = HIT_SOURCE_EXPLOSION;
            m.shot = 9;
            m.clash = 1;
            m.armour = 300;
        },
        // 7 | 1 << 4 | 15 << 11 | 5 << 15 | 4 << 18 | 9 << 22 | 1 << 28 = 0x1252F817
        {0x17, 0xF8, 0x52, 0x12, 0x2C, 0x01, 0x00, 0x00}));
    g.push_back(MakeGolden<MotionSyncMessage>(
        "MotionSync",
        [](MotionSyncMessage& m) {
            m.slot = 5;
            m.dashing = 1;
            m.airState = 2;
            m.flightForm = 1;
            // The floats used here have exact binary forms, so their bytes can be written down
            // without rounding. The rotation needs one component that is not zero, since an
            // all-zero one is refused.
            m.position = D3DXVECTOR3(1.0f, 2.0f, -1.5f);
            m.rotation = D3DXQUATERNION(0, 0, 0, 1.0f);
            m.legAngleOrRoll = 90.0f;
            m.leanAngle = -45.0f;
            m.flightSpeed = 0.25f;
        },
        // 8 | 5 << 4 | 1 << 7 | 2 << 8 | 1 << 10 = 0x06D8
        Image(MOTION_SYNC_SIZE, {{0, {0xD8, 0x06}},
                                 {2, {0, 0, 0x80, 0x3F, 0, 0, 0x00, 0x40, 0, 0, 0xC0, 0xBF}},  // 1, 2, -1.5
                                 {26, {0, 0, 0x80, 0x3F}},                                      // w 1
                                 {30, {0, 0, 0xB4, 0x42, 0, 0, 0x34, 0xC2, 0, 0, 0x80, 0x3E}}})));  // 90, -45, 0.25
    g.push_back(MakeGolden<ActionStateMessage>(
        "ActionState",
        [](ActionStateMessage& m) {
            m.slot = 1;
            m.channelAction[0] = 3;
            m.channelAction[1] = 5;
            m.channelAction[2] = 14;
            m.rangedMode = 1;
            m.legAngle = 10.0f;
            m.torsoTwist = -1.5f;
            m.armTwist = 0.5f;
            m.inputDirection = 8;
            m.lockTarget = 4;
            m.lockOnSubTargets = 1;
            // Each kind takes three bits from bit 5 of the lock word and each slot four bits of
            // the word after it. Entry 7 thus lies at bits 5 + 3 * 7 = 26 and 4 * 7 = 28; filling
            // both ends of the arrays fixes the two spacings.
            const short kinds[8] = {1, 2, 3, 0, 0, 0, 0, 1}, slots[8] = {5, 4, 0, 0, 0, 0, 0, 2};
            memcpy(m.subTargetKind, kinds, sizeof kinds);
            memcpy(m.subTargetSlot, slots, sizeof slots);
        },
        // 9 | 1 << 4 | 3 << 7 | 5 << 11 | 14 << 15 | 1 << 23 = 0x872999;
        // lock word 4 | 1 << 3 | 1 << 5 | 2 << 8 | 3 << 11 | 1 << 26 = 0x04001A2C; slots 5 | 4 << 4 | 2 << 28
        {0x99, 0x29, 0x87, 0, 0, 0x20, 0x41, 0, 0, 0xC0, 0xBF, 0, 0, 0x00, 0x3F, 0x08,
         0x2C, 0x1A, 0x00, 0x04, 0x45, 0x00, 0x00, 0x20}));
    g.push_back(MakeGolden<MeleeComboMessage>(
        "MeleeCombo",
        [](MeleeComboMessage& m) {
            m.slot = 3;
            m.comboButton = 2;
            // The motion has a 16-bit word of its own behind the packed one, so 25 is the byte
            // 0x19 at offset 2.
            m.meleeMotion = 25;
        },
        // 10 | 3 << 4 | 2 << 7 = 0x013A
        {0x3A, 0x01, 0x19, 0x00}));
    g.push_back(MakeGolden<BattleEventMessage>(
        "BattleEvent",
        [](BattleEventMessage& m) {
            m.slot = 4;
            m.event = BATTLE_EVENT_KILL;
            m.value = 2;
        },
        // 11 | 4 << 4 | 1 << 7 = 0xCB
        {0xCB, 0x00, 0x02}));
    g.push_back(MakeGolden<WeaponStateMessage>(
        "WeaponState",
        [](WeaponStateMessage& m) {
            // operation stays 0 here, which gives the shortest form of this message: the three
            // header bytes and nothing after them.
            m.slot = 2;
            m.attackSlot = ATTACK_SLOT_SUB;
            m.nextIndex = 9;
        },
        // 12 | 2 << 4 | 1 << 7 | 9 << 11 = 0x48AC
        {0xAC, 0x48, 0x00}));
    g.push_back(MakeGolden<WeaponStateMessage>(
        "WeaponStateShotBytes",
        [](WeaponStateMessage& m) {
            m.attackSlot = ATTACK_SLOT_MAIN;
            m.nextIndex = 15;
            // This operation adds the eight shot bytes to the header, 11 bytes in all. The
            // operation sits at bits 15 and 16, so its low bit is the top bit of the second byte.
            m.operation = WEAPON_OPERATION_SHOT_BYTES;
            for (int i = 0; i < 8; ++i) m.shotRandomBytes[i] = (uint8_t)(11 + i);
        },
        // 12 | 15 << 11 | 1 << 15 = 0xF80C
        {0x0C, 0xF8, 0x00, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12}));
    g.push_back(MakeGolden<WeaponStateMessage>(
        "WeaponStateOptionBytes",
        [](WeaponStateMessage& m) {
            m.slot = 1;
            m.attackSlot = ATTACK_SLOT_OPTION;
            m.nextIndex = 3;
            m.operation = WEAPON_OPERATION_SHOT_BYTES;
            memset(m.shotRandomBytes, 0xFF, sizeof m.shotRandomBytes);
        },
        // 12 | 1 << 4 | 2 << 7 | 3 << 11 | 1 << 15 = 0x991C: the option slot's bytes carry nothing but still travel
        {0x1C, 0x99, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    g.push_back(MakeGolden<WeaponStateMessage>(
        "WeaponStateCombo",
        [](WeaponStateMessage& m) {
            m.slot = 5;
            m.attackSlot = 6;
            // This operation is 2, whose set bit lands in the third byte (2 << 15 = 0x10000). One
            // counter byte follows, so the message has four bytes.
            m.operation = WEAPON_OPERATION_COMBO;
            m.comboCounter = 200;
        },
        // 12 | 5 << 4 | 6 << 7 | 2 << 15 = 0x1035C
        {0x5C, 0x03, 0x01, 0xC8}));
    g.push_back(MakeGolden<EmblemMessage>(
        "Emblem",
        [](EmblemMessage& m) {
            m.slot = 3;
            m.bitmap[0] = 'B';
            m.bitmap[1] = 'M';
            // The bitmap starts at byte 1, behind a header of a single byte, so its last byte lies
            // at EMBLEM_FILE_SIZE in the message and not one before it.
            m.bitmap[EMBLEM_FILE_SIZE - 1] = 0x7E;
        },
        Image(EMBLEM_MESSAGE_SIZE, {{0, {0x3F, 'B', 'M'}}, {EMBLEM_FILE_SIZE, {0x7E}}})));
    g.push_back(MakeGolden<NetSystemMessage>(
        "NetSystemMessage",
        [](NetSystemMessage& m) {
            m.change = SESSION_CHANGE_JOINED;
            m.playerId = 0x102;
            m.playerCount = 3;
            m.hostId = 0x101;
            m.recipientSlot = 2;
            // The table starts at byte 16 with 20 bytes a player, the id and then the name, which
            // puts the ids at 16, 36 and 56. The three entries match playerCount, and both hostId
            // and recipientSlot point into them.
            m.players[0].id = 0x101;
            strcpy(m.players[0].name, "host");
            m.players[1].id = 0x102;
            strcpy(m.players[1].name, "bob");
            m.players[2].id = 0x103;
            strcpy(m.players[2].name, "carol");
        },
        Image(NET_SYSTEM_MESSAGE_SIZE, {{0, {0x00, 0x01, 0x02, 0x01, 0, 0, 0x03, 0, 0, 0, 0x01, 0x01, 0, 0, 0x02, 0}},
                                        {16, {0x01, 0x01, 0, 0, 'h', 'o', 's', 't'}},
                                        {36, {0x02, 0x01, 0, 0, 'b', 'o', 'b'}},
                                        {56, {0x03, 0x01, 0, 0, 'c', 'a', 'r', 'o', 'l'}}})));
    g.push_back(MakeGolden<NetConnectData>(
        "NetConnectData", [](NetConnectData& d) { d = ConnectDataFor("0A1B2C3D4E5F"); },
        Image(NET_CONNECT_DATA_SIZE, {{0, Text("0A1B2C3D4E5F0.05D")}})));
    // The version keeps its place at byte 12 when the identity is shorter: seven letters, five
    // zeros, then the version.
    g.push_back(MakeGolden<NetConnectData>(
        "NetConnectDataNothing", [](NetConnectData& d) { d = ConnectDataFor("NOTHING"); },
        Image(NET_CONNECT_DATA_SIZE, {{0, Text("NOTHING")}, {12, Text("0.05D")}})));
    return g;
}

// --- changes of a golden message's bytes -----------------------------------------------------------

void SetBits(Bytes& b, size_t at, int low, int count, uint32_t value) {
    // Bits are counted from the lowest bit of byte at and may run on into later bytes; the bits
    // around them stay as they were. SetBits(b, 0, 22, 4, 13) writes binary 1101: it sets bit 6
    // and clears bit 7 of byte 2, then sets bits 0 and 1 of byte 3.
    for (int i = 0; i < count; ++i) {
        const int bit = low + i;
        uint8_t& byte = b[at + (size_t)bit / 8];
        const uint8_t mask = (uint8_t)(1u << (bit % 8));
        byte = (uint8_t)((value >> i & 1) ? byte | mask : byte & ~mask);
    }
}

// Writes the bit pattern of the float low byte first. Going through SetBits means that at need not
// be a multiple of four, as with the angle at byte 3 of ActionState.
void PutFloat(Bytes& b, size_t at, float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    SetBits(b, at, 0, 32, bits);
}

// Collects the malformed messages. Its helpers all end in Add, which records the field and the
// fault that the check has to report.
struct CaseList {
    std::vector<MalformedMessage> cases;

    void Add(std::string what, const char* base, const char* field, MessageFault fault,
             const std::function<void(Bytes&)>& change, uint32_t players = PLAYER_SLOT_COUNT) {
        // Works on a copy, as Golden refers into the shared table and a change there would spoil
        // the cases built later.
        Bytes b = Golden(base).bytes;
        change(b);
        cases.push_back({std::move(what), base, field, fault, std::move(b), players});
    }
    // Tries one byte too few and one too many, so a check that bounds the size on one side alone
    // is noticed. It suits messages whose size is fixed.
    void Sizes(const char* base) {
        const size_t n = Golden(base).bytes.size();
        Add("one byte short", base, "size", MESSAGE_WRONG_SIZE, [n](Bytes& b) { b.resize(n - 1); });
        Add("one byte long", base, "size", MESSAGE_WRONG_SIZE, [n](Bytes& b) { b.push_back(0); });
    }
    // Overwrites count bits with v, starting low bits after byte at, and expects field to be
    // refused.
    void Value(std::string what, const char* base, const char* field, size_t at, int low, int count, uint32_t v,
               MessageFault fault = MESSAGE_OUT_OF_RANGE, uint32_t players = PLAYER_SLOT_COUNT) {
        Add(std::move(what), base, field, fault, [=](Bytes& b) { SetBits(b, at, low, count, v); }, players);
    }
    // NaN and both infinities in each float of a field.
    void Floats(const char* base, const char* field, size_t at, int count) {
        const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
        // Makes three cases for each float of the field. They lie four bytes apart, so element e
        // starts at at + 4 * e.
        for (int e = 0; e < count; ++e)
            for (float f : bad)
                Add(std::string(field) + "[" + std::to_string(e) + "] " + std::to_string(f), base, field,
                    MESSAGE_NOT_FINITE, [=](Bytes& b) { PutFloat(b, at + 4 * (size_t)e, f); });
    }
    // Fills the whole width of the field, leaving no zero in it that could end the string.
    void Unterminated(const char* base, const char* field, size_t at, size_t width) {
        Add("unterminated", base, field, MESSAGE_UNTERMINATED,
            [=](Bytes& b) { std::fill(b.begin() + (long)at, b.begin() + (long)(at + width), 'x'); });
    }
};

std::vector<MalformedMessage> BuildMalformed() {
    CaseList c;
    // The golden slots are 2, 3, 1 and 3: as many players as that leaves the slot one past the table.
    c.Sizes("PlayerInfo");
    // Writes the 2 that is already there: the bytes stay those of the golden message, and the
    // player count of 2 alone makes the slot wrong.
    c.Value("slot == players", "PlayerInfo", "slot", 0, 4, 3, 2, MESSAGE_NOT_A_PLAYER, 2);
    c.Unterminated("PlayerInfo", "machineIdentity", 4, MACHINE_IDENTITY_SIZE);
    c.Add("identity not hexadecimal", "PlayerInfo", "machineIdentity", MESSAGE_BAD_RECORD,
          [](Bytes& b) { b[4 + 11] = 'G'; });
    // Still a terminated string, so this has to be caught by the rule on the number of digits and
    // not by the one on termination.
    c.Add("identity of 11 digits", "PlayerInfo", "machineIdentity", MESSAGE_BAD_RECORD,
          [](Bytes& b) { b[4 + 11] = 0; });
    // Takes the fifth of the nine texts, which a check of just the first and last would miss.
    c.Unterminated("PlayerInfo", "quickMessages", 34 + 4 * 51, QUICK_MESSAGE_SIZE);

    c.Sizes("JoinHandshake");
    c.Value("slot == players", "JoinHandshake", "slot", 3, 0, 8, 3, MESSAGE_NOT_A_PLAYER, 3);
    c.Value("slot 200", "JoinHandshake", "slot", 3, 0, 8, 200, MESSAGE_NOT_A_PLAYER);

    c.Sizes("Chat");
    c.Unterminated("Chat", "text", 7, CHAT_TEXT_SIZE);

    c.Sizes("RoomInput");

    c.Sizes("GameStart");
    c.Value("arena 16", "GameStart", "arenaIndex", 3, 0, 16, 16);
    // 0xFFFF is -1 in a signed 16-bit field; a check of the upper limit alone would let it
    // through.
    c.Value("arena -1", "GameStart", "arenaIndex", 3, 0, 16, 0xFFFF);
    // The choice reaches one further than the index: 17 is the random choice, as in the golden
    // message, and 18 is the first value past it.
    c.Value("choice 18", "GameStart", "arenaChoice", 5, 0, 16, 18);
    // The kind is the third 16-bit value of a slot, hence the 4. 14 is one past ROBOT_KIND_RANDOM,
    // and the fault names the table of slots as a whole.
    c.Value("slot 0 kind 14", "GameStart", "slots", 7 + 4, 0, 16, 14, MESSAGE_BAD_SLOTS);
    // Slot 5, the last one, starts at 7 + 5 * 10 = 57 with its state; 3 is one past SLOT_COMPUTER.
    c.Value("slot 5 state 3", "GameStart", "slots", 7 + 50, 0, 16, 3, MESSAGE_BAD_SLOTS);

    c.Sizes("IntroReady");
    c.Value("slot == players", "IntroReady", "slot", 3, 0, 8, 1, MESSAGE_NOT_A_PLAYER, 1);

    c.Sizes("HitEvent");
    // Three bits can hold 6 and 7, but the slots end at 5. This is reported as out of range,
    // unlike the slots above, which are measured against the player count and reported as not a
    // player.
    c.Value("victim 6", "HitEvent", "victim", 0, 4, 3, 6);
    c.Value("victim slot 8", "HitEvent", "victimSlot", 0, 7, 4, 8);
    c.Value("attacker 7", "HitEvent", "attacker", 0, 15, 3, 7);
    c.Value("source 8", "HitEvent", "source", 0, 18, 4, 8);
    // The golden source is already the first combo, so changing the step is enough. The limit
    // depends on the source, which is why the next case has to change both.
    c.Value("first-combo step 13", "HitEvent", "shot", 0, 22, 4, 13);
    c.Add("second-combo step 6", "HitEvent", "shot", MESSAGE_OUT_OF_RANGE, [](Bytes& b) {
        SetBits(b, 0, 18, 4, HIT_SOURCE_MELEE_SECOND);
        SetBits(b, 0, 22, 4, 6);
    });
    c.Value("clash: side A robot 6", "HitEventClash", "victim", 0, 4, 3, 6);
    c.Value("clash: side B attack slot 15", "HitEventClash", "source", 0, 18, 4, 15);
    // The golden side A uses the main weapon, where index 15 is accepted. Its attack slot must
    // become the first combo before 13 is too high.
    c.Add("clash: side A first-combo index 13", "HitEventClash", "victimShot", MESSAGE_OUT_OF_RANGE, [](Bytes& b) {
        SetBits(b, 0, 7, 4, HIT_SOURCE_MELEE_FIRST);
        SetBits(b, 0, 11, 4, 13);
    });
    c.Add("clash: side B second-combo index 6", "HitEventClash", "shot", MESSAGE_OUT_OF_RANGE, [](Bytes& b) {
        SetBits(b, 0, 18, 4, HIT_SOURCE_MELEE_SECOND);
        SetBits(b, 0, 22, 4, 6);
    });

    c.Sizes("MotionSync");
    c.Value("slot 6", "MotionSync", "slot", 0, 4, 3, 6);
    c.Floats("MotionSync", "position", 2, 3);
    c.Floats("MotionSync", "rotation", 14, 4);
    c.Floats("MotionSync", "legAngleOrRoll", 30, 1);
    c.Floats("MotionSync", "leanAngle", 34, 1);
    c.Floats("MotionSync", "flightSpeed", 38, 1);
    // The golden rotation is 0, 0, 0, 1, so clearing w at byte 26 leaves nothing but zeros.
    c.Add("zero rotation", "MotionSync", "rotation", MESSAGE_BAD_RECORD, [](Bytes& b) { PutFloat(b, 26, 0.0f); });
    // Negative zero equals zero in a float comparison but has its sign bit set, so a test for
    // all-zero bytes would miss it.
    c.Add("negative zero rotation", "MotionSync", "rotation", MESSAGE_BAD_RECORD,
          [](Bytes& b) { PutFloat(b, 26, -0.0f); });

    c.Sizes("ActionState");
    c.Value("slot 7", "ActionState", "slot", 0, 4, 3, 7);
    c.Floats("ActionState", "legAngle", 3, 1);
    c.Floats("ActionState", "torsoTwist", 7, 1);
    c.Floats("ActionState", "armTwist", 11, 1);
    // 6 names no slot, yet LOCK_TARGET_NONE in the same three bits has to pass, as a rule case
    // below shows. The check therefore cannot simply allow or refuse all that lies past the slots.
    c.Value("lock target 6", "ActionState", "lockTarget", 16, 0, 3, 6);
    c.Value("first sub-target kind 4", "ActionState", "subTargetKind", 16, 5, 3, 4);
    c.Value("last sub-target kind 7", "ActionState", "subTargetKind", 16, 26, 3, 7);

    c.Sizes("MeleeCombo");
    c.Value("slot 6", "MeleeCombo", "slot", 0, 4, 3, 6);

    c.Sizes("BattleEvent");
    c.Value("slot 6", "BattleEvent", "slot", 0, 4, 3, 6);

    // The right size depends on the operation in the header: 3 bytes for 0, 11 for 1 and 4 for 2.
    // Sizes is not used here; each case sets a length against the operation that its own header
    // names.
    c.Add("operation 0 in 4 bytes", "WeaponState", "size", MESSAGE_WRONG_SIZE, [](Bytes& b) { b.push_back(0); });
    c.Add("operation 1 in 10 bytes", "WeaponStateShotBytes", "size", MESSAGE_WRONG_SIZE,
          [](Bytes& b) { b.pop_back(); });
    // Three bytes would be right for operation 0, but the header still says 1.
    c.Add("operation 1 in 3 bytes", "WeaponStateShotBytes", "size", MESSAGE_WRONG_SIZE, [](Bytes& b) { b.resize(3); });
    c.Add("operation 2 in 3 bytes", "WeaponStateCombo", "size", MESSAGE_WRONG_SIZE, [](Bytes& b) { b.pop_back(); });
    c.Add("5 bytes", "WeaponStateCombo", "size", MESSAGE_WRONG_SIZE, [](Bytes& b) { b.push_back(0); });
    c.Value("slot 6", "WeaponState", "slot", 0, 4, 3, 6);
    // The accepted attack slots have a gap: the golden messages use 0, 1, 2 and 6, while 3 and 7
    // are refused. A single upper limit would not do.
    c.Value("attack slot 3", "WeaponState", "attackSlot", 0, 7, 4, 3);
    c.Value("attack slot 7", "WeaponState", "attackSlot", 0, 7, 4, 7);
    c.Value("operation 3", "WeaponState", "operation", 0, 15, 2, 3);

    c.Sizes("Emblem");
    // The slot is four bits wide here instead of three, since nothing else shares the header byte
    // with the kind.
    c.Value("slot == players", "Emblem", "slot", 0, 4, 4, 3, MESSAGE_NOT_A_PLAYER, 3);

    c.Sizes("NetSystemMessage");
    c.Value("count 0", "NetSystemMessage", "playerCount", 6, 0, 32, 0);
    c.Value("count 7", "NetSystemMessage", "playerCount", 6, 0, 32, 7);
    c.Value("second id zero", "NetSystemMessage", "players.id", 36, 0, 32, 0, MESSAGE_BAD_RECORD);
    // The third id starts at byte 56; giving it 0x101 makes two players share the id of the host.
    c.Value("third id repeats the first", "NetSystemMessage", "players.id", 56, 0, 32, 0x101, MESSAGE_BAD_RECORD);
    c.Value("host not in the table", "NetSystemMessage", "hostId", 10, 0, 32, 0x104, MESSAGE_BAD_RECORD);
    c.Value("recipient == count", "NetSystemMessage", "recipientSlot", 14, 0, 16, 3, MESSAGE_NOT_A_PLAYER);
    // Entry 4 lies past the count of three, so names must be terminated even in unused entries.
    // Ids are treated differently: a rule case below accepts a repeated one past the count.
    c.Unterminated("NetSystemMessage", "players.name", 16 + 4 * 20 + 4, NET_PLAYER_NAME_SIZE);

    c.Add("absent", "NetConnectData", "size", MESSAGE_WRONG_SIZE, [](Bytes& b) { b.clear(); });
    c.Add("17 bytes", "NetConnectData", "size", MESSAGE_WRONG_SIZE, [](Bytes& b) { b.resize(17); });
    // Byte 16 is the last character of the version, which starts at 12. The identity and the size
    // stay right, so the result is a mismatch and not a bad record.
    c.Add("another version", "NetConnectData", "version", MESSAGE_MISMATCH, [](Bytes& b) { b[16] = 'E'; });

    // Replaces the whole first byte, so the low four bits name kind 13. Kinds 13 and 14 belong to
    // replays and are refused as network messages.
    c.Add("a replay's shot values", "MeleeCombo", "kind", MESSAGE_WRONG_KIND, [](Bytes& b) { b[0] = 13; });
    c.Add("a replay's state frame", "MeleeCombo", "kind", MESSAGE_WRONG_KIND, [](Bytes& b) { b[0] = 14; });
    return c.cases;
}

// Builds a case that has to be accepted: the changed bytes must unpack, and holds must then find
// the new value in the record. A refusal and a lost value give different texts.
template <class Record>
GameRuleMessage RuleCase(std::string what, const char* base, const std::function<void(Bytes&)>& change,
                         bool (*holds)(const Record&)) {
    Bytes b = Golden(base).bytes;
    change(b);
    return {std::move(what), base, b, [holds](const Bytes& bytes) -> std::string {
                Record m;
                const MessageCheck c = UnpackMessage(bytes.data(), bytes.size(), PLAYER_SLOT_COUNT, &m);
                if (!c) return Refusal(c);
                return holds(m) ? std::string() : std::string("the value changed on the way");
            }};
}

// These values look wrong but are allowed, and they mark where the checks must not become
// stricter. Several also test a neighbouring field, to show that the change stayed within its own
// bits.
std::vector<GameRuleMessage> BuildGameRules() {
    std::vector<GameRuleMessage> r;
    r.push_back(RuleCase<HitEventMessage>(
        "body sphere 9", "HitEvent", [](Bytes& b) { SetBits(b, 0, 11, 4, 9); },
        [](const HitEventMessage& m) { return m.victimShot == 9 && !m.clash; }));
    // The limits on the combo steps do not extend to the air attack: here even 15, the highest
    // value of the four bits, passes.
    r.push_back(RuleCase<HitEventMessage>(
        "air attack with index 15", "HitEvent",
        [](Bytes& b) {
            SetBits(b, 0, 18, 4, HIT_SOURCE_MELEE_AIR);
            SetBits(b, 0, 22, 4, 15);
        },
        [](const HitEventMessage& m) { return m.source == HIT_SOURCE_MELEE_AIR && m.shot == 15; }));
    // 0x8000 is the lowest signed 16-bit value, so this also shows that the sign survives.
    r.push_back(RuleCase<HitEventMessage>(
        "armour below zero", "HitEvent", [](Bytes& b) { SetBits(b, 4, 0, 16, 0x8000); },
        [](const HitEventMessage& m) { return m.armour == -32768; }));
    // holds is a plain function pointer and cannot capture motion, so each value has a lambda of
    // its own. The unary plus turns both into the same pointer type, without which the conditional
    // would not compile.
    for (short motion : {22, 23})
        r.push_back(RuleCase<MeleeComboMessage>(
            "melee motion " + std::to_string(motion), "MeleeCombo",
            [motion](Bytes& b) { SetBits(b, 2, 0, 16, (uint16_t)motion); },
            motion == 22 ? +[](const MeleeComboMessage& m) { return m.meleeMotion == 22 && m.comboButton == 2; }
                         : +[](const MeleeComboMessage& m) { return m.meleeMotion == 23 && m.comboButton == 2; }));
    r.push_back(RuleCase<MeleeComboMessage>(
        "combo request 7", "MeleeCombo", [](Bytes& b) { SetBits(b, 0, 7, 3, 7); },
        [](const MeleeComboMessage& m) { return m.comboButton == 7; }));
    // Changes x at byte 2 and z at byte 10. Both are finite, and -3.0e38 is close to the limit of
    // a float: a position is checked for being finite, not for its size.
    r.push_back(RuleCase<MotionSyncMessage>(
        "position far outside every arena", "MotionSync",
        [](Bytes& b) {
            PutFloat(b, 2, 1.0e6f);
            PutFloat(b, 10, -3.0e38f);
        },
        [](const MotionSyncMessage& m) { return m.position.x == 1.0e6f && m.position.z == -3.0e38f; }));
    r.push_back(RuleCase<MotionSyncMessage>(
        "angles beyond 360 and a negative speed", "MotionSync",
        [](Bytes& b) {
            PutFloat(b, 30, 1000.0f);
            PutFloat(b, 34, -720.0f);
            PutFloat(b, 38, -5.0f);
        },
        [](const MotionSyncMessage& m) {
            return m.legAngleOrRoll == 1000.0f && m.leanAngle == -720.0f && m.flightSpeed == -5.0f;
        }));
    r.push_back(RuleCase<MotionSyncMessage>(
        "air state 3", "MotionSync", [](Bytes& b) { SetBits(b, 0, 8, 2, 3); },
        [](const MotionSyncMessage& m) { return m.airState == 3; }));
    // The square of 1.0e-30 underflows to zero in a float, so a check based on the squared length
    // would take this rotation for a zero one.
    r.push_back(RuleCase<MotionSyncMessage>(
        "rotation not normalised", "MotionSync", [](Bytes& b) { PutFloat(b, 26, 1.0e-30f); },
        [](const MotionSyncMessage& m) { return m.rotation.w == 1.0e-30f; }));
    r.push_back(RuleCase<ActionStateMessage>(
        "direction 200", "ActionState", [](Bytes& b) { b[15] = 200; },
        [](const ActionStateMessage& m) { return m.inputDirection == 200; }));
    r.push_back(RuleCase<ActionStateMessage>(
        "angle 720", "ActionState", [](Bytes& b) { PutFloat(b, 7, 720.0f); },
        [](const ActionStateMessage& m) { return m.torsoTwist == 720.0f; }));
    // The fourth channel starts at bit 7 + 3 * 4 = 19; it is 0 in the golden message, so the 15
    // can come from this change alone.
    r.push_back(RuleCase<ActionStateMessage>(
        "action 15", "ActionState", [](Bytes& b) { SetBits(b, 0, 19, 4, 15); },
        [](const ActionStateMessage& m) { return m.channelAction[3] == 15; }));
    // A sub-target names a shot of the locked robot, one of its sixteen: a missile salvo's seventh and
    // sixteenth were refused as if they named robot slots.
    r.push_back(RuleCase<ActionStateMessage>(
        "sub-target shots 6 and 15", "ActionState",
        [](Bytes& b) {
            SetBits(b, 20, 0, 4, 6);
            SetBits(b, 20, 28, 4, 15);
        },
        [](const ActionStateMessage& m) { return m.subTargetSlot[0] == 6 && m.subTargetSlot[7] == 15; }));
    r.push_back(RuleCase<ActionStateMessage>(
        "no lock target", "ActionState", [](Bytes& b) { SetBits(b, 16, 0, 3, LOCK_TARGET_NONE); },
        [](const ActionStateMessage& m) { return m.lockTarget == LOCK_TARGET_NONE; }));
    // The value byte of a battle event is not held to the slots, so a killer beyond them still
    // arrives as sent.
    r.push_back(RuleCase<BattleEventMessage>(
        "killer 7", "BattleEvent", [](Bytes& b) { b[2] = 7; },
        [](const BattleEventMessage& m) { return m.event == BATTLE_EVENT_KILL && m.value == 7; }));
    r.push_back(RuleCase<BattleEventMessage>(
        "quick message 9", "BattleEvent",
        [](Bytes& b) {
            SetBits(b, 0, 7, 4, BATTLE_EVENT_QUICK_MESSAGE);
            b[2] = 9;
        },
        [](const BattleEventMessage& m) { return m.event == BATTLE_EVENT_QUICK_MESSAGE && m.value == 9; }));
    for (int event : {0, 15})
        r.push_back(RuleCase<BattleEventMessage>(
            "event kind " + std::to_string(event), "BattleEvent", [event](Bytes& b) { SetBits(b, 0, 7, 4, event); },
            event == 0 ? +[](const BattleEventMessage& m) { return m.event == 0; }
                       : +[](const BattleEventMessage& m) { return m.event == 15; }));
    r.push_back(RuleCase<PlayerInfoMessage>(
        "privilege 31 and a lower-case identity", "PlayerInfo",
        [](Bytes& b) {
            SetBits(b, 0, 11, 5, 31);
            // Turns the second digit into lower case. It counts as hexadecimal and must keep its
            // case on the way.
            b[4 + 1] = 'a';
        },
        [](const PlayerInfoMessage& m) { return m.privilegeLevel == 31 && strcmp(m.machineIdentity, "0a1B2C3D4E5F") == 0; }));
    r.push_back(RuleCase<PlayerInfoMessage>(
        "identity NOTHING", "PlayerInfo",
        [](Bytes& b) {
            // Clears the field first; otherwise the rest of the old digits would stay behind the
            // seven letters and give NOTHINGD4E5F.
            std::fill(b.begin() + 4, b.begin() + 24, 0);
            memcpy(b.data() + 4, "NOTHING", 7);
        },
        [](const PlayerInfoMessage& m) { return strcmp(m.machineIdentity, "NOTHING") == 0; }));
    r.push_back(RuleCase<NetSystemMessage>(
        "change 9", "NetSystemMessage", [](Bytes& b) { b[1] = 9; },
        [](const NetSystemMessage& m) { return m.change == 9; }));
    // Entry 5 starts at byte 116 and repeats the first id. It lies past the count of three, so the
    // rule against repeated ids does not reach it.
    r.push_back(RuleCase<NetSystemMessage>(
        "ids past the count left as they are", "NetSystemMessage", [](Bytes& b) { SetBits(b, 16 + 5 * 20, 0, 32, 0x101); },
        [](const NetSystemMessage& m) { return m.players[5].id == 0x101; }));
    // Two bytes more than the 18 of the golden data are accepted, while 17 are refused: the size
    // is a minimum here and not an exact value.
    r.push_back(RuleCase<NetConnectData>(
        "connect data of 20 bytes", "NetConnectData", [](Bytes& b) { b.insert(b.end(), {'x', 'y'}); },
        [](const NetConnectData& d) { return memcmp(d.identity, "0A1B2C3D4E5F", 12) == 0; }));
    return r;
}

}  // namespace

// Built on the first call and kept until the program ends, so references into it stay valid.
// BuildGolden must not call Golden, which would enter this initialisation again while it is still
// running.
const std::vector<GoldenMessage>& GoldenMessages() {
    static const std::vector<GoldenMessage> golden = BuildGolden();
    return golden;
}

const GoldenMessage& Golden(const char* name) {
    for (const GoldenMessage& g : GoldenMessages())
        if (strcmp(g.name, name) == 0) return g;
    // A misspelt name stops the program while the table that uses it is being built, as there is
    // no message to return a reference to.
    abort();
}

const std::vector<MalformedMessage>& MalformedMessages() {
    static const std::vector<MalformedMessage> cases = BuildMalformed();
    return cases;
}

const std::vector<GameRuleMessage>& GameRuleMessages() {
    static const std::vector<GameRuleMessage> cases = BuildGameRules();
    return cases;
}

// Connect data begins with an identity and has no kind to recognise it by, so the layout decides
// and playerCount plays no part. Other bytes are judged by the kind they carry themselves, which
// lets a changed kind be refused as such.
MessageCheck CheckBytes(const MessageLayout* layout, const Bytes& bytes, uint32_t playerCount) {
    if (layout == &LayoutOf<NetConnectData>()) {
        NetConnectData d;
        return UnpackConnectData(bytes.data(), bytes.size(), &d);
    }
    return CheckGameMessage(bytes.data(), bytes.size(), playerCount);
}
