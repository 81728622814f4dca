/*
 * Describes the bytes of each game message in tables of fields and tests incoming messages against
 * them. A field table says where a value lies, which record member it fills and which values it
 * may have; a layout joins the table to a kind, its size or sizes and, where one field's limit
 * depends on another, a check of the unpacked record. CheckGameMessage picks the layout by the low
 * four bits of byte 0 and unpacks into a scratch record, and DispatchGameMessage acts only on what
 * passes. The handlers there use many values as array indices without testing them again, so a
 * range loosened here must be made good there.
 */
#include "net/game_messages.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "net/session_messages.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "robot/shot_table.h"
#include "weapons/explosions.h"

// DispatchGameMessage skips the replay's own records by the GAME_MESSAGE names. Were one of these
// pairs to drift apart, playback would no longer know those records, so the build stops instead.
static_assert(GAME_MESSAGE_REPLAY_SHOT_VALUES == REPLAY_KIND_SHOT_VALUES);
static_assert(GAME_MESSAGE_REPLAY_STATE_FRAME == REPLAY_KIND_STATE_FRAME);

namespace {

// A set of allowed values with one bit for each, which is why lockTarget below can add
// LOCK_TARGET_NONE with an or. It bounds the index only: whether a robot stands in the slot is
// asked later, by InBattle in the dispatcher.
constexpr uint32_t kRobotSlots = ValueRange(0, PLAYER_SLOT_COUNT - 1);

// --- Kind 1: PlayerInfo ---------------------------------------------------------------------------

constexpr MessageField kPlayerInfoFields[] = {
    BitsField("slot", 0, 4, 4, 3, MESSAGE_MEMBER(PlayerInfoMessage, slot)).Player(),
    BitsField("privilegeLevel", 0, 4, 11, 5, MESSAGE_MEMBER(PlayerInfoMessage, privilegeLevel)),
    // Also 12 hexadecimal digits or "NOTHING" (the record check).
    TextField("machineIdentity", 4, MACHINE_IDENTITY_SIZE, MESSAGE_MEMBER(PlayerInfoMessage, machineIdentity))
        .Terminated(),
    BitsField("ownColoursOn", 24, 1, 0, 8, MESSAGE_MEMBER(PlayerInfoMessage, ownColoursOn)),
    BytesField("ownColours", 25, COLOUR_COUNT * 3, MESSAGE_MEMBER(PlayerInfoMessage, ownColours)),
    TextField("quickMessages", 34, QUICK_MESSAGE_SIZE, MESSAGE_EACH(PlayerInfoMessage, quickMessages))
        .Every(QUICK_MESSAGE_SIZE, 0)
        .Terminated(),
};

// Our own identity helper always writes 12 digits; the game falls back to "NOTHING" without one.
bool IsMachineIdentity(const char* identity) {
    // This has to come before the digit test, which would refuse the word at its first letter.
    if (strcmp(identity, "NOTHING") == 0) return true;
    // A shorter text fails at its terminating zero, which is no hexadecimal digit, so the loop
    // never reads past the end. The cast matters because isxdigit is undefined for a negative
    // char.
    for (int i = 0; i < 12; ++i)
        if (!isxdigit((unsigned char)identity[i])) return false;
    // Exactly 12 digits pass; a thirteenth character of any sort is refused here.
    return identity[12] == 0;
}

// Takes a void pointer because a layout holds the checks of all records under one signature. The
// cast is right only while this function stands in the PlayerInfo layout. An empty MessageCheck
// means the record passed.
MessageCheck CheckPlayerInfo(const void* record) {
    const PlayerInfoMessage& m = *static_cast<const PlayerInfoMessage*>(record);
    if (IsMachineIdentity(m.machineIdentity)) return {};
    MessageCheck c;
    c.fault = MESSAGE_BAD_RECORD;
    c.field = "machineIdentity";
    c.detail = "not an address";
    return c;
}

// --- Kinds 2-6: the room --------------------------------------------------------------------------

constexpr MessageField kJoinHandshakeFields[] = {
    BitsField("slot", 3, 1, 0, 8, MESSAGE_MEMBER(JoinHandshakeMessage, slot)).Player(),
    BitsField("go", 4, 1, 0, 8, MESSAGE_MEMBER(JoinHandshakeMessage, go)),
};

// ApplyChat chooses by the stamp: outside a battle a stamp other than 0 makes the text a chat line
// of the room, and every other case posts it as a message.
constexpr MessageField kChatFields[] = {
    BitsField("stamp", 3, 4, 0, 32, MESSAGE_MEMBER(ChatMessage, stamp)),
    TextField("text", 7, CHAT_TEXT_SIZE, MESSAGE_MEMBER(ChatMessage, text)).Terminated(),
};

// A table cannot know who sent the message, so playerId may be any number here.
// ApplyRoomInputMessage compares it with the sender, except on a client, and then looks up its
// slot.
constexpr MessageField kRoomInputFields[] = {
    FlagsField("inputBits", 0, 2, 4, 6, MESSAGE_MEMBER(RoomInputMessage, inputBits)),
    BitsField("playerId", 3, 4, 0, 32, MESSAGE_MEMBER(RoomInputMessage, playerId)),
    BitsField("ready", 7, 1, 0, 8, MESSAGE_MEMBER(RoomInputMessage, ready)),
};

// ApplyGameStart copies the two arena numbers and the whole slot table into the game without a
// test of its own, so these ranges are what keeps a bad arena out.
constexpr MessageField kGameStartFields[] = {
    // Arena 16 is this machine's own custom arena: a peer's game never starts in it.
    SignedField("arenaIndex", 3, 2, MESSAGE_MEMBER(GameStartMessage, arenaIndex)).Values(ValueRange(0, 15)),
    SignedField("arenaChoice", 5, 2, MESSAGE_MEMBER(GameStartMessage, arenaChoice))
        .Values(ValueRange(0, ARENA_CHOICE_RANDOM)),
    SlotsField("slots", 7, MESSAGE_MEMBER(GameStartMessage, slots)),
};

// The slot indexes g_IntroReadyCount, one counter for each player slot.
constexpr MessageField kIntroReadyFields[] = {
    BitsField("slot", 3, 1, 0, 8, MESSAGE_MEMBER(IntroReadyMessage, slot)).Player(),
    BitsField("playerId", 4, 4, 0, 32, MESSAGE_MEMBER(IntroReadyMessage, playerId)),
};

// --- Kind 7: HitEvent -----------------------------------------------------------------------------

constexpr MessageField kHitEventFields[] = {
    BitsField("victim", 0, 4, 4, 3, MESSAGE_MEMBER(HitEventMessage, victim)).Values(kRobotSlots),
    BitsField("victimSlot", 0, 4, 7, 4, MESSAGE_MEMBER(HitEventMessage, victimSlot)).Values(ValueRange(0, 7)),
    // An ordinary hit's body sphere (game rule); a clash's index, bounded by its attack slot.
    BitsField("victimShot", 0, 4, 11, 4, MESSAGE_MEMBER(HitEventMessage, victimShot)).ByRecord(),
    BitsField("attacker", 0, 4, 15, 3, MESSAGE_MEMBER(HitEventMessage, attacker)).Values(kRobotSlots),
    BitsField("source", 0, 4, 18, 4, MESSAGE_MEMBER(HitEventMessage, source)).Values(ValueRange(0, 7)),
    BitsField("shot", 0, 4, 22, 4, MESSAGE_MEMBER(HitEventMessage, shot)).ByRecord(),
    BitsField("guarded", 0, 4, 26, 1, MESSAGE_MEMBER(HitEventMessage, guarded)),
    BitsField("guardFlag", 0, 4, 27, 1, MESSAGE_MEMBER(HitEventMessage, guardFlag)),
    BitsField("clash", 0, 4, 28, 1, MESSAGE_MEMBER(HitEventMessage, clash)),
    SignedField("armour", 4, 2, MESSAGE_MEMBER(HitEventMessage, armour)),
    SignedField("shield", 6, 2, MESSAGE_MEMBER(HitEventMessage, shield)),
};

// Both counts come from the arrays themselves, so IndexLimit follows when an array in Robot is
// resized. sizeof does not evaluate its operand, so no Robot object is needed.
constexpr int kMeleeDamageCount = sizeof(Robot::meleeDamage) / sizeof(Robot::meleeDamage[0]);
constexpr int kMeleeReactionCount = sizeof(Robot::meleeReaction) / sizeof(Robot::meleeReaction[0]);

// How many entries the index of a hit source may name: the table the receiver looks it up in.
int IndexLimit(int source) {
    // The result is a count, so a valid index is strictly below it.
    switch (source) {
    case HIT_SOURCE_MAIN_SHOT:
    case HIT_SOURCE_SUB_SHOT:
    case HIT_SOURCE_OPTION_SHOT:
    case HIT_SOURCE_BLADE:
        return SHOTS_PER_SLOT;
    case HIT_SOURCE_EXPLOSION:
        return EXPLOSIONS_PER_OWNER;
    case HIT_SOURCE_MELEE_FIRST:  // meleeDamage[i]
        return kMeleeDamageCount;
    case HIT_SOURCE_MELEE_SECOND:  // meleeReaction[1 + i] and meleeDamage[7 + i]
        // One index i reads both arrays, so the tighter one decides. If meleeReaction had 8
        // entries and meleeDamage 12, the limits would be 7 and 5: i may go to 4, which reads
        // meleeReaction[5] and meleeDamage[11], the last entry.
        return kMeleeReactionCount - 1 < kMeleeDamageCount - 7 ? kMeleeReactionCount - 1 : kMeleeDamageCount - 7;
    default:  // the air attack names no entry
        // The index fields are 4 bits wide and hold at most 15, so a limit of 16 lets every value
        // pass.
        return 16;
    }
}

MessageCheck IndexFault(const char* field) {
    MessageCheck c;
    c.fault = MESSAGE_OUT_OF_RANGE;
    c.field = field;
    return c;
}

// The limits depend on the source named in the same message, which a fixed set of values in the
// field table cannot express.
MessageCheck CheckHitEvent(const void* record) {
    const HitEventMessage& m = *static_cast<const HitEventMessage*>(record);
    // In a clash victimSlot is read as a hit source and victimShot as the index into its table. In
    // an ordinary hit victimShot is a body sphere, and this limit would be the wrong one.
    if (m.clash && m.victimShot >= IndexLimit(m.victimSlot)) return IndexFault("victimShot");
    if (m.shot >= IndexLimit(m.source)) return IndexFault("shot");
    return {};
}

// --- Kinds 8-12: the battle -----------------------------------------------------------------------

static_assert(sizeof(D3DXVECTOR3) == 3 * sizeof(float) && sizeof(D3DXQUATERNION) == 4 * sizeof(float));

// The floats follow each other without gaps: position takes bytes 2-13, rotation 14-29, then one
// float each at 30, 34 and 38. The two MemberRef entries treat a vector as 3 floats and a
// quaternion as 4, which holds only because of the size assertion above. flightForm decides how
// ApplyMotionSync reads legAngleOrRoll: as the roll in flight form, otherwise as the leg angle.
constexpr MessageField kMotionSyncFields[] = {
    BitsField("slot", 0, 2, 4, 3, MESSAGE_MEMBER(MotionSyncMessage, slot)).Values(kRobotSlots),
    BitsField("dashing", 0, 2, 7, 1, MESSAGE_MEMBER(MotionSyncMessage, dashing)),
    BitsField("airState", 0, 2, 8, 2, MESSAGE_MEMBER(MotionSyncMessage, airState)),
    BitsField("flightForm", 0, 2, 10, 1, MESSAGE_MEMBER(MotionSyncMessage, flightForm)),
    FloatField("position", 2, MemberRef{MEMBER_F32, offsetof(MotionSyncMessage, position), 4, 4, 3})
        .Every(4, 0)
        .Finite(),
    // Also never all zero (the record check): it is normalised on the way in.
    FloatField("rotation", 14, MemberRef{MEMBER_F32, offsetof(MotionSyncMessage, rotation), 4, 4, 4})
        .Every(4, 0)
        .Finite(),
    FloatField("legAngleOrRoll", 30, MESSAGE_MEMBER(MotionSyncMessage, legAngleOrRoll)).Finite(),
    FloatField("leanAngle", 34, MESSAGE_MEMBER(MotionSyncMessage, leanAngle)).Finite(),
    FloatField("flightSpeed", 38, MESSAGE_MEMBER(MotionSyncMessage, flightSpeed)).Finite(),
};

MessageCheck CheckMotionSync(const void* record) {
    const D3DXQUATERNION& q = static_cast<const MotionSyncMessage*>(record)->rotation;
    // One component other than zero is enough to give a direction. A negative zero compares equal
    // to 0, so a quaternion of such zeros is refused too.
    if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 0) return {};
    MessageCheck c;
    c.fault = MESSAGE_BAD_RECORD;
    c.field = "rotation";
    c.detail = "zero";
    return c;
}

