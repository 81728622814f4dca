/*
 * Builds an arena, draws it and answers collision queries against it. Load runs one numbered
 * loader, then places trees, indexes the colliding instances and brings in sky and water, in an
 * order where later steps use what earlier ones set. RayHit and CollectSphereContacts test the
 * first collidingCount entries of instances, through instanceIndex_ while it still matches and by
 * a plain walk otherwise. The drawing methods share the device's render states, so what one sets
 * stays in force for the next. Splash disturbs the ripples that DrawWater animates.
 */
#include "game/arena.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/lens_flare.h"
#include "engine/light.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/draw_utils.h"
#include "game/globals.h"
#include "game/game_state.h"
#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/render/device_state.h"

// g_Arena is defined with the game's other globals (game/globals.cpp).

Arena::Arena()
    : sunOffset(20, 2, 0),
      meshCount(0),
      instanceCount(0),
      backgroundColour(0xFF000000),
      halfWidth(0),
      halfHeight(0),
      sunVisible(0),
      billboardTrees(0),
      firstTree(0),
      treeGroundCount(-1),
      collidingCount(0),
      overlaySlot(-1),
      arenaNames{},
      skyMode(SKY_NONE),
      useFog(0),
      useLight(0),
      lightColour{0.6f, 0.6f, 0.6f, 0},
      lightDirection(-1, -1, 0),
      placeTrees(0),
      hasWater(0),
      waterRepeat(10.0f),
      wading(0),
      stars{},
      skipMissingMeshes(false),
      skippedMeshes(false) {
    startPosition[0] = startPosition[1] = D3DXVECTOR3(0, 0, 0);
    startDirection[0] = startDirection[1] = D3DXVECTOR3(-1, 0, 1);
}

Arena::~Arena() {}

// The index describes the instances of the previous load, so it is dropped together with the
// count; until it is rebuilt, queries walk the instances directly.
void Arena::ResetMeshCount() {
    meshCount = 0;
    instanceIndexBuilt_ = false;
}

// A failed load returns false, except on the last attempt, when skipMissingMeshes turns it into a
// recorded success and the slot goes without its mesh. A negative brightness means that
// SetBrightness is not called.
bool Arena::LoadMeshSlot(short i, const char* fileName, D3DCOLOR colorKey, float brightness) {
    if (!meshes[i].Load(fileName, colorKey, 1)) {
        if (!skipMissingMeshes) return false;
        skippedMeshes = true;
        DebugLog("アリーナのメッシュ %s が読み込めません。このメッシュなしで続けます\n", fileName);
        return true;
    }
    if (brightness >= 0) meshes[i].SetBrightness(brightness);
    return true;
}

// Load reads the result three ways: 0 asks for another attempt, a positive value ends the
// attempts, and a negative one means that there is no such arena.
int Arena::RunLoader(short arenaIndex) {
    switch (arenaIndex) {
        case 0: return LoadTrainingRoom();
        case 1: return LoadForest();
        case 2: return LoadSpaceDock();
        case 3: return LoadFloatingBase();
        case 4: return LoadRiverside();
        case 5: return LoadHill();
        case 6: return LoadBridge();
        case 7: return LoadDesert();
        case 8: return LoadOceanFloor();
        case 9: return LoadMountains();
        case 10: return LoadBuildings();
        case 11: return LoadGreece();
        case 12: return LoadEmptySpace();
        case 13: return LoadAsteroids();
        case 14: return LoadJpnResidence();
        case 15: return LoadTatamiRoom();
        case 16: return LoadCustom();
    }
    return -1;
}

