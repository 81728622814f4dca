/*
 * Lets the player edit three colours on a live robot and stores them only on F3. KindColourScene
 * runs once a frame: its first call copies the saved colours into the working set and builds the
 * robot, and later calls read the keys, recolour the robot if something changed, then animate and
 * draw it. g_ColourWorkingOn decides whether the working colours or the kind's defaults are worn.
 * Slot 0 of g_Robots is shared by all of these steps, so it must be released before it is set up
 * again and left alone after leaving.
 */
#include "frontend/colour_scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/light.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "frontend/options_scene.h"
#include "frontend/single_menu.h"
#include "frontend/single_state.h"
#include "game/draw_utils.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/settings.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "robot/free_cameras.h"
#include "robot/robot.h"
#include "weapons/impact_pools.h"

short g_ColourPreviewKind = 0;
short g_ColourPreviewTartaMode2 = 0;
// One requested action for each motion channel. The action row reads entry 0 and writes the same
// action to all four; ApplyActionExtras may then change single channels.
short g_ColourPreviewActions[4] = {1, 1, 1, 1};
short g_ColourRepeatDelay = 10;
// Zero means the robot wears its kind's default colours; the first step on a colour row sets it.
uint8_t g_ColourWorkingOn = 0;
uint8_t g_ColourWorkingColours[COLOUR_COUNT][3];
D3DCOLORVALUE g_ColourPreviewMaterials[3];

