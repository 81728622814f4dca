// The game messages the machines of a network game send each other, and the replay keeps: each a
// byte string whose first byte's low four bits are its kind. One record per kind with named fields,
// and one layout table per kind (game_messages.cpp) from which packing, unpacking and the check come:
//   uint8_t bytes[GAME_MESSAGE_MAX_SIZE];
//   size_t n = PackMessage(motionSync, bytes, sizeof bytes);
//   MotionSyncMessage m;
//   if (UnpackMessage(data, size, playerCount, &m)) ...  // a refused message has logged its line
// Values the layout marks as game rules pass through as received; their comments say what the game
// does with them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/emblems.h"
#include "game/game_state.h"
#include "net/message_layout.h"
#include "platform/render/d3dx_math.h"

enum GameMessageKind : uint8_t {
    GAME_MESSAGE_SYSTEM = 0,  // the host's NetSystemMessage (session_messages.h)
    GAME_MESSAGE_PLAYER_INFO = 1,
    GAME_MESSAGE_JOIN_HANDSHAKE = 2,
    GAME_MESSAGE_CHAT = 3,
    GAME_MESSAGE_ROOM_INPUT = 4,
    GAME_MESSAGE_GAME_START = 5,
    GAME_MESSAGE_INTRO_READY = 6,
    GAME_MESSAGE_HIT_EVENT = 7,
    GAME_MESSAGE_MOTION_SYNC = 8,
    GAME_MESSAGE_ACTION_STATE = 9,
    GAME_MESSAGE_MELEE_COMBO = 10,
    GAME_MESSAGE_BATTLE_EVENT = 11,
    GAME_MESSAGE_WEAPON_STATE = 12,
    GAME_MESSAGE_REPLAY_SHOT_VALUES = 13,  // replay records only: no peer sends them
    GAME_MESSAGE_REPLAY_STATE_FRAME = 14,
    GAME_MESSAGE_EMBLEM = 15,
};

#define PLAYER_INFO_SIZE 493
#define JOIN_HANDSHAKE_SIZE 5
#define CHAT_SIZE 83
#define CHAT_TEXT_SIZE 76
#define ROOM_INPUT_SIZE 8
#define GAME_START_SIZE 67
#define INTRO_READY_SIZE 8
#define HIT_EVENT_SIZE 8
#define MOTION_SYNC_SIZE 42
#define ACTION_STATE_SIZE 24
#define MELEE_COMBO_SIZE 4
#define BATTLE_EVENT_SIZE 3
#define WEAPON_STATE_SIZE 3               // operation 0
#define WEAPON_STATE_SHOT_BYTES_SIZE 11   // operation 1
#define WEAPON_STATE_COMBO_SIZE 4         // operation 2
#define WEAPON_STATE_SHOT_BYTE_COUNT 8
#define EMBLEM_MESSAGE_SIZE (1 + EMBLEM_FILE_SIZE)
#define GAME_MESSAGE_MAX_SIZE EMBLEM_MESSAGE_SIZE
#define SUB_TARGET_COUNT 8
// The lock word's target of a robot that has none.
#define LOCK_TARGET_NONE 7

enum HitSource : short {
    HIT_SOURCE_MAIN_SHOT = 0,
    HIT_SOURCE_SUB_SHOT = 1,
    HIT_SOURCE_OPTION_SHOT = 2,
    HIT_SOURCE_BLADE = 3,
    HIT_SOURCE_EXPLOSION = 4,
    HIT_SOURCE_MELEE_FIRST = 5,   // a first-combo step: the index is the step
    HIT_SOURCE_MELEE_SECOND = 6,  // a second-combo step (and cerbe's guard)
    HIT_SOURCE_MELEE_AIR = 7,     // the air attack: no index
};

enum BattleEventKind : short {
    BATTLE_EVENT_KILL = 1,
    BATTLE_EVENT_QUICK_MESSAGE = 2,
    BATTLE_EVENT_MATCH_END = 3,
};

enum WeaponOperation : short {
    WEAPON_OPERATION_FIRE = 0,
    WEAPON_OPERATION_SHOT_BYTES = 1,
    WEAPON_OPERATION_COMBO = 2,
};

// Kind 1: the sender's settings that the others show and keep, as GameState holds them.
struct PlayerInfoMessage {
    short slot;                                    // a player of the session
    uint8_t privilegeLevel;                        // 0-31, stored as received
    char machineIdentity[MACHINE_IDENTITY_SIZE];  // 12 hexadecimal digits or "NOTHING"
    uint8_t ownColoursOn;
    uint8_t ownColours[COLOUR_COUNT][3];
    char quickMessages[QUICK_MESSAGE_COUNT][QUICK_MESSAGE_SIZE];
};

// Kind 2.
struct JoinHandshakeMessage {
    short slot;  // a player of the session
    uint8_t go;  // 1 only in the host's final message
};

// Kind 3.
struct ChatMessage {
    uint32_t stamp;  // non-zero in the match room, 0 in battle
    char text[CHAT_TEXT_SIZE];
};

