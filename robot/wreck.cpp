// The two ends of a robot's fighting life: the air attack's aimed dash, and the destruction, the
// 50-frame wreck and the respawn the battle rule and the team's potential allow.
#include "robot/wreck.h"

#include <cmath>

#include "engine/device3d.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "weapons/impact_pools.h"

namespace {

// DrawWreck shows the wreck up to this count; the sequence itself runs on unseen until
// kWreckLastFrame is passed.
const short kWreckVisibleFrames = 25;
const short kWreckLastFrame = 50;
const short kWreckSoundFrame = 10;
const ColorRGB kDestroyRingColour = {255, 255, 255};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

void PlayAtRoot(Robot& r, Sound* sound) {
    const D3DXVECTOR3 p = RootPartPosition(r);
    PlaySoundAt(sound, p.x, p.y, p.z, 0);
}

// Pays for the robot's return out of its team's potential; false when the team is out.
bool PayRespawn(Robot& r) {
    // Only teams 0 and 1 have an entry in g_TeamPotential, so this test must come before the
    // reference is taken.
    if (r.team < 0 || r.team > 1) return false;
    short& potential = g_TeamPotential[r.team];
    switch (g_GameState.battleRule) {
    case 1:
        // Destroy the leader: the leader's loss ends the team, everyone else returns for free.
        if (r.slot >= 0 && r.slot < PLAYER_SLOT_COUNT && g_PlayerSlots[r.slot].leader == 1) {
            potential = -1;
            return false;
        }
        return true;
    case 0:
    case 2:
    case 3:
        // A cost equal to the potential can still be paid. With 3 left and a weight class of 3 the
        // robot returns and 0 remains; the next such loss sets -1, the mark of a beaten team.
        if (r.weightClass > potential) {
            potential = -1;
            return false;
        }
        potential = (short)(potential - r.weightClass);
        return true;
    default:
        potential = -1;
        return false;
    }
}

}  // namespace

// Returns false with nothing changed when the lock names no robot. Otherwise it points the dash at
// the target, starts it as a lunge and fits its length and the motion timing to the distance.
bool Robot::AimDashAtTarget() {
    Robot* target = RobotInSlot(lockTarget);
    if (!target) return false;
    // Kept because dashDirection is overwritten before the choice of dashState needs the old
    // value.
    const D3DXVECTOR3 oldDirection = dashDirection;
    const D3DXVECTOR3 t = RootPartPosition(*target), o = RootPartPosition(*this);
    D3DXVECTOR3 local;
    if (g_GameState.spaceArena) {
        ToLocalFrame(&local, t.x - o.x, t.y - o.y, t.z - o.z);
    } else {
        // Straight ahead, rising or falling to the target's height.
        const float dx = t.x - o.x, dz = t.z - o.z;
        local = D3DXVECTOR3(0.0f, t.y - o.y, std::sqrt(dx * dx + dz * dz));
    }
    dashDirection = Normalised(local);
    lungeActive = 1;
    StartDash();
    // State 2 is for a dash that was pointing straight ahead before this call; the rest get 1,
    // which stops TurnRobot from facing the target.
    dashState = (dashState > 0 && oldDirection == D3DXVECTOR3(0, 0, 1)) ? 2 : 1;
    meleeActive = 1;
    specialCounter = 0;
    // The frames an accelerating dash needs to cover half the distance.
    const float half = Distance(t, o) / 2.0f;
    short n = 1;
    float speed = 0.0f, covered = 0.0f;
    // With a distance of 12 and a step of 1, covered goes 1.2, 3.6, 7.2 and passes the half of 6
    // with n at 4, so the dash lasts 8 frames unless dashDuration is shorter. A step of zero would
    // never get there, hence the second condition.
    while (covered < half && dashSpeedStep > 0.0f) {
        speed += dashSpeedStep;
        n += 1;
        covered += speed * 1.2f;
    }
    dashLength = (short)(2 * n < dashDuration ? 2 * n : dashDuration);
    const short lunge = (short)(n - motionDurations[22]);
    // Motion 21 gets the frames to the halfway point less those of motion 22. The floor of 6 keeps
    // a short dash from giving it a zero or negative duration.
    motionDurations[21] = lunge > 6 ? lunge : 6;
    return true;
}

