// Everything of a robot that is not a body part: its attached effects, jets, special node, ring
// flashes, the live Shots of its four tables, thrown blades, bubble shield and giga's force field.
// What changes the game (beams reaching and ending, gyges' held hammers) is UpdateShotStyles, run
// every battle frame whether the frame is drawn or not; DrawWeapons only draws and ages looks.
#include <cmath>

#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "robot/shot_shapes.h"
#include "weapons/node_keeper.h"
#include "weapons/shot_steps.h"
#include "weapons/shot_styles.h"

// Radians in one degree, so the spin steps below can be written in degrees: 36 * DEG is about
// 0.628.
static const float DEG = 0.017453293f;

// Additive: the source times its alpha is added to what is already there, so black texels leave
// the picture unchanged.
static void BlendAdd() { SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE); }
static void BlendAlpha() { SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); }
// Direct3D ignores the two factors while blending is off; they are passed only because the call
// takes them.
static void NoBlend() { SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE); }
static void Bind(Texture& t) { g_Device->SetTexture(0, t.texture); }

// The tip of a part: its world position plus its unit Z axis times the root scale and the mesh's
// forward extent.
static D3DXVECTOR3 PartTip(Robot& r, short part) {
    // The box extent is in mesh units, so it needs the root scale to become a world distance:
    // scale 0.5 and boxMax.z 2 put the tip 1 unit ahead. The part index is not checked here, so
    // callers must pass a valid one.
    return PartPosition(r, part) + PartAxisZ(r, part) * (RootScale(r) * r.partMeshes[part].boxMax.z);
}

// Walks the main and sub tables and advances only the beam kinds; the table index goes along so
// that the update knows which table slot i belongs to. Option and blade shots are not touched
// here.
void Robot::UpdateShotStyles() {
    for (short table = 0; table < 2; ++table) {
        const short shotKind = table == 0 ? mainShotKind : subShotKind;
        ShotTable& t = table == 0 ? mainShots : subShots;
        for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
            if (!t.live[i]) continue;
            if (shotKind == SHOT_KIND_LASER || shotKind == SHOT_KIND_TARTA_LASER)
                UpdateBeamShot(i, table);
            else if (shotKind == SHOT_KIND_GROWING_BEAM)
                UpdateGrowingBeamShot(i, table);
        }
    }
    // gyges holding its hammers: the hammer Shots end and ride on the hammer parts.
    if (mainShotKind == SHOT_KIND_GYGES_HAMMER && (channelMotion[0] == 27 || channelMotion[0] == 28)) {
        for (short i = 0; i < 2; ++i) {
            short part = partRole[PART_ROLE_BLADE + i];
            // Cleared on each frame of motion 27 or 28, while position and direction go on
            // following the part. DrawGygesHammers reads both for a held hammer although its slot
            // is not live, so they must still be written here.
            mainShots.live[i] = 0;
            mainShots.position[i] = PartPosition(*this, part);
            mainShots.direction[i] = PartAxisZ(*this, part);
        }
    }
}

// The burst emitter point of burst b by kind; false keeps the previous burst's point.
static bool BurstPoint(Robot& r, int b, short* optionSearch, D3DXVECTOR3* out) {
    // The answer depends on the burst index b, which runs from 0 to 5 in DrawWeapons. Where a case
    // returns false, out is left untouched.
    switch (r.kind) {
        case ROBOT_KIND_PHILO:
            if (b == 0) {
                *out = PartTip(r, RolePart(r, PART_ROLE_GUN));
                return true;
            }
            // The cursor belongs to the caller and lasts for one frame's run over the bursts, so
            // each further burst takes the next live option. With options 2 and 5 live, the first
            // burst to ask gets 2 and the second gets 5.
            for (; *optionSearch < SHOTS_PER_SLOT; ++*optionSearch) {
                short o = *optionSearch;
                if (!r.optionShots.live[o]) continue;
                *out = r.optionShots.position[o] +
                       r.optionShots.direction[o] * (r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z);
                // Steps past the option just used; otherwise the next burst would land on the same
                // one.
                ++*optionSearch;
                return true;
            }
            // No live option is left, so this burst shares the point of the one before it.
            return false;
        case ROBOT_KIND_TARTA: {
            // The first two bursts both sit at the chain start, on the side the next sub shot is
            // marked with.
            if (b < 2) {
                r.GetChainStartPoint(out, r.subShots.side[r.subShots.nextShot]);
                return true;
            }
            // Bursts 2 to 5 use entries 0 to 3, with offsets along the part's own X, Y and Z axes.
            // Burst 3, for example, sits on part 9, moved -0.5 along X and 0.2 along Z.
            static const short parts[4] = {6, 9, 15, 13};
            static const float offs[4][3] = {{0.5f, 0, 0.2f}, {-0.5f, 0, 0.2f}, {-0.2f, -0.3f, 0.2f}, {0.2f, -0.3f, 0.2f}};
            short p = parts[b - 2];
            // The part numbers are fixed, so a robot with fewer parts must be turned away before
            // the part is read.
            if (p >= r.partCount) return false;
            const float* o = offs[b - 2];
            *out = PartPosition(r, p) + PartAxisX(r, p) * o[0] + PartAxisY(r, p) * o[1] + PartAxisZ(r, p) * o[2];
            return true;
        }
        case ROBOT_KIND_CERBE: {
            short h = RolePart(r, PART_ROLE_LEFT_HAND);
            *out = PartPosition(r, h) - PartAxisY(r, h) * (std::fabs(r.partMeshes[h].boxMin.y) * RootScale(r));
            return true;
        }
        case ROBOT_KIND_ICARUS: {
            short p = RolePart(r, PART_ROLE_BODY);
            *out = PartPosition(r, p) + PartAxisZ(r, p) * 0.5f;
            return true;
        }
        case ROBOT_KIND_GIGA: {
            // Burst 4 goes to the blade part; the others map straight to parts, 0 to 3 onto 7 to
            // 10 and 5 onto 12. The test below guards these fixed numbers.
            short p = b == 4 ? r.partRole[PART_ROLE_BLADE] : (short)(7 + b);
            if (p >= r.partCount) return false;
            *out = PartTip(r, p);
            return true;
        }
        case ROBOT_KIND_JOKER: *out = PartTip(r, RolePart(r, PART_ROLE_BODY)); return true;
        case ROBOT_KIND_MASA:
            // Halfway between the tips of the two parts that follow the hands in the part list.
            if (b == 0) {
                *out = (PartTip(r, (short)(r.partRole[PART_ROLE_RIGHT_HAND] + 1)) +
                        PartTip(r, (short)(r.partRole[PART_ROLE_LEFT_HAND] + 1))) * 0.5f;
                return true;
            }
            // The nock point moved forward along the arrow's direction by mainLength.
            if (b == 1) {
                D3DXVECTOR3 d;
                r.GetMasaNockPoint(out, &d);
                *out += d * r.mainLength;
                return true;
            }
            return false;
        case ROBOT_KIND_GYGES: r.GetChainStartPoint(out, 0); return true;
        default: return false;
    }
}