// Kind 4.
struct RoomInputMessage {
    uint32_t inputBits;  // the InputBits of bits 4-9, in place (INPUT_UP ... INPUT_ATTACK2)
    uint32_t playerId;   // the sender's id: which slot it names is for the dispatcher to find
    uint8_t ready;
};

// Kind 5.
struct GameStartMessage {
    short arenaIndex;   // 0-15, the random choice resolved
    short arenaChoice;  // 0-17
    PlayerSlot slots[PLAYER_SLOT_COUNT];
};

// Kind 6.
struct IntroReadyMessage {
    short slot;  // a player of the session
    uint32_t playerId;
};

// Kind 7. An ordinary hit names the victim and the attacker; with clash set it names two shots,
// side A in the first three fields and side B in the next three.
struct HitEventMessage {
    short victim;      // robot slot; clash: side A's robot
    short victimSlot;  // 0; clash: side A's attack slot
    short victimShot;  // the body sphere hit (game rule: above 2 counts as sphere 1); clash: side A's index
    short attacker;    // robot slot; clash: side B's robot
    short source;      // HitSource; clash: side B's attack slot
    short shot;        // the index by source; clash: side B's index
    uint8_t guarded;
    uint8_t guardFlag;
    uint8_t clash;
    short armour;  // the victim's (side A's) armour and shield after the hit, taken as the result
    short shield;
};

// Kind 8. Game rules: a position outside the arena bounds updates everything but the position; an
// angle outside +-360 (or a speed outside 0..maximum) is skipped; an air state of 3 ignores the message.
struct MotionSyncMessage {
    short slot;  // robot slot
    uint8_t dashing;
    short airState;  // 0-2
    uint8_t flightForm;
    D3DXVECTOR3 position;
    D3DXQUATERNION rotation;  // never all zero
    float legAngleOrRoll;     // the flight roll when flightForm is set, otherwise the leg angle
    float leanAngle;
    float flightSpeed;
};

// Kind 9. Game rules: an action of 15 ignores the message; an angle outside +-360 or a direction
// above 8 is skipped.
struct ActionStateMessage {
    short slot;  // robot slot
    short channelAction[4];
    uint8_t rangedMode;
    float legAngle;
    float torsoTwist;
    float armTwist;
    uint8_t inputDirection;
    short lockTarget;  // robot slot, or LOCK_TARGET_NONE
    uint8_t lockOnSubTargets;
    uint8_t lockHeld;
    short subTargetKind[SUB_TARGET_COUNT];  // ShotTargetClass
    short subTargetSlot[SUB_TARGET_COUNT];  // the shot's index in the locked robot's table of that kind
};

// Kind 10. Game rule: a motion outside 11-20 and 24-34 only sets the combo request.
struct MeleeComboMessage {
    short slot;  // robot slot
    short comboButton;
    short meleeMotion;
};

// Kind 11. Game rules: an unknown event (0, 4-15) does nothing; a killer outside 0-5 destroys the
// robot and counts nothing; a quick message above 8 does nothing.
struct BattleEventMessage {
    short slot;   // robot slot
    short event;  // BattleEventKind
    uint8_t value;
};

// Kind 12: 3, 11 or 4 bytes by its operation.
struct WeaponStateMessage {
    short slot;        // robot slot
    short attackSlot;  // 0 main, 1 sub, 2 option, 6 melee
    short nextIndex;   // the attack slot's ShotTable next index
    short operation;   // WeaponOperation
    uint8_t shotRandomBytes[WEAPON_STATE_SHOT_BYTE_COUNT];  // operation 1
    uint8_t comboCounter;                                   // operation 2
};

// Kind 15.
struct EmblemMessage {
    short slot;  // a player of the session
    uint8_t bitmap[EMBLEM_FILE_SIZE];
};

template <> const MessageLayout& LayoutOf<PlayerInfoMessage>();
template <> const MessageLayout& LayoutOf<JoinHandshakeMessage>();
template <> const MessageLayout& LayoutOf<ChatMessage>();
template <> const MessageLayout& LayoutOf<RoomInputMessage>();
template <> const MessageLayout& LayoutOf<GameStartMessage>();
template <> const MessageLayout& LayoutOf<IntroReadyMessage>();
template <> const MessageLayout& LayoutOf<HitEventMessage>();
template <> const MessageLayout& LayoutOf<MotionSyncMessage>();
template <> const MessageLayout& LayoutOf<ActionStateMessage>();
template <> const MessageLayout& LayoutOf<MeleeComboMessage>();
template <> const MessageLayout& LayoutOf<BattleEventMessage>();
template <> const MessageLayout& LayoutOf<WeaponStateMessage>();
template <> const MessageLayout& LayoutOf<EmblemMessage>();

// The layout of a kind: 0 the system message, 1-12 and 15 the game messages; null for 13 and 14.
const MessageLayout* GameMessageLayout(int kind);

// Checks a received message by the layout of its kind (the low four bits of its first byte), as
// every message is checked before anything of it is used, relayed or recorded. A refusal writes one
// log line naming the kind and the field.
MessageCheck CheckGameMessage(const uint8_t* data, size_t size, uint32_t playerCount);