void Arena::Load(short arenaIndex) {
    // The same Arena object is loaded again and again, so these defaults are put back before the
    // loader runs. A loader that leaves one of them alone then gets the default and not the
    // previous arena's value.
    startDirection[0] = startDirection[1] = D3DXVECTOR3(-1, 0, 1);
    sunOffset = D3DXVECTOR3(20, 2, 0);
    lightDirection = D3DXVECTOR3(-1, -1, 0);
    lightColour[0] = lightColour[1] = lightColour[2] = 0.6f;
    lightColour[3] = 0;
    waterRepeat = 10.0f;
    treeGroundCount = -1;
    wading = 0;
    // Nothing of the last arena's sky is seen yet: a first frame whose drawing is skipped must not
    // show, and draw numbers for, a sun the last battle saw.
    sunVisible = 0;

    // A file that is missing stays missing: after a few attempts the arena goes on without it
    // rather than waiting for ever.
    skipMissingMeshes = false;
    skippedMeshes = false;
    int loaded = 0;
    for (int attempt = 0; attempt < ARENA_LOAD_ATTEMPTS && !loaded; ++attempt) {
        Sleep(100);
        skipMissingMeshes = attempt == ARENA_LOAD_ATTEMPTS - 1;
        loaded = RunLoader(arenaIndex);
        if (loaded < 0) {
            DebugLog("アリーナ番号 %d はありません\n", (int)arenaIndex);
            // With meshCount at 0, RayHit and CollectSphereContacts return at once without looking
            // at an instance.
            meshCount = instanceCount = collidingCount = 0;
            break;
        }
    }
    if (skippedMeshes) DebugLog("アリーナ %d は欠けたメッシュなしで読み込みました\n", (int)arenaIndex);
    skipMissingMeshes = false;

    // The loader has changed the instances, so an older index must not answer the RayHit calls
    // that PlaceTrees makes. The new index is built after the trees are placed, so that it holds
    // their final positions.
    instanceIndexBuilt_ = false;
    for (short i = 0; i < collidingCount; ++i) instances[i].BuildFaceSpheres();
    if (placeTrees) PlaceTrees();
    BuildInstanceIndex();
    LoadBackground();

    // Without fog the view reaches 200 units. With fog, effect levels 0, 1 and 2 give 40, 60 and
    // 80; another level leaves the distance as it was.
    if (!useFog) {
        g_GameState.farDistance = 200.0f;
    } else if (g_GameState.effectLevel >= 0 && g_GameState.effectLevel <= 2) {
        g_GameState.farDistance = 40.0f + 20.0f * float(g_GameState.effectLevel);
    }
    SetFarPlane(float(g_ScreenWidth) / float(g_ScreenHeight), g_GameState.farDistance);

    // Comes after the far distance is settled, because LoadWater sizes the surface from it.
    if (hasWater) LoadWater();
}

// Drops each tree from a random spot onto the ground below, trying again where the ground is too
// steep or lies below height 0. It relies on RayHit, so the scenery must already be loaded.
void Arena::PlaceTrees() {
    const short savedColliding = collidingCount;
    // Narrows RayHit to the ground instances while trees are being placed, so that the other
    // colliding instances cannot serve as ground. The full count is put back at the end.
    if (treeGroundCount != -1) collidingCount = treeGroundCount;
    for (short i = firstTree; i < instanceCount; ++i) {
        bool placed = false;
        for (int attempt = 0; attempt < TREE_PLACEMENT_ATTEMPTS && !placed; ++attempt) {
            // Maps 0..32767 onto -halfWidth..halfWidth: with halfWidth 50, a draw of 0 gives -50
            // and 32767 gives 50.
            float x = float(DrawRand()) * 2 * halfWidth / 32767.0f - halfWidth;
            float z = float(DrawRand()) * 2 * halfWidth / 32767.0f - halfWidth;
            float hit[3], tri[9];
            // The ray starts at halfHeight and runs 2 * halfHeight down, so it covers heights from
            // halfHeight to -halfHeight.
            if (!RayHit(x, halfHeight, z, 0, -1, 0, hit, 2 * halfHeight, tri)) {
                placed = true;  // nothing below: the tree keeps the place its loader gave it
                break;
            }
            D3DXVECTOR3 corners[3] = {{tri[0], tri[1], tri[2]}, {tri[3], tri[4], tri[5]}, {tri[6], tri[7], tri[8]}};
            D3DXVECTOR3 n;
            TriangleNormal(corners, &n);
            // For a unit normal, n.y above 0.9 means a slope of less than about 26 degrees.
            if (hit[1] >= 0 && n.y > 0.9f) {
                instances[i].SetPosition(hit[0], hit[1], hit[2]);
                placed = true;
            }
        }
        // Ground with no flat dry spot within reach: the tree is left out.
        if (!placed) instances[i].visible = 0;
    }
    collidingCount = savedColliding;
}