// Grows the node by 0.2 a call up to 3 during the special and shrinks it by 0.2 afterwards. The
// node's own scale is the only memory of this between frames, so 0.1 to 3 takes 15 calls.
void Robot::DrawBaccSpecialNode() {
    float s;
    if (channelAction[0] == ROBOT_ACTION_SPECIAL) {
        s = std::fmin(specialNode.scale + 0.2f, 3.0f);
    } else {
        s = specialNode.scale - 0.2f;
        // The last step below 0.1 is never drawn and leaves the node at its last size.
        if (s < 0.1f) return;
    }
    if (!(s > 0.1f)) return;
    // The small factor is 1/32767, so a draw of 0 gives s - 0.3 and a draw of 32767 gives s + 0.3.
    float flicker = s + (float)DrawRand() * 0.6f * 3.0518509e-05f - 0.3f;
    // The floor matters near the end of the shrinking: at s = 0.3 the flicker could reach 0, which
    // is raised to 0.1.
    specialNode.SetScale(std::fmax(flicker, 0.1f));
    if (NodeInView(specialNode)) specialNode.Draw();
    // The steady size goes back in place of the flickering one, as the next call grows or shrinks
    // from it.
    specialNode.SetScale(s);
}

// Shows the charge as a glow at each hand, borrowing the main shot's node. Its size follows how
// far the current motion has run.
void Robot::DrawBaccPlasmaCharge() {
    SetLighting(FALSE);
    SetZWrite(FALSE);
    BlendAdd();
    Object3D& n = mainNodes[0];
    // The glow reposes both nodes, one for drawing and one only to work out a direction; the
    // keepers hand them back when the method ends.
    NodeKeeper keepNode(n), keepScratch(g_ScratchNodes[0]);
    const short m = channelMotion[0];
    for (short role : {PART_ROLE_LEFT_HAND, PART_ROLE_RIGHT_HAND}) {
        short hand = RolePart(*this, role);
        // Five pictures in turn, one for each step of the frame counter.
        n.overrideTexture = &g_PlasmaTextures[g_GameState.frameCounter % 5];
        // The divisor is at least 1, so a motion with no duration cannot divide by zero. Frame 15
        // of 60 gives t = 0.25 and a scale of 0.375; anything under 0.2 is held there, a scale of
        // 0.3.
        float t = (float)channelFrame[0] / (float)(motionDurations[m] > 1 ? motionDurations[m] : 1);
        if (t < 0.2f) t = 0.2f;
        // Motion 28 shows the full size of 1.5 however far it has run.
        if (m == 28) t = 1.0f;
        n.SetScale(1.5f * t);
        Object3D& sc = g_ScratchNodes[0];
        // The scratch node takes the hand's axes and a quarter turn about X, which brings its Z
        // axis onto the hand's Y line. That axis then carries the glow out from the hand by the
        // scaled depth of its box.
        sc.SetOrientation(PartAxisZ(*this, hand), PartAxisY(*this, hand));
        sc.RotateX(1.5707964f);
        D3DXVECTOR3 d = NodeZ(sc);
        PlaceAt(n, PartPosition(*this, hand) + d * (std::fabs(partMeshes[hand].boxMin.y) * RootScale(*this)));
        if (NodeInView(n)) {
            TurnToEye(n);
            n.DrawWithTexture();
        }
    }
}

