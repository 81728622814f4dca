// A robot's body once a frame: its shadow in one of two styles, its parts and emblems with the
// kinds' rules, sword-swing trails from the pose snapshot and the glint running up a blade.
#include <cmath>

#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/light.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/game_rand.h"
#include "weapons/node_keeper.h"
#include "weapons/shot_steps.h"

static const float DEG = 0.017453293f;

static bool Between(short v, short lo, short hi) { return v >= lo && v <= hi; }

// Shield parts sit in the roles from 10 on, shieldPartCount of them but never at PART_ROLE_COUNT
// or beyond. first is written only on a match, so the caller must set it beforehand.
static bool IsShieldPart(const Robot& r, int part, bool* first) {
    for (short k = 0; k < r.shieldPartCount && 10 + k < PART_ROLE_COUNT; ++k)
        if (r.partRole[10 + k] == part) {
            *first = k == 0;
            return true;
        }
    return false;
}

static bool IsBladePart(const Robot& r, int part) {
    for (short k = 0; k < r.bladePartCount && k < 2; ++k)
        if (r.partRole[8 + k] == part) return true;
    return false;
}

// The shield rules of the body and the shadow: the first shield part goes below half shield when
// there is more than one, every shield part at no shield.
static bool ShieldAdmits(const Robot& r, int part) {
    bool first = false;
    if (!IsShieldPart(r, part, &first)) return true;
    if (r.shield < 1) return false;
    if (first && r.shieldPartCount > 1 && r.shield < r.maxShield / 2) return false;
    return true;
}

// gyges' hammer parts leave the body while their Shots fly.
static bool HammerAdmits(const Robot& r, int part) {
    if (part == r.partRole[8] && r.mainShots.live[0]) return false;
    if (part == r.partRole[9] && r.mainShots.live[1]) return false;
    return true;
}

// Serves the last branch of DrawBody; maika, shira and joker are drawn without asking it. The
// switch settles the kinds with fixed rules. The rest swap gun against blades by rangedMode: the
// gun shows in ranged mode and the blades outside it, with tarta's gun exempt. A part that passes
// must still satisfy the shield rule.
bool Robot::BodyAdmitsPart(int part) const {
    switch (kind) {
        case ROBOT_KIND_CERBE:
        case ROBOT_KIND_BACC:
        case ROBOT_KIND_KAEDE: return true;
        case ROBOT_KIND_ZEPH: return ShieldAdmits(*this, part);
        case ROBOT_KIND_GYGES: return HammerAdmits(*this, part) && ShieldAdmits(*this, part);
        default: break;
    }
    if (part == partRole[PART_ROLE_GUN] && kind != ROBOT_KIND_TARTA && !rangedMode) return false;
    if (IsBladePart(*this, part) && rangedMode) return false;
    if (kind == ROBOT_KIND_ICARUS && part == partRole[9] && specialState == 0) return false;
    return ShieldAdmits(*this, part);
}

// The rules differ from BodyAdmitsPart, so a change in one does not reach the other: gyges' shadow
// ignores the shield, tarta's gun follows rangedMode, and maika and joker cast every part.
bool Robot::ShadowAdmitsPart(int part) const {
    switch (kind) {
        case ROBOT_KIND_CERBE:
        case ROBOT_KIND_BACC:
        case ROBOT_KIND_KAEDE:
        case ROBOT_KIND_MAIKA:
        case ROBOT_KIND_JOKER: return true;
        case ROBOT_KIND_GYGES: return HammerAdmits(*this, part);
        case ROBOT_KIND_ZEPH: return ShieldAdmits(*this, part);
        default: break;
    }
    if (part == partRole[PART_ROLE_GUN] && !rangedMode) return false;
    if (IsBladePart(*this, part) && rangedMode) return false;
    return ShieldAdmits(*this, part);
}

