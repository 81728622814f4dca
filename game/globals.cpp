// Every global object of the game, defined in one place so that they are built in this order and
// destroyed in the reverse one. The engine's g_App and g_FrameTimer are built after all of them,
// since this file's objects come first on every link line: the application's teardown (devices
// freed) runs first at exit. This file belongs to the start-up layer.
#include "game/globals.h"

#include <cstdio>

#include "engine/asset_folder.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "platform/os/paths.h"
#include "robot/computer_player.h"
#include "robot/message_log.h"
#include "robot/robot.h"
#include "robot/free_cameras.h"
#include "robot/shira_controller.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

Texture g_LightTexture;
Texture g_LensTexture;
Texture g_SmokeTexture;
Texture g_RingTextures[2];
Texture g_SparkTexture;
Texture g_MarkerTextures[3];
Texture g_GradationTexture;
Texture g_ShadowTexture;
Texture g_LeaderTexture;
Texture g_AngelTextures[4];
// Each sprite array stands below the texture array it is bound to, so at exit the sprites are
// destroyed first, while the textures they were given still exist.
Sprite g_AngelSprites[4];
Texture g_PlasmaTextures[5];
Texture g_MeleeShotTextures[6];
Texture g_HudLabelTextures[9];
Texture g_DigitTextures[10];
Texture g_VersionTextures[2];
Texture g_MenuTextTextures[10];
Texture g_ZvTextures[6];
Sprite g_ZvSprites[6];
Texture g_SmTextures[5];
Texture g_BmTextures[5];
Texture g_NmTextures[6];
Texture g_RmTextures[5];
Texture g_OpTextures[3];
Texture g_ExTextures[2];
Texture g_BsTextures[5];
Sprite g_BsSprites[5];
Texture g_NlTextures[6];
Sprite g_NlSprites[6];
Texture g_WinTextures[4];
Texture g_LoseTextures[4];
Texture g_WarningTextures[2];
Texture g_DangerTextures[2];
Texture g_EnemyTextures[2];
Texture g_FriendTextures[2];
Texture g_AlTextures[4];
Texture g_PortraitTextures[PORTRAIT_COUNT];
Sprite g_PortraitSprites[PORTRAIT_COUNT];
Texture g_EmblemTextures[PLAYER_SLOT_COUNT];
Mesh g_JetMeshes[2];
Mesh g_ShieldMeshes[2];
Mesh g_ForceMesh;
// The same order holds for nodes: each one attached by LoadEffectMeshes is defined after its mesh
// and so is destroyed before it.
Object3D g_ForceNode;
Mesh g_FlareMesh;
Object3D g_FlareNode;
Mesh g_SmokeMeshes[2];
Object3D g_SmokeNodes[2];
Object3D g_ScratchNodes[2];
Robot g_Robots[ROBOT_COUNT];
AiState g_AiStates[AI_STATE_COUNT];
D3DXMATRIX g_FreeCameraMatrix;
// The one Simple Wars variable with a starting value of its own; the others in this group are zero
// from static storage until code sets them.
short g_SimpleWarsClickTimer = 9;
uint8_t g_SimpleWarsClickReleased;
uint8_t g_SimpleWarsMouseInit;
POINT g_SimpleWarsMouseCentre;
float g_SimpleWarsYawDivisor;
float g_SimpleWarsPitchDivisor;
POINT g_SimpleWarsCursor;

SparkEmitter g_SparkEmitter;
SmokePuffPool g_SmokePuffs;
ExplosionEffects g_Explosions;
FlakeDebris g_FlakeDebris;
SplashEmitters g_SplashEmitters;
// LoadLanguageTexts writes the arena names into this object, so it must not be called before the
// globals are built, for instance from an earlier constructor.
Arena g_Arena;
HudBlock g_HudBlocks[PLAYER_SLOT_COUNT];

// The index is shared with g_HudLabelTextures: text i is drawn into texture i, so reordering one
// means reordering every use of the other. A const at namespace scope would normally be private to
// its source file; the extern declaration in globals.h is what makes this one visible elsewhere.
const char* const g_HudLabelTexts[9] = {"Armor Gauge", "Boost Gauge",        "Main Weapon",
                                        "Sub Weapon",  "Shield Gauge",       "Radar",
                                        "Military Potential", "Altimeter", "Option Gauge"};

