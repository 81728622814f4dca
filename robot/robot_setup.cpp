/*
 * Turns a robot slot into a playable machine, puts it back at its start on a respawn, and lets go
 * of its meshes, textures and effects. A first setup runs the kind's own setup function and then
 * derives shot flags, body size and lowered motions from what that left in the robot; a respawn
 * skips all this and reuses the stored results, resetting only pose, gauges, position and facing.
 * The sphere builders and the motion scaling work on part roles, meshes and nodes that must
 * already be filled in. Recolouring finds a mesh colour by its present value, so each pass hands
 * back the values the next one has to search for.
 */
#include <cmath>
#include <cstring>

#include "engine/debug_log.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "kits/kind_table.h"
#include "robot/net_interp.h"
#include "robot/robot.h"

namespace {

// The marker colours every part mesh carries where the body colours go.
const D3DCOLORVALUE kMarkers[3] = {{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}};
// Alphas that keep the three applied colours apart for the next replacement.
const float kAppliedAlpha[3] = {0.97f, 0.98f, 0.99f};

// Flags per ShotKind: swept hit test, lockable, vanish on hit, explode on hit, deflectable.
const uint8_t kShotKindFlags[SHOT_KIND_COUNT][SHOT_FLAG_COUNT] = {
    {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 0, 0, 0, 0},  // 0-4
    {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 0, 1}, {1, 0, 0, 0, 0},  // 5-9
    {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1},  // 10-14
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 0, 0}, {0, 1, 1, 0, 0},  // 15-19
    {0, 0, 1, 1, 0}, {0, 1, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 0, 0, 0, 0},  // 20-24
    {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 0, 1}, {0, 1, 1, 1, 0},  // 25-29
    {0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}, {0, 1, 1, 1, 0},                                    // 30-32
};

// Channels are divided by 255 and capped at 1, so 51 becomes 0.2 and anything above 255 stays at
// full strength. The alpha passes through unchanged because it serves as a tag.
D3DCOLORVALUE MaterialColour(ColorRGB c, float alpha) {
    return {c.r / 255.0f > 1.0f ? 1.0f : c.r / 255.0f, c.g / 255.0f > 1.0f ? 1.0f : c.g / 255.0f,
            c.b / 255.0f > 1.0f ? 1.0f : c.b / 255.0f, alpha};
}

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Looks the flags up by shot kind, then adjusts missiles by the firing robot's own kind, so that
// member must be set before the call.
void Robot::ClassifyShotKind(short shotKind, uint8_t* sweptHitTest, uint8_t* lockable, uint8_t* vanishOnHit,
                             uint8_t* explodeOnHit, uint8_t* deflectable) {
    // A shot kind outside the table gets five zero flags instead of reading past its ends.
    static const uint8_t kNone[SHOT_FLAG_COUNT] = {0, 0, 0, 0, 0};
    const uint8_t* f = shotKind >= 0 && shotKind < SHOT_KIND_COUNT ? kShotKindFlags[shotKind] : kNone;
    *sweptHitTest = f[SHOT_FLAG_SWEPT_HIT_TEST];
    *lockable = f[SHOT_FLAG_LOCKABLE];
    *vanishOnHit = f[SHOT_FLAG_VANISH_ON_HIT];
    *explodeOnHit = f[SHOT_FLAG_EXPLODE_ON_HIT];
    *deflectable = f[SHOT_FLAG_DEFLECTABLE];
    // This overrides the table's lockable flag for missiles: under battle rule 3 they can be
    // locked whoever fires them, otherwise only when the owner is neither maika nor shira.
    if (shotKind == SHOT_KIND_MISSILE)
        *lockable = g_GameState.battleRule == 3 || (kind != ROBOT_KIND_MAIKA && kind != ROBOT_KIND_SHIRA);
}

