/*
 * Poses a robot by blending each part from a stored start pose toward the motion of its channel.
 * SnapshotChannelPose records the current pose, StartChannelMotion loads the target rotations, and
 * Animate places the parts according to channelFrame. Before that blend, Animate turns bodyNode
 * toward the legs' direction and rewrites some target rotations so that the weapon follows the
 * aim. Those aiming steps pose the real nodes for a moment, read the result and put the nodes
 * back, so only the targets carry it into the blend.
 */
#include <cmath>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/game_state.h"
#include "robot/robot.h"

namespace {

// The angle fields hold degrees while the node rotation calls take radians, so values are
// converted at each call.
const float kDegToRad = 0.017453293f;
const float kRadToDeg = 57.29578f;
const float kHalfPi = 1.5707963f;

// The channel a part belongs to: the first whose range holds it, else the legs.
short ChannelOfPart(const Robot& r, int part) {
    // The range is half open: a first part of 4 with a count of 3 holds parts 4, 5 and 6.
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        if (part >= r.channelFirstPart[c] && part < r.channelFirstPart[c] + r.channelPartCount[c]) return c;
    return MOTION_CHANNEL_LEGS;
}

bool ValidChannel(short c) { return c >= 0 && c < MOTION_CHANNEL_COUNT; }
bool ValidMotion(short m) { return m >= 0 && m < MOTIONS_PER_ROBOT; }

// The third row of the local matrix is the node's Z axis as seen by its parent, not in world
// space.
D3DXVECTOR3 ForwardAxis(const Object3D& n) { return D3DXVECTOR3(n.local._31, n.local._32, n.local._33); }

// Orients node in world space to face dir with up, then lays it down a quarter turn about its own
// X axis: hands hang along -Y, so this points the hand's -Y at the target.
void AimHand(Robot& r, Object3D& hand, const D3DXVECTOR3& up, D3DXQUATERNION* target) {
    // The hand is first pointed at the aim point only to obtain a direction. That direction is
    // limited in elevation against up, and the hand is oriented afresh from the limited one. The
    // hand node stays turned afterwards, so callers save its rotation before and restore it.
    D3DXVECTOR3 p;
    r.GetAimPoint(&p, r.lockTarget, r.lockOnSubTargets != 0, r.subTargetKind, r.subTargetSlot, 0);
    r.AimNodeAt(&hand, p.x, p.y, p.z);
    D3DXVECTOR3 d;
    hand.GetWorldAxisZ(&d);
    ClampAimElevation(&d, up.x, up.y, up.z, 60.0f);
    hand.SetOrientationWorld(d, up);
    hand.RotateX(-kHalfPi);
    hand.GetQuaternion(target);
}

}  // namespace

void Robot::SnapshotChannelPose(short channel) {
    // Take the snapshot when a new motion starts, before Animate moves the parts again. At frame 0
    // the blend shows exactly this pose, so an outdated snapshot would make the parts jump back to
    // it. Parts of other channels keep theirs.
    if (!ValidChannel(channel)) return;
    for (int i = 0; i < partCount && i < ROBOT_MAX_PARTS; ++i) {
        if (ChannelOfPart(*this, i) != channel) continue;
        partNodes[i].GetQuaternion(&blendStartRotations[i]);
        partNodes[i].GetScaledPosition(&blendStartPositions[i]);
    }
}

void Robot::StartChannelMotion(short channel, short motion, short startFrame) {
    // An invalid channel or motion leaves the running motion untouched. Loading the targets from
    // the motion table also discards any twist or hand aim that Animate had written into them.
    // Only rotations are copied, as Animate reads positions straight from the table.
    if (!ValidChannel(channel) || !ValidMotion(motion)) return;
    channelMotion[channel] = motion;
    channelFrame[channel] = startFrame;
    for (int i = 0; i < partCount && i < ROBOT_MAX_PARTS; ++i)
        if (ChannelOfPart(*this, i) == channel) blendTargetRotations[i] = motionRotations[motion][i];
}

void Robot::SyncWalkChannels() {
    const short legs = MOTION_CHANNEL_LEGS;
    // Applies only while the legs walk, and only to channels that walk too. One that differs from
    // the legs in motion or frame moves on by a single frame per call instead of jumping: with the
    // legs at 7, a channel at 5 goes to 6.
    if (channelAction[legs] != ROBOT_ACTION_WALK) return;
    for (short c = 0; c < legs; ++c) {
        if (channelAction[c] != ROBOT_ACTION_WALK) continue;
        if (channelMotion[c] != channelMotion[legs] || channelFrame[c] != channelFrame[legs]) channelFrame[c] += 1;
    }
}

