/*
 * Checks the texts that LoadLanguageTexts copies from an ini file, named after
 * g_GameState.languageId, into global fields of fixed size. Most tests write small files to a
 * temporary program folder, set the id, load and compare the globals. Two others read the language
 * files of the built program directly and check that they are complete, well encoded and narrow
 * enough for the screen. The Japanese literals must be Shift-JIS in the built program, since
 * lengths and backslash bytes are counted in that encoding.
 */
#include "game/language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "game/arena.h"
#include "game/game_state.h"
#include "platform/os/profile.h"
#include "platform/text/text_render.h"
#include "tests/support/test_support.h"

namespace {

TEST(Language, WithoutAnyFileNumberedTextsAreErrorAndNamedOnesEnglish) {
    TempProgramFolder folder;
    // The id is set before the load because it chooses the file; here neither 1041.ini nor the
    // fallback exists.
    g_GameState.languageId = 1041;
    LoadLanguageTexts();
    EXPECT_STREQ(g_KindNames[0], "Error");
    EXPECT_STREQ(g_KindNames[12], "Error");
    EXPECT_STREQ(g_GuideMessages[59], "Error");
    EXPECT_STREQ(g_DefaultQuickMessages[8], "Error");
    EXPECT_STREQ(g_KeyNameTexts[14], "Error");
    EXPECT_STREQ(g_Arena.arenaNames[0], "Error");
    EXPECT_STREQ(g_Arena.arenaNames[17], "Error");
    EXPECT_STREQ(g_GameState.fontName, "ＭＳ ゴシック");
    // Entry 0 has no key of its own in the language files: the section holds only PLAYER and COM,
    // which fill entries 1 and 2.
    EXPECT_STREQ(g_ControlNames[0], " ");
    EXPECT_STREQ(g_ControlNames[1], "PLAYER");
    EXPECT_STREQ(g_ControlNames[2], "COM");
    const char* functions[] = {"ESC Back", "F1 Back",  "F2 Replay ON", "F2 ReplayOFF", "F3 Cancel",
                               "F3 Complet", "F3 Start", "F3 Save",     "F4 Change",    "F4 Default"};
    // The loop bound comes from the header, so the list above must have exactly
    // FUNCTION_TEXT_COUNT entries; the same goes for the other lists checked by count below.
    for (int i = 0; i < FUNCTION_TEXT_COUNT; ++i) EXPECT_STREQ(g_FunctionKeyTexts[i], functions[i]);
    const char* other[] = {" <Complete>", "<Watch Game>", "RED", "BLUE", "C/S", "P2P",
                           "Team Leader", "<Victory>"};
    for (int i = 0; i < OTHER_TEXT_COUNT; ++i) EXPECT_STREQ(g_OtherTexts[i], other[i]);
    const char* rules[] = {"Defeat all",   "enemies",     "Destroy the", "leader",
                           "melee)Defeat", "all enemies", "Simple Wars", "(Mouse ctrl."};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(g_RuleTexts[i], rules[i]);
    // Headers centred in their columns of 3, 13, 6, 6, 13, 9, 7 and 21 characters.
    const char* headers[] = {"No",     "  Host Name ", " Ver.", "Model", "  Language  ", "Overseas",
                             "Number", "       Comment      "};
    // The strings are one character shorter than the column counts, and an odd blank goes to the
    // left. "Host Name" has 9 characters in 13 - 1 = 12, which leaves 3 blanks: 2 before and 1
    // after.
    for (int i = 0; i < HOST_HEADER_COUNT; ++i) EXPECT_EQ(std::string(g_HostListHeaders[i]), headers[i]) << i;
}

TEST(Language, MissingFileOfTheLanguageFallsBackTo1033) {
    TempProgramFolder folder;
    folder.Write("1033.ini", "[VORLANS_NAME]\r\nK01=Philo\r\n[FONT]\r\nFONT_NAME=IPAGothic\r\n");
    folder.Write("1041.ini", "[VORLANS_NAME]\r\nK01=フィロ\r\n[MAP_NAME]\r\nM01=森林\r\nM18=ランダム\r\n");
    g_GameState.languageId = 1041;
    LoadLanguageTexts();
    EXPECT_STREQ(g_KindNames[0], "フィロ");
    EXPECT_STREQ(g_Arena.arenaNames[0], "森林");  // M01 is arena 0
    EXPECT_STREQ(g_Arena.arenaNames[17], "ランダム");
    // The fallback works by file and not by key: 1041.ini exists but has no font, so the built-in
    // name is used although 1033.ini gives one.
    EXPECT_STREQ(g_GameState.fontName, "ＭＳ ゴシック");
    g_GameState.languageId = 1031;
    LoadLanguageTexts();
    EXPECT_STREQ(g_KindNames[0], "Philo");
    // K02 is in neither file, so a second load also puts "Error" there.
    EXPECT_STREQ(g_KindNames[1], "Error");
    EXPECT_STREQ(g_GameState.fontName, "IPAGothic");
}

TEST(Language, TextsAreCutToTheirFieldsOnCharacterBoundaries) {
    TempProgramFolder folder;
    folder.Write("1033.ini",
                 "[VORLANS_NAME]\r\nK01=abcdefghijklmnopqrstuvwxyz\r\nK02=あいうえおかきくけこさ\r\n"
                 "[FONT]\r\nFONT_NAME=0123456789012345678901234567890123456789\r\n"
                 "[CHOSE_HOST]\r\nNO=Number\r\n");
    g_GameState.languageId = 1033;
    LoadLanguageTexts();
    // A name field has 21 bytes, 20 for text: 26 letters are cut to 20, and eleven kana of two
    // bytes each are cut to ten.
    EXPECT_STREQ(g_KindNames[0], "abcdefghijklmnopqrst");
    EXPECT_STREQ(g_KindNames[1], "あいうえおかきくけこ");
    EXPECT_EQ(strlen(g_GameState.fontName), 31u);
    // The column of 3 leaves two characters, so nothing is left over for centring.
    EXPECT_STREQ(g_HostListHeaders[HOST_HEADER_NO], "Nu");
}

TEST(Language, GuideMessagesBreakAtTheirFirstBackslash) {
    // The lone 0x81 is a lead byte with nothing after it: a reader that steps over pairs must not
    // step past the terminating null there.
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A\\B\\C", "A\nB\\C"},
        {"no break", "no break"},
        {"\\start", "\nstart"},
        // "ソ" and "表" end in 0x5C: those bytes are part of the characters.
        {"ソフト\\次", "ソフト\n次"},
        {"表示", "表示"},
        // "メ" ends in 0x81, a lead-byte value: the backslash after it is still a real one.
        {"メ\\B", "メ\nB"},
        {"ゲーム\\終了\\", "ゲーム\n終了\\"},
        {"\x81", "\x81"},
    };
    for (auto& c : cases) {
        char text[GUIDE_MESSAGE_SIZE];
        strcpy(text, c.in);
        // Works in place. One byte replaces one byte, so the text keeps its length and the buffer
        // needs no spare room.
        BreakGuideMessage(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    TempProgramFolder folder;
    // The loader has to apply the break by itself. The second byte of "能" is 0x5C too, so the
    // first real backslash is the one after "力". Guide keys count from 0, so M31 is entry 31.
    folder.Write("1033.ini", "[GUID_MESSAGE]\r\nM31=能力\\メ\\x\r\n");
    g_GameState.languageId = 1033;
    LoadLanguageTexts();
    EXPECT_STREQ(g_GuideMessages[31], "能力\nメ\\x");
}

// The shipped language files hold every key the reader asks for, each text fits its field whole, and
// they are valid Shift-JIS.
TEST(Language, ShippedFilesAreComplete) {
    struct Section {
        const char* name;
        std::vector<std::string> keys;
        // Bytes of the destination field with its terminating null, so a text may have at most
        // size - 1.
        size_t size;
    };
    // Two-digit keys from first on: numbered('M', 0, 60) gives M00 to M59, and numbered('K', 1,
    // 13) gives K01 to K13.
    auto numbered = [](char prefix, int first, int count) {
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i) {
            char k[8];
            snprintf(k, sizeof k, "%c%02d", prefix, first + i);
            keys.push_back(k);
        }
        return keys;
    };
    const Section sections[] = {
        {"VORLANS_NAME", numbered('K', 1, 13), 21},
        {"FONT", {"FONT_NAME"}, 32},
        {"CONTROL_NAME", {"PLAYER", "COM"}, 21},
        {"MAP_NAME", numbered('M', 1, 18), 21},
        {"FUNCTION", {"ESC_BACK", "F1_BACK", "F2_REP_ON", "F2_REP_OFF", "F3_CANCEL", "F3_COMPLET", "F3_START", "F3_SAVE",
                      "F4_CHANGE", "F4_DEFAULT"}, 21},
        {"DEFAULT_MESSAGE", numbered('M', 1, 9), 51},
        {"OTHER", {"READY_AND_WAIT", "WATCH_GAME", "TEAM_RED", "TEAM_BLUE", "SERVER_CLIANT", "PEER_TO_PEER", "LEADER",
                   "RULE", "RULE_11", "RULE_12", "RULE_21", "RULE_22", "RULE_31", "RULE_32", "RULE_41", "RULE_42"}, 21},
        {"BATTLE_RESULT", numbered('M', 0, 20), 21},
        {"OPTION_SETUP", numbered('M', 0, 20), 21},
        {"OPTION_COLOR", numbered('M', 0, 10), 21},
        {"ANIMATION_NAME", numbered('M', 0, 20), 21},
        {"BATTLE_MESSAGE", numbered('M', 0, 10), 21},
        {"KEY_CONFIG", numbered('M', 0, 5), 21},
        {"KEY_NAME", numbered('M', 0, 15), 21},
        {"CHOSE_HOST", {"NO", "HOST_NAME", "VERSION", "MODEL", "LANGUAGE", "OVERSEAS", "NUMBER", "COMMENT"}, 21},
        {"GUID_MESSAGE", numbered('M', 0, 60), 128},
    };
    for (const char* file : {"1033.ini", "1041.ini"}) {
        std::string path = BuiltProgramFolder() + file;
        std::string bytes = ReadFileBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned char c = (unsigned char)bytes[i];
            // A lead byte takes the next byte with it. Without the extra step a trail byte such as
            // the 0x83 of some pair would be taken for a new lead, and the check would run out of
            // step for the rest of the file.
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
                ASSERT_LT(i + 1, bytes.size());
                unsigned char t = (unsigned char)bytes[++i];
                EXPECT_TRUE((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) << file << " offset " << i;
            }
        }
        for (const Section& s : sections) {
            for (const std::string& key : s.keys) {
                char value[300];
                // The default text starts with a control character so that a missing key can be
                // told from an empty value. The buffer is larger than the largest field, so a text
                // that is too long shows its excess length.
                DWORD n = GetPrivateProfileStringA(s.name, key.c_str(), "\x01missing", value, sizeof value, path.c_str());
                EXPECT_STRNE(value, "\x01missing") << file << " [" << s.name << "] " << key;
                // The returned count leaves out the terminating null: 20 bytes fit a field of 21,
                // and 21 do not.
                EXPECT_LT(n, s.size) << file << " [" << s.name << "] " << key << " is cut";
            }
        }
    }
}