void Robot::Setup(bool isLocal_, short slot_, short kind_, bool respawn) {
    // Only a first setup can be refused. It returns before slot and kind are stored, so apart from
    // the absent state the robot keeps its former values.
    if (!respawn && !IsKindAvailable(kind_)) {
        DebugLog("機体 %d はまだ使用できません.\n", kind_);
        state = ROBOT_STATE_ABSENT;
        return;
    }
    // Stored before the start position is looked up, since that lookup goes by slot.
    slot = slot_;
    ResetRobotEffects(respawn);
    if (!respawn) {
        isLocal = isLocal_;
        kind = kind_;
        workSphereMesh.CreateSphere(1.0f, 3, 2, 1, 1, 1, 1);
        workNode.Attach(&workSphereMesh, 0, 0, 0, 1.0f);
    }
    D3DXVECTOR3 start;
    g_Arena.GetStartPosition(&start, slot, team);
    // A respawn only moves the two nodes; their sphere mesh and attachments remain from the first
    // setup.
    if (respawn) {
        headingNode.SetLocalPosition(start.x, start.y, start.z);
        bodyNode.SetLocalPosition(start.x, start.y, start.z);
    } else {
        nodeSphereMesh.CreateSphere(1.0f, 3, 2, 1, 1, 1, 1);
        headingNode.Attach(&nodeSphereMesh, start.x, start.y, start.z, 1.0f);
        bodyNode.Attach(&nodeSphereMesh, start.x, start.y, start.z, 1.0f);
        headingNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
        bodyNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));

        // Nothing of a kind set up before may survive into this one.
        ClearKindBlock();
        FindKind(kind)->setup(*this);

        // One row of flags each for the main, sub and option weapon, in the order of the kinds
        // below. The shot kinds come from the robot after its kind's setup has run.
        uint8_t* rows[3] = {shotKindFlags[0], shotKindFlags[1], shotKindFlags[2]};
        short kinds[3] = {mainShotKind, subShotKind, optionShotKind};
        for (int s = 0; s < 3; ++s)
            ClassifyShotKind(kinds[s], &rows[s][0], &rows[s][1], &rows[s][2], &rows[s][3], &rows[s][4]);

        Object3D& root = partNodes[partRole[PART_ROLE_ROOT]];
        Object3D& head = partNodes[partRole[PART_ROLE_HEAD]];
        Object3D& foot = partNodes[partRole[PART_ROLE_RIGHT_FOOT]];
        // The body size is the farther reach from the root, up to the head's top or down to the
        // foot's underside. The distances are between world positions, while the box extents are
        // in mesh units and need the root's scale. A head 1.0 away with a box top of 10 at scale
        // 0.02 reaches 1.2; if the foot reaches 1.4, the size is 1.4.
        D3DXVECTOR3 pr, ph, pf;
        root.GetWorldPosition(&pr);
        head.GetWorldPosition(&ph);
        foot.GetWorldPosition(&pf);
        float s = root.scale;
        float a = Length(ph - pr) + std::fabs(partMeshes[partRole[PART_ROLE_HEAD]].boxMax.y) * s;
        float b = Length(pf - pr) + std::fabs(partMeshes[partRole[PART_ROLE_RIGHT_FOOT]].boxMin.y) * s;
        bodySize = a > b ? a : b;

        // These offsets are subtracted from the stored motions in place, so they belong to the
        // first setup alone: repeated on each respawn, they would sink the robot further every
        // time. Only part 0 of each motion is lowered.
        if (kind != ROBOT_KIND_MAIKA) {
            if (g_GameState.spaceArena == 1) {
                // Needs bodySphereRadius, which BuildBodySpheres works out, to be set by now. A
                // radius of 0.5 lowers every motion by 1.0.
                for (auto& motion : motionPositions) motion[0].y -= 2.0f * bodySphereRadius;
                const D3DXVECTOR3& p = motionPositions[0][0];
                partNodes[0].SetPosition(p.x, p.y, p.z);
            } else if (g_Arena.wading && kind != ROBOT_KIND_SHIRA) {
                for (auto& motion : motionPositions) motion[0].y -= 0.4f;
            }
        }
    }

    // The robot starts in the pose of motion 3. Start and target of the rotation blend get the
    // same value, so a blend taken up from here begins at the pose itself.
    for (int i = 0; i < partCount; ++i) {
        partNodes[i].SetQuaternion(motionRotations[3][i]);
        blendTargetRotations[i] = motionRotations[3][i];
        blendStartRotations[i] = motionRotations[3][i];
        blendStartPositions[i] = motionPositions[3][i];
        partNodes[i].SetAlpha(0.28f);
    }
    SetShadowColor(0, 0, 0, 0.7f);
    // A quarter turn on top of the pose. It has to follow the loop above, whose SetQuaternion
    // would wipe it out; the blend arrays keep the unturned rotation.
    if (kind == ROBOT_KIND_MAIKA) partNodes[partRole[PART_ROLE_ROOT]].RotateX(1.5707963f);

    if (!respawn) {
        for (int j = 0; j < jetCount; ++j) {
            jetNodes[j].SetQuaternion(jetRotations[j]);
            jetNodes[j].SetAlpha(0.2f);
        }
    }

    // Gauges and stocks are filled from their maxima on both paths. The maxima are not touched by
    // a respawn, so they still hold what the first setup left.
    shield = maxShield;
    armour = maxArmour;
    optionStock = optionStockMax;
    boost = maxBoost;
    state = ROBOT_STATE_ACTIVE;
    shieldBubbleScale = 0;
    mainStock = mainStockMax;
    subStock = subStockMax;

    if (!respawn) {
        // The player's name replaces the kind's only in a network game, for a slot not run by the
        // computer and with a name that isn't empty. The text is drawn in two sizes, each in white
        // and in dark grey, and a respawn keeps these textures.
        const char* text = displayName;
        if (g_GameState.gameMode == GAME_MODE_NETWORK && g_PlayerSlots[slot].state != SLOT_COMPUTER &&
            g_NetPlayState.playerNames[slot][0])
            text = g_NetPlayState.playerNames[slot];
        const char* face = g_GameState.fontName;
        nameTextures[0].CreateText(text, 12, 0xFFFFFFFF, 400, face);
        nameTextures[1].CreateText(text, 12, 0xFF404040, 400, face);
        nameTextures[2].CreateText(text, 14, 0xFFFFFFFF, 400, face);
        nameTextures[3].CreateText(text, 14, 0xFF404040, 400, face);
    }

    // Face the other team's start point, each node at its own height.
    short other = g_PlayerSlots[slot].team == 0 ? 1 : 0;
    // Team 0 looks at start point 1, and any other team number at start point 0.
    const D3DXVECTOR3& target = g_Arena.startPosition[other];
    D3DXVECTOR3 p;
    headingNode.GetLocalPosition(&p);
    headingNode.LookAt(target.x, p.y, target.z);
    bodyNode.GetLocalPosition(&p);
    bodyNode.LookAt(target.x, p.y, target.z);

    trails.Clear();
}