// Draws the hammer meshes only in flight, but the chains in flight and while held. It relies on
// UpdateShotStyles having set the positions of held hammers.
void Robot::DrawGygesHammers() {
    const bool held = channelMotion[0] == 27 || channelMotion[0] == 28;
    Object3D& part = partNodes[partRole[PART_ROLE_BLADE]];
    // The hammer part is lent out for the flying hammers and given back as it was.
    NodeKeeper keep(part);
    // Shot positions are in world space, so the node must not hang from a parent while it shows
    // them.
    part.parent = nullptr;
    part.SetScale(0.023f);
    for (short i = 0; i < 2; ++i) {
        // Held hammers have live cleared, so the motion test has to let them through.
        if (!mainShots.live[i] && !held) continue;
        const D3DXVECTOR3 p = mainShots.position[i];
        PlaceAt(part, p);
        if (!held && NodeInView(part)) {
            part.SetOrientation(mainShots.direction[i], D3DXVECTOR3(0, 1, 0));
            SetLighting(TRUE);
            NoBlend();
            part.Draw();
        }
        // Set again for each hammer, because drawing the mesh has just left lighting on and
        // blending off.
        SetLighting(FALSE);
        BlendAdd();
        // A hammer about to be thrown gets chain passes 1 to 4 in place of pass 0. That is the
        // next hammer, or also the second one when the volley counts two: nextShot 0 with a volley
        // of 2 picks both, with a volley of 1 only hammer 0.
        if (channelAction[0] == ROBOT_ACTION_MAIN_WEAPON && mainShots.hitArmed[i] && mainAttackCounter == 0 &&
            (i == mainShots.nextShot || (i == 1 && mainVolleyCount == 2))) {
            for (short s = 1; s <= 4; ++s) DrawChain(i, s);
        } else {
            DrawChain(i, 0);
        }
    }
}

// A wall segment rising from the ground and fading over its life (cerbe's, and gyges' landed wall).
static void DrawWallSegment(Robot& r, short i, float alphaBase, float widthFactor) {
    const ShotTable& t = r.subShots;
    Object3D& n = r.subNodes[0];
    NodeKeeper keep(n);
    PlaceAt(n, t.position[i]);
    n.SetOrientationUp(D3DXVECTOR3(0, 0, 1), t.up[i]);
    // The share of its life the segment has lived; a life of 0 frames is divided by 1 instead.
    float f = (float)t.frames[i] / (float)(r.subSegmentFrames != 0 ? r.subSegmentFrames : 1);
    // A base above 1 delays the fade: with 1.4 alpha stays at 1 or more until 40% of the life has
    // passed and ends at 0.4; with 1.6 it holds until 60% and ends at 0.6.
    n.alpha = alphaBase - f;
    // Only the height grows with age. A segment of height 5 halfway through its life is scaled 0.2
    // * 0.5 * 5 = 0.5 upwards, while the width stays fixed.
    n.SetScale3(widthFactor * r.subRadius, 0.2f * f * r.subSegmentHeight, widthFactor * r.subRadius);
    n.DrawTranslucent();
}