// The setup screen writes the arena's name at height 16 from x 515 into a box whose frame stands at
// x 614: every name of both shipped files, measured with the game's own text renderer in the file's
// own font, fits the 99 pixels between.
TEST(Language, ShippedArenaNamesFitTheSetupsBox) {
    for (const char* file : {"1033.ini", "1041.ini"}) {
        const std::string path = BuiltProgramFolder() + file;
        char face[64];
        GetPrivateProfileStringA("FONT", "FONT_NAME", "", face, sizeof face, path.c_str());
        for (int i = 1; i <= 18; ++i) {
            char key[8], name[64];
            snprintf(key, sizeof key, "M%02d", i);
            GetPrivateProfileStringA("MAP_NAME", key, "", name, sizeof name, path.c_str());
            TextRaster r;
            // A failed rendering ends the test here, because the width below means something only
            // after success.
            ASSERT_TRUE(RenderText(name, face, 16, 400, &r)) << file << " " << key;
            EXPECT_LE(r.width, 99) << file << " " << key << " \"" << name << "\"";
        }
    }
}

TEST(Language, SystemLanguageComesFromTheLocale) {
    struct {
        const char* locale;
        short id;
    } cases[] = {{"ja_JP.UTF-8", 1041}, {"en_US.UTF-8", 1033}, {"de_DE.UTF-8", 1031}, {"fr_FR", 1036},
                 {"en_GB.UTF-8", 2057}, {"C", 1033},           {"POSIX", 1033}};
    const char* saved = getenv("LC_ALL");
    // Copied before the loop, since setenv may change or free the storage that getenv pointed to.
    // Afterwards the pointer only tells whether the variable was set.
    std::string keep = saved ? saved : "";
    for (auto& c : cases) {
        // LC_ALL outranks the other locale variables, so the settings of the machine running the
        // test do not show through.
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(GetSystemLanguageId(), c.id) << c.locale;
    }
    // An unset variable is removed again instead of being set to empty, which would be a different
    // state.
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