namespace {

// Upper limit of a colour component, and the value at which its bar is full.
constexpr uint8_t kComponentMax = 128;
Object3D g_lightNode;
D3DXMATRIX g_maikaPartPose;  // maika's one part as its setup turns it; the animation resets it

Robot& Preview() { return g_Robots[0]; }

ColorRGB Working(int c) {
    return ColorRGB{g_ColourWorkingColours[c][0], g_ColourWorkingColours[c][1], g_ColourWorkingColours[c][2]};
}

void ApplyTartaForm(Robot& r) {
    if (r.kind != ROBOT_KIND_TARTA) return;
    // The second form is shown with armour at 100 and the first with full armour; the value is set
    // before the mode is changed.
    r.armour = g_ColourPreviewTartaMode2 ? 100 : r.maxArmour;
    r.SetTartaMode(g_ColourPreviewTartaMode2 ? 2 : 1);
}

// Sets the preview robot up afresh; withForm also puts tarta into the chosen form.
void Rebuild(bool withForm) {
    Robot& r = Preview();
    r.Setup(true, 0, g_ColourPreviewKind, false);
    if (withForm) ApplyTartaForm(r);
    D3DCOLORVALUE* m = g_ColourPreviewMaterials;
    // With own colours off, the kind's defaults are also copied into the working set, so the rows
    // show what the robot wears and the first step on a component starts from there.
    if (g_ColourWorkingOn) {
        r.ApplyColours(&m[0], &m[1], &m[2], Working(0), Working(1), Working(2));
    } else {
        memcpy(g_ColourWorkingColours, g_KindColours[g_ColourPreviewKind], sizeof g_ColourWorkingColours);
        r.ApplyKindColours(&m[0], &m[1], &m[2]);
    }
    ViewLookAt(D3DXVECTOR3(0, 0, 7), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    r.bodyNode.SetPosition(0, 0, 0);
    r.bodyNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    // The heading node takes its direction from the body, just as PreviewFrame does on every
    // frame.
    D3DXVECTOR3 z;
    r.bodyNode.GetWorldAxisZ(&z);
    r.headingNode.SetPosition(0, 0, 0);
    r.headingNode.SetOrientation(z, D3DXVECTOR3(0, 1, 0));
    // Taken after setup and before any animation, while the part still has the turn that
    // PreviewFrame puts back later.
    if (r.kind == ROBOT_KIND_MAIKA) r.partNodes[0].GetMatrix(&g_maikaPartPose);
}

// After any change the preview wears the working colours.
void ShowWorkingColours() {
    SetDefaultKindColours();
    D3DCOLORVALUE* m = g_ColourPreviewMaterials;
    Preview().ReplaceColours(&m[0], &m[1], &m[2], Working(0), Working(1), Working(2));
}

void Leave() {
    // The robot is gone from here on. KindColourScene sees the changed scene and returns before it
    // would animate or draw it.
    Preview().Release();
    g_SceneInit = 1;
    g_App.scene = OptionsScene;
}

// The colour rows: one step on the first frame of a hold, then one a frame after ten frames.
bool StepComponent() {
    short row = g_MenuRow;
    if (row < 2) return false;
    // Held on the keyboard or on controller 0, as every menu key counts.
    bool up = MenuControlDown(MENU_KEY_RIGHT);
    bool down = MenuControlDown(MENU_KEY_LEFT);
    // Letting go of both keys rearms the delay for the next hold.
    if (!up && !down) {
        g_ColourRepeatDelay = 10;
        return false;
    }
    // A hold steps on its first frame, spends the next ten frames counting the delay from 10 down
    // to 0, and steps again on the twelfth and on each frame after it.
    bool firstFrame = MenuControlPressed(MENU_KEY_RIGHT) || MenuControlPressed(MENU_KEY_LEFT);
    if (!firstFrame) {
        if (g_ColourRepeatDelay > 0) {
            --g_ColourRepeatDelay;
            return false;
        }
    }
    // Rows 2 to 10 run through three colours of three components: row 6 gives (6 - 2) / 3 = 1 and
    // (6 - 2) % 3 = 1, the green of the second colour.
    uint8_t& v = g_ColourWorkingColours[(row - 2) / 3][(row - 2) % 3];
    // Right wins when both directions are held, and the value stops at 0 and at the maximum
    // instead of wrapping.
    if (up && v < kComponentMax) ++v;
    if (!up && down && v > 0) --v;
    g_ColourWorkingOn = 1;
    PlayMenuSound(g_SelectSound);
    return true;
}

// Returns true when the colours or the robot changed.
bool ReadKeys() {
    // One chain, so at most one input is acted on per frame. A colour row that does not step
    // returns false and lets the keys further down be tested.
    if (MenuControlPressed(MENU_KEY_UP)) {
        g_MenuRow = g_MenuRow > 0 ? (short)(g_MenuRow - 1) : (short)(COLOUR_ROW_COUNT - 1);
        PlayMenuSound(g_SelectSound);
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        g_MenuRow = g_MenuRow < COLOUR_ROW_COUNT - 1 ? (short)(g_MenuRow + 1) : (short)0;
        PlayMenuSound(g_SelectSound);
    } else if (g_MenuRow == 0 && (MenuControlPressed(MENU_KEY_RIGHT) || MenuControlPressed(MENU_KEY_LEFT))) {
        StepPreviewKind(&g_ColourPreviewKind, &g_ColourPreviewTartaMode2, MenuControlPressed(MENU_KEY_RIGHT) ? 1 : -1);
        PlayMenuSound(g_SelectSound);
        // The old robot is released before Rebuild sets up the same slot for the new kind.
        Preview().Release();
        Rebuild(true);
        return true;
    } else if (g_MenuRow == 1 && (MenuControlPressed(MENU_KEY_RIGHT) || MenuControlPressed(MENU_KEY_LEFT))) {
        short a = g_ColourPreviewActions[0] + (MenuControlPressed(MENU_KEY_RIGHT) ? 1 : -1);
        // Adding the count first keeps the remainder from going negative: left from action 0 gives
        // (-1 + 15) % 15 = 14, and right from 14 gives 0.
        a = (short)((a + PREVIEW_ACTION_COUNT) % PREVIEW_ACTION_COUNT);
        for (short& c : g_ColourPreviewActions) c = a;
    } else if (g_MenuRow >= 2 && StepComponent()) {
        return true;
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        Leave();
    } else if (MenuKeyPressed(DIK_F3)) {
        // The working set reaches the game state only here, ahead of SaveSettings; leaving with
        // Escape drops it.
        g_GameState.ownColoursOn = g_ColourWorkingOn;
        memcpy(g_GameState.ownColours, g_ColourWorkingColours, sizeof g_ColourWorkingColours);
        SaveSettings();
        Leave();
        PlayMenuSound(g_DecideSound);
    } else if (MenuKeyPressed(DIK_F4)) {
        // Clearing the flag first makes Rebuild load the kind's default colours into the working
        // set.
        g_ColourWorkingOn = 0;
        Preview().Release();
        Rebuild(false);
        return true;
    }
    return false;
}

// The action's own additions to the preview's requests, as the action row shows it.
void ApplyActionExtras(Robot& r) {
    // Runs from DrawOverlay, after this frame's update, so what it changes on the robot and in the
    // requests takes effect in the next PreviewFrame.
    short a = g_ColourPreviewActions[0];
    switch (a) {
    case 4: case 6: r.rangedMode = 1; break;
    case 7: {
        short c = r.kind == ROBOT_KIND_CERBE ? MOTION_CHANNEL_LEFT_ARM : MOTION_CHANNEL_RIGHT_ARM;
        g_ColourPreviewActions[MOTION_CHANNEL_LEGS] = 0;
        // A pause in standing between two weapon changes.
        bool pausing = r.channelAction[c] == 0 && r.channelFrame[c] < r.motionDurations[0];
        g_ColourPreviewActions[c] = pausing ? 0 : 7;
        break;
    }
    case 8: r.meleeComboButton = 1, r.rangedMode = 0; break;
    case 9: r.meleeComboButton = 0, r.rangedMode = 0; break;
    case 10: r.rangedMode = 0; break;
    case 11: r.motionDurations[35] = 5; break;
    case 12: r.motionDurations[37] = 10, r.motionDurations[38] = 10; break;
    default: break;
    }
}

void PreviewFrame() {
    Robot& r = Preview();
    UpdateFreeLookCamera(1.0f, 1.0f, 15.0f);
    D3DXVECTOR3 p, z;
    r.bodyNode.GetWorldPosition(&p);
    r.bodyNode.GetWorldAxisZ(&z);
    r.headingNode.SetPosition(p.x, p.y, p.z);
    r.headingNode.SetOrientation(z, D3DXVECTOR3(0, 1, 0));

    g_lightNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    // The light swings from 45 degrees by 1.35 a frame: 180 at frame 100, 313.65 at frame 199,
    // then back to 45. The counter's 1000 values hold exactly five swings, so its wrap causes no
    // extra jump.
    float degrees = 45.0f + 270.0f * 0.005f * (float)(g_GameState.frameCounter % 200);
    g_lightNode.RotateY(degrees * D3DX_PI / 180.0f);
    D3DXVECTOR3 light;
    g_lightNode.GetWorldAxisZ(&light);
    // The fixed downward slope changes the vector's length, hence the normalizing that follows.
    light.y = -0.25f;
    D3DXVec3Normalize(&light, &light);
    SetDirectionalLight(light, D3DCOLORVALUE{0.1f, 0.1f, 0.1f, 0});

    uint8_t mainFire = 0, subFire = 0, optionFire = 0;
    // joker's sword throw rides the warp; the preview keeps joker where it stands.
    if (r.kind == ROBOT_KIND_JOKER && r.channelAction[MOTION_CHANNEL_TORSO] == 14 && r.specialState) {
        if (r.optionAttackCounter == 0) r.optionAttackCounter = 1;
        D3DXVECTOR3 at;
        r.bodyNode.GetLocalPosition(&at);
        r.UpdateJokerWarp(false);
        r.bodyNode.SetLocalPosition(at.x, at.y, at.z);
    }
    // The fire flags start at zero and are passed by address; the shots further down are fired
    // only for those set by then.
    RunKindUpdate(r, g_ColourPreviewActions, &mainFire, &subFire, &optionFire,
                  FormUpdateExtra(r.kind, 0, true, D3DXVECTOR3(0, 0, 0)));
    r.Animate(g_ColourPreviewActions, true);
    if (r.kind == ROBOT_KIND_MAIKA) {
        D3DXVECTOR3 at;
        r.partNodes[0].GetLocalPosition(&at);
        // Only the position comes from the animated part; the rotation is the one saved at setup.
        // This must follow Animate, which would otherwise overwrite it.
        D3DXMATRIX m = g_maikaPartPose;
        m._41 = at.x, m._42 = at.y, m._43 = at.z;
        r.partNodes[0].SetMatrix(&m);
    }
    if (mainFire) r.FireMainWeapon(false);
    if (subFire) r.FireSubWeapon(false);
    if (optionFire) r.FireOptionWeapon();
    r.UpdateMainShots();
    r.UpdateSubShots();
    r.UpdateOptionShots();
    if (r.hasThrownBlades) r.UpdateBlades();
    short torso = r.channelAction[MOTION_CHANNEL_TORSO];
    bool striking = torso == 8 || torso == 9 || torso == 10;
    // The cerbe case needs meleeActive to be set already, so it can prolong a strike but not start
    // one. The flag is then worked out anew from the torso.
    bool cerbeChain = r.kind == ROBOT_KIND_CERBE && r.meleeActive &&
                      (torso == 3 || r.channelMotion[MOTION_CHANNEL_TORSO] == 28);
    r.meleeActive = striking || cerbeChain ? 1 : 0;
    // The preview fires without end.
    r.mainStock = r.mainStockMax;
    r.subStock = r.subStockMax;
    r.optionStock = r.optionStockMax;
    r.UpdateShotStyles();
    UpdateBattleEffects();
}

void DrawBar(int x, int y, uint8_t value, D3DCOLOR colour) {
    DrawRect2D(499, y + 5, 595, y + 15, 0xFFC8C8C8);
    // Whole pixels, rounded down: 64 gives 95 * 64 / 128 = 47, and 1 gives 0, for which nothing is
    // filled.
    int length = 95 * value / kComponentMax;
    if (length > 0) FillRect2D(500, y + 6, 500 + length, y + 14, colour);
    (void)x;
}

void DrawOverlay() {
    // Flat drawing over the finished 3D picture: no lighting, no depth test, and blending by alpha
    // for the translucent parts.
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetTexture(0, nullptr);
    for (Sprite& s : g_ZvSprites) s.Draw();
    for (int i = 0; i < 3; ++i) g_OpTextures[i].Draw(32 * i, 5);
    DrawVersionBanner(449, 450);
    const char* title = g_GuideMessages[5];
    // Centres the title on a 640 pixel wide screen at 8 pixels a character: 20 characters take 160
    // pixels and start at x = 240.
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], (640 - 8 * (int)strlen(title)) / 2, 50);
    // Texture::Draw leaves its texture bound, so stage 0 is cleared before the plain shapes.
    g_Device->SetTexture(0, nullptr);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", g_FunctionKeyTexts[FUNCTION_F3_SAVE],
                       g_FunctionKeyTexts[FUNCTION_F4_DEFAULT]);
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    DrawText2D(20, 410, g_GuideMessages[6]);
    char text[64];
    DrawOptionsPanel(420, 105, 610, 131);
    DrawLine2D(486, 105, 486, 131, 0xFFC8C8C8, 0xFFC8C8C8);
    short kind = g_ColourPreviewKind;
    snprintf(text, sizeof text, "%-8s %s", g_OptionColorTexts[1], kind >= 0 && kind < 13 ? g_KindNames[kind] : "");
    DrawText2D(430, 110, text);
    DrawOptionsPanel(420, 140, 610, 166);
    DrawLine2D(486, 140, 486, 166, 0xFFC8C8C8, 0xFFC8C8C8);
    short action = g_ColourPreviewActions[0];
    // Maps an action to its entry in g_AnimationNames. Entry 4 is skipped, so from action 3 on the
    // index is the action plus 2.
    static const short kActionNames[PREVIEW_ACTION_COUNT] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    snprintf(text, sizeof text, "%-8s %s", g_OptionColorTexts[2],
             action >= 0 && action < PREVIEW_ACTION_COUNT ? g_AnimationNames[kActionNames[action]] : "");
    DrawText2D(430, 145, text);
    ApplyActionExtras(Preview());
    const D3DCOLOR bars[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const char* labels[3] = {"R  %3d", "G  %3d", "B  %3d"};
    for (int c = 0; c < 3; ++c) {
        int y = 180 + 80 * c;
        DrawOptionsPanel(420, y - 5, 610, y + 65);
        DrawLine2D(486, y - 5, 486, y + 65, 0xFFC8C8C8, 0xFFC8C8C8);
        for (int k = 0; k < 3; ++k) {
            snprintf(text, sizeof text, labels[k], g_ColourWorkingColours[c][k]);
            DrawText2D(430, y + 4 + 20 * k, text);
            g_Device->SetTexture(0, nullptr);
            DrawBar(499, y + 20 * k, g_ColourWorkingColours[c][k], bars[k]);
        }
    }
    short r = g_MenuRow;
    // The colour blocks are 80 pixels apart but hold three rows of 20, so each further block adds
    // 20: row 4 gives 222, row 5 gives 262 and row 8 gives 342, each 2 above its text.
    int y0 = r == 0 ? 110 : r == 1 ? 145 : r <= 4 ? 142 + 20 * r : r <= 7 ? 162 + 20 * r : 182 + 20 * r;
    g_Device->SetTexture(0, nullptr);
    FillRect2D(425, y0 - 2, 483, y0 + 20, 0x64FF00FF);
}