// Every(0, 4) keeps the same bytes and moves 4 bits on for each element: channelAction lies at
// bits 7, 11, 15 and 19, and rangedMode follows at 23. lockTarget needs its set of values because
// ApplyActionState indexes g_Robots with it. inputDirection and the angles are not limited here;
// the handler ignores one that is out of range and still takes the rest of the message.
constexpr MessageField kActionStateFields[] = {
    BitsField("slot", 0, 3, 4, 3, MESSAGE_MEMBER(ActionStateMessage, slot)).Values(kRobotSlots),
    BitsField("channelAction", 0, 3, 7, 4, MESSAGE_EACH(ActionStateMessage, channelAction)).Every(0, 4),
    BitsField("rangedMode", 0, 3, 23, 1, MESSAGE_MEMBER(ActionStateMessage, rangedMode)),
    FloatField("legAngle", 3, MESSAGE_MEMBER(ActionStateMessage, legAngle)).Finite(),
    FloatField("torsoTwist", 7, MESSAGE_MEMBER(ActionStateMessage, torsoTwist)).Finite(),
    FloatField("armTwist", 11, MESSAGE_MEMBER(ActionStateMessage, armTwist)).Finite(),
    BitsField("inputDirection", 15, 1, 0, 8, MESSAGE_MEMBER(ActionStateMessage, inputDirection)),
    BitsField("lockTarget", 16, 4, 0, 3, MESSAGE_MEMBER(ActionStateMessage, lockTarget))
        .Values(kRobotSlots | 1u << LOCK_TARGET_NONE),
    BitsField("lockOnSubTargets", 16, 4, 3, 1, MESSAGE_MEMBER(ActionStateMessage, lockOnSubTargets)),
    BitsField("lockHeld", 16, 4, 4, 1, MESSAGE_MEMBER(ActionStateMessage, lockHeld)),
    BitsField("subTargetKind", 16, 4, 5, 3, MESSAGE_EACH(ActionStateMessage, subTargetKind))
        .Every(0, 3)
        .Values(ValueRange(SHOT_TARGET_ROBOT, SHOT_TARGET_OPTION_SHOT)),
    // A sub-target is a shot of the locked robot: the index into its table of that kind, 0-15.
    BitsField("subTargetSlot", 20, 4, 0, 4, MESSAGE_EACH(ActionStateMessage, subTargetSlot))
        .Every(0, 4)
        .Values(ValueRange(0, SHOTS_PER_SLOT - 1)),
};