// Unlinks the nodes before releasing what they were built on, so none keeps a parent pointer into
// another part. Kind, slot and state stay as they were.
void Robot::Release() {
    Object3D* nodes[] = {&headingNode, &bodyNode, &shieldBubbleNode, &workNode};
    for (Object3D* n : nodes) n->parent = nullptr;
    for (Object3D& n : partNodes) n.parent = nullptr;
    for (Object3D& n : emblemNodes) n.parent = nullptr;
    for (Object3D& n : jetNodes) n.parent = nullptr;
    for (int i = 0; i < 4; ++i) mainNodes[i].parent = subNodes[i].parent = optionNodes[i].parent = nullptr;
    for (Object3D& n : bodySphereNodes) n.parent = nullptr;
    for (Object3D& n : weaponSphereNodes) n.parent = nullptr;

    nodeSphereMesh.Release();
    for (Mesh& m : partMeshes) m.Release();
    for (Mesh& m : emblemMeshes) m.Release();
    workSphereMesh.Release();
    for (int i = 0; i < 4; ++i) {
        mainMeshes[i].Release();
        subMeshes[i].Release();
        optionMeshes[i].Release();
    }
    specialMesh.Release();
    for (Texture& t : effectTextures) t.Release();
    bladeMesh.Release();
    bodySphereMesh.Release();

    // Running effects are stopped or reset as well; otherwise they would outlast the robot that
    // started them.
    dustSpray.Stop();
    for (ParticleSpray& s : muzzleSprays) s.Stop();
    for (ParticleBurst& b : effectBursts) b.Stop();
    for (FlashBillboard& f : ringFlashes) f.Reset();
    for (FadingQuad& q : swordTrailQuads) q.Reset();
    trails.ClearActive();
    for (Texture& t : nameTextures) t.Release();
}

