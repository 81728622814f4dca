/*
 * Fills the game's text arrays from one language file, chosen by the language id in g_GameState.
 * LoadLanguageTexts picks the file and reads it section by section through two helpers, one for
 * keys with names and one for keys made of a letter and a number. Missing keys fall back to
 * built-in defaults, so every entry read here ends up with some text. Host headers are then
 * centred and guide messages broken into lines, in place, after all reading is done.
 */
#include "game/language.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "game/arena.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "platform/os/charset.h"
#include "platform/os/profile.h"
#include "platform/os/system_info.h"

char g_KindNames[13][LANGUAGE_TEXT_SIZE];
char g_ControlNames[3][LANGUAGE_TEXT_SIZE];
char g_FunctionKeyTexts[FUNCTION_TEXT_COUNT][LANGUAGE_TEXT_SIZE];
char g_DefaultQuickMessages[9][DEFAULT_MESSAGE_SIZE];
char g_OtherTexts[OTHER_TEXT_COUNT][LANGUAGE_TEXT_SIZE];
char g_RuleTexts[8][LANGUAGE_TEXT_SIZE];
char g_BattleResultTexts[20][LANGUAGE_TEXT_SIZE];
char g_OptionSetupTexts[20][LANGUAGE_TEXT_SIZE];
char g_OptionColorTexts[10][LANGUAGE_TEXT_SIZE];
char g_AnimationNames[20][LANGUAGE_TEXT_SIZE];
char g_BattleMessageTexts[10][LANGUAGE_TEXT_SIZE];
char g_KeyConfigTexts[5][LANGUAGE_TEXT_SIZE];
char g_KeyNameTexts[15][LANGUAGE_TEXT_SIZE];
char g_HostListHeaders[HOST_HEADER_COUNT][LANGUAGE_TEXT_SIZE];
char g_GuideMessages[GUIDE_MESSAGE_COUNT][GUIDE_MESSAGE_SIZE];

namespace {

struct NamedText {
    const char* key;
    const char* defaultValue;
};

// Row order must follow enum FunctionKeyText, since ReadNamed stores row i in entry i; the same
// goes for kOtherKeys and kHostKeys with their enums.
const NamedText kFunctionKeys[FUNCTION_TEXT_COUNT] = {
    {"ESC_BACK", "ESC Back"},     {"F1_BACK", "F1 Back"},       {"F2_REP_ON", "F2 Replay ON"},
    {"F2_REP_OFF", "F2 ReplayOFF"}, {"F3_CANCEL", "F3 Cancel"}, {"F3_COMPLET", "F3 Ready"},
    {"F3_START", "F3 Start"},     {"F3_SAVE", "F3 Save"},       {"F4_CHANGE", "F4 Change"},
    {"F4_DEFAULT", "F4 Default"},
};

const NamedText kOtherKeys[OTHER_TEXT_COUNT] = {
    {"READY_AND_WAIT", "READY"}, {"WATCH_GAME", "<Watch Game>"}, {"TEAM_RED", "RED"},
    {"TEAM_BLUE", "BLUE"},             {"SERVER_CLIANT", "C/S"}, {"PEER_TO_PEER", "P2P"},
    {"LEADER", "Team Leader"},         {"RULE", "<Victory>"},
};

const NamedText kRuleKeys[8] = {
    {"RULE_11", "Defeat all"},   {"RULE_12", "enemies"},     {"RULE_21", "Destroy the"}, {"RULE_22", "leader"},
    {"RULE_31", "melee)Defeat"}, {"RULE_32", "all enemies"}, {"RULE_41", "Simple Wars"}, {"RULE_42", "(Mouse ctrl."},
};

const NamedText kHostKeys[HOST_HEADER_COUNT] = {
    {"NO", "No"},         {"HOST_NAME", "Host Name"}, {"VERSION", "Ver."},  {"MODEL", "Model"},
    {"LANGUAGE", "Language"}, {"OVERSEAS", "Overseas"}, {"NUMBER", "Number"}, {"COMMENT", "Comment"},
};

// Field widths of the host-list columns the headers are centred in.
const short kHostHeaderWidths[HOST_HEADER_COUNT] = {3, 13, 6, 6, 13, 9, 7, 21};

void ReadNamed(const char* section, const NamedText* keys, int count, char (*dest)[LANGUAGE_TEXT_SIZE],
               const std::string& path) {
    for (int i = 0; i < count; ++i)
        ReadIniString(section, keys[i].key, keys[i].defaultValue, path.c_str(), dest[i], LANGUAGE_TEXT_SIZE);
}

// Keys prefix + two digits from first on, each with the default "Error".
void ReadNumbered(const char* section, char prefix, int first, int count, char* dest, size_t size,
                  const std::string& path) {
    // The texts lie one after another, size bytes apart: with first = 1 and size 21, the third key
    // is K03 and its text starts at byte 42.
    for (int i = 0; i < count; ++i) {
        char key[8];
        snprintf(key, sizeof key, "%c%02d", prefix, first + i);
        ReadIniString(section, key, "Error", path.c_str(), dest + (size_t)i * size, size);
    }
}

// Takes count and text size from the array's type, so a resized array changes the number of keys
// read without touching the calls.
template <size_t N, size_t S>
void ReadNumbered(const char* section, char prefix, int first, char (&dest)[N][S], const std::string& path) {
    ReadNumbered(section, prefix, first, (int)N, &dest[0][0], S, path);
}

}  // namespace