// Any 16-bit motion passes. ApplyMeleeCombo writes it to the channels only for 11-20 and 24-34, so
// a 22 changes the combo button and leaves the motions alone.
constexpr MessageField kMeleeComboFields[] = {
    BitsField("slot", 0, 2, 4, 3, MESSAGE_MEMBER(MeleeComboMessage, slot)).Values(kRobotSlots),
    BitsField("comboButton", 0, 2, 7, 3, MESSAGE_MEMBER(MeleeComboMessage, comboButton)),
    SignedField("meleeMotion", 2, 2, MESSAGE_MEMBER(MeleeComboMessage, meleeMotion)),
};

// What value means depends on the event: the killer's slot, the number of a quick message or the
// way the match ended. One range could not fit all three, so ApplyBattleEvent and ApplyKill test
// it themselves. A killer outside the slot table still destroys the victim, but no kill or death
// is counted.
constexpr MessageField kBattleEventFields[] = {
    BitsField("slot", 0, 2, 4, 3, MESSAGE_MEMBER(BattleEventMessage, slot)).Values(kRobotSlots),
    BitsField("event", 0, 2, 7, 4, MESSAGE_MEMBER(BattleEventMessage, event)),
    BitsField("value", 2, 1, 0, 8, MESSAGE_MEMBER(BattleEventMessage, value)),
};