// Zeroing wreckFrames here is what starts RunWreckSequence from its first step.
void Robot::SetDestroyed() {
    armour = 0;
    state = ROBOT_STATE_DESTROYED;
    wreckFrames = 0;
    if (slot >= 0 && slot < SOUND_SLOTS) {
        StopLoopSound(slot);
        PlayAtRoot(*this, g_DamageSounds[slot][1]);
    }
    const D3DXVECTOR3 p = RootPartPosition(*this);
    SpawnRingFlash(0, p.x, p.y, p.z, 2.0f, 40, 0.2f, kDestroyRingColour, 0.0f, 1.0f, 0.0f);
}

void Robot::RunWreckSequence() {
    const short w = wreckFrames;
    if (w < kWreckVisibleFrames && w == kWreckSoundFrame && !g_GameState.skipDraw && slot >= 0 && slot < SOUND_SLOTS)
        PlayAtRoot(*this, g_DamageSounds[slot][1]);
    if (w > kWreckLastFrame) {
        // The robot is absent unless Setup brings it back, so a team that cannot pay leaves it out
        // of the later sorting and wreck steps.
        state = ROBOT_STATE_ABSENT;
        ClearActionFlags(true);
        if (PayRespawn(*this)) {
            Setup(isLocal, slot, kind, true);
            PostBattleMessage(slot, BATTLE_MESSAGE_START);
            // Every machine brings it back at its start: what its owner last reported was the wreck.
            if (slot >= 0 && slot < ROBOT_COUNT) {
                NetInterp& n = g_NetInterp[slot];
                headingNode.GetLocalPosition(&n.targetPosition);
                headingNode.GetQuaternion(&n.targetRotation);
                n.interpolationFrames = 0;
            }
        }
    }
    // True at counts 0 and 15 only; the second condition shuts out 30 and 45.
    if (w % 15 == 0 && w <= 15) {
        const D3DXVECTOR3 p = RootPartPosition(*this);
        g_SparkEmitter.Spawn(p.x, p.y, p.z, 4);
    }
    wreckFrames = (short)(wreckFrames + 1);
}

void Robot::DrawWreck() {
    // Called after the frame's wreck step, which has counted this frame already.
    if (state != ROBOT_STATE_DESTROYED || wreckFrames > kWreckVisibleFrames) return;
    const float far = g_GameState.farDistance;
    Object3D& root = partNodes[RolePart(*this, PART_ROLE_ROOT)];
    if (root.IsInView(far)) root.Draw();
    // Besides the root, only the parts of the leg channel are drawn.
    const short first = channelFirstPart[MOTION_CHANNEL_LEGS];
    for (short i = 0; i < channelPartCount[MOTION_CHANNEL_LEGS]; ++i) {
        const short p = (short)(first + i);
        if (p < 0 || p >= ROBOT_MAX_PARTS) break;
        if (partNodes[p].IsInView(far)) partNodes[p].Draw();
    }
}

short SortRobotsByCameraDistance(short order[PLAYER_SLOT_COUNT]) {
    float distances[ROBOT_COUNT] = {};
    for (short i = 0; i < ROBOT_COUNT; ++i) order[i] = 0;
    const D3DXMATRIX& m = g_ViewMatrix;
    // The camera position is recovered by turning the negated translation back through the
    // rotation, whose inverse is its transpose. An unrotated view with _43 at 10 puts the eye at z
    // -10.
    const D3DXVECTOR3 eye(-(m._11 * m._41 + m._12 * m._42 + m._13 * m._43),
                          -(m._21 * m._41 + m._22 * m._42 + m._23 * m._43),
                          -(m._31 * m._41 + m._32 * m._42 + m._33 * m._43));
    short count = 0;
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        if (g_Robots[s].state == ROBOT_STATE_ABSENT) continue;
        const float d = Distance(HeadingPosition(g_Robots[s]), eye);
        short at = count;
        // Insertion from the back. Distances 5, 9 and 9 for slots 0, 1 and 2 give the order 1, 2,
        // 0: the strict comparison stops a later slot from passing an equal one.
        while (at > 0 && d > distances[at - 1]) {
            order[at] = order[at - 1];
            distances[at] = distances[at - 1];
            --at;
        }
        order[at] = s;
        distances[at] = d;
        ++count;
    }
    return count;
}

// The order is fixed before the first step, so a robot that respawns during the loop neither moves
// the others nor is stepped twice.
void RunWreckSequences() {
    short order[ROBOT_COUNT];
    const short count = SortRobotsByCameraDistance(order);
    for (short i = 0; i < count; ++i) {
        Robot& r = g_Robots[order[i]];
        if (r.state == ROBOT_STATE_DESTROYED) r.RunWreckSequence();
    }
}