// Lays a row of equal spheres through the body, attached to the root and spaced a quarter of its
// length apart. With top 60, bottom -40 and a factor of 1, the step and radius are 25 and the
// first centres lie at 35 and 10. The factor changes the radius but not the spacing. Part roles,
// boxes, node positions and the root's scale are read here and must be final.
void Robot::BuildBodySpheres(float radiusFactor) {
    bodySphereMesh.CreateSphere(1.0f, 10, 10, 0, 1, 1, 0.5f);
    Object3D& root = partNodes[partRole[PART_ROLE_ROOT]];
    const Mesh& rootMesh = partMeshes[partRole[PART_ROLE_ROOT]];
    D3DXVECTOR3 p;
    float top, bottom;
    // shira's row runs from back to front along the root mesh's own box, the other kinds' from top
    // to bottom.
    bool alongZ = kind == ROBOT_KIND_SHIRA;
    if (alongZ) {
        top = rootMesh.boxMax.z;
        bottom = rootMesh.boxMin.z;
    } else {
        short body = partRole[PART_ROLE_BODY], headPart = partRole[PART_ROLE_HEAD];
        // For bacc the row ends at the top of the body part; its head is left out.
        if (kind == ROBOT_KIND_BACC) {
            top = partNodes[body].GetLocalPosition(&p)->y + partMeshes[body].boxMax.y;
        } else {
            top = partNodes[headPart].GetLocalPosition(&p)->y + partNodes[body].GetLocalPosition(&p)->y +
                  partMeshes[headPart].boxMax.y;
        }
        short legPart = partRole[PART_ROLE_RIGHT_LEG], footPart = partRole[PART_ROLE_RIGHT_FOOT];
        bottom = partNodes[footPart].GetLocalPosition(&p)->y + partNodes[legPart].GetLocalPosition(&p)->y +
                 partMeshes[footPart].boxMin.y;
    }
    float r = (top - bottom) * 0.25f;
    for (int k = 1; k <= BODY_SPHERE_COUNT; ++k) {
        Object3D& s = bodySphereNodes[k - 1];
        s.parent = &root;
        float at = top - k * r;
        if (alongZ)
            s.Attach(&bodySphereMesh, 0, 0, at, r * radiusFactor);
        else
            s.Attach(&bodySphereMesh, 0, at, 0, r * radiusFactor);
    }
    // The spheres are sized in the root's frame, so the root's scale turns that into a world
    // radius: 25 at scale 0.02 gives 0.5. One value serves them all.
    bodySphereRadius = root.scale * r * radiusFactor;
}

// Places count spheres in a touching row from the start point along the direction, whose length
// doesn't matter. Radius 0.5 and count 3 put the centres at 0.5, 1.5 and 2.5 and outEnd at 3.0,
// where a further row can begin. They share the body spheres' mesh, so BuildBodySpheres has to
// come first.
void Robot::BuildWeaponSpheres(D3DXVECTOR3* outEnd, short firstSphere, float startX, float startY, float startZ,
                               float dirX, float dirY, float dirZ, float radius, short count, Object3D* parent) {
    D3DXVECTOR3 start(startX, startY, startZ);
    D3DXVECTOR3 dir(dirX, dirY, dirZ);
    D3DXVec3Normalize(&dir, &dir);
    float rootScale = partNodes[partRole[PART_ROLE_ROOT]].scale;
    for (short i = 0; i < count; ++i) {
        short n = firstSphere + i;
        // Numbers outside the array are skipped, yet outEnd still covers the full count.
        if (n < 0 || n >= WEAPON_SPHERE_COUNT) continue;
        D3DXVECTOR3 c = start + dir * ((2 * i + 1) * radius);
        weaponSphereNodes[n].parent = parent;
        weaponSphereNodes[n].Attach(&bodySphereMesh, c.x, c.y, c.z, radius);
        weaponSphereRadii[n] = rootScale * radius;
    }
    *outEnd = start + dir * (2.0f * (count > 0 ? count : 0) * radius);
}

// Motion positions fit a part scale of 0.02, and the factor is the ratio to it: 0.03 gives 1.5.
// The stored values are multiplied in place, so a second call would scale them again.
void Robot::ScaleMotions(float partScale) {
    if (partScale == 0.02f) return;
    float f = partScale * 50.0f;
    for (auto& motion : motionPositions)
        for (D3DXVECTOR3& p : motion) p *= f;
    D3DXVECTOR3 p;
    for (Object3D& j : jetNodes) {
        j.GetScaledPosition(&p);
        p *= f;
        j.SetPosition(p.x, p.y, p.z);
    }
    // The nodes still hold unscaled positions, so they are placed anew from motion 0.
    for (int i = 0; i < ROBOT_MAX_PARTS; ++i) {
        const D3DXVECTOR3& m = motionPositions[0][i];
        partNodes[i].SetPosition(m.x, m.y, m.z);
    }
}