// The operation (field 3) picks the size: 3, 11 or 4 bytes.
constexpr MessageField kWeaponStateFields[] = {
    BitsField("slot", 0, 3, 4, 3, MESSAGE_MEMBER(WeaponStateMessage, slot)).Values(kRobotSlots),
    BitsField("attackSlot", 0, 3, 7, 4, MESSAGE_MEMBER(WeaponStateMessage, attackSlot))
        .Values(ValueRange(ATTACK_SLOT_MAIN, ATTACK_SLOT_OPTION) | 1u << 6),
    BitsField("nextIndex", 0, 3, 11, 4, MESSAGE_MEMBER(WeaponStateMessage, nextIndex))
        .Values(ValueRange(0, SHOTS_PER_SLOT - 1)),
    BitsField("operation", 0, 3, 15, 2, MESSAGE_MEMBER(WeaponStateMessage, operation))
        .Values(ValueRange(WEAPON_OPERATION_FIRE, WEAPON_OPERATION_COMBO)),
    BytesField("shotRandomBytes", 3, WEAPON_STATE_SHOT_BYTE_COUNT, MESSAGE_MEMBER(WeaponStateMessage, shotRandomBytes))
        .In(WEAPON_OPERATION_SHOT_BYTES),
    BitsField("comboCounter", 3, 1, 0, 8, MESSAGE_MEMBER(WeaponStateMessage, comboCounter))
        .In(WEAPON_OPERATION_COMBO),
};