void DrawPreview() {
    // Without a begun frame nothing is drawn and EndFrame is not called.
    if (!BeginFrame(0xFF000000)) return;
    Robot& r = Preview();
    g_Device->SetTexture(0, nullptr);
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    r.DrawBody(TRUE);
    r.DrawWeapons(FALSE);
    g_SparkEmitter.Draw();
    g_SmokePuffs.Draw();
    g_FlakeDebris.Draw();
    // Tab hides the overlay for a clear view of the robot, up to and including the frame in which
    // the key is released.
    ButtonState tab = KeyState(DIK_TAB);
    if (tab != BUTTON_HELD && tab != BUTTON_PRESSED && tab != BUTTON_RELEASED) DrawOverlay();
    // DrawOverlay switches both off, so they are turned on again before the frame ends.
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    EndFrame();
}

}  // namespace

// Walks a ring with one more stop than there are kinds. To the right, tarta's first form leads to
// its second and then to the next kind; to the left, tarta is entered in its second form. Both
// ends wrap, and the form is 0 for every other kind.
void StepPreviewKind(short* kind, short* tartaMode2, int step) {
    // tarta shows twice, in each of its forms, between philo and cerbe.
    if (step > 0) {
        if (*kind == ROBOT_KIND_TARTA && *tartaMode2 == 0) {
            *tartaMode2 = 1;
        } else {
            *kind = (short)((*kind + 1) % ROBOT_KIND_COUNT);
            *tartaMode2 = 0;
        }
    } else if (*kind == ROBOT_KIND_TARTA && *tartaMode2 == 1) {
        *tartaMode2 = 0;
    } else {
        *kind = (short)((*kind + ROBOT_KIND_COUNT - 1) % ROBOT_KIND_COUNT);
        *tartaMode2 = *kind == ROBOT_KIND_TARTA ? 1 : 0;
    }
}

