// The language file ("%d.ini" of the system language id beside the program, "1033.ini" when there is
// none): every menu and HUD text and the font face, read once at start-up into fixed text arrays.
#pragma once

#define LANGUAGE_TEXT_SIZE 21
#define GUIDE_MESSAGE_COUNT 60
#define GUIDE_MESSAGE_SIZE 128
#define DEFAULT_MESSAGE_SIZE 51

// Entries of g_FunctionKeyTexts, in the order of the [FUNCTION] keys.
enum FunctionKeyText {
    FUNCTION_ESC_BACK,
    FUNCTION_F1_BACK,
    FUNCTION_F2_REP_ON,
    FUNCTION_F2_REP_OFF,
    FUNCTION_F3_CANCEL,
    FUNCTION_F3_COMPLET,
    FUNCTION_F3_START,
    FUNCTION_F3_SAVE,
    FUNCTION_F4_CHANGE,
    FUNCTION_F4_DEFAULT,
    FUNCTION_TEXT_COUNT
};

// Entries of g_OtherTexts, in the order of the [OTHER] keys.
enum OtherText {
    OTHER_READY_AND_WAIT,
    OTHER_WATCH_GAME,
    OTHER_TEAM_RED,
    OTHER_TEAM_BLUE,
    OTHER_SERVER_CLIANT,
    OTHER_PEER_TO_PEER,
    OTHER_LEADER,
    OTHER_RULE,
    OTHER_TEXT_COUNT
};

// Entries of g_HostListHeaders, in the order of the [CHOSE_HOST] keys.
enum HostListHeader {
    HOST_HEADER_NO,
    HOST_HEADER_HOST_NAME,
    HOST_HEADER_VERSION,
    HOST_HEADER_MODEL,
    HOST_HEADER_LANGUAGE,
    HOST_HEADER_OVERSEAS,
    HOST_HEADER_NUMBER,
    HOST_HEADER_COMMENT,
    HOST_HEADER_COUNT
};

// Lifetime: program (read by InitGame from the language file).
extern char g_KindNames[13][LANGUAGE_TEXT_SIZE];
extern char g_ControlNames[3][LANGUAGE_TEXT_SIZE];  // by SlotState: " ", PLAYER, COM
extern char g_FunctionKeyTexts[FUNCTION_TEXT_COUNT][LANGUAGE_TEXT_SIZE];
extern char g_DefaultQuickMessages[9][DEFAULT_MESSAGE_SIZE];
extern char g_OtherTexts[OTHER_TEXT_COUNT][LANGUAGE_TEXT_SIZE];
extern char g_RuleTexts[8][LANGUAGE_TEXT_SIZE];  // two lines per battle rule
extern char g_BattleResultTexts[20][LANGUAGE_TEXT_SIZE];
extern char g_OptionSetupTexts[20][LANGUAGE_TEXT_SIZE];
extern char g_OptionColorTexts[10][LANGUAGE_TEXT_SIZE];
extern char g_AnimationNames[20][LANGUAGE_TEXT_SIZE];
extern char g_BattleMessageTexts[10][LANGUAGE_TEXT_SIZE];
extern char g_KeyConfigTexts[5][LANGUAGE_TEXT_SIZE];
extern char g_KeyNameTexts[15][LANGUAGE_TEXT_SIZE];
extern char g_HostListHeaders[HOST_HEADER_COUNT][LANGUAGE_TEXT_SIZE];
extern char g_GuideMessages[GUIDE_MESSAGE_COUNT][GUIDE_MESSAGE_SIZE];

// The language of the user's locale as a Windows language id (1041 Japanese, 1033 US English...).
short GetSystemLanguageId();
// Reads every section of the language file of GameState::languageId into the text arrays and the font face.
void LoadLanguageTexts();
// Turns the first backslash of a guide message into a line feed; a backslash that is the second byte
// of a double-byte character is part of that character.
void BreakGuideMessage(char* text);