// --- Kind 15: Emblem ------------------------------------------------------------------------------

constexpr MessageField kEmblemFields[] = {
    BitsField("slot", 0, 1, 4, 4, MESSAGE_MEMBER(EmblemMessage, slot)).Player(),
    BytesField("bitmap", 1, EMBLEM_FILE_SIZE, MESSAGE_MEMBER(EmblemMessage, bitmap)),
};

// A layout of one size; Record names both the layout ("MotionSync") and its record (MotionSyncMessage).
#define GAME_LAYOUT(Name, Record, kind, fields, check, bytes)                                             \
    constexpr MessageLayout Name = {#Record, kind, {bytes}, 1, -1, false, fields, (uint8_t)std::size(fields), \
                                    sizeof(Record##Message), check};                                        \
    static_assert(LayoutIsSound(Name))

GAME_LAYOUT(kPlayerInfo, PlayerInfo, GAME_MESSAGE_PLAYER_INFO, kPlayerInfoFields, CheckPlayerInfo,
            PLAYER_INFO_SIZE);
GAME_LAYOUT(kJoinHandshake, JoinHandshake, GAME_MESSAGE_JOIN_HANDSHAKE, kJoinHandshakeFields, nullptr,
            JOIN_HANDSHAKE_SIZE);
GAME_LAYOUT(kChat, Chat, GAME_MESSAGE_CHAT, kChatFields, nullptr, CHAT_SIZE);
GAME_LAYOUT(kRoomInput, RoomInput, GAME_MESSAGE_ROOM_INPUT, kRoomInputFields, nullptr, ROOM_INPUT_SIZE);
GAME_LAYOUT(kGameStart, GameStart, GAME_MESSAGE_GAME_START, kGameStartFields, nullptr, GAME_START_SIZE);
GAME_LAYOUT(kIntroReady, IntroReady, GAME_MESSAGE_INTRO_READY, kIntroReadyFields, nullptr, INTRO_READY_SIZE);
// CheckHitEvent runs on the unpacked record, so it can compare fields that share the same four
// bytes.
GAME_LAYOUT(kHitEvent, HitEvent, GAME_MESSAGE_HIT_EVENT, kHitEventFields, CheckHitEvent, HIT_EVENT_SIZE);
GAME_LAYOUT(kMotionSync, MotionSync, GAME_MESSAGE_MOTION_SYNC, kMotionSyncFields, CheckMotionSync,
            MOTION_SYNC_SIZE);
GAME_LAYOUT(kActionState, ActionState, GAME_MESSAGE_ACTION_STATE, kActionStateFields, nullptr,
            ACTION_STATE_SIZE);
GAME_LAYOUT(kMeleeCombo, MeleeCombo, GAME_MESSAGE_MELEE_COMBO, kMeleeComboFields, nullptr, MELEE_COMBO_SIZE);
GAME_LAYOUT(kBattleEvent, BattleEvent, GAME_MESSAGE_BATTLE_EVENT, kBattleEventFields, nullptr,
            BATTLE_EVENT_SIZE);
// Only the length and the slot are settled here. Whether the bytes are a usable picture is decided
// in StoreReceivedEmblem, when the file is to be written.
GAME_LAYOUT(kEmblem, Emblem, GAME_MESSAGE_EMBLEM, kEmblemFields, nullptr, EMBLEM_MESSAGE_SIZE);

// Written out because GAME_LAYOUT knows one size only. The first 3 counts the sizes; the second is
// the position of operation in kWeaponStateFields, counted from 0, and must change if a field is
// put before it. The sizes stand in the order of the operations.
constexpr MessageLayout kWeaponState = {
    "WeaponState", GAME_MESSAGE_WEAPON_STATE,
    {WEAPON_STATE_SIZE, WEAPON_STATE_SHOT_BYTES_SIZE, WEAPON_STATE_COMBO_SIZE}, 3, 3, false,
    kWeaponStateFields, (uint8_t)std::size(kWeaponStateFields), sizeof(WeaponStateMessage), nullptr};
static_assert(LayoutIsSound(kWeaponState));

// Room for the record of any kind, for a check whose record nobody reads.
union AnyRecord {
    // A new kind needs its record here as well, or CheckGameMessage could unpack it into too
    // little room.
    PlayerInfoMessage playerInfo;
    JoinHandshakeMessage joinHandshake;
    ChatMessage chat;
    RoomInputMessage roomInput;
    GameStartMessage gameStart;
    IntroReadyMessage introReady;
    HitEventMessage hitEvent;
    MotionSyncMessage motionSync;
    ActionStateMessage actionState;
    MeleeComboMessage meleeCombo;
    BattleEventMessage battleEvent;
    WeaponStateMessage weaponState;
    // Holds a whole emblem file, so each check takes at least that much stack, even for a message
    // of three bytes.
    EmblemMessage emblem;
    NetSystemMessage system;
};

}  // namespace

// clang-format off
template <> const MessageLayout& LayoutOf<PlayerInfoMessage>() { return kPlayerInfo; }
// These tie a record type to its layout at compile time, as GameMessageLayout does for a kind
// number at run time. Both must name the same layout for a message, so that code going by type and
// code going by number read the bytes alike.
template <> const MessageLayout& LayoutOf<JoinHandshakeMessage>() { return kJoinHandshake; }
template <> const MessageLayout& LayoutOf<ChatMessage>() { return kChat; }
template <> const MessageLayout& LayoutOf<RoomInputMessage>() { return kRoomInput; }
template <> const MessageLayout& LayoutOf<GameStartMessage>() { return kGameStart; }
template <> const MessageLayout& LayoutOf<IntroReadyMessage>() { return kIntroReady; }
template <> const MessageLayout& LayoutOf<HitEventMessage>() { return kHitEvent; }
template <> const MessageLayout& LayoutOf<MotionSyncMessage>() { return kMotionSync; }
template <> const MessageLayout& LayoutOf<ActionStateMessage>() { return kActionState; }
template <> const MessageLayout& LayoutOf<MeleeComboMessage>() { return kMeleeCombo; }
template <> const MessageLayout& LayoutOf<BattleEventMessage>() { return kBattleEvent; }
template <> const MessageLayout& LayoutOf<WeaponStateMessage>() { return kWeaponState; }
template <> const MessageLayout& LayoutOf<EmblemMessage>() { return kEmblem; }
// clang-format on

const MessageLayout* GameMessageLayout(int kind) {
    switch (kind) {
    // This layout is not among the tables above, so it is reached through its record type.
    case GAME_MESSAGE_SYSTEM: return &LayoutOf<NetSystemMessage>();
    case GAME_MESSAGE_PLAYER_INFO: return &kPlayerInfo;
    case GAME_MESSAGE_JOIN_HANDSHAKE: return &kJoinHandshake;
    case GAME_MESSAGE_CHAT: return &kChat;
    case GAME_MESSAGE_ROOM_INPUT: return &kRoomInput;
    case GAME_MESSAGE_GAME_START: return &kGameStart;
    case GAME_MESSAGE_INTRO_READY: return &kIntroReady;
    case GAME_MESSAGE_HIT_EVENT: return &kHitEvent;
    case GAME_MESSAGE_MOTION_SYNC: return &kMotionSync;
    case GAME_MESSAGE_ACTION_STATE: return &kActionState;
    case GAME_MESSAGE_MELEE_COMBO: return &kMeleeCombo;
    case GAME_MESSAGE_BATTLE_EVENT: return &kBattleEvent;
    case GAME_MESSAGE_WEAPON_STATE: return &kWeaponState;
    case GAME_MESSAGE_EMBLEM: return &kEmblem;
    // The two replay kinds end here as well. Outside playback such a record is therefore refused
    // as a wrong kind.
    default: return nullptr;
    }
}

// Returns the fault it found, or an empty result on success. playerCount is passed in because a
// field marked Player depends on the session and not on a constant.
MessageCheck CheckGameMessage(const uint8_t* data, size_t size, uint32_t playerCount) {
    MessageCheck c;
    // Byte 0 is read below, so at least one byte must be there.
    if (!data || size == 0) {
        c.fault = MESSAGE_WRONG_SIZE;
        c.field = "size";
        LogRefusedMessage("GameMessage", c, 0);
        return c;
    }
    // The upper four bits already belong to the first field. A HitEvent starting with 0x27 gives
    // kind 7, and the 2 above it is the victim's slot.
    const MessageLayout* layout = GameMessageLayout(data[0] & 15);
    if (!layout) {
        c.fault = MESSAGE_WRONG_KIND;
        c.field = "kind";
        LogRefusedMessage("GameMessage", c, size);
        return c;
    }
    // Left uninitialised: it is only a place to unpack into and is thrown away. The dispatcher
    // unpacks the same bytes again with the same player count, and relies on this pass when it
    // ignores the result there.
    AnyRecord record;
    return UnpackLayout(*layout, data, size, playerCount, &record);
}