// A kind outside the colour table is painted black, as the colours start at zero.
void Robot::ApplyKindColours(D3DCOLORVALUE* out1, D3DCOLORVALUE* out2, D3DCOLORVALUE* out3) {
    ColorRGB c[3] = {};
    if (kind >= 0 && kind < ROBOT_KIND_COUNT)
        for (int i = 0; i < 3; ++i) c[i] = {g_KindColours[kind][i][0], g_KindColours[kind][i][1], g_KindColours[kind][i][2]};
    ApplyColours(out1, out2, out3, c[0], c[1], c[2]);
}

// Searches for the marker colours, so it takes effect only on meshes that still carry them. Later
// changes go through ReplaceColours with the values returned here.
void Robot::ApplyColours(D3DCOLORVALUE* out1, D3DCOLORVALUE* out2, D3DCOLORVALUE* out3, ColorRGB c1, ColorRGB c2,
                         ColorRGB c3) {
    D3DCOLORVALUE old[3] = {kMarkers[0], kMarkers[1], kMarkers[2]};
    ReplaceColours(&old[0], &old[1], &old[2], c1, c2, c3);
    *out1 = appliedColourValues[0];
    *out2 = appliedColourValues[1];
    *out3 = appliedColourValues[2];
}

void Robot::ReplaceColours(D3DCOLORVALUE* old1, D3DCOLORVALUE* old2, D3DCOLORVALUE* old3, ColorRGB c1,
                           ColorRGB c2, ColorRGB c3) {
    // Replacements run one after another on the same mesh, and the alpha keeps them from chaining.
    // If the first new colour is white, it is written with alpha 0.97 and so differs from the
    // white marker with alpha 1 that is searched for next.
    const D3DCOLORVALUE before[3] = {*old1, *old2, *old3};
    const ColorRGB colours[3] = {c1, c2, c3};
    D3DCOLORVALUE after[3];
    for (int i = 0; i < 3; ++i) after[i] = MaterialColour(colours[i], kAppliedAlpha[i]);
    // tarta has seven meshes beyond its part count that need painting too; the cap keeps the loop
    // inside partMeshes.
    int meshes = partCount + (kind == ROBOT_KIND_TARTA ? 7 : 0);
    if (meshes > ROBOT_MAX_PARTS) meshes = ROBOT_MAX_PARTS;
    for (int m = 0; m < meshes; ++m)
        for (int i = 0; i < 3; ++i)
            partMeshes[m].ReplaceColor(before[i].r, before[i].g, before[i].b, before[i].a, after[i].r, after[i].g,
                                       after[i].b, after[i].a);
    for (int i = 0; i < 3; ++i) {
        appliedColours[i] = colours[i];
        appliedColourValues[i] = after[i];
    }
    *old1 = after[0];
    *old2 = after[1];
    *old3 = after[2];
    EffectTintFromColours(c1, c2, c3);
}

// Picks one of the three colours by kind and brightens it until its largest channel is 255,
// keeping the hue. (100, 50, 0) becomes (255, 127, 0), the fraction being cut off.
void Robot::EffectTintFromColours(ColorRGB c1, ColorRGB c2, ColorRGB c3) {
    ColorRGB c = c1;  // philo, bacc, gyges, and maika and shira, which have no rule of their own
    switch (kind) {
    case ROBOT_KIND_TARTA:
    case ROBOT_KIND_ICARUS:
    case ROBOT_KIND_ZEPH:
        c = c3;
        break;
    case ROBOT_KIND_CERBE:
    case ROBOT_KIND_GIGA:
    case ROBOT_KIND_MASA:
    case ROBOT_KIND_KAEDE:
    case ROBOT_KIND_JOKER:
        c = c2;
        break;
    default:
        break;
    }
    int m = c.r;
    if (c.g > m) m = c.g;
    if (c.b > m) m = c.b;
    // Black would otherwise divide by zero; with 1 it stays black.
    if (m < 1) m = 1;
    effectTint = {(uint8_t)(c.r * 255 / m), (uint8_t)(c.g * 255 / m), (uint8_t)(c.b * 255 / m)};
}