void Robot::TurnBodyInSpace(float yawStepDegrees, float leanStepDegrees) {
    // The body's present direction relative to the heading node must be read first, because the
    // body matrix is overwritten with the heading's below. The body is then rebuilt from the
    // heading on each call: yaw first, lean second.
    const D3DXVECTOR3 hf = ForwardAxis(headingNode);
    D3DXVECTOR3 hu(headingNode.local._21, headingNode.local._22, headingNode.local._23);
    D3DXVECTOR3 bf = ForwardAxis(bodyNode);
    D3DXVECTOR3 bu(bodyNode.local._21, bodyNode.local._22, bodyNode.local._23);
    D3DXVECTOR3 inFrame;
    DirectionInFrame(&inFrame, hf, bf, hu, bu);
    float h = HeadingDegrees(inFrame.x, inFrame.z);
    D3DXMATRIX m;
    bodyNode.SetMatrix(headingNode.GetMatrix(&m));
    bodyNode.SetScale(1.0f);
    // Within 10 degrees the body takes legAngle exactly; otherwise it moves one step from where it
    // was. With the body at 0, legAngle at 90 and a step of 11.46, this call yields 11.46.
    float d = AngleDifference(legAngle, h);
    float a = legAngle;
    if (std::fabs(d) >= 10.0f) a = d > 0 ? h + yawStepDegrees : h - yawStepDegrees;
    if (a != 0) bodyNode.RotateY(-a * kDegToRad);

    d = AngleDifference(leanTarget, leanAngle);
    if (std::fabs(d) < 10.0f)
        leanAngle = leanTarget;
    else
        leanAngle += d > 0 ? leanStepDegrees : -leanStepDegrees;
    // Keeps leanAngle from 0 up to 360: stepping down from 5 by 8.59 gives -3.59, stored as
    // 356.41.
    leanAngle = std::fmod(leanAngle, 360.0f);
    if (leanAngle < 0) leanAngle += 360.0f;
    if (leanAngle != 0) {
        D3DXVECTOR3 axis;
        D3DXVECTOR3 f = ForwardAxis(headingNode);
        ToLocalFrame(&axis, f.x, f.y, f.z);
        bodyNode.RotateAxis(axis, leanAngle * kDegToRad);
    }
}