void Arena::LoadBackground() {
    AssetFolder map("map");
    // The order of the sky modes matters: those below SKY_SPACE are ground arenas, and those from
    // SKY_SPACE up are space arenas with stars and free orientation. SKY_NONE falls in the first
    // group and loads no sky mesh.
    if (skyMode < SKY_SPACE) {
        g_GameState.spaceArena = 0;
        if (skyMode == SKY_DAY) skyMesh.Load(map.Path("sky01.X").c_str(), 0, 1);
        else if (skyMode == SKY_DUSK) skyMesh.Load(map.Path("sky02.X").c_str(), 0, 1);
    } else {
        if (skyMode == SKY_SPACE) skyMesh.Load(map.Path("space0.X").c_str(), 0, 1);
        else if (skyMode == SKY_ASTEROIDS) skyMesh.Load(map.Path("space1.X").c_str(), 0, 1);
        g_GameState.spaceArena = 1;
        // Stars are offsets from the eye, not world positions, scattered in a cube reaching 15
        // units each way; ScrollStars keeps them inside it.
        for (D3DXVECTOR3& s : stars) {
            s.x = float(DrawRand()) * 30 / 32767.0f - 15;
            s.y = float(DrawRand()) * 30 / 32767.0f - 15;
            s.z = float(DrawRand()) * 30 / 32767.0f - 15;
        }
    }
    starMesh.Load(map.Path("star.X").c_str(), 0, 1);
    starNode.Attach(&starMesh, 0, 0, 0, 0.1f);
    AssetFolder common("map\\common");
    limitMesh.Load(common.Path(skyMode >= SKY_SPACE ? "limit2.X" : "limit1.X").c_str(), 0xFF000000, 1);
    limitNode.Attach(&limitMesh, 0, 0, 0, 1.0f);
}

void Arena::LoadWater() {
    AssetFolder common("map\\common");
    // If the folder is absent the textures stay unloaded, but the ripple grid below is still set
    // up for DrawWater and Splash.
    if (common.exists()) {
        for (int i = 0; i < ARENA_CAUSTICS; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Caust%02d.tga", i);
            causticTextures[i].Load(common.Path(name).c_str(), 0xFF000000, 1);
        }
        waterTexture.Load(common.Path("water.png").c_str(), 0xFF000000, 1);
    }
    // The surface extends past the arena's edge by the far distance, so its rim stays out of sight
    // even from the edge: halfWidth 100 and a far distance of 80 give 360 units across.
    float extent = 2 * (halfWidth + g_GameState.farDistance);
    ripples.Init(D3DXVECTOR3(0, 0, 0), extent, extent, 0.008f);
    ripples.colour = 0xA0A0FFFF;
    ripples.propagation = 0.05f;
    ripples.damping = 0.995f;
}

void Arena::Unload() {
    skyMesh.Release();
    starMesh.Release();
    limitMesh.Release();
    // Every slot, so the tree mesh the fixed tree arenas keep beside their counted meshes goes too.
    for (Mesh& m : meshes) m.Release();
    meshCount = 0;
    instanceIndexBuilt_ = false;
    // The water textures are released on the strength of hasWater, so Unload has to run while the
    // flag still describes the arena being unloaded.
    if (hasWater) {
        waterTexture.Release();
        for (Texture& t : causticTextures) t.Release();
    }
}

D3DXVECTOR3* Arena::GetStartPosition(D3DXVECTOR3* out, short slot, short team) {
    *out = startPosition[team] + startDirection[team] * (float(slot) * 2.5f);
    return out;
}

// Moves the stars against the given motion and wraps each coordinate to the opposite face of the
// cube, so a fixed set of stars looks endless: 15.4 becomes -14.6. One wrap is enough as long as a
// step, after doubling, is no more than 30 units.
void Arena::ScrollStars(float dx, float dy, float dz) {
    for (D3DXVECTOR3& s : stars) {
        s.x -= 2 * dx;
        s.y -= 2 * dy;
        s.z -= 2 * dz;
        float* c[3] = {&s.x, &s.y, &s.z};
        for (float* v : c) {
            if (*v > 15) *v -= 30;
            else if (*v < -15) *v += 30;
        }
    }
}

static D3DXVECTOR3 EyePoint() {
    D3DXVECTOR3 e;
    GetViewEyePoint(&e);
    return e;
}