// Picks the drawing by shot kind and sets the render states each style needs. The states are left
// as the last case set them, so whatever draws next must set its own.
void Robot::DrawMainShots() {
    ShotTable& t = mainShots;
    const bool skip = g_GameState.skipDraw != 0;
    const short k = mainShotKind;
    // Runs the given drawing for live slots only; placing the node is left to the drawing itself.
    auto each = [&](auto&& draw) {
        for (short i = 0; i < SHOTS_PER_SLOT; ++i)
            if (t.live[i]) draw(i);
    };
    switch (k) {
        // Beams come before the skipDraw test, so their drawing methods are called on skipped
        // frames too.
        case SHOT_KIND_LASER:
        case SHOT_KIND_TARTA_LASER:
        case SHOT_KIND_GROWING_BEAM:
            SetLighting(FALSE);
            SetZWrite(TRUE);
            BlendAdd();
            each([&](short i) { k == SHOT_KIND_GROWING_BEAM ? DrawGrowingBeamShot(i, 0) : DrawBeamShot(i, 0); });
            return;
        default: break;
    }
    if (skip) return;
    switch (k) {
        case 4:
        case SHOT_KIND_CERBE_FIREBALL:
        case SHOT_KIND_ICARUS_BULLET:
        case 6:
            SetLighting(FALSE);
            SetZWrite(FALSE);
            BlendAdd();
            // Three looks share these states. Icarus bullets are beads here, while the sub table
            // draws the same kind as billboards.
            each([&](short i) {
                if (k == SHOT_KIND_ICARUS_BULLET)
                    DrawBeadShot(i, 0);
                else if (k == 6)
                    DrawTrailShot(i, 0);
                else
                    DrawBillboardShot(i, 0);
            });
            break;
        case SHOT_KIND_TARTA_HORN:
            SetLighting(TRUE);
            SetZWrite(TRUE);
            NoBlend();
            each([&](short i) { DrawMeshShot(i, 0); });
            break;
        case SHOT_KIND_VULCAN:
            SetLighting(FALSE);
            SetZWrite(FALSE);
            BlendAdd();
            // Takes the whole table in one call, so it is not wrapped in each.
            DrawSpriteShots(0);
            break;
        case SHOT_KIND_GIGA_BAZOOKA:
            SetLighting(TRUE);
            SetZWrite(TRUE);
            NoBlend();
            each([&](short i) {
                Object3D& n = mainNodes[0];
                // The node must be placed before the view test, which would otherwise judge the
                // previous shot's position. Turning it can wait until the shot is known to be
                // seen.
                PlaceAt(n, t.position[i]);
                if (!NodeInView(n)) return;
                n.SetOrientation(t.direction[i], D3DXVECTOR3(0, 1, 0));
                n.Draw();
            });
            break;
        case SHOT_KIND_BACC_PLASMA:
            SetLighting(FALSE);
            SetZWrite(TRUE);
            BlendAdd();
            each([&](short i) { DrawRolledMeshShot(i, 0); });
            break;
        case SHOT_KIND_ICARUS_LASER:
            // The picture comes from trails, not from the shot table. Main lasers use effect
            // texture 1 and sub lasers texture 2.
            Bind(effectTextures[1]);
            trails.Draw();
            break;
        case SHOT_KIND_KAEDE_FIRE:
            SetLighting(FALSE);
            SetZWrite(FALSE);
            BlendAdd();
            each([&](short i) {
                Object3D& n = mainNodes[0];
                PlaceAt(n, t.position[i]);
                if (!NodeInView(n)) return;
                // The upright pose comes first, since setting it afterwards would replace the turn
                // towards the camera.
                n.SetOrientationUp(t.up[i], D3DXVECTOR3(0, 0, 1));
                n.FaceCameraYaw();
                n.Draw();
            });
            break;
        case SHOT_KIND_MASA_ARROW:
            each([&](short i) { DrawFlashMeshShot(t.position[i], t.direction[i], t.state[i]); });
            // While the attack is still at step 0 there is no shot for the arrow yet, so one is
            // drawn at the nock, with specialCounter standing where a flying arrow passes its
            // state.
            if (channelAction[0] == ROBOT_ACTION_MAIN_WEAPON && mainAttackCounter == 0) {
                D3DXVECTOR3 p, d;
                GetMasaNockPoint(&p, &d);
                DrawFlashMeshShot(p, d, specialCounter);
            }
            if (rangedMode) DrawChain(0, 0);
            break;
        case SHOT_KIND_GYGES_HAMMER:
            SetZWrite(TRUE);
            // Not run through each, because held hammers are not live and would be left out.
            DrawGygesHammers();
            break;
        default: break;
    }
}