// Flattens the real parts onto up to six arena triangles around the root, once per triangle, with
// a matrix built from the contact point and the triangle's normal. The cost is parts times
// triangles. skipDraw passes over the drawing only, so the closing state calls run either way.
void Robot::DrawProjectedShadow() {
    g_Device->SetTexture(0, nullptr);
    SetZWrite(FALSE);
    SetLighting(TRUE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    EnableLight(0);
    if (!g_GameState.skipDraw) {
        D3DXVECTOR3 C;
        partNodes[partRole[PART_ROLE_ROOT]].GetWorldPosition(&C);
        float triangles[9 * 6];
        D3DXVECTOR3 points[6];
        short count = 0;
        g_Arena.CollectSphereContacts(C, g_Arena.lightDirection, bodySize * 0.5f, 6, triangles, points, &count);
        if (count > 6) count = 6;
        if (count > 0) {
            g_Device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0 | D3DCLIPPLANE1 | D3DCLIPPLANE2);
            D3DXVECTOR3 eye;
            GetViewEyePoint(&eye);
            for (short c = 0; c < count; ++c) {
                D3DXVECTOR3 p = points[c];
                if (!IsSphereInView(p.x, p.y, p.z, bodySize, g_GameState.farDistance)) continue;
                const float* t = triangles + 9 * c;
                D3DXVECTOR3 T[3] = {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, {t[6], t[7], t[8]}};
                D3DXVECTOR3 N;
                TriangleNormal(T, &N);
                p.y += 0.01f;
                D3DXMATRIX M;
                BuildShadowMatrix(&M, p, N);
                // The shadow stays inside its triangle as the camera sees it.
                D3DXPLANE planes[3];
                // Each plane holds one edge and the eye. The edges run 0-2, 1-0 and 2-1, all the
                // same way round, so the three planes face alike; swapping the points of one would
                // keep the wrong side of it.
                D3DXPlaneFromPoints(&planes[0], &T[0], &T[2], &eye);
                D3DXPlaneFromPoints(&planes[1], &T[1], &T[0], &eye);
                D3DXPlaneFromPoints(&planes[2], &T[2], &T[1], &eye);
                for (DWORD k = 0; k < 3; ++k) g_Device->SetClipPlane(k, &planes[k].a);
                for (int i = 0; i < partCount; ++i)
                    if (ShadowAdmitsPart(i)) partNodes[i].DrawWithMatrixClipped(&M, planes, 3);
            }
            g_Device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        }
    }
    EnableLight(1);
    SetZWrite(TRUE);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}

// One quad stands in for the shadow: a ray from the heading node along the light looks for the
// arena within 10 units, and beyond that there is no shadow. Both early returns come before the
// first state change, so nothing needs undoing there.
void Robot::DrawBlobShadow() {
    D3DXVECTOR3 p, L = g_Arena.lightDirection;
    headingNode.GetWorldPosition(&p);
    p += L * 0.01f;
    float hit[3], tri[9];
    if (!g_Arena.RayHit(p.x, p.y, p.z, L.x, L.y, L.z, hit, 10.0f, tri)) return;
    if (!IsSphereInView(hit[0], hit[1], hit[2], bodySphereRadius, g_GameState.farDistance)) return;
    SetLighting(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    EnableLight(0);
    g_Device->SetTexture(0, g_ShadowTexture.texture);
    D3DXVECTOR3 T[3] = {{tri[0], tri[1], tri[2]}, {tri[3], tri[4], tri[5]}, {tri[6], tri[7], tri[8]}}, N;
    TriangleNormal(T, &N);
    DrawGroundQuad(hit[0], hit[1] + 0.01f, hit[2], -N.x, -N.y, -N.z, bodySphereRadius, 0xFF202020, 0);
    g_Device->SetTexture(0, nullptr);
    EnableLight(1);
    SetLighting(TRUE);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}

void Robot::DrawShadow() {
    if (g_GameState.effectLevel == 2)
        DrawProjectedShadow();
    else if (g_GameState.effectLevel == 1)
        DrawBlobShadow();
}

// Two separate reasons: this is the local slot's robot with watchedSlot at -1 and cameraSeeThrough
// set, or recoveryFrames is above 16. alwaysDraw cancels only the second.
bool Robot::IsSeeThrough(BOOL alwaysDraw) const {
    return (g_GameState.watchedSlot == -1 && g_GameState.localSlot == slot && cameraSeeThrough) ||
           (!alwaysDraw && recoveryFrames > 16);
}

// With the depth test off, a see-through part shows over whatever is already drawn; the test goes
// back on at once so that later draws are still sorted by depth.
void Robot::DrawBodyPart(int part, BOOL alwaysDraw, bool seeThrough) {
    Object3D& n = partNodes[part];
    if (!alwaysDraw && !n.IsInView(g_GameState.farDistance)) return;
    if (seeThrough) {
        g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
        n.DrawTranslucent();
        g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    } else {
        n.Draw();
    }
}

static void BodyBlend() { SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); }