static void SetStageFilter(D3DTEXTUREFILTERTYPE f) {
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, f);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, f);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, f);
}

static D3DCOLORVALUE Colour(float r, float g, float b, float a) {
    D3DCOLORVALUE c;
    c.r = r, c.g = g, c.b = b, c.a = a;
    return c;
}

// Linear vertex fog in the arena's background colour, ending at the far distance.
static void ApplyFog(const Arena& arena) {
    g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_FOGCOLOR, arena.backgroundColour);
    g_Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    g_Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // Render states take a DWORD, so the float has to be passed as its bit pattern. The fog
    // thickens over the last 20 units: a far distance of 60 gives fog from 40 to 60.
    g_Device->SetRenderState(D3DRS_FOGSTART, FloatToState(g_GameState.farDistance - 20));
    g_Device->SetRenderState(D3DRS_FOGEND, FloatToState(g_GameState.farDistance));
}

// Draws from back to front in passes: sky, stars, a hidden sun's flare, scenery, then billboard
// trees. The first three go without depth writes, so that whatever follows covers them.
void Arena::Draw() {
    if (g_GameState.skipDraw) return;
    const float far = g_GameState.farDistance;
    const D3DXVECTOR3 eye = EyePoint();
    const bool space = skyMode >= SKY_SPACE;
    const bool underwater = hasWater && eye.y < 0;

    SetDirectionalLight(lightDirection, Colour(0.3f, 0.3f, 0.3f, 0));
    EnableLight(0);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetLighting(FALSE);
    // The sky is a backdrop: with the depth test and depth writes off, it can neither be clipped
    // by old depth values nor hide scenery drawn after it.
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    SetZWrite(FALSE);
    SetStageFilter(D3DTEXF_LINEAR);

    D3DXMATRIX world, move;
    if (!space) {
        if (!underwater && g_GameState.effectLevel > 0) {
            D3DXMatrixScaling(&world, 2 * far, 2 * far, 2 * far);
            // The sky follows the eye, so it cannot be approached, but it rises only half as fast:
            // an eye at height 10 puts its centre at 5. Below 0 it follows the eye fully.
            D3DXMatrixTranslation(&move, eye.x, eye.y > 0 ? eye.y / 2 : eye.y, eye.z);
            D3DXMatrixMultiply(&world, &world, &move);
            skyMesh.Draw(&world);
        }
    } else {
        D3DXMatrixScaling(&world, 1.9f * far, 1.9f * far, 1.9f * far);
        D3DXMatrixTranslation(&move, eye.x, eye.y, eye.z);
        D3DXMatrixMultiply(&world, &world, &move);
        skyMesh.Draw(&world);
    }

    SetStageFilter(D3DTEXF_POINT);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    if (space) {
        for (const D3DXVECTOR3& s : stars) {
            D3DXVECTOR3 p = eye + s;
            // Skips stars outside the view and those within 3 units of the eye, which would look
            // too large.
            if (!IsSphereInView(p.x, p.y, p.z, 0.1f, far) || D3DXVec3Length(&s) <= 3) continue;
            starNode.SetPosition(p.x, p.y, p.z);
            starNode.LookAt(eye.x, eye.y, eye.z);
            starNode.Draw();
        }
    }

    if (!underwater && g_GameState.effectLevel > 0) {
        g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        D3DXVECTOR3 toSun;
        D3DXVec3Normalize(&toSun, &sunOffset);
        float hit[3];
        // A ray from the eye towards the sun decides. If nothing is hit, only sunVisible is set
        // and the drawing is left to DrawSun. If something is in the way, the flare is drawn here,
        // ahead of the scenery, so that the scenery paints over it.
        if (!RayHit(eye.x, eye.y, eye.z, toSun.x, toSun.y, toSun.z, hit, 9999, nullptr)) {
            sunVisible = 1;
        } else {
            sunVisible = 0;
            g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
            if (skyMode != SKY_NONE) {
                g_Device->SetTexture(0, g_LensTexture.texture);
                DrawLensFlare(eye + sunOffset, 8, 0);
            }
            g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
        }
    }

    // Switched on after the sky, stars and sun, which would otherwise be swallowed by the fog
    // colour.
    if (useFog) ApplyFog(*this);

    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    SetZWrite(TRUE);
    SetLighting(useLight ? TRUE : FALSE);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    EnableLight(1);
    SetStageFilter(D3DTEXF_LINEAR);
    SetDirectionalLight(lightDirection, Colour(lightColour[0], lightColour[1], lightColour[2], lightColour[3]));

    // With billboard trees, the instances from firstTree on are left to their own pass below,
    // where they are turned towards the camera.
    const short n = billboardTrees ? firstTree : instanceCount;
    for (short i = 0; i < n; ++i) {
        // The overlay instance is blended, shows both its faces and is drawn without a view test.
        // Culling, blending and the light are put back afterwards for the instances that follow.
        if (i == overlaySlot) {
            EnableLight(0);
            SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            SetLighting(TRUE);
            g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            instances[i].Draw();
            g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            EnableLight(1);
        } else if (instances[i].mesh && instances[i].IsInView(far)) {
            instances[i].Draw();
        }
    }

    SetLighting(TRUE);
    if (billboardTrees && g_GameState.effectLevel > 0) {
        // Blending is off here, so the alpha test cuts out the tree shapes: texels with alpha
        // below 16 are discarded and write no depth, which would otherwise leave invisible
        // rectangles hiding what lies behind.
        g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_ALPHAREF, 16);
        g_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        SetLighting(FALSE);
        for (short i = firstTree; i < instanceCount; ++i) {
            Object3D& tree = instances[i];
            if (!tree.mesh || !tree.visible || !tree.IsInView(far)) continue;
            tree.FaceCameraYaw();
            tree.Draw();
        }
        SetLighting(TRUE);
        g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }

    SetStageFilter(D3DTEXF_POINT);
    SetDirectionalLight(lightDirection, Colour(0.1f, 0.1f, 0.1f, 0));
}