// The counterpart of DrawMainShots for the sub table, passing 1 as the table index. Beams again
// come before the skipDraw test, and the last case's render states stay set.
void Robot::DrawSubShots() {
    ShotTable& t = subShots;
    const short k = subShotKind;
    auto each = [&](auto&& draw) {
        for (short i = 0; i < SHOTS_PER_SLOT; ++i)
            if (t.live[i]) draw(i);
    };
    if (k == SHOT_KIND_LASER || k == SHOT_KIND_TARTA_LASER || k == SHOT_KIND_GROWING_BEAM) {
        BlendAdd();
        SetLighting(FALSE);
        SetZWrite(TRUE);
        each([&](short i) { k == SHOT_KIND_GROWING_BEAM ? DrawGrowingBeamShot(i, 1) : DrawBeamShot(i, 1); });
        return;
    }
    if (g_GameState.skipDraw) return;
    switch (k) {
        case 4:
        case SHOT_KIND_ICARUS_BULLET:
        case SHOT_KIND_CERBE_FIREBALL:
            SetLighting(FALSE);
            SetZWrite(TRUE);
            BlendAdd();
            each([&](short i) { DrawBillboardShot(i, 1); });
            break;
        case SHOT_KIND_TARTA_HORN:
            SetLighting(TRUE);
            SetZWrite(TRUE);
            // The solid horn and its additive chain alternate, so the blending has to be switched
            // inside the loop for every shot.
            each([&](short i) {
                NoBlend();
                DrawMeshShot(i, 1);
                BlendAdd();
                DrawChain(i, 0);
            });
            break;
        case SHOT_KIND_VULCAN:
            SetLighting(FALSE);
            SetZWrite(TRUE);
            BlendAdd();
            each([&](short i) { DrawRolledMeshShot(i, 1); });
            break;
        case SHOT_KIND_CERBE_WALL:
            SetZWrite(TRUE);
            each([&](short i) {
                // DrawWallSegment sets no blending or lighting itself, so both are given here.
                BlendAdd();
                SetLighting(TRUE);
                DrawWallSegment(*this, i, 1.4f, 0.2f);
            });
            break;
        case SHOT_KIND_MISSILE:
        case SHOT_KIND_BACC_MISSILES:
        case SHOT_KIND_TARTA_ROCKET: {
            const bool bacc = k == SHOT_KIND_BACC_MISSILES;
            NoBlend();
            SetZWrite(TRUE);
            SetLighting(TRUE);
            each([&](short i) {
                // Bacc has two missile meshes, chosen by the shot's state, which moves its exhaust
                // glow to node 2; the other kinds keep theirs on node 1.
                Object3D& n = bacc && t.state[i] != 0 ? subNodes[1] : subNodes[0];
                PlaceAt(n, t.position[i]);
                n.SetOrientation(t.direction[i], D3DXVECTOR3(0, 1, 0));
                n.FaceCameraRoll();
                n.Draw();
            });
            Object3D& ex = bacc ? subNodes[2] : subNodes[1];
            // Kept because each glow below gets a random size; drawing from the last size instead
            // would let it drift from shot to shot.
            const float s0 = ex.scale;
            BlendAdd();
            SetZWrite(FALSE);
            SetLighting(FALSE);
            // A second pass, after all the missiles are drawn: the glows are tested against every
            // missile's depth but write none, so one glow cannot cut into another.
            each([&](short i) {
                // Sits behind the missile by the scaled forward extent of the mesh: scale 0.5 and
                // boxMax.z 2 put it 1 unit back along the flight.
                PlaceAt(ex, t.position[i] - t.direction[i] * (subNodes[0].scale * subMeshes[0].boxMax.z));
                TurnToEye(ex);
                ex.SetScale(RandomBetween(0.8f * s0, 1.2f * s0));
                ex.Draw();
            });
            ex.SetScale(s0);
            break;
        }
        case SHOT_KIND_ICARUS_LASER:
            Bind(effectTextures[2]);
            trails.Draw();
            break;
        case SHOT_KIND_TARTA_ROCKET + 1:  // 21: plain mesh
            SetLighting(TRUE);
            SetZWrite(TRUE);
            NoBlend();
            each([&](short i) {
                Object3D& n = subNodes[0];
                PlaceAt(n, t.position[i]);
                if (!NodeInView(n)) return;
                n.SetOrientation(t.direction[i], D3DXVECTOR3(0, 1, 0));
                n.Draw();
            });
            break;
        case SHOT_KIND_MASA_TORNADO:
            BlendAdd();
            SetZWrite(FALSE);
            SetLighting(TRUE);
            each([&](short i) {
                D3DXVECTOR3 rings[TORNADO_RINGS];
                float scales[TORNADO_RINGS];
                GetMasaTornadoRings(i, rings, scales);
                Object3D& n = subNodes[0];
                // This k counts rings and hides the shot kind k of the method. With the frame
                // counter at 7, ring 5 is at step 12 % 10 = 2, a turn of 72 degrees.
                for (short k = 0; k < TORNADO_RINGS; ++k) {
                    PlaceAt(n, rings[k]);
                    n.SetOrientationUp(D3DXVECTOR3(0, 0, 1), t.up[i]);
                    // Each ring turns a tenth of a turn a frame, one step ahead of the ring below.
                    n.RotateY((float)((g_GameState.frameCounter + k) % 10) * 36.0f * DEG);
                    n.SetScale(scales[k]);
                    n.alpha = 0.9f;
                    // The second mode's tornado shows its own picture.
                    if (t.side[i] != 0)
                        n.DrawWithTexture();
                    else
                        n.DrawTranslucent();
                }
            });
            break;
        case SHOT_KIND_KAEDE_SUB:
            BlendAdd();
            SetZWrite(TRUE);
            SetLighting(FALSE);
            each([&](short i) {
                Object3D& n = subNodes[0];
                PlaceAt(n, t.position[i]);
                if (!NodeInView(n)) return;
                n.SetOrientation(t.direction[i], t.up[i]);
                // Eight steps of 45 degrees make a full turn; at frame 11 the angle is 3 * 45 =
                // 135 degrees. A non-zero state spins the shot the other way.
                float a = (float)(t.frames[i] % 8) * 45.0f;
                n.RotateY((t.state[i] != 0 ? -a : a) * DEG);
                n.Draw();
            });
            break;
        case SHOT_KIND_GYGES_WALL:
            SetZWrite(TRUE);
            each([&](short i) {
                // State 0 is the shot before it becomes a wall, shown as a sprite turned to the
                // eye; any other state draws the rising segment.
                if (t.state[i] == 0) {
                    BlendAlpha();
                    SetLighting(FALSE);
                    Object3D& n = subNodes[1];
                    PlaceAt(n, t.position[i]);
                    TurnToEye(n);
                    if (NodeInView(n)) {
                        // A new random size on each draw, between 0.5 and 1.5 for draws of 0 to
                        // 32767. The node keeps it until DrawWeapons gives the sub nodes back.
                        n.SetScale(0.5f + (float)DrawRand() * 3.0518509e-05f);
                        n.Draw();
                    }
                } else {
                    BlendAdd();
                    SetLighting(TRUE);
                    DrawWallSegment(*this, i, 1.6f, 0.3f);
                }
            });
            break;
        default: break;
    }
}

