// The shared artwork, effect meshes and scratch nodes of the menus, the HUD and the effects:
// fixed-size globals, built before the entry point and loaded by game start-up.
#pragma once

#include "engine/mesh.h"
#include "engine/object3d.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/game_state.h"

#define PORTRAIT_COUNT 14  // the 13 robot kinds and the random choice

// Lifetime: program (loaded by InitGame, kept until exit), except where marked.
extern Texture g_LightTexture;
extern Texture g_LensTexture;
extern Texture g_SmokeTexture;
extern Texture g_RingTextures[2];
extern Texture g_SparkTexture;
extern Texture g_MarkerTextures[3];
extern Texture g_GradationTexture;
extern Texture g_ShadowTexture;
extern Texture g_LeaderTexture;
extern Texture g_AngelTextures[4];
extern Sprite g_AngelSprites[4];
extern Texture g_PlasmaTextures[5];
extern Texture g_MeleeShotTextures[6];
extern Texture g_HudLabelTextures[9];
extern Texture g_DigitTextures[10];
extern Texture g_VersionTextures[2];
// Lifetime: scene (made again by each front-end scene that shows them).
extern Texture g_MenuTextTextures[10];
// Lifetime: program.
extern Texture g_ZvTextures[6];
extern Sprite g_ZvSprites[6];
extern Texture g_SmTextures[5];
extern Texture g_BmTextures[5];
extern Texture g_NmTextures[6];
extern Texture g_RmTextures[5];
extern Texture g_OpTextures[3];
extern Texture g_ExTextures[2];
extern Texture g_BsTextures[5];
extern Sprite g_BsSprites[5];
extern Texture g_NlTextures[6];
extern Sprite g_NlSprites[6];
extern Texture g_WinTextures[4];
extern Texture g_LoseTextures[4];
extern Texture g_WarningTextures[2];
extern Texture g_DangerTextures[2];
extern Texture g_EnemyTextures[2];
extern Texture g_FriendTextures[2];
extern Texture g_AlTextures[4];
extern Texture g_PortraitTextures[PORTRAIT_COUNT];
extern Sprite g_PortraitSprites[PORTRAIT_COUNT];
// Lifetime: scene (the players' emblems, made by the setup scenes and the match room).
extern Texture g_EmblemTextures[PLAYER_SLOT_COUNT];
// Lifetime: program.
extern Mesh g_JetMeshes[2];
extern Mesh g_ShieldMeshes[2];
extern Mesh g_ForceMesh;
extern Object3D g_ForceNode;
extern Mesh g_FlareMesh;
extern Object3D g_FlareNode;
extern Mesh g_SmokeMeshes[2];
extern Object3D g_SmokeNodes[2];
// Lifetime: none: two nodes for direction and frame computations; nothing keeps state in them
// between calls.
extern Object3D g_ScratchNodes[2];

// The labels of the HUD, drawn from text textures made once at start.
extern const char* const g_HudLabelTexts[9];

// Loads the menu and HUD bitmaps from "logo", the effect textures from "png", the fixed text
// textures and the shared effect meshes from "mesh", as game start-up does.
void LoadSharedArtwork();
// Releases all LoadSharedArtwork made, while the render device that holds it is still there.
void ReleaseSharedArtwork();