// Maika, shira and joker have branches of their own and the last branch serves the other kinds;
// all of them then share the emblem call and the closing states. The see-through choice is made
// once, so the parts of one body agree.
void Robot::DrawBody(BOOL alwaysDraw) {
    if (g_GameState.skipDraw) return;
    // The sword trails' sweep, kaede's squash and shira's roll pose the parts for the picture
    // alone: the game tests its hits on the parts as its own pose left them.
    NodeKeeper keepBody(bodyNode);
    NodeRowKeeper<ROBOT_MAX_PARTS> keepParts(partNodes, (size_t)(partCount > 0 ? partCount : 0));
    const bool see = IsSeeThrough(alwaysDraw);
    // The parts are drawn at about a fiftieth of their mesh size: without normalising, their
    // normals would come out that much too short or long and the lighting would burn out.
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    const short m0 = channelMotion[0];
    if (kind == ROBOT_KIND_MAIKA) {
        DrawBodyPart(0, alwaysDraw, see);
        BodyBlend();
        for (short e = 0; e < emblemCount && e < ROBOT_EMBLEMS; ++e) emblemNodes[e].DrawWithTexture();
    } else if (kind == ROBOT_KIND_SHIRA) {
        BodyBlend();
        D3DXQUATERNION kept;
        partNodes[0].GetQuaternion(&kept);
        const bool rolled = channelAction[0] == ROBOT_ACTION_KNOCK_BACK;
        if (rolled) {
            // Motions 35 and 36 count as one stretch, with t running from 0 to 1 over both. The
            // roll goes from 0 to 15 degrees in the first quarter, -15 to 0 in the second and 15
            // to -15 in the last half. With durations 10 and 30, frame 10 of motion 36 gives t =
            // 20 / 40 = 0.5 and a = 15.
            float d35 = (float)motionDurations[35], d36 = (float)motionDurations[36];
            float frame = (float)channelFrame[0] + (channelMotion[0] == 36 ? d35 : 0.0f);
            float t = d35 + d36 > 0.0f ? frame / (d35 + d36) : 0.0f;
            float a = t < 0.0f ? 0.0f : t < 0.25f ? 60.0f * t : t < 0.5f ? 60.0f * (t - 0.5f) : t <= 1.0f ? 60.0f * (0.75f - t) : -15.0f;
            partNodes[0].RotateZ(a * DEG);
        }
        for (int i = 0; i < partCount; ++i) DrawBodyPart(i, alwaysDraw, see);
        BodyBlend();
        for (short e = 0; e < emblemCount && e < ROBOT_EMBLEMS; ++e) emblemNodes[e].DrawWithTexture();
        if (rolled) partNodes[0].SetQuaternion(kept);
    } else if (kind == ROBOT_KIND_JOKER) {
        BodyBlend();
        const bool warping = channelAction[0] == ROBOT_ACTION_SPECIAL;
        float f = 0.0f;
        if (warping) {
            // Motions 40 and 41 fade the body as one stretch: with 10 frames each, frame 5 of
            // motion 40 gives 0.75 and frame 5 of motion 41 gives 0.25. Otherwise
            // optionAttackCounter sets the alpha, 5 giving 0.5, while 1 counts as fully gone.
            float d40 = (float)motionDurations[40], d41 = (float)motionDurations[41];
            if (m0 == 40 && d40 + d41 > 0.0f)
                f = 1.0f - (float)channelFrame[0] / (d40 + d41);
            else if (m0 == 41 && channelFrame[0] < motionDurations[41] && d40 + d41 > 0.0f)
                f = 1.0f - ((float)channelFrame[0] + d40) / (d40 + d41);
            else
                f = optionAttackCounter == 1 ? 0.0f : (float)optionAttackCounter * 0.1f;
        }
        for (int i = 0; i < partCount; ++i) {
            if (m0 == 9 && Between((short)i, 3, 7)) continue;
            Object3D& n = partNodes[i];
            if (!alwaysDraw && !n.IsInView(g_GameState.farDistance)) continue;
            if (!warping) {
                DrawBodyPart(i, TRUE, see);
            } else if (i == partRole[PART_ROLE_BLADE]) {
                n.Draw();
            } else {
                float keptAlpha = n.alpha;
                // alpha belongs to the node, so it is put back after the draw or the fade would
                // outlast it.
                n.alpha = f;
                n.DrawTranslucent();
                n.alpha = keptAlpha;
            }
        }
    } else {
        if (kind == ROBOT_KIND_KAEDE && channelAction[0] == ROBOT_ACTION_SPECIAL) {
            // Squashed until the next pose update rebuilds the parts' uniform scale.
            float d = (float)motionDurations[m0];
            if (d == 0.0f) d = 1.0f;
            // s narrows x and z and leaves y alone. With d = 20 and the counter at 0, frame 5
            // gives 0.75; a counter of 5 gives 0.25. A zero duration was taken as 1 above to avoid
            // dividing by it.
            float s = optionAttackCounter == 0 ? 1.0f - (float)channelFrame[0] / d : (float)optionAttackCounter / d;
            for (int i = 0; i < partCount; ++i) {
                if (i == 0) {
                    float sc = partNodes[0].scale;
                    partNodes[0].SetScale3(sc * s, sc, sc * s);
                } else {
                    partNodes[i].SetScale3(s, 1.0f, s);
                }
            }
        }
        BodyBlend();
        for (int i = 0; i < partCount; ++i)
            if (BodyAdmitsPart(i)) DrawBodyPart(i, alwaysDraw, see);
    }

    BodyBlend();
    DrawEmblems();

    if (kind != ROBOT_KIND_MAIKA && kind != ROBOT_KIND_SHIRA && g_GameState.effectLevel > 0) {
        // Quads are made before they are drawn, so this frame's sweep shows at once.
        // DrawBladeGlint comes last and sets no render state of its own: it follows on the
        // additive blend and disabled depth writes that DrawSwordTrails leaves.
        MakeSwordTrails();
        DrawSwordTrails(alwaysDraw);
        DrawBladeGlint();
    }
    // DrawSwordTrails leaves lighting and depth writes off even when it draws nothing, so the
    // states are set again here for what follows.
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    SetZWrite(TRUE);
    SetLighting(TRUE);
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
}