// Philo's flame and shira's lamp: a small random-sized glow on the option's second node.
static void DrawOptionGlow(Robot& r, const D3DXVECTOR3& at, const D3DXVECTOR3& facing) {
    Object3D& g = r.optionNodes[1];
    PlaceAt(g, at);
    g.SetOrientation(facing, D3DXVECTOR3(0, 1, 0));
    // The size varies between 0.008 and 0.012. The glow leaves blending additive and lighting off,
    // so a caller drawing several options must set its solid states again for each.
    g.SetScale(0.01f + (float)DrawRand() * 0.004f * 3.0518509e-05f - 0.002f);
    BlendAdd();
    SetLighting(FALSE);
    g.Draw();
}

// gyges' waves grow on the option node and fade over their last 30 frames; the weapons read
// that node's scale, so the waves' sizes are given back.
static void DrawGygesWaves(Robot& r) {
    const ShotTable& t = r.optionShots;
    Object3D& n = r.optionNodes[0];
    NodeKeeper keep(n);
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!t.live[i]) continue;
        PlaceAt(n, t.position[i]);
        // The size follows from the wave's age alone, a starting scale plus a fixed growth per
        // frame, so nothing is carried over between draws.
        n.SetScale((float)t.frames[i] * r.explosionGrowth[2] + r.explosionScale[2]);
        if (!NodeInView(n)) continue;
        // With a duration of 90 the fade starts after frame 60: frame 75 has alpha 0.5 and frame
        // 90 has 0. A duration under 30 makes d negative, so the wave is already partly faded at
        // frame 0.
        const int d = r.explosionDuration[2] - 30;
        n.SetAlpha(t.frames[i] > d ? 1.0f - (float)(t.frames[i] - d) * 0.033333335f : 1.0f);
        TurnToEye(n);
        n.DrawTranslucent();
    }
}

// Draws the option table. Several kinds set no render states and count on DrawWeapons having
// turned blending off and depth writes and lighting on just before.
void Robot::DrawOptionShots() {
    ShotTable& t = optionShots;
    const short k = optionShotKind;
    Object3D& n = optionNodes[0];
    const bool skip = g_GameState.skipDraw != 0;
    // Unlike the each of the main and sub drawing, this one also places and orients the node, so a
    // drawing that spins it starts from the shot's own pose and angles do not add up between
    // frames.
    auto each = [&](auto&& draw) {
        for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
            if (!t.live[i]) continue;
            PlaceAt(n, t.position[i]);
            n.SetOrientation(t.direction[i], t.up[i]);
            draw(i);
        }
    };
    switch (k) {
        case SHOT_KIND_GIGA_BAZOOKA:
        case SHOT_KIND_TARTA_ROCKET:
            if (skip) return;
            each([&](short i) {
                // Replaces the pose set by each, taking the world's Y as up instead of the shot's
                // own up vector.
                n.SetOrientation(t.direction[i], D3DXVECTOR3(0, 1, 0));
                n.Draw();
            });
            break;
        case SHOT_KIND_GIGA_SAW:
            if (skip) return;
            each([&](short) {
                if (!NodeInView(n)) return;
                // Fifteen steps of 24 degrees make one full turn.
                n.RotateY((float)(g_GameState.frameCounter % 15) * 24.0f * DEG);
                n.Draw();
            });
            break;
        case SHOT_KIND_PHILO_OPTION:
            if (skip) return;
            each([&](short i) {
                if (!NodeInView(n)) return;
                // Needed for each option, as the glow of the one before leaves additive blending
                // and no lighting.
                NoBlend();
                SetLighting(TRUE);
                n.Draw();
                if (!g_GameState.spaceArena)
                    DrawOptionGlow(*this, t.position[i] - t.direction[i] * 0.2f - t.up[i] * 0.1f, t.up[i]);
            });
            break;
        case SHOT_KIND_CHAINED_OPTION:
            if (skip) return;
            each([&](short i) {
                // Only the option mesh depends on the view test; the chain can reach into view
                // while its option is outside, so it is drawn either way.
                if (NodeInView(n)) {
                    NoBlend();
                    SetZWrite(TRUE);
                    SetLighting(TRUE);
                    n.Draw();
                }
                DrawChain(i, 0);
            });
            break;
        case SHOT_KIND_GYGES_WAVE:
            SetLighting(TRUE);
            SetZWrite(TRUE);
            BlendAdd();
            if (!skip) DrawGygesWaves(*this);
            break;
        case SHOT_KIND_MASA_GRENADE:
            if (skip) return;
            each([&](short) {
                if (!NodeInView(n)) return;
                n.RotateX((float)(g_GameState.frameCounter % 15) * 24.0f * DEG);
                n.Draw();
            });
            // During the special, while the attack is still at step 0, the grenade is shown in the
            // right hand. It has no slot in the table, so it is placed here: at the lower face of
            // the hand's box, 0.1 forward, with its up axis along the hand's -Y.
            if (channelAction[0] == ROBOT_ACTION_SPECIAL && optionAttackCounter == 0) {
                short hand = RolePart(*this, PART_ROLE_RIGHT_HAND);
                D3DXVECTOR3 Y = PartAxisY(*this, hand), Z = PartAxisZ(*this, hand);
                PlaceAt(n, PartPosition(*this, hand) + Y * (RootScale(*this) * partMeshes[hand].boxMin.y) + Z * 0.1f);
                n.SetOrientation(Z, -Y);
                if (NodeInView(n)) n.Draw();
            }
            break;
        case SHOT_KIND_SHIRA_MINE:
            if (skip) return;
            each([&](short i) {
                if (!NodeInView(n)) return;
                // Milliseconds since launch; unsigned subtraction stays right when timeGetTime
                // wraps. The turn runs from 180 degrees at age 0 through 90 at 1500 to none at
                // 3000.
                const uint32_t age = timeGetTime() - t.launchTime[i];
                // The mine turns over as it is laid.
                if (age < 3000) n.RotateX((1.0f - (float)age * 0.00033333333f) * 180.0f * DEG);
                n.RotateY((float)(g_GameState.frameCounter % 60) * 6.0f * DEG);
                SetLighting(TRUE);
                if (age < 3000) {
                    BlendAlpha();
                    // Fades in from 0 to 0.5 over the three seconds, after which the mine is drawn
                    // solid.
                    n.alpha = (float)age * 0.000166666665f;
                    n.DrawTranslucent();
                } else {
                    NoBlend();
                    n.Draw();
                }
                if (!g_GameState.spaceArena) {
                    D3DXVECTOR3 y;
                    // Read after both turns, so the glow stays on the mine's underside while it
                    // rolls over. Normalising makes the offset 0.02 whatever scale the axis
                    // carries.
                    n.GetLocalAxisY(&y);
                    y = Normalised(y);
                    DrawOptionGlow(*this, t.position[i] - y * 0.02f, y);
                }
            });
            break;
        default: break;
    }
}

