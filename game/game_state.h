// The records that cross subsystems: the game state, the six player slots and the team potential.
// GameState and the slot table are also stored in replay headers and sent to peers, so their byte
// images (WriteGameState, WritePlayerSlots) are file and wire formats with fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#define PLAYER_SLOT_COUNT 6
#define CONTROL_COUNT 12
#define QUICK_MESSAGE_COUNT 9
#define QUICK_MESSAGE_SIZE 51
#define FONT_NAME_SIZE 32
#define MACHINE_IDENTITY_SIZE 20
#define COLOUR_COUNT 3

#define GAME_STATE_SIZE 3592
#define PLAYER_SLOT_SIZE 10
#define PLAYER_SLOTS_SIZE (PLAYER_SLOT_COUNT * PLAYER_SLOT_SIZE)

#define ARENA_COUNT 17
#define ARENA_CHOICE_RANDOM 17
#define ROBOT_KIND_RANDOM 13
#define BATTLE_RULE_COUNT 4
#define WATCH_OWN_ROBOT (-1)
#define WATCH_FREE_CAMERA 6

// GameState::gameMode: the title item last chosen, as far as it sets a mode.
enum GameMode : short {
    GAME_MODE_STORY = 1,    // the title's first item, STORY MODE, which has no scene
    GAME_MODE_SINGLE = 2,   // single play
    GAME_MODE_NETWORK = 3,  // network play: the robots send their actions to the peers
    GAME_MODE_REPLAYS = 4,  // the replays' tiles on the loading screen
    GAME_MODE_OPTIONS = 5,  // the option scenes: robots shown without an arena
};

enum SlotState : short {
    SLOT_EMPTY = 0,
    SLOT_HUMAN = 1,
    SLOT_COMPUTER = 2,
};

struct GameState {
    uint8_t inBattle;
    short spaceArena;
    uint8_t lobbyRegistered;
    uint8_t skipDraw;
    uint8_t frameToggle;
    uint8_t keyReverse;
    uint8_t yawReverse;
    short frameCounter;
    short localSlot;
    short gameMode;  // GameMode
    short battleRule;
    short arenaIndex;
    short arenaChoice;
    float farDistance;
    uint8_t replayPlaying;
    uint8_t replayRecording;
    short watchedSlot;
    short languageId;
    char fontName[FONT_NAME_SIZE];
    uint8_t soundOn;
    uint8_t musicOn;
    uint8_t radarOn;
    short effectLevel;
    int32_t sparkCount;
    short gameLevel;
    uint8_t ownColoursOn;
    uint8_t ownColours[COLOUR_COUNT][3];
    uint8_t keyboardKeys[CONTROL_COUNT];
    uint8_t joystickKeys[CONTROL_COUNT];
    char quickMessages[QUICK_MESSAGE_COUNT][QUICK_MESSAGE_SIZE];
    uint8_t privilegeLevel;
    uint8_t playerPrivilege[PLAYER_SLOT_COUNT];
    char machineIdentity[MACHINE_IDENTITY_SIZE];
    char playerIdentity[PLAYER_SLOT_COUNT][MACHINE_IDENTITY_SIZE];
    uint8_t playerOwnColoursOn[PLAYER_SLOT_COUNT];
    uint8_t playerColours[COLOUR_COUNT][PLAYER_SLOT_COUNT][3];
    char playerQuickMessages[PLAYER_SLOT_COUNT][QUICK_MESSAGE_COUNT][QUICK_MESSAGE_SIZE];
    // The seed of the game's sequence for this battle, drawn by the battle setup and kept in the
    // replay header, so that a playback takes the numbers the battle took.
    uint32_t battleSeed;
};

struct PlayerSlot {
    short state;  // SlotState, also the index of the slot's control name
    short team;   // 0 red, 1 blue
    short kind;   // RobotKind 0-12, or ROBOT_KIND_RANDOM
    short kindChoice;
    short leader;
};

// Lifetime: program (the match rules, the settings and the players' choices, kept from battle to
// battle).
extern GameState g_GameState;
extern GameState g_SavedGameState;
extern PlayerSlot g_PlayerSlots[PLAYER_SLOT_COUNT];
// Lifetime: battle (the battle setup sets it for each battle).
extern short g_TeamPotential[2];

// The byte images, little-endian, reserved bytes zero. out holds GAME_STATE_SIZE / PLAYER_SLOTS_SIZE bytes.
void WriteGameState(const GameState& state, uint8_t* out);
void WritePlayerSlots(const PlayerSlot* slots, uint8_t* out);

// Reads a byte image from a file or a peer and validates it. False (out untouched, a log line
// written) when the image is too short or refused by the validation.
bool ReadGameState(const uint8_t* data, size_t size, GameState* out);
bool ReadPlayerSlots(const uint8_t* data, size_t size, PlayerSlot* out);
// ReadPlayerSlots without the log line, for readers that log the whole record themselves: the name of
// the refused field goes to *reason ("size" for a short image).
bool ParsePlayerSlots(const uint8_t* data, size_t size, PlayerSlot* out, const char** reason);

// The checks every record from outside passes: a value used as an index or a count outside its range
// refuses the record (the name of the field goes to *reason); texts are terminated inside their fields,
// on a character boundary, and the record is kept.
bool ValidateGameState(GameState* state, const char** reason);
bool ValidatePlayerSlots(PlayerSlot* slots, const char** reason);