void Robot::Animate(const short actions[4], bool blendOnly) {
    (void)actions;
    const bool space = g_GameState.spaceArena == 1;
    if (!blendOnly) {
        // 1. The body follows the legs' direction.
        if (legAngle < -9990.0f) legAngle = 0;
        // Radians per call, about 11.46 degrees. As that exceeds the 10 degree snap range only
        // slightly, a turn of 30 degrees leaves 18.5, then 7.1, and then snaps into place.
        float step = 0.2f;
        if (kind == ROBOT_KIND_MASA && channelMotion[MOTION_CHANNEL_TORSO] == 29 &&
            channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_MAIN_WEAPON)
            step = 0.4f;
        // While a flying robot's torso runs its special action, bodyNode is not moved or turned
        // here.
        bool flightOwnsBody = canFly && channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_SPECIAL;
        if (!flightOwnsBody) {
            D3DXVECTOR3 hf = ForwardAxis(headingNode);
            if (!space) {
                D3DXVECTOR3 p;
                headingNode.GetLocalPosition(&p);
                bodyNode.SetLocalPosition(p.x, p.y, p.z);
                float c = std::cos(legAngle * kDegToRad), s = std::sin(legAngle * kDegToRad);
                // The heading's forward axis turned by legAngle in the ground plane. Its y is
                // zero, so the snapped body stands upright.
                D3DXVECTOR3 wanted(hf.x * c - hf.z * s, 0, hf.x * s + hf.z * c);
                D3DXVECTOR3 bf = ForwardAxis(bodyNode);
                float hb = HeadingDegrees(bf.x, bf.z);
                // The wanted heading from the angles themselves, so that 10 degrees stays 10.
                float hw = std::fmod(HeadingDegrees(hf.x, hf.z) + legAngle, 360.0f);
                // fmod keeps the sign, so a heading of 10 with a legAngle of -30 gives -20, which
                // becomes 340.
                if (hw < 0) hw += 360.0f;
                float d = AngleDifference(hb, hw);
                if (std::fabs(d) < 10.0f)
                    bodyNode.SetOrientation(wanted, D3DXVECTOR3(0, 1, 0));
                else
                    bodyNode.RotateY(d > 0 ? step : -step);  // +Y turns toward +X, lowering the heading
            } else {
                // 2. With the roll in space arenas.
                TurnBodyInSpace(step * kRadToDeg, 8.594367f);
            }
        }

        const short armMotion = channelMotion[MOTION_CHANNEL_RIGHT_ARM];
        const short armAction = channelAction[MOTION_CHANNEL_RIGHT_ARM];
        D3DXVECTOR3 bodyUp;
        if (kind != ROBOT_KIND_BACC && kind != ROBOT_KIND_GYGES) {
            // 3. Firing twist and aim, only when something changed since it last ran.
            bool unchanged = appliedTorsoTwist == torsoTwist && appliedArmTwist == armTwist &&
                             aimedTorsoMotion == armMotion && aimedArmMotion == armMotion;
            if (!unchanged) {
                // Twisting needs aim mode 0 for whichever weapon the right arm channel is using.
                bool aiming = (armAction == ROBOT_ACTION_MAIN_WEAPON && mainAimMode == 0) ||
                              (armAction == ROBOT_ACTION_SUB_WEAPON && subAimMode == 0);
                if (aiming) {
                    Object3D* nodes[5] = {&partNodes[partRole[PART_ROLE_ROOT]], &partNodes[partRole[PART_ROLE_BODY]],
                                          &partNodes[partRole[leftHandedMain ? PART_ROLE_LEFT_ARM : PART_ROLE_RIGHT_ARM]],
                                          &partNodes[partRole[leftHandedMain ? PART_ROLE_LEFT_HAND : PART_ROLE_RIGHT_HAND]],
                                          &partNodes[partRole[PART_ROLE_HEAD]]};
                    const short parts[5] = {partRole[PART_ROLE_ROOT], partRole[PART_ROLE_BODY],
                                            partRole[leftHandedMain ? PART_ROLE_LEFT_ARM : PART_ROLE_RIGHT_ARM],
                                            partRole[leftHandedMain ? PART_ROLE_LEFT_HAND : PART_ROLE_RIGHT_HAND],
                                            partRole[PART_ROLE_HEAD]};
                    D3DXQUATERNION saved[5];
                    // The five parts take their target pose for the calculation, because the
                    // hand's aim is worked out in world space and should match the pose the blend
                    // ends in, not the one in progress.
                    for (int k = 0; k < 5; ++k) nodes[k]->GetQuaternion(&saved[k]);
                    nodes[0]->SetQuaternion(blendTargetRotations[parts[0]]);
                    nodes[1]->SetQuaternion(blendTargetRotations[parts[1]]);
                    nodes[1]->RotateY(torsoTwist * kDegToRad);
                    // The twisted rotation replaces the blend target it was made from. Repeating
                    // this with unchanged values would add the same twist again, which the check
                    // above prevents.
                    nodes[1]->GetQuaternion(&blendTargetRotations[parts[1]]);
                    D3DXVECTOR3 armPos;
                    nodes[2]->GetLocalPosition(&armPos);
                    nodes[2]->SetQuaternion(blendTargetRotations[parts[2]]);
                    nodes[2]->RotateYAboutParent(armTwist * kDegToRad);
                    nodes[2]->GetQuaternion(&blendTargetRotations[parts[2]]);
                    nodes[4]->SetQuaternion(blendTargetRotations[parts[4]]);
                    nodes[4]->RotateY(armTwist * kDegToRad);
                    nodes[4]->GetQuaternion(&blendTargetRotations[parts[4]]);
                    // The hand is aimed only with a locked target and not for the sub weapon,
                    // which gets the twists alone.
                    if (lockTarget != -1 && armAction != ROBOT_ACTION_SUB_WEAPON) {
                        bodyNode.GetWorldAxisY(&bodyUp);
                        D3DXVec3Normalize(&bodyUp, &bodyUp);
                        AimHand(*this, *nodes[3], bodyUp, &blendTargetRotations[parts[3]]);
                    }
                    // Puts the visible pose back, including the arm's position, so only the blend
                    // targets have changed.
                    for (int k = 0; k < 5; ++k) nodes[k]->SetQuaternion(saved[k]);
                    nodes[2]->SetLocalPosition(armPos.x, armPos.y, armPos.z);
                }
                appliedTorsoTwist = torsoTwist;
                appliedArmTwist = armTwist;
                aimedTorsoMotion = armMotion;
                aimedArmMotion = armMotion;
            }
        } else if (lockTarget != -1 && rangedActive && channelMotion[MOTION_CHANNEL_TORSO] == 5 &&
                   channelFrame[MOTION_CHANNEL_TORSO] == 0) {
            // 4. bacc and gyges do not twist; bacc aims both hands once, as its shot leaves.
            D3DXMATRIX bodyMatrix;
            // The whole matrix is saved because the body is about to face the heading directly,
            // without legAngle, while the hands are worked out.
            bodyNode.GetMatrix(&bodyMatrix);
            const short parts[6] = {partRole[PART_ROLE_ROOT],      partRole[PART_ROLE_BODY],
                                    partRole[PART_ROLE_RIGHT_ARM], partRole[PART_ROLE_RIGHT_HAND],
                                    partRole[PART_ROLE_LEFT_ARM],  partRole[PART_ROLE_LEFT_HAND]};
            D3DXQUATERNION saved[6];
            for (int k = 0; k < 6; ++k) partNodes[parts[k]].GetQuaternion(&saved[k]);
            if (space) {
                D3DXMATRIX m;
                bodyNode.SetMatrix(headingNode.GetMatrix(&m));
                bodyNode.SetScale(1.0f);
            } else {
                D3DXVECTOR3 f = ForwardAxis(headingNode);
                f.y = 0;
                bodyNode.SetOrientation(f, D3DXVECTOR3(0, 1, 0));
            }
            // Root, body and both arms take their rotations from motion 5. The hands, at indexes 3
            // and 5, are left out because they are solved below.
            for (int k : {0, 1, 2, 4}) partNodes[parts[k]].SetQuaternion(motionRotations[5][parts[k]]);
            if (kind == ROBOT_KIND_BACC) {
                bodyNode.GetWorldAxisY(&bodyUp);
                D3DXVec3Normalize(&bodyUp, &bodyUp);
                for (int k : {3, 5}) {
                    Object3D& hand = partNodes[parts[k]];
                    D3DXVECTOR3 p;
                    hand.GetLocalPosition(&p);
                    // The sideways offset is set to zero while aiming, so the direction is
                    // measured from the centre of the hand's parent frame, and is restored right
                    // after.
                    hand.SetLocalPosition(0, p.y, p.z);
                    AimHand(*this, hand, bodyUp, &blendTargetRotations[parts[k]]);
                    hand.SetLocalPosition(p.x, p.y, p.z);
                }
            }
            for (int k = 0; k < 6; ++k) partNodes[parts[k]].SetQuaternion(saved[k]);
            bodyNode.local = bodyMatrix;
        }
    }

    // 5. Blend every part from its start pose toward its channel's motion.
    for (int i = 0; i < partCount && i < ROBOT_MAX_PARTS; ++i) {
        short c = ChannelOfPart(*this, i);
        short m = channelMotion[c];
        // A channel without a valid motion leaves its parts as they are.
        if (!ValidMotion(m)) continue;
        short frame = channelFrame[c];
        short duration = motionDurations[m];
        // Frame 3 of 12 gives 0.25, and frames past the end hold at 1. At frame 0, or with a
        // duration below 1, the part shows its start pose.
        float t = 0;
        if (frame > 0 && duration >= 1) {
            t = (float)frame / (float)duration;
            if (t > 1.0f) t = 1.0f;
        }
        D3DXQUATERNION q;
        // Blending from the stored start, not the current pose, means a repeated call at the same
        // frame gives the same result.
        D3DXQuaternionSlerp(&q, &blendStartRotations[i], &blendTargetRotations[i], t);
        D3DXQuaternionNormalize(&q, &q);
        partNodes[i].SetQuaternion(q);
        // The rotation target may carry a twist or aim, but the position target comes unaltered
        // from the motion table.
        const D3DXVECTOR3& to = motionPositions[m][i];
        D3DXVECTOR3 p = blendStartPositions[i] * (1.0f - t) + to * t;
        partNodes[i].SetPosition(p.x, p.y, p.z);
    }
}