// Runs through the effects in a fixed order, each block setting the render states it needs, and
// ends by restoring the plain ones. It must be called on skipped frames too, as sprays, bursts and
// the shield bubble age here; drawJets governs the jets alone.
void Robot::DrawWeapons(BOOL drawJets) {
    // The weapons aim and measure their shots with the shot nodes too: the drawing, which poses
    // them for every shot it shows, gives them back as it found them.
    NodeRowKeeper<4> keepMain(mainNodes), keepSub(subNodes), keepOption(optionNodes);
    NodeKeeper keepBlade(bladeNode);
    const bool skip = g_GameState.skipDraw != 0;
    const float far = g_GameState.farDistance;
    // True only for the local player's own robot, while no other slot is being watched and the
    // camera asks for it; its jets are then drawn translucent and lit.
    const bool seeThrough =
        g_GameState.watchedSlot == -1 && g_GameState.localSlot == slot && cameraSeeThrough;
    // The shot and effect nodes are drawn at small scales too.
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);

    SetLighting(FALSE);
    SetZWrite(FALSE);
    BlendAdd();
    Bind(g_SmokeTexture);
    // Called on skipped frames as well, with the flag handed on, so that the dust keeps ageing
    // while nothing is drawn.
    dustSpray.UpdateAndDraw(g_GameState.skipDraw, far);

    SetLighting(seeThrough ? TRUE : FALSE);
    if (!skip && drawJets && flameSize > 0.0f) {
        // The second bound keeps j inside the node array whatever jetCount says.
        for (short j = 0; j < jetCount && j < ROBOT_MAX_JETS; ++j) {
            if (!NodeInView(jetNodes[j])) continue;
            if (seeThrough)
                jetNodes[j].DrawTranslucent();
            else
                jetNodes[j].Draw();
        }
    }
    SetLighting(FALSE);

    // The bacc node changes size inside its drawing, so its growth stands still on skipped frames.
    if (!skip) {
        if (kind == ROBOT_KIND_BACC) {
            DrawBaccSpecialNode();
        } else if ((kind == ROBOT_KIND_ICARUS && channelMotion[0] == 32 && dashState != 0) ||
                   (kind == ROBOT_KIND_PHILO && channelMotion[0] == 24 && dashState != 0)) {
            if (NodeInView(specialNode)) specialNode.Draw();
        }
    }

    Bind(g_LightTexture);
    for (ParticleSpray& s : muzzleSprays)
        if (!s.finished) s.UpdateAndDraw(g_GameState.skipDraw, far);

    const uint8_t loop = channelMotion[0] == 8 || (kind == ROBOT_KIND_GIGA && channelMotion[0] == 29);
    // Declared outside the loop on purpose: when BurstPoint returns false, the burst reuses the
    // point before it, or the origin if none has been set yet.
    D3DXVECTOR3 point(0, 0, 0);
    short optionSearch = 0;
    for (int b = 0; b < 6; ++b) {
        // A finished burst is passed over before BurstPoint runs, so it uses up none of philo's
        // options.
        if (effectBursts[b].finished) continue;
        BurstPoint(*this, b, &optionSearch, &point);
        Bind(g_LightTexture);
        effectBursts[b].UpdateAndDraw(loop, point.x, point.y, point.z, g_GameState.skipDraw, far);
    }

    BlendAdd();
    for (int k = 0; k < RING_FLASH_COUNT; ++k) {
        // Any other tag indexes no ring texture, and the flash is drawn with the texture bound
        // before it.
        if (ringFlashTags[k] == 0 || ringFlashTags[k] == 1) Bind(g_RingTextures[ringFlashTags[k]]);
        ringFlashes[k].Draw(g_GameState.skipDraw, far);
    }

    if (kind == ROBOT_KIND_BACC &&
        (channelMotion[0] == 5 || channelMotion[0] == 27 || (channelMotion[0] == 28 && specialCounter == 0)))
        DrawBaccPlasmaCharge();

    DrawMainShots();
    DrawSubShots();
    // The sub shots may leave additive blending or no depth writes behind; DrawOptionShots expects
    // these three settings.
    NoBlend();
    SetZWrite(TRUE);
    SetLighting(TRUE);
    DrawOptionShots();

    if (hasThrownBlades) {
        BlendAdd();
        SetZWrite(FALSE);
        SetLighting(FALSE);
        for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
            if (!bladeShots.live[i]) continue;
            PlaceAt(bladeNode, bladeShots.position[i]);
            bladeNode.SetOrientation(bladeShots.direction[i], bladeShots.up[i]);
            if (!skip && NodeInView(bladeNode)) bladeNode.Draw();
        }
    }

    // A size of 0 means no bubble at all. The call is made on skipped frames too, since it also
    // moves the bubble's scale.
    if (shieldBubbleSize > 0.0f) DrawShieldBubble();

    if (kind == ROBOT_KIND_GIGA && channelMotion[0] == 29 && !skip) {
        BlendAdd();
        SetZWrite(FALSE);
        SetLighting(FALSE);
        NodeKeeper keep(g_ForceNode);
        D3DXVECTOR3 P, up, fwd;
        bodyNode.GetLocalPosition(&P);
        bodyNode.GetLocalAxisY(&up);
        bodyNode.GetLocalAxisZ(&fwd);
        // In the space arena the field is moved down the body's own up axis by twice the body's
        // radius.
        if (g_GameState.spaceArena) P -= Normalised(up) * (2.0f * bodySphereRadius);
        PlaceAt(g_ForceNode, P);
        g_ForceNode.SetOrientationUp(fwd, up);
        g_ForceNode.RotateY((float)(g_GameState.frameCounter % 20) * 18.0f * DEG);
        const float r = 2.0f * bodySphereRadius;
        // The field grows taller with specialCounter while its width stays fixed. With a body
        // radius of 1, r is 2: the height scale is 1 at count 0 and 3 at count 25, and the width
        // scale is 3 throughout.
        g_ForceNode.SetScale3(1.5f * r, r * (0.04f * (float)specialCounter + 0.5f), 1.5f * r);
        g_ForceNode.Draw();
    }

    // The next drawer finds solid, lit, depth-writing states. A return added earlier in this
    // method would skip these lines and leave normal normalising switched on.
    NoBlend();
    SetZWrite(TRUE);
    SetLighting(TRUE);
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
}