// For masa and gyges, emblems 0 and 1 go with the shield: with maxShield 100, both show from 50
// up, emblem 1 alone from 49 down to 1, and none at 0. For other kinds emblemOnShield ties just
// emblem 0 to it. An emblemCount of 0 makes last -1, and the loop does not run.
void Robot::DrawEmblems() {
    short first = 0, last = (short)(emblemCount - 1);
    if (kind == ROBOT_KIND_JOKER && channelAction[0] == ROBOT_ACTION_SPECIAL) return;
    if (kind == ROBOT_KIND_MASA || kind == ROBOT_KIND_GYGES) {
        if (shield >= maxShield / 2) {
            first = 0, last = 1;
        } else if (shield > 0) {
            first = 1, last = 1;
        } else {
            return;
        }
        if (last >= emblemCount) last = (short)(emblemCount - 1);
    } else if (emblemOnShield && shield < 1) {
        first = 1;
    }
    for (short e = first; e <= last && e < ROBOT_EMBLEMS; ++e) emblemNodes[e].DrawWithTexture();
}

// This step's trail segments of trail u of the posed robot: up to two (p1, p2) pairs.
int Robot::SwordTrailSegments(short u, D3DXVECTOR3 p1[2], D3DXVECTOR3 p2[2]) {
    const float root = RootScale(*this);
    if (kind == ROBOT_KIND_BACC) {
        if (u < 2) {
            short hand = RolePart(*this, u == 0 ? PART_ROLE_RIGHT_HAND : PART_ROLE_LEFT_HAND);
            D3DXVECTOR3 B = PartPosition(*this, hand), A = -PartAxisY(*this, hand);
            float L = std::fabs(partMeshes[hand].boxMin.y) * root;
            p1[0] = B + A * (L * 0.5f);
            p2[0] = B + A * L;
        } else {
            const short tail = 3;
            D3DXVECTOR3 B = PartPosition(*this, tail), A = -PartAxisZ(*this, tail);
            p1[0] = B;
            p2[0] = B + A * (std::fabs(partMeshes[tail].boxMin.z) * root);
        }
        return 1;
    }
    // L is the blade's length in the world. The trail covers its outer half, but gyges' begins 3L
    // behind the part's origin, so that one is 4L long.
    const short blade = partRole[8];
    const D3DXVECTOR3 B = PartPosition(*this, blade), A = PartAxisZ(*this, blade);
    const float L = root * partMeshes[blade].boxMax.z;
    p1[0] = kind == ROBOT_KIND_GYGES ? B - A * (3.0f * L) : B + A * (L * 0.5f);
    p2[0] = B + A * L;
    const bool backHand = kind == ROBOT_KIND_CERBE || (kind == ROBOT_KIND_ICARUS && specialState);
    const bool leftHand = kind == ROBOT_KIND_MASA || kind == ROBOT_KIND_KAEDE || kind == ROBOT_KIND_GYGES;
    if (!backHand && !leftHand) return 1;
    // The second blade is the part right after the hand's: a hand in part 6 means part 7. It
    // borrows the first blade's L, and s makes it run along -z for the back-hand kinds. With no
    // such part, one segment is all.
    short second = (short)(partRole[leftHand ? PART_ROLE_LEFT_HAND : PART_ROLE_RIGHT_HAND] + 1);
    if (second >= partCount) return 1;
    const D3DXVECTOR3 B2 = PartPosition(*this, second), A2 = PartAxisZ(*this, second);
    const float s = backHand ? -1.0f : 1.0f;
    p1[1] = B2 + A2 * (s * L * 0.5f);
    p2[1] = B2 + A2 * (s * L);
    return 2;
}