namespace {

// One numbered series of bitmaps. The pointer has lost the array's size, so count must be kept
// equal to the array's length by hand: too large writes past the array, too small leaves textures
// unloaded and unreleased, since loading and release walk the same table.
struct BitmapGroup {
    const char* prefix;
    Texture* textures;
    int count;
};

// The "logo" bitmaps in the order they are loaded.
const BitmapGroup kLogoGroups[] = {
    {"zv", g_ZvTextures, 6},        {"sm", g_SmTextures, 5},         {"bm", g_BmTextures, 5},
    {"nm", g_NmTextures, 6},        {"rm", g_RmTextures, 5},         {"op", g_OpTextures, 3},
    {"ex", g_ExTextures, 2},        {"bs", g_BsTextures, 5},         {"nl", g_NlTextures, 6},
    {"win", g_WinTextures, 4},      {"lose", g_LoseTextures, 4},     {"warning", g_WarningTextures, 2},
    {"danger", g_DangerTextures, 2}, {"enemy", g_EnemyTextures, 2}, {"friend", g_FriendTextures, 2},
    {"al", g_AlTextures, 4},
};

// Indexed by portrait number, in step with g_PortraitTextures and g_PortraitSprites. Positions 0
// to 12 are the robot kinds, so giga.png is 4 and masa.png is 7 as in input_bits.cpp; the last,
// 13, is the random choice.
const char* const kPortraitFiles[PORTRAIT_COUNT] = {
    "philo.png", "tarta.png", "cerbe.png", "icarus.png", "giga.png",  "zeph.png",  "bacc.png",
    "masa.png",  "kaede.png", "gyges.png", "maika.png",  "shira.png", "joker.png", "question.png",
};

// The alpha byte takes part in the comparison, so it has to be FF to match black pixels that are
// opaque.
const D3DCOLOR kBlackKey = 0xFF000000;  // opaque black turns transparent

// Loads the 63 bitmaps of kLogoGroups. The folder object lives only as long as this function, so
// it is gone before LoadLogoBitmaps binds the sprites.
void LoadLogoFiles() {
    AssetFolder folder("logo");
    char name[32];
    for (const BitmapGroup& g : kLogoGroups) {
        for (int i = 0; i < g.count; ++i) {
            // File numbers start at 01 while indices start at 0: zv01.bmp goes to g_ZvTextures[0]
            // and zv06.bmp to g_ZvTextures[5].
            snprintf(name, sizeof name, "%s%02d.bmp", g.prefix, i + 1);
            g.textures[i].Load(folder.Path(name).c_str(), kBlackKey, 1);
        }
    }
}

// Files first, then sprites, so that SetTexture is given textures that have already been through
// Load. Only the zv, bs and nl groups have sprites; the loop bounds repeat their counts from
// kLogoGroups.
void LoadLogoBitmaps() {
    LoadLogoFiles();
    for (int i = 0; i < 6; ++i) g_ZvSprites[i].SetTexture(&g_ZvTextures[i]);
    for (int i = 0; i < 5; ++i) g_BsSprites[i].SetTexture(&g_BsTextures[i]);
    for (int i = 0; i < 6; ++i) g_NlSprites[i].SetTexture(&g_NlTextures[i]);
}

void LoadPngFiles() {
    AssetFolder folder("png");
    // The second argument is the colour key. Zero is the D3DX value for no keying, used for images
    // that must keep their pixels as they are; the others name the one opaque colour to drop.
    g_LightTexture.Load(folder.Path("light.png").c_str(), 0, 1);
    g_LensTexture.Load(folder.Path("lens.png").c_str(), 0, 1);
    g_SmokeTexture.Load(folder.Path("smoke.png").c_str(), 0, 1);
    g_RingTextures[0].Load(folder.Path("circle1.png").c_str(), 0, 1);
    g_RingTextures[1].Load(folder.Path("circle2.png").c_str(), 0, 1);
    g_SparkTexture.Load(folder.Path("exp.png").c_str(), 0, 1);
    g_MarkerTextures[0].Load(folder.Path("cross01.png").c_str(), kBlackKey, 1);
    g_MarkerTextures[1].Load(folder.Path("cross02.png").c_str(), kBlackKey, 1);
    g_MarkerTextures[2].Load(folder.Path("cross03.png").c_str(), kBlackKey, 1);
    g_GradationTexture.Load(folder.Path("gradation.png").c_str(), 0, 1);
    g_ShadowTexture.Load(folder.Path("shadow.png").c_str(), kBlackKey, 1);
    g_LeaderTexture.Load(folder.Path("leader.png").c_str(), 0xFFFFFFFF, 1);  // opaque white turns transparent
    char name[32];
    for (int i = 0; i < 4; ++i) {
        snprintf(name, sizeof name, "angel%02d.png", i + 1);
        g_AngelTextures[i].Load(folder.Path(name).c_str(), 0xFF00FF00, 1);  // opaque green turns transparent
    }
    // This series is numbered from 0, unlike the others here: plasma-0.png to plasma-4.png match
    // the indices directly.
    for (int i = 0; i < 5; ++i) {
        snprintf(name, sizeof name, "plasma-%d.png", i);
        g_PlasmaTextures[i].Load(folder.Path(name).c_str(), 0, 1);
    }
    // Two series share one array, melee in the first half and shot in the second. For n = 1,
    // melee1.png goes to index 0 and shot1.png to index 3; for n = 3 they go to 2 and 5.
    for (int n = 1; n <= 3; ++n) {
        snprintf(name, sizeof name, "melee%d.png", n);
        g_MeleeShotTextures[n - 1].Load(folder.Path(name).c_str(), kBlackKey, 1);
        snprintf(name, sizeof name, "shot%d.png", n);
        g_MeleeShotTextures[n + 2].Load(folder.Path(name).c_str(), kBlackKey, 1);
    }
    for (int i = 0; i < PORTRAIT_COUNT; ++i) g_PortraitTextures[i].Load(folder.Path(kPortraitFiles[i]).c_str(), 0, 1);
}

void LoadEffectTextures() {
    LoadPngFiles();
    for (int i = 0; i < 4; ++i) g_AngelSprites[i].SetTexture(&g_AngelTextures[i]);
    for (int i = 0; i < PORTRAIT_COUNT; ++i) g_PortraitSprites[i].SetTexture(&g_PortraitTextures[i]);
}

// Draws the texts that do not change during a run. The font face is filled in by
// LoadLanguageTexts, so the language file must be read before this; a face changed later has no
// effect on textures already made.
void CreateFixedTexts() {
    const char* face = g_GameState.fontName;
    const char* version = "                  Version 0.05\r<The trial-production version>";
    // The same text twice, near black and light grey, so both textures have the same layout and
    // differ only in colour.
    g_VersionTextures[0].CreateText(version, 10, 0xFF010101, 700, face);
    g_VersionTextures[1].CreateText(version, 10, 0xFFC0C0C0, 700, face);
    for (int i = 0; i < 9; ++i) g_HudLabelTextures[i].CreateText(g_HudLabelTexts[i], 11, 0xFFC0C0C0, 400, face);
    char digit[4];
    // Texture i shows the digit i, so a number can be put together from its decimal digits without
    // making a new text texture.
    for (int i = 0; i < 10; ++i) {
        snprintf(digit, sizeof digit, "%d", i);
        g_DigitTextures[i].CreateText(digit, 20, 0xFFFFFF80, 700, face);
    }
}

// Loads each mesh before attaching it to its node. The jet and shield meshes get no node here;
// whoever draws them must supply one.
void LoadEffectMeshes() {
    AssetFolder folder("mesh");
    g_JetMeshes[0].Load(folder.Path("jet.x").c_str(), 0, 1);
    g_JetMeshes[1].Load(folder.Path("jet2.x").c_str(), 0, 1);
    g_ShieldMeshes[0].Load(folder.Path("shield-B.x").c_str(), 0, 1);
    g_ShieldMeshes[1].Load(folder.Path("shield-R.x").c_str(), 0, 1);
    g_ForceMesh.Load(folder.Path("force.x").c_str(), 0, 1);
    g_ForceNode.Attach(&g_ForceMesh, 0.0f, 0.0f, 0.0f, 1.0f);
    g_FlareMesh.Load(folder.Path("flare.x").c_str(), 0, 1);
    g_FlareNode.Attach(&g_FlareMesh, 0.0f, 0.0f, 0.0f, 1.0f);
    g_SmokeMeshes[0].Load(folder.Path("smoke.x").c_str(), 0, 1);
    g_SmokeNodes[0].Attach(&g_SmokeMeshes[0], 0.0f, 0.0f, 0.0f, 1.0f);
    g_SmokeMeshes[1].Load(folder.Path("smoke2.x").c_str(), 0, 1);
    g_SmokeNodes[1].Attach(&g_SmokeMeshes[1], 0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

// Needs the render device and the font face to be ready. The four steps do not use each other's
// results, but inside the first two and the last, files are loaded before anything is bound to
// them.
void LoadSharedArtwork() {
    LoadLogoBitmaps();
    LoadEffectTextures();
    CreateFixedTexts();
    LoadEffectMeshes();
}

// Frees textures and meshes only. Sprites and nodes are left bound to the same global objects,
// whose addresses do not change, and the scene-lifetime menu texts and emblems are left to the
// scenes that make them. Anything added to the loaders has to be added here too.
void ReleaseSharedArtwork() {
    for (const BitmapGroup& g : kLogoGroups)
        for (int i = 0; i < g.count; ++i) g.textures[i].Release();
    // Textures that are not in an array must be listed by name; the range loops below follow their
    // array's size by themselves.
    Texture* singles[] = {&g_LightTexture,  &g_LensTexture,      &g_SmokeTexture,  &g_SparkTexture,
                          &g_GradationTexture, &g_ShadowTexture, &g_LeaderTexture};
    for (Texture* t : singles) t->Release();
    for (Texture& t : g_RingTextures) t.Release();
    for (Texture& t : g_MarkerTextures) t.Release();
    for (Texture& t : g_AngelTextures) t.Release();
    for (Texture& t : g_PlasmaTextures) t.Release();
    for (Texture& t : g_MeleeShotTextures) t.Release();
    for (Texture& t : g_PortraitTextures) t.Release();
    for (Texture& t : g_VersionTextures) t.Release();
    for (Texture& t : g_HudLabelTextures) t.Release();
    for (Texture& t : g_DigitTextures) t.Release();
    // Also a list kept by hand: a mesh added to LoadEffectMeshes is released only if it is named
    // here.
    Mesh* meshes[] = {&g_JetMeshes[0], &g_JetMeshes[1], &g_ShieldMeshes[0], &g_ShieldMeshes[1], &g_ForceMesh,
                      &g_FlareMesh,    &g_SmokeMeshes[0], &g_SmokeMeshes[1]};
    for (Mesh* m : meshes) m->Release();
}