short GetSystemLanguageId() { return (short)GetUserDefaultLangID(); }

// Edits the text in place, one byte for one byte, so its length never changes. Later backslashes
// stay as they are.
void BreakGuideMessage(char* text) {
    for (size_t i = 0; text[i]; ++i) {
        // The cast matters where char is signed, as lead bytes are above 0x7F. A pair such as 0x95
        // 0x5C is skipped whole, although 0x5C alone is a backslash.
        if (IsCp932LeadByte((unsigned char)text[i])) {
            // A lead byte with nothing after it ends the scan; stepping over two bytes would pass
            // the terminator.
            if (!text[i + 1]) return;
            ++i;
            continue;
        }
        if (text[i] == '\\') {
            text[i] = '\n';
            return;
        }
    }
}

// languageId must be set before the call. The font face read here is used by CreateFixedTexts, so
// this has to come before LoadSharedArtwork.
void LoadLanguageTexts() {
    char folder[MAX_PATH];
    GetModuleDirectory(folder);
    char name[16];
    snprintf(name, sizeof name, "%d.ini", g_GameState.languageId);
    std::string path = std::string(folder) + name;
    // The fallback is for the whole file: a key missing from an existing language file gets its
    // built-in default, not the text in 1033.ini.
    if (!FileExists(path.c_str())) path = std::string(folder) + "1033.ini";
    // Has to stay in scope until the last read below, hence a local of the whole function.
    ProfileBatch oneReading;  // some 280 texts from one reading of the file

    ReadNumbered("VORLANS_NAME", 'K', 1, g_KindNames, path);
    ReadIniString("FONT", "FONT_NAME", "ＭＳ ゴシック", path.c_str(), g_GameState.fontName);
    // An empty slot has no key in the file; its name is fixed as one space.
    strcpy(g_ControlNames[SLOT_EMPTY], " ");
    ReadIniString("CONTROL_NAME", "PLAYER", "PLAYER", path.c_str(), g_ControlNames[SLOT_HUMAN]);
    ReadIniString("CONTROL_NAME", "COM", "COM", path.c_str(), g_ControlNames[SLOT_COMPUTER]);
    ReadNumbered("MAP_NAME", 'M', 1, g_Arena.arenaNames, path);
    ReadNamed("FUNCTION", kFunctionKeys, FUNCTION_TEXT_COUNT, g_FunctionKeyTexts, path);
    ReadNumbered("DEFAULT_MESSAGE", 'M', 1, g_DefaultQuickMessages, path);
    ReadNamed("OTHER", kOtherKeys, OTHER_TEXT_COUNT, g_OtherTexts, path);
    ReadNamed("OTHER", kRuleKeys, 8, g_RuleTexts, path);
    ReadNumbered("BATTLE_RESULT", 'M', 0, g_BattleResultTexts, path);
    ReadNumbered("OPTION_SETUP", 'M', 0, g_OptionSetupTexts, path);
    ReadNumbered("OPTION_COLOR", 'M', 0, g_OptionColorTexts, path);
    ReadNumbered("ANIMATION_NAME", 'M', 0, g_AnimationNames, path);
    ReadNumbered("BATTLE_MESSAGE", 'M', 0, g_BattleMessageTexts, path);
    ReadNumbered("KEY_CONFIG", 'M', 0, g_KeyConfigTexts, path);
    ReadNumbered("KEY_NAME", 'M', 0, g_KeyNameTexts, path);
    ReadNamed("CHOSE_HOST", kHostKeys, HOST_HEADER_COUNT, g_HostListHeaders, path);
    ReadNumbered("GUID_MESSAGE", 'M', 0, g_GuideMessages, path);

    // Runs after the reads so that default headers are centred as well as those from the file.
    for (int i = 0; i < HOST_HEADER_COUNT; ++i) CenterInField(g_HostListHeaders[i], kHostHeaderWidths[i]);
    for (auto& message : g_GuideMessages) BreakGuideMessage(message);
}