// Turns the move since the last snapshot into fading quads. forced marks motions that leave a
// trail outside the ordinary strikes; the excluded motions return before either is looked at, so
// they win over both. An early return leaves the snapshot and the ring of quads untouched.
void Robot::MakeSwordTrails() {
    const short count = kind == ROBOT_KIND_BACC ? 3 : 1;
    const short m1 = channelMotion[1], a1 = channelAction[1];
    bool forced = false;
    switch (kind) {
        case ROBOT_KIND_CERBE: forced = meleeActive && (a1 == ROBOT_ACTION_GUARD || m1 == 28); break;
        case ROBOT_KIND_JOKER:
            forced = (a1 == ROBOT_ACTION_SPECIAL && optionAttackCounter == 1) || (m1 == 28 && specialCounter < 50);
            break;
        case ROBOT_KIND_MASA: forced = Between(m1, 29, 32); break;
        case ROBOT_KIND_KAEDE: forced = m1 == 9 && subAttackCounter == 0; break;
        default: break;
    }
    if ((kind == ROBOT_KIND_ICARUS && (m1 == 26 || m1 == 28)) || (kind == ROBOT_KIND_ZEPH && Between(m1, 31, 34)) ||
        (kind == ROBOT_KIND_TARTA && Between(m1, 27, 28)) || (kind == ROBOT_KIND_MASA && Between(m1, 33, 34)) ||
        (kind == ROBOT_KIND_KAEDE && Between(m1, 23, 28)))
        return;
    const bool striking = meleeActive && m1 >= 0 && m1 < MOTIONS_PER_ROBOT && channelFrame[1] <= motionDurations[m1] &&
                          (a1 == ROBOT_ACTION_MELEE_1 || a1 == ROBOT_ACTION_AIR_ATTACK || a1 == ROBOT_ACTION_MELEE_2);
    if (!forced && !striking) return;
    // While channelFrame stands still a strike adds no second set of quads for the same frame; a
    // forced trail is not held back.
    if (!forced && channelFrame[1] == swordTrailFrame) return;
    swordTrailFrame = channelFrame[1];

    // The current pose, kept; the trail sweeps from the snapshot to it.
    D3DXVECTOR3 P1;
    D3DXQUATERNION Q1, rot[ROBOT_MAX_PARTS];
    D3DXVECTOR3 pos[ROBOT_MAX_PARTS];
    bodyNode.GetLocalPosition(&P1);
    bodyNode.GetQuaternion(&Q1);
    for (int i = 0; i < partCount; ++i) {
        partNodes[i].GetQuaternion(&rot[i]);
        partNodes[i].GetScaledPosition(&pos[i]);
    }
    D3DXVECTOR3 D = P1 - snapshotBodyPosition;
    const float dist = D3DXVec3Length(&D);
    const D3DXVECTOR3 dir = dist > 0.0f ? D / dist : D3DXVECTOR3(0, 0, 0);
    // t = 0 is the snapshot and t = 1 the current pose. Positions move in a straight line and
    // rotations by slerp, part by part, so the blade's path bends with the swing instead of
    // cutting straight across.
    auto pose = [&](float t) {
        D3DXVECTOR3 p = snapshotBodyPosition + dir * (dist * t);
        bodyNode.SetLocalPosition(p.x, p.y, p.z);
        D3DXQUATERNION q;
        D3DXQuaternionSlerp(&q, &snapshotBodyRotation, &Q1, t);
        D3DXQuaternionNormalize(&q, &q);
        bodyNode.SetQuaternion(q);
        for (int i = 0; i < partCount; ++i) {
            D3DXQuaternionSlerp(&q, &snapshotPartRotations[i], &rot[i], t);
            D3DXQuaternionNormalize(&q, &q);
            partNodes[i].SetQuaternion(q);
            D3DXVECTOR3 moved = pos[i] - snapshotPartPositions[i];
            float d = D3DXVec3Length(&moved);
            if (d > 0.0f) {
                D3DXVECTOR3 at = snapshotPartPositions[i] + moved / d * (d * t);
                partNodes[i].SetPosition(at.x, at.y, at.z);
            }
        }
    };
    for (short u = 0; u < count; ++u) {
        D3DXVECTOR3 prev1[2], prev2[2];
        // Seven poses give six quads to a segment, as k = 0 only fills prev1 and prev2. Two blades
        // thus add 12 quads, and bacc with all three trails enabled adds 18.
        for (int k = 0; k <= 6; ++k) {
            pose((float)k / 6.0f);
            D3DXVECTOR3 p1[2], p2[2];
            int n = SwordTrailSegments(u, p1, p2);
            const bool enabled = kind != ROBOT_KIND_BACC ||
                                 (u < 2 ? (weaponSphereEnabled[0] || weaponSphereEnabled[1]) : weaponSphereEnabled[2]);
            for (int s = 0; s < n; ++s) {
                if (k > 0 && enabled) {
                    const D3DXVECTOR3 corners[4] = {p1[s], p2[s], prev1[s], prev2[s]};
                    // The quads form a ring: the index wraps at SWORD_TRAIL_QUADS and new quads
                    // take over the oldest.
                    if (swordTrailIndex < 0 || swordTrailIndex >= SWORD_TRAIL_QUADS) swordTrailIndex = 0;
                    swordTrailQuads[swordTrailIndex].Start(corners, 16, effectTint);
                    swordTrailIndex = (short)((swordTrailIndex + 1) % SWORD_TRAIL_QUADS);
                }
                prev1[s] = p1[s];
                prev2[s] = p2[s];
            }
        }
    }
    // The kept pose becomes the new snapshot, and the robot is put back in it.
    snapshotBodyPosition = P1;
    snapshotBodyRotation = Q1;
    // The saved values go back rather than the pose left at t = 1, which went through slerp and
    // normalising and can differ in the last digits.
    bodyNode.SetLocalPosition(P1.x, P1.y, P1.z);
    bodyNode.SetQuaternion(Q1);
    for (int i = 0; i < partCount; ++i) {
        snapshotPartRotations[i] = rot[i];
        snapshotPartPositions[i] = pos[i];
        partNodes[i].SetQuaternion(rot[i]);
        partNodes[i].SetPosition(pos[i].x, pos[i].y, pos[i].z);
    }
}

