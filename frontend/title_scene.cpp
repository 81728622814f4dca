/*
 * Runs the title screen: a fade-in, then a menu of six items over a slowly changing grey
 * background. The frame with g_SceneInit set resets everything and draws; each later frame reads
 * the keys and then draws. g_TitleFade is the state both steps share: above 0 a key only ends the
 * fade, at 0 keys are ignored for the menu's first picture, and at TITLE_MENU_ACTIVE they move the
 * cursor and choose. Choosing a scene prepares the shared game state for it, sets g_SceneInit and
 * assigns g_App.scene.
 */
#include "frontend/title_scene.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "frontend/options_scene.h"
#include "frontend/replay_scene.h"
#include "frontend/single_menu.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "game/draw_utils.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "robot/battle_stats.h"

namespace {

// The notice under the menu: who made it and with what.
const char kCreditsNotice[] = "Tessor Vorlans (c) its developers\rSDL2 / OpenGL / OpenAL / FluidSynth";

// One menu word, built from count tiles set side by side at 32-pixel steps from x, y.
struct TitleRow {
    Texture* tiles;
    short count;
    short x, y;
};

// In cursor order, so item n is kRows[n - 1]. Each x centres its word on 320: five tiles are 160
// wide and start at 240, two are 64 wide and start at 288.
const TitleRow kRows[TITLE_ITEM_COUNT] = {
    {g_SmTextures, 5, 240, 205}, {g_BmTextures, 5, 240, 240}, {g_NmTextures, 6, 224, 275},
    {g_RmTextures, 5, 240, 310}, {g_OpTextures, 3, 272, 345}, {g_ExTextures, 2, 288, 380},
};

// The step must shrink with the scale to keep the six pieces joined: 64 at full size, 32 at half.
// The setup screen draws these same sprites without placing them, so they must be placed before it
// opens.
void PlaceLogo(float scale, int x0, int step, int y) {
    for (int i = 0; i < 6; ++i) {
        Sprite& s = g_ZvSprites[i];
        s.scale = D3DXVECTOR2(scale, scale);
        s.colour = 0xFFFFFFFF;
        s.translation = D3DXVECTOR2((float)(x0 + step * i), (float)y);
    }
}

void InitTitle() {
    g_SceneInit = 0;
    g_GameState.inBattle = 0;
    g_TitleCursor = 1;
    g_TitleFade = TITLE_FADE_FRAMES;
    // The two greys start at opposite ends and move in opposite directions, so they add up to 255
    // throughout.
    g_TitleGrey[0] = 0, g_TitleGreyStep[0] = 1;
    g_TitleGrey[1] = 255, g_TitleGreyStep[1] = -1;
    g_GameState.arenaIndex = 0;
    g_GameState.arenaChoice = 0;
    g_GameState.battleRule = 0;

    const char* face = g_GameState.fontName;
    // Each text is made twice, dark and light, because DrawOutlinedPair takes the two as a pair.
    g_MenuTextTextures[0].CreateText(kCreditsNotice, 10, 0xFF010101, 700, face);
    g_MenuTextTextures[1].CreateText(kCreditsNotice, 10, 0xFFC0C0C0, 700, face);
    char language[32];
    snprintf(language, sizeof language, "Language Code:%d", (int)g_GameState.languageId);
    g_MenuTextTextures[2].CreateText(language, 10, 0xFF010101, 700, face);
    g_MenuTextTextures[3].CreateText(language, 10, 0xFFC0C0C0, 700, face);

    const float angels[4][2] = {{64, -32}, {320, -32}, {64, 224}, {320, 224}};
    for (int i = 0; i < 4; ++i) {
        Sprite& s = g_AngelSprites[i];
        s.scale = D3DXVECTOR2(1.0f, 1.0f);
        s.colour = 0x80FFFFFF;
        s.translation = D3DXVECTOR2(angels[i][0], angels[i][1]);
    }
    PlaceLogo(1.0f, 128, 64, 55);

    ClearAllBattleStats();
    PlayTrack("title", 1, 0);
}

void ChooseItem() {
    // Cleared before the switch, so the copy of g_GameState kept for the replay screen has neither
    // flag set.
    g_GameState.replayPlaying = 0;
    g_GameState.replayRecording = 0;
    switch (g_TitleCursor) {
        case TITLE_ITEM_NETWORK_MODE:
            g_GameState.gameMode = GAME_MODE_ITEM_1;
            break;
        case TITLE_ITEM_SINGLE_PLAY:
            PlaceLogo(0.5f, 450, 32, 420);
            g_GameState.gameMode = GAME_MODE_SINGLE;
            WriteDefaultSlotTable();
            // Matches the default table, which fills slots in both teams. InitSetup does not count
            // them, and a lower number would make F3 do nothing until a cell is changed.
            g_SetupTeamCount = 2;
            ResetEmblems();
            InstallOwnEmblem(0);
            g_SceneInit = 1;
            g_App.scene = SingleSetupScene;
            StopTrack();
            break;
        case TITLE_ITEM_REPLAYS:
            PlaceLogo(0.5f, 450, 32, 420);
            g_SceneInit = 1;
            // Playing a replay loads its recorded game state; leaving the replay screen puts this back.
            g_SavedGameState = g_GameState;
            g_App.scene = ReplayScene;
            StopTrack();
            break;
        case TITLE_ITEM_OPTIONS:
            PlaceLogo(0.5f, 450, 32, 420);
            g_GameState.gameMode = GAME_MODE_OPTIONS;
            ResetEmblems();
            InstallOwnEmblem(0);
            g_SceneInit = 1;
            g_App.scene = OptionsScene;
            break;
        // Network play comes with its own scene; until then the title stays.
        case TITLE_ITEM_NETWORK_PLAY:
            break;
        case TITLE_ITEM_EXIT:
            RequestClose();
            // Returns past the decision sound, which the other items play.
            return;
        default:
            return;
    }
    PlayMenuSound(g_DecideSound);
}

void ReadTitleKeys() {
    if (g_TitleFade > 0) {
        // The key that ends the fade does nothing else; the menu is drawn in this same frame and
        // reads keys from the next.
        if (AnyActionKeyPressed()) g_TitleFade = TITLE_MENU_ACTIVE;
        return;
    }
    // Lasts until DrawTitle has shown the menu once and set TITLE_MENU_ACTIVE.
    if (g_TitleFade == 0) return;
    if (MenuControlPressed(MENU_KEY_UP)) {
        if (--g_TitleCursor < 1) g_TitleCursor = TITLE_ITEM_COUNT;
        PlayMenuSound(g_SelectSound);
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        if (++g_TitleCursor > TITLE_ITEM_COUNT) g_TitleCursor = 1;
        PlayMenuSound(g_SelectSound);
    }
    // Read after the cursor has moved, so a direction and an action key in one frame choose the
    // item just reached.
    if (AnyActionKeyPressed())
        ChooseItem();
    else if (MenuKeyPressed(DIK_ESCAPE))
        RequestClose();
}

// Turns round at the ends: on reaching 255 the step becomes -1, on reaching 0 it becomes 1, so the
// level stays within 0-255.
void StepGrey(int i) {
    g_TitleGrey[i] += g_TitleGreyStep[i];
    if (g_TitleGrey[i] < 1) g_TitleGreyStep[i] = 1;
    if (g_TitleGrey[i] > 254) g_TitleGreyStep[i] = -1;
}

// Clamps the level and repeats it in red, green and blue at full opacity: 128 gives 0xFF808080.
D3DCOLOR Grey(short level) {
    DWORD l = (DWORD)(level < 0 ? 0 : level > 255 ? 255 : level);
    return 0xFF000000u | l << 16 | l << 8 | l;
}

void DrawTitle() {
    // The greys and the fade advance only in frames that are really drawn, because they are
    // stepped after this return.
    if (!BeginMenuFrame()) return;
    StepGrey(0);
    StepGrey(1);
    FillGradientRect2D(0, 0, 640, 480, Grey(g_TitleGrey[0]), Grey(g_TitleGrey[1]));
    for (Sprite& s : g_AngelSprites) s.Draw();
    if (g_TitleFade > 0) {
        --g_TitleFade;
        if (g_TitleFade > 0) {
            g_Device->SetTexture(0, nullptr);
            // The fade counter is the opacity of a black sheet: the first frame lowers 255 to 254
            // and draws 0xFE000000, and at 0 the sheet is left out.
            FillRect2D(0, 0, 640, 480, (D3DCOLOR)g_TitleFade << 24);
        }
    } else {
        for (Sprite& s : g_ZvSprites) s.Draw();
        for (int item = 0; item < TITLE_ITEM_COUNT; ++item) {
            const TitleRow& row = kRows[item];
            for (int i = 0; i < row.count; ++i) row.tiles[i].Draw(row.x + 32 * i, row.y);
        }
        g_Device->SetTexture(0, nullptr);
        // The box follows the rows' 35-pixel spacing: item 1 spans y 206-237 over tiles at 205,
        // item 6 spans 381-412 over tiles at 380.
        FillRect2D(224, 171 + 35 * g_TitleCursor, 416, 202 + 35 * g_TitleCursor, 0x64FF00FF);
        DrawVersionBanner(305, 125);
        DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], 400, 450);
        DrawOutlinedPair(&g_MenuTextTextures[2], &g_MenuTextTextures[3], 519, 438);
        if (g_TitleFade == 0) g_TitleFade = TITLE_MENU_ACTIVE;
    }
    EndMenuFrame();
}

}  // namespace

// Two used slots in each team, with slots 0 and 3 leading, so the table already has one leader per
// team without being settled.
void WriteDefaultSlotTable() {
    const PlayerSlot table[PLAYER_SLOT_COUNT] = {
        {SLOT_HUMAN, 0, 0, 0, 1},    {SLOT_COMPUTER, 0, 1, 1, 0}, {SLOT_EMPTY, 0, 2, 2, 0},
        {SLOT_COMPUTER, 1, 0, 0, 1}, {SLOT_COMPUTER, 1, 1, 1, 0}, {SLOT_EMPTY, 1, 2, 2, 0},
    };
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_PlayerSlots[i] = table[i];
}

void TitleScene() {
    if (g_SceneInit) {
        InitTitle();
        DrawTitle();
        return;
    }
    // Keys come before the drawing so that a cursor move shows in the same frame. The drawing is
    // not conditional, since the background changes by itself.
    ReadTitleKeys();
    DrawTitle();
}