void KindColourScene() {
    // Counts 0 to 999 and wraps; the light's swing is taken from it.
    g_GameState.frameCounter = (short)(g_GameState.frameCounter >= 999 ? 0 : g_GameState.frameCounter + 1);
    g_GameState.frameToggle = !g_GameState.frameToggle;
    if (g_SceneInit) {
        g_SceneInit = 0;
        g_MenuRow = 0;
        g_ColourRepeatDelay = 10;
        g_GameState.frameCounter = 0;
        MakeScreenTitle(g_GuideMessages[5], 16);
        // The saved colours and their flag must be in place before Rebuild, which picks the
        // colours by that flag.
        g_ColourWorkingOn = g_GameState.ownColoursOn;
        memcpy(g_ColourWorkingColours, g_GameState.ownColours, sizeof g_ColourWorkingColours);
        g_GameState.skipDraw = 0;
        Rebuild(false);
        // Effect levels 0, 1 and anything higher give 1, 3 and 5 sparks.
        g_GameState.sparkCount = g_GameState.effectLevel == 0 ? 1 : g_GameState.effectLevel == 1 ? 3 : 5;
        for (short& a : g_ColourPreviewActions) a = 1;
    } else {
        // Keys are read only from the second call on, so the press that opened the screen does not
        // act here as well.
        bool changed = ReadKeys();
        if (g_App.scene != KindColourScene) return;  // left: the preview is released
        if (changed) ShowWorkingColours();
    }
    PreviewFrame();
    DrawPreview();
}