// The states are set before the early returns, so the caller finds them the same whether or not
// any quads were drawn.
void Robot::DrawSwordTrails(BOOL alwaysDraw) {
    SetLighting(FALSE);
    SetZWrite(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    if (g_GameState.skipDraw) return;
    if (!alwaysDraw && !partNodes[partRole[8]].IsInView(g_GameState.farDistance)) return;
    g_Device->SetTexture(0, g_GradationTexture.texture);
    for (FadingQuad& q : swordTrailQuads) q.Draw(0);
}

void Robot::DrawBladeGlint() {
    if (g_GameState.skipDraw) return;
    const short m = channelMotion[0];
    // Only these odd motions glint, and (m - 21) / 2 maps them to meleeReaction entries: 23 gives
    // 1 and 33 gives 6.
    if (m != 23 && m != 25 && m != 27 && m != 29 && m != 31 && m != 33) return;
    const short reaction = meleeReaction[(m - 21) / 2];
    if (reaction != 0 && reaction != 4) return;
    if ((kind == ROBOT_KIND_BACC && m == 25) || (kind == ROBOT_KIND_ICARUS && m == 27)) return;
    short parts[2] = {partRole[8], partRole[9]};
    short n = bladePartCount > 2 ? 2 : bladePartCount;
    if (kind == ROBOT_KIND_KAEDE) parts[0] = 12, n = 1;
    const float root = RootScale(*this);
    // share grows from 0 at the part's origin to 1 at the tip as the motion plays; frame 5 of 20
    // puts the flare a quarter of the way up. The divisor is at least 1.
    const float share = (float)channelFrame[0] / (float)(motionDurations[m] > 1 ? motionDurations[m] : 1);
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    for (short k = 0; k < n; ++k) {
        short p = parts[k];
        if (p < 0 || p >= partCount) continue;
        D3DXVECTOR3 A = kind == ROBOT_KIND_BACC ? -PartAxisY(*this, p) : PartAxisZ(*this, p);
        float L = kind == ROBOT_KIND_BACC ? -partMeshes[p].boxMin.y : partMeshes[p].boxMax.z;
        D3DXVECTOR3 at = PartPosition(*this, p) + A * (share * root * L);
        g_FlareNode.SetLocalPosition(at.x, at.y, at.z);
        if (!g_FlareNode.IsInView(g_GameState.farDistance)) continue;
        g_FlareNode.LookAt(eye.x, eye.y, eye.z);
        // The factor is 1 / 32767, so a draw from 0 to 32767 gives a scale from 2 to 3, new for
        // each blade and each call.
        g_FlareNode.SetScale((float)DrawRand() * 3.0518509e-05f + 2.0f);
        g_FlareNode.Draw();
    }
}