// Draws the flare over whatever is already on the screen, since the depth test is off. It does not
// look at sunVisible; that choice belongs to the caller.
void Arena::DrawSun() {
    const D3DXVECTOR3 eye = EyePoint();
    if (hasWater && eye.y < 0) return;
    SetLighting(FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    if (skyMode != SKY_NONE) {
        g_Device->SetTexture(0, g_LensTexture.texture);
        DrawLensFlare(eye + sunOffset, 8, 1);
    }
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

void Arena::DrawWater() {
    if (g_GameState.skipDraw) return;
    const D3DXVECTOR3 eye = EyePoint();
    ApplyFog(*this);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // The surface is tested against the scenery's depth but writes none, so translucent things
    // drawn later are not cut off by it.
    SetZWrite(FALSE);
    SetLighting(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    SetStageFilter(D3DTEXF_LINEAR);
    // The surface has one matrix for an eye above the water and another for an eye below it.
    g_Device->SetTransform(D3DTS_WORLD, eye.y >= 0 ? &g_SurfaceMatrixAbove : &g_SurfaceMatrixBelow);
    g_Device->SetTexture(0, waterTexture.texture);
    ripples.UpdateAndDraw();
    SetLighting(TRUE);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    SetStageFilter(D3DTEXF_POINT);
}

// Has an effect only while the eye is below height 0. Below effect level 2 it lays a tint and a
// caustic picture over the whole screen; from level 2 on it draws the scenery a second time with
// caustics, then tints the screen.
void Arena::DrawUnderwater() {
    if (g_GameState.skipDraw) return;
    const D3DXVECTOR3 eye = EyePoint();
    if (eye.y >= 0) return;
    IDirect3DTexture8* caustic = causticTextures[CausticIndex(g_GameState.frameCounter)].texture;
    if (g_GameState.effectLevel < 2) {
        SetStageFilter(D3DTEXF_LINEAR);
        g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        SetLighting(FALSE);
        SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        g_Device->SetTexture(0, nullptr);
        FillRect2D(0, 0, 640, 480, 0x60004141);
        SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        g_Device->SetTexture(0, caustic);
        DrawTexturedRect2D(0, 0, 640, 480, 0x40FFFFFF);
        SetStageFilter(D3DTEXF_POINT);
        return;
    }
    // The caustics thrown onto the scenery itself.
    D3DXMATRIX repeat;
    // Scales the texture coordinates so that the caustic picture repeats waterRepeat times across
    // the original mapping.
    D3DXMatrixScaling(&repeat, waterRepeat, waterRepeat, 1);
    g_Device->SetTransform(D3DTS_TEXTURE0, &repeat);
    g_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetLighting(TRUE);
    // The source is multiplied by itself before being added: a caustic value of 0.5 adds 0.25,
    // while 1.0 adds 1.0, so bright lines stand out.
    SetAlphaBlend(TRUE, D3DBLEND_SRCCOLOR, D3DBLEND_ONE);
    // In an additive pass, fog must fade towards black. The arena's fog colour would be added a
    // second time and brighten distant scenery.
    g_Device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    const short n = billboardTrees ? firstTree : instanceCount;
    for (short i = 0; i < n; ++i) {
        Object3D& node = instances[i];
        if (!node.mesh) continue;
        // The instance may have an override texture of its own, so it is saved here and put back
        // after the caustic pass.
        Texture* saved = node.overrideTexture;
        node.overrideTexture = &causticTextures[CausticIndex(g_GameState.frameCounter)];
        node.DrawWithTexture();
        node.overrideTexture = saved;
    }
    SetAlphaBlend(FALSE, D3DBLEND_SRCCOLOR, D3DBLEND_ONE);
    // Resets the texture transform; left in place, it would tile the textures of everything drawn
    // later.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_Device->SetTransform(D3DTS_TEXTURE0, &identity);
    g_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    SetLighting(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    g_Device->SetTexture(0, nullptr);
    FillRect2D(0, 0, 640, 480, 0x80000041);
    SetLighting(TRUE);
}

void Arena::DrawLimitWall() {
    // The free spectator camera sees no wall.
    if (g_GameState.watchedSlot == 6) return;
    D3DXVECTOR3 p, up;
    // The focus callback supplies the point and the up vector. Without a callback, or when it
    // returns false, no wall is drawn.
    if (!g_LimitWallFocus || !g_LimitWallFocus(&p, &up)) return;
    DrawLimitWallAround(p, up);
}

void Arena::DrawLimitWallAround(const D3DXVECTOR3& p, const D3DXVECTOR3& up) {
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    SetZWrite(TRUE);
    SetLighting(TRUE);
    g_Device->SetTexture(0, nullptr);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    const bool space = skyMode >= SKY_SPACE;
    // Distance to the nearest limit: a sphere around the origin in space, four flat sides
    // elsewhere. With halfWidth 100 and p = (90, 0, 20), the sides are 10 and 80 away, so d is 10.
    float d = space ? halfWidth - D3DXVec3Length(&p)
                    : std::fmin(halfWidth - std::fabs(p.x), halfWidth - std::fabs(p.z));
    if (d > 30) return;
    // Full strength within 15 units of the limit, fading to nothing at 30: d = 24 gives 0.4. A
    // point beyond the limit has a negative d and also gets full strength.
    const float alpha = d < 15 ? 1.0f : 1.0f - (d - 15) / 15;
    D3DXMATRIX saved = limitNode.local;
    const float side = 2 * halfWidth + 1;
    // Three bands form the wall, 2 units apart. On the ground they are stacked at p.y - 2, p.y and
    // p.y + 2. In space they are turned to face the centre from p and shifted along their own Y
    // axis. Each band starts again from identity, so the scale of the one before does not carry
    // over.
    for (int k = 0; k < 3; ++k) {
        if (!space) {
            D3DXMatrixIdentity(&limitNode.local);
            limitNode.scale = 1.0f;
            limitNode.SetLocalPosition(0, p.y - 2 + 2 * float(k), 0);
        } else {
            D3DXMatrixIdentity(&limitNode.local);
            limitNode.scale = 1.0f;
            limitNode.SetOrientation(-p, up);
            D3DXVECTOR3 axis;
            limitNode.GetLocalAxisY(&axis);
            D3DXVec3Normalize(&axis, &axis);
            float shift = k == 0 ? 0.0f : k == 1 ? 2.0f : -2.0f;
            limitNode.SetLocalPosition(axis.x * shift, axis.y * shift, axis.z * shift);
        }
        limitNode.SetScale3(side, 1, side);
        limitNode.alpha = alpha;
        limitNode.DrawTranslucent();
    }
    limitNode.local = saved;
    limitNode.scale = 1.0f;
}

// The bounding sphere of a colliding instance, as Object3D::GetBoundingSphere gives it (worked out
// here for the pieces that hang from nothing, which every query meets by the hundred); false for
// an instance without a mesh.
static bool ColliderSphere(Object3D& node, D3DXVECTOR3* centre, float* radius) {
    // A negative answer leaves centre and radius unwritten. Without a parent, the local matrix is
    // also the world matrix, so its last row gives the position directly.
    if (!node.mesh) return false;
    if (node.parent) {
        node.GetBoundingSphere(centre, radius);
        return true;
    }
    *centre = D3DXVECTOR3(node.local._41, node.local._42, node.local._43);
    *centre += node.mesh->sphereCentre;
    *radius = node.scale * node.mesh->sphereRadius;
    return true;
}

// False when the spheres lie too far apart along an axis for the sphere test (r1 + r2 > distance)
// ever to pass: a cheap look before it, with room to spare for its rounding.
static bool MayOverlap(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float reach) {
    // The slack keeps rounding from rejecting a pair the exact test would accept: a reach of 20
    // becomes about 20.002. A NaN coordinate fails each comparison, so the pair goes on to the
    // exact test.
    const float r = reach * 1.0001f + 1e-4f;
    return !(std::fabs(a.x - b.x) > r || std::fabs(a.y - b.y) > r || std::fabs(a.z - b.z) > r);
}

// Below this many colliding instances a walk over all of them costs less than the tree's.
static const short kIndexedInstances = 16;

// Builds the search tree over the colliding instances and records what it was built from, for
// InstanceIndexHolds to compare. With fewer than kIndexedInstances it leaves the index unbuilt,
// and queries walk the list.
void Arena::BuildInstanceIndex() {
    instanceIndexBuilt_ = false;
    if (collidingCount < kIndexedInstances) return;
    std::vector<D3DXVECTOR3> centres((size_t)std::max<short>(collidingCount, 0));
    // A radius of -1 marks an instance without a mesh. It keeps its place in the arrays, so the
    // numbers the index returns are instance numbers.
    std::vector<float> radii(centres.size(), -1.0f);
    for (size_t i = 0; i < centres.size(); ++i)
        if (!ColliderSphere(instances[i], &centres[i], &radii[i])) radii[i] = -1.0f;
    instanceIndex_.Build(centres.data(), radii.data(), (unsigned)centres.size());
    indexedColliding_ = collidingCount;
    indexedShapeChanges_ = Object3D::CollisionShapeChanges();
    instanceIndexBuilt_ = true;
}

// A changed collidingCount, or any collision shape change since the build, makes the index stale.
// Nothing is rebuilt here; queries fall back to the slower full walk, which needs no index.
bool Arena::InstanceIndexHolds() const {
    return instanceIndexBuilt_ && indexedColliding_ == collidingCount &&
           indexedShapeChanges_ == Object3D::CollisionShapeChanges();
}

// Finds the nearest hit within length and returns 1, or 0 if there is none. outHit and outTriangle
// are written only on a hit, so callers must check the result first; outTriangle may be null. The
// direction need not be a unit vector, as it is normalised here.
int Arena::RayHit(float startX, float startY, float startZ, float dirX, float dirY, float dirZ, float* outHit,
                  float length, float* outTriangle) {
    if (meshCount == 0) return 0;
    D3DXVECTOR3 start(startX, startY, startZ), d(dirX, dirY, dirZ);
    D3DXVec3Normalize(&d, &d);
    // The segment is wrapped in a sphere around its middle for the quick tests: from height 50
    // straight down over 100 units, the middle is at height 0 and the radius is 50.
    const float half = length / 2;
    const D3DXVECTOR3 mid = start + d * half;
    float best = length;
    int result = 0;
    // The instances the tests below can accept, in their order; all of them without the index.
    const unsigned* near = nullptr;
    const bool indexed = InstanceIndexHolds();
    const unsigned candidates =
        indexed ? instanceIndex_.NearSegment(mid, half, start, d, &near) : (unsigned)std::max<short>(collidingCount, 0);
    for (unsigned k = 0; k < candidates; ++k) {
        Object3D& node = instances[indexed ? near[k] : k];
        D3DXVECTOR3 c;
        float r;
        if (!ColliderSphere(node, &c, &r)) continue;
        // The tests run from cheap to costly: box distance, sphere against sphere, ray against
        // sphere, and then the mesh's triangles.
        if (!MayOverlap(c, mid, r + half)) continue;
        if (!SpheresOverlap(c.x, c.y, c.z, r, mid.x, mid.y, mid.z, half)) continue;
        if (!D3DXSphereBoundProbe(&c, r, &start, &d)) continue;
        D3DXVECTOR3 hit;
        float tri[9];
        if (!node.IntersectRay(start, d, &hit, length, tri)) continue;
        D3DXVECTOR3 off = start - hit;
        float e = D3DXVec3Length(&off);
        // The strict comparison lets the earlier instance win a tie, which is why candidates must
        // come in instance order. As best starts at length, a hit at exactly that distance does
        // not count.
        if (e < best) {
            best = e;
            outHit[0] = hit.x, outHit[1] = hit.y, outHit[2] = hit.z;
            result = 1;
            if (outTriangle) std::memcpy(outTriangle, tri, sizeof tri);
        }
    }
    return result;
}

// Gathers contacts from several instances into the caller's arrays, which need room for
// maxContacts points and nine floats per triangle. Without meshes it returns false before count is
// written, so the result has to be checked before count is read.
bool Arena::CollectSphereContacts(D3DXVECTOR3 centre, D3DXVECTOR3 direction, float radius, short maxContacts,
                                  float* triangles, D3DXVECTOR3* points, short* count) {
    if (meshCount == 0) return false;
    *count = 0;
    D3DXVec3Normalize(&direction, &direction);
    const unsigned* near = nullptr;
    const bool indexed = InstanceIndexHolds();
    const unsigned candidates =
        indexed ? instanceIndex_.NearSphere(centre, 10, &near) : (unsigned)std::max<short>(collidingCount, 0);
    for (unsigned k = 0; k < candidates; ++k) {
        Object3D& node = instances[indexed ? near[k] : k];
        D3DXVECTOR3 c;
        float r;
        if (!ColliderSphere(node, &c, &r)) continue;
        if (!MayOverlap(c, centre, r + 10)) continue;
        D3DXVECTOR3 off = c - centre;
        if (!(r + 10 > D3DXVec3Length(&off))) continue;
        short found = 0;
        // Each instance appends after the earlier contacts and may use only the room that is left:
        // with 3 found, it writes from triangles + 27 and points + 3.
        if (node.CollideSphere(centre, direction, radius, short(maxContacts - *count), triangles + 9 * *count,
                               points + *count, &found))
            *count += found;
        if (*count >= maxContacts) return true;
    }
    return *count > 0;
}

void Arena::Splash(float oldX, float oldY, float oldZ, float newX, float newY, float newZ, float heightOffset,
                   short sizeClass, short slot) {
    (void)oldX, (void)oldZ;
    if (!hasWater) return;
    // Entering is judged at the base and leaving at heightOffset above it. With an offset of 1.5,
    // going from 0.2 to -0.1 enters, and going from -1.6 to -1.4 leaves, as the raised point moves
    // from -0.1 to 0.1. A move that crosses neither way makes no splash.
    bool entering = oldY >= 0 && newY < 0;
    bool leaving = oldY + heightOffset < 0 && newY + heightOffset >= 0;
    if (!entering && !leaving) return;
    // The ripple grid is measured from its own corner, which lies at -(halfWidth + farDistance).
    ripples.Disturb(newX - ripples.corner.x, newZ - ripples.corner.y, sizeClass < 2 ? -0.5f : -1.0f);
    // The ripple is made even when no effects callback is installed.
    if (g_SplashEffects) g_SplashEffects(newX, newY, newZ, sizeClass, slot);
}

SplashEffectsFn g_SplashEffects = nullptr;

LimitWallFocusFn g_LimitWallFocus = nullptr;

short CausticIndex(short frameCounter) {
    // The remainder keeps the sign of a negative counter, which would index before the array, so
    // it is shifted up: -1 gives ARENA_CAUSTICS - 1, and the animation runs on in order.
    const int i = frameCounter % ARENA_CAUSTICS;
    return (short)(i < 0 ? i + ARENA_CAUSTICS : i);
}