// Opens the bubble while its robot guards and closes it afterwards, so it stays visible for a
// while after the guard has ended.
void Robot::DrawShieldBubble() {
    // The guard runs on channel 2 for bacc and kaede but on channel 1 for joker. For other kinds
    // this is false, so their scale can only fall.
    const bool guarding = (kind == ROBOT_KIND_BACC && channelAction[2] == ROBOT_ACTION_GUARD) ||
                          (kind == ROBOT_KIND_JOKER && channelAction[1] == ROBOT_ACTION_GUARD) ||
                          (kind == ROBOT_KIND_KAEDE && channelAction[2] == ROBOT_ACTION_GUARD);
    // Steps of 0.05 take about 20 calls from closed to fully open. This comes before the skipDraw
    // test so that the speed does not depend on how many frames are drawn.
    shieldBubbleScale = guarding ? std::fmin(shieldBubbleScale + 0.05f, 1.0f) : std::fmax(shieldBubbleScale - 0.05f, 0.0f);
    if (!(shieldBubbleScale > 0.0f) || g_GameState.skipDraw) return;
    BlendAdd();
    SetZWrite(FALSE);
    SetLighting(FALSE);
    D3DXVECTOR3 F;
    bodyNode.GetLocalAxisZ(&F);
    // Made unit length because bacc's bubble is set 1.5 units along it.
    F = Normalised(F);
    D3DXVECTOR3 centre(0, 0, 0);
    if (kind == ROBOT_KIND_BACC) {
        centre = PartPosition(*this, RolePart(*this, PART_ROLE_ROOT)) + F * 1.5f;
    } else if (kind == ROBOT_KIND_KAEDE) {
        short h = RolePart(*this, PART_ROLE_LEFT_HAND);
        centre = PartPosition(*this, h) - PartAxisY(*this, h) * 0.1f;
    } else if (kind == ROBOT_KIND_JOKER) {
        short h = RolePart(*this, PART_ROLE_RIGHT_HAND);
        centre = PartPosition(*this, h) - PartAxisY(*this, h) * 0.7f;
    }
    Object3D& b = shieldBubbleNode;
    // The robot's full bubble size times how far it has opened: size 4 at scale 0.25 is drawn at
    // 1.
    b.SetScale(shieldBubbleSize * shieldBubbleScale);
    PlaceAt(b, centre);
    b.SetOrientation(F, D3DXVECTOR3(0, 1, 0));
    b.RotateZ((float)(g_GameState.frameCounter % 20) * 18.0f * DEG);
    b.Draw();
}
