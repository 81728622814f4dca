/*
 * Produces the input word of a computer-driven robot, the same kind of bits a player's controls
 * give. ComputerPlayerThink scans the threats noted by AddThreat, may repeat the stored word, and
 * otherwise passes a new one through lock-on, movement, boost, attack and guard steps that each
 * edit it in turn. Their order matters, because later steps read the mode and bits left by earlier
 * ones. Mode, wander direction, last word and delays persist in the slot's g_AiStates entry.
 * Random draws come from ComputerRand, and many of the odds grow with a power of gameLevel.
 */
#include "robot/computer_player.h"

#include <cmath>
#include <cstring>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/game_rand.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

const InputBits kDirectionBits = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;
const float kProbeLength = 3.0f;
const float kEnemyRange = 70.0f;
const float kFlightProbeLength = 7.0f;

// Wander weights by direction (ahead, ahead-left, left, behind-left, behind, behind-right, right,
// ahead-right), one row per situation.
const short kWanderWeights[6][8] = {
    {2, 4, 8, 4, 2, 4, 8, 4},      // knocked down
    {8, 8, 4, 2, 2, 2, 4, 8},      // no lock-on target
    {1, 8, 16, 6, 1, 6, 16, 8},    // a shot flies at it
    {1, 4, 12, 4, 1, 4, 12, 4},    // attacked in melee
    {1, 10, 12, 6, 1, 6, 12, 10},  // ranged mode
    {8, 8, 12, 6, 1, 6, 12, 8},    // melee mode
};

// The order a wander draw walks the directions in, and each direction's bits.
const short kWanderOrder[7] = {0, 1, 7, 2, 6, 3, 5};
const InputBits kDirectionWords[8] = {
    INPUT_UP,   INPUT_UP | INPUT_LEFT,    INPUT_LEFT,  INPUT_DOWN | INPUT_LEFT,
    INPUT_DOWN, INPUT_DOWN | INPUT_RIGHT, INPUT_RIGHT, INPUT_UP | INPUT_RIGHT,
};

bool ValidSlot(short slot) { return slot >= 0 && slot < ROBOT_COUNT; }

bool InOwnMelee(const Robot& r) {
    short legs = r.channelAction[MOTION_CHANNEL_LEGS];
    return r.specialCounter == 0 &&
           (legs == ROBOT_ACTION_MELEE_1 || legs == ROBOT_ACTION_AIR_ATTACK || legs == ROBOT_ACTION_MELEE_2);
}

// The shot table a threat entry names; null for the option slot and anything else.
ShotTable* ThreatTable(Robot& attacker, short attackSlot) {
    switch (attackSlot) {
        case ATTACK_SLOT_MAIN: return &attacker.mainShots;
        case ATTACK_SLOT_SUB: return &attacker.subShots;
        case ATTACK_SLOT_BLADE: return &attacker.bladeShots;
        default: return nullptr;
    }
}

// Distance from start to the nearest arena hit along dir within length; length itself without one.
float FreeLength(const D3DXVECTOR3& start, const D3DXVECTOR3& dir, float length) {
    float hit[3];
    if (!g_Arena.RayHit(start.x, start.y, start.z, dir.x, dir.y, dir.z, hit, length, nullptr)) return length;
    D3DXVECTOR3 d(hit[0] - start.x, hit[1] - start.y, hit[2] - start.z);
    float l = D3DXVec3Length(&d);
    return l < length ? l : length;
}

// Returns at the first threatening shot, so shots outrank melee. Entries met before that whose
// shot has ended are dropped, while a live shot that is not aimed at the robot stays to be tested
// again. Melee counts only in melee mode, against a target that is locked on to this robot.
short ScanThreats(short slot, Robot& r, AiState& ai) {
    ThreatList& list = ai.threats;
    D3DXVECTOR3 root = RootPartPosition(r);
    for (short i = 0; i < THREAT_LIST_SIZE; ++i) {
        short attackSlot = list.attackSlot[i];
        if (attackSlot != ATTACK_SLOT_MAIN && attackSlot != ATTACK_SLOT_SUB && attackSlot != ATTACK_SLOT_BLADE)
            continue;
        short attacker = list.attacker[i], shot = list.shot[i];
        // An entry that names no shot is as gone as one whose shot has ended.
        if (!ValidSlot(attacker) || shot < 0 || shot >= SHOTS_PER_SLOT) {
            list.attackSlot[i] = -1;
            continue;
        }
        ShotTable* table = ThreatTable(g_Robots[attacker], attackSlot);
        if (!table->live[shot]) {
            list.attackSlot[i] = -1;
            continue;
        }
        // The limit applies to the sum of both errors: 20 degrees of elevation plus 20 of heading
        // is a threat, 30 plus 20 is not.
        if (AimErrorDegrees(table->position[shot], table->direction[shot], root) < 45.0f) return THREAT_SHOT;
    }
    if (r.rangedMode == 0 && ValidSlot(r.lockTarget)) {
        Robot& t = g_Robots[r.lockTarget];
        if (t.lockTarget == slot && InOwnMelee(t)) return THREAT_MELEE;
    }
    return THREAT_NONE;
}

// A dodge at skill 3 always, at skill 2 one think in 31.
bool DodgeChance(short level) { return level == 3 || (level == 2 && ComputerRand() % 31 == 0); }

// Gives -1 when no active enemy is closer than 70 units; at equal distance the lower slot wins.
short NearestEnemy(short slot, Robot& r) {
    D3DXVECTOR3 h = HeadingPosition(r);
    short best = -1;
    float bestDistance = kEnemyRange;
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        Robot& o = g_Robots[s];
        if (s == slot || o.state != ROBOT_STATE_ACTIVE || o.team == r.team) continue;
        D3DXVECTOR3 d = HeadingPosition(o) - h;
        float distance = D3DXVec3Length(&d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

// Angles run from straight ahead toward the left, in 45 degree sectors centred on each direction:
// 350 and 10 are up, 90 is left. The range is 0 to 360; a negative angle would land in the first
// sector.
InputBits DirectionForAngle(float a) {
    if (a > 337.5f || a <= 22.5f) return INPUT_UP;
    if (a <= 67.5f) return INPUT_UP | INPUT_LEFT;
    if (a <= 112.5f) return INPUT_LEFT;
    if (a <= 157.5f) return INPUT_DOWN | INPUT_LEFT;
    if (a <= 202.5f) return INPUT_DOWN;
    if (a <= 247.5f) return INPUT_DOWN | INPUT_RIGHT;
    if (a <= 292.5f) return INPUT_RIGHT;
    return INPUT_UP | INPUT_RIGHT;
}

// Flight steering: away from a wall ahead, else toward the enemy nearest the robot's nose.
void SteerInFlight(short slot, Robot& r, AiState& ai, short level, InputBits* w) {
    *w &= ~kDirectionBits;
    D3DXVECTOR3 p = HeadingPosition(r), f = HeadingForward(r), u = HeadingUp(r);
    bool escape = false;
    // A dodge sets this flag too, so it forces an escape turn even with no wall ahead. It is used
    // up here.
    if (ai.wallTouched) {
        ai.wallTouched = 0;
        escape = true;
    } else {
        escape = FreeLength(p, f, kFlightProbeLength) < kFlightProbeLength;
    }
    Object3D& node = g_ScratchNodes[0];
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    bool steer = false;
    float angle = 0.0f;
    if (escape) {
        // Eight rays, each tilted 45 degrees off the nose and rolled a further 45 degrees around
        // it, look for the longest free way. A ray that hits must beat the best so far, while a
        // clear one takes over at once, so the last clear ray decides.
        float bestLength = 0.0f;
        for (short k = 0; k < 8; ++k) {
            node.SetMatrix(&identity);
            node.SetPosition(p.x, p.y, p.z);
            node.SetOrientation(f, u);
            node.RotateZ(float(-45.0 * k * DEGREES_TO_RADIANS));
            node.RotateX(0.7853982f);
            D3DXVECTOR3 ray;
            node.GetLocalAxisZ(&ray);
            float hit[3];
            if (!g_Arena.RayHit(p.x, p.y, p.z, ray.x, ray.y, ray.z, hit, kFlightProbeLength, nullptr)) {
                angle = 45.0f * k;
                bestLength = kFlightProbeLength;
            } else {
                D3DXVECTOR3 d(hit[0] - p.x, hit[1] - p.y, hit[2] - p.z);
                float l = D3DXVec3Length(&d);
                if (l > bestLength) {
                    angle = 45.0f * k;
                    bestLength = l;
                }
            }
        }
        steer = true;
    } else {
        // For unit vectors c grows from 0 dead ahead to 2 straight behind, so the enemy is chosen
        // by angle and not by distance. Below 0.2, about 11.5 degrees, no turn is needed; 9999
        // remains when there is no enemy, and the upper bound then prevents steering.
        float bestC = 9999.0f;
        for (short s = 0; s < ROBOT_COUNT; ++s) {
            Robot& o = g_Robots[s];
            if (s == slot || o.state != ROBOT_STATE_ACTIVE || o.team == r.team) continue;
            D3DXVECTOR3 root = RootPartPosition(o);
            node.SetMatrix(&identity);
            node.SetPosition(p.x, p.y, p.z);
            node.LookAt(root.x, root.y, root.z);
            D3DXVECTOR3 toward;
            node.GetLocalAxisZ(&toward);
            D3DXVECTOR3 diff = f - toward;
            float c = D3DXVec3Length(&diff);
            if (c < bestC) {
                bestC = c;
                D3DXVECTOR3 d;
                DirectionInFrame(&d, f, p - root, u, u);
                angle = HeadingDegrees(-d.x, d.y);
            }
        }
        if (ValidSlot(r.lockTarget) && g_GameState.effectLevel > 0 && ComputerRand() % 51 < level * level * level)
            *w |= INPUT_BOOST;
        steer = bestC > 0.2f && bestC < 9000.0f;
    }
    if (steer) *w |= DirectionForAngle(angle);
    // The next word starts from these bits, so the turn is held until it is changed.
    ai.wanderBits = int32_t(*w & kDirectionBits);
}

void ThinkBoost(Robot& r, short level, InputBits* w) {
    int cube = level * level * level;
    switch (r.airState) {
        case 0:
            *w &= ~(InputBits)INPUT_BOOST;
            // At level 3 this is 27 in 301 and then 19 in 21, about 8 percent per think; level 1
            // skips the second draw.
            if (!InOwnMelee(r) && r.boost > 0 && ComputerRand() % 301 < cube) {
                if (level == 1 || ComputerRand() % 21 >= 2) *w |= INPUT_BOOST;
            }
            break;
        case 1:
            if (ComputerRand() % 101 < cube) *w &= ~(InputBits)INPUT_BOOST;
            break;
        case 2:
            if (ComputerRand() % 201 < cube) *w |= INPUT_BOOST;
            break;
        default:
            break;
    }
}

// A team-mate near enough to the line of fire to be hit by the shot.
bool TeamMateInTheWay(short slot, Robot& r, const D3DXVECTOR3& from, const D3DXVECTOR3& n, float s) {
    for (short j = 0; j < ROBOT_COUNT; ++j) {
        Robot& o = g_Robots[j];
        // A slot without a robot in the battle has nothing standing anywhere.
        if (j == slot || o.team != r.team || o.state == ROBOT_STATE_ABSENT) continue;
        D3DXVECTOR3 c = RootPartPosition(o);
        float radius = 6.0f * o.bodySphereRadius;
        // The sphere probe follows a ray without end, so team-mates far beyond the target are
        // ruled out first. The stretch that counts runs to 15 units past the aim point: with s =
        // 20 it is a sphere of radius 17.5 around its middle.
        float half = 0.5f * s + 7.5f;
        D3DXVECTOR3 m = from + half * n;
        D3DXVECTOR3 cm = c - m;
        if (D3DXVec3Length(&cm) < half + radius && D3DXSphereBoundProbe(&c, radius, &from, &n)) return true;
    }
    return false;
}

void ThinkRangedAttack(short slot, Robot& r, short level, short threat, bool inFlight, InputBits* w) {
    short arm = r.channelAction[MOTION_CHANNEL_RIGHT_ARM];
    if (!((arm >= 0 && arm <= 3) || (inFlight && arm == ROBOT_ACTION_SPECIAL))) return;
    if (threat != THREAT_NONE && (r.kind == ROBOT_KIND_GIGA || r.kind == ROBOT_KIND_BACC)) return;
    if (r.mainStock == 0 && r.subStock == 0) return;
    // The odds per think are 1 in 11 at level 3, 1 in 31 at level 2 and 1 in 151 at level 1.
    bool attempt = false;
    if (level == 3) {
        // The best player fires only where it is hard to hit back: dashing, in the air or in flight.
        if (r.dashState != 0 || arm == ROBOT_ACTION_AIRBORNE || inFlight) attempt = ComputerRand() % 11 == 0;
    } else if (level == 2) {
        attempt = ComputerRand() % 31 == 0;
    } else if (level == 1) {
        attempt = ComputerRand() % 151 == 0;
    }
    if (!attempt) return;

    D3DXVECTOR3 from = RootPartPosition(r), aim;
    r.GetAimPoint(&aim, r.lockTarget, r.lockOnSubTargets != 0, r.subTargetKind, r.subTargetSlot, 0);
    D3DXVECTOR3 line = aim - from, n;
    float s = D3DXVec3Length(&line);
    D3DXVec3Normalize(&n, &line);
    // FreeLength gives back s itself on a clear line, so anything less means the arena blocks the
    // shot.
    if (FreeLength(from, n, s) < s) return;
    if (TeamMateInTheWay(slot, r, from, n, s)) return;
    if (r.mainStock > 0 && r.subStock > 0 && s < r.mainRange && s < r.subRange) {
        // Spends the two stocks roughly in proportion: 30 main and 5 sub give k = 6, so the sub
        // weapon is picked one time in 7. The minimum of 2 keeps it at one in 3 or rarer.
        int k = r.mainStock / r.subStock;
        if (k < 2) k = 2;
        *w |= (ComputerRand() % (k + 1) != 0) ? INPUT_ATTACK1 : INPUT_ATTACK2;
    } else if (r.mainStock > 0 && s < r.mainRange) {
        *w |= INPUT_ATTACK1;
    } else if (r.subStock > 0 && s < r.subRange) {
        *w |= INPUT_ATTACK2;
    }
}

void ThinkMeleeAttack(Robot& r, short level, short threat, InputBits* w) {
    if (threat == THREAT_MELEE) return;
    int fourth = level * level * level * level;
    // A melee already under way is continued on every think from level 2 up. The second attack
    // comes one time in 4 for the kinds listed below and one in 3 for the others.
    if (r.channelAction[MOTION_CHANNEL_LEGS] == ROBOT_ACTION_MELEE_1) {
        if (level < 2) return;
        int k;
        switch (r.kind) {
            case ROBOT_KIND_PHILO:
            case ROBOT_KIND_ICARUS:
            case ROBOT_KIND_ZEPH:
            case ROBOT_KIND_MASA:
                k = 3;
                break;
            default:
                k = 2;
                break;
        }
        *w |= (ComputerRand() % (k + 1) != 0) ? INPUT_ATTACK1 : INPUT_ATTACK2;
        return;
    }
    if (r.airState > 0) {
        if (ComputerRand() % 201 < fourth) *w |= (ComputerRand() % 3 != 0) ? INPUT_ATTACK1 : INPUT_ATTACK2;
        return;
    }
    if (ComputerRand() % 201 >= fourth) return;
    D3DXVECTOR3 d = RootPartPosition(g_Robots[r.lockTarget]) - RootPartPosition(r);
    // Within 4 units the first attack is pressed four times in five. Farther out only the second
    // is used, by CERBE just one time in 6.
    if (D3DXVec3Length(&d) < 4.0f) {
        *w |= (ComputerRand() % 5 == 0) ? INPUT_ATTACK2 : INPUT_ATTACK1;
    } else if (r.kind != ROBOT_KIND_CERBE || ComputerRand() % 6 == 0) {
        *w |= INPUT_ATTACK2;
    }
}

void ThinkSpecialAndGuard(Robot& r, AiState& ai, short level, short threat, bool inFlight, InputBits* w) {
    // In flight the two bits take turns, 50 frames each, by the shared frame counter.
    if (inFlight) {
        *w &= ~(InputBits)(INPUT_GUARD | INPUT_SUPPORT);
        *w |= (g_GameState.frameCounter % 100 < 50) ? INPUT_SUPPORT : INPUT_GUARD;
        return;
    }
    if (ValidSlot(r.lockTarget) && ComputerRand() % 1001 < level * level * level) *w |= INPUT_SUPPORT;
    // These robots keep the guard bit the word came with.
    if (r.canFly || r.kind == ROBOT_KIND_CERBE) return;
    if (level == 3) {
        if (ai.mode == AI_MODE_STOP && r.rangedMode == 0)
            *w &= ~(InputBits)INPUT_GUARD;
        else
            *w |= INPUT_GUARD;
    } else if (level == 2) {
        // The guard bit carries over from word to word, so the rare toggle switches it for a whole
        // stretch of thinks. Under threat it can only be switched on.
        if (threat != THREAT_NONE) {
            if (ComputerRand() % 51 == 0) *w |= INPUT_GUARD;
        } else if (ComputerRand() % 101 == 0) {
            *w ^= INPUT_GUARD;
        }
    } else if (level == 1) {
        *w &= ~(InputBits)INPUT_GUARD;
    }
}

}  // namespace

void ClearAiStates() { memset(g_AiStates, 0, sizeof g_AiStates); }

// The list is a ring, so a full one loses its oldest entry even if that shot is still flying.
// Attacker and shot are stored unchecked; ScanThreats tests them before it indexes anything.
void AddThreat(short target, short attacker, short attackSlot, short shot) {
    if (!ValidSlot(target)) return;
    ThreatList& list = g_AiStates[target].threats;
    if (list.next < 0 || list.next >= THREAT_LIST_SIZE) list.next = 0;
    list.attacker[list.next] = attacker;
    list.attackSlot[list.next] = attackSlot;
    list.shot[list.next] = shot;
    if (++list.next >= THREAT_LIST_SIZE) list.next = 0;
}

float AimErrorDegrees(D3DXVECTOR3 origin, D3DXVECTOR3 direction, D3DXVECTOR3 point) {
    // Worked out here rather than on a node: the computer player, which a replay does not ask,
    // must leave the robot's scratch nodes as the battle left them.
    const D3DXVECTOR3 d = point - origin;
    // A point straight above or below has no usable heading, so the direction falls back to plain
    // up or down.
    D3DXVECTOR3 toward(0.0f, d.y < 0.0f ? -1.0f : 1.0f, 0.0f);
    if (std::sqrt(d.x * d.x + d.z * d.z) >= 0.0001f) D3DXVec3Normalize(&toward, &d);
    float elevation = ElevationDegrees(direction.x, direction.y, direction.z) -
                      ElevationDegrees(toward.x, toward.y, toward.z);
    float heading = HeadingDegrees(direction.x, direction.z) - HeadingDegrees(toward.x, toward.z);
    return std::fabs(elevation) + std::fabs(heading);
}

void ProbeFreeSpace(D3DXVECTOR3 origin, D3DXVECTOR3 forward, float out[8]) {
    D3DXVECTOR3 flat(forward.x, 0.0f, forward.z);
    D3DXVec3Normalize(&flat, &flat);
    for (short k = 0; k < 8; ++k) {
        D3DXVECTOR3 v(0.0f, 0.0f, 0.0f);
        RotateDegrees2D(flat.x, flat.z, 45.0f * k, &v.x, &v.z);
        float l = FreeLength(origin, v, kProbeLength);
        D3DXVECTOR3 end = origin + l * v;
        // Open ground beyond the arena's edge is no room to move into.
        if (std::fabs(end.x) > g_Arena.halfWidth || std::fabs(end.z) > g_Arena.halfWidth) l *= 0.2f;
        // Maps 1.5 to 3 units of room onto 0 to 1: 2.25 gives 0.5. A probe ending outside the
        // arena has at most 0.6 left after the cut, so it scores 0.
        if (l < 1.5f)
            out[k] = 0.0f;
        else if (l < kProbeLength)
            out[k] = (l - 1.5f) * 0.6666667f;
        else
            out[k] = 1.0f;
    }
}

void PickWanderDirection(short slot, short threat, InputBits* input) {
    if (!ValidSlot(slot)) return;
    Robot& r = g_Robots[slot];
    short row;
    if (r.channelAction[MOTION_CHANNEL_LEGS] == ROBOT_ACTION_KNOCKED_DOWN)
        row = 0;
    else if (r.lockTarget == -1)
        row = 1;
    else if (threat == THREAT_SHOT)
        row = 2;
    else if (threat == THREAT_MELEE)
        row = 3;
    else if (r.rangedMode == 1)
        row = 4;
    else
        row = 5;

    float free[8], score[8], total = 0.0f;
    ProbeFreeSpace(RootPartPosition(r), HeadingForward(r), free);
    for (short k = 0; k < 8; ++k) {
        score[k] = kWanderWeights[row][k] * free[k];
        total += score[k];
    }
    // The factor is 1/32767, so a draw from 0 to 32767 becomes a point between 0 and total.
    float pick = float(ComputerRand()) * total * 3.0518509e-05f;
    short chosen = 4;  // behind, when nothing scores
    float sum = 0.0f;
    // Direction 4 is not walked but is part of total, so a pick beyond the other seven falls to
    // it. For row 1 with free space all round, total is 38 and a pick of 36 or more means behind.
    for (short k : kWanderOrder) {
        sum += score[k];
        if (sum > pick) {
            chosen = k;
            break;
        }
    }
    *input = (*input & ~kDirectionBits) | kDirectionWords[chosen];
}

void ComputerPlayerThink(short slot, InputBits* input, bool inFlight) {
    if (!ValidSlot(slot)) return;
    Robot& r = g_Robots[slot];
    AiState& ai = g_AiStates[slot];
    const short level = g_GameState.gameLevel;
    const short legs = r.channelAction[MOTION_CHANNEL_LEGS];

    bool calm = inFlight || (r.dashState == 0 && (legs == ROBOT_ACTION_IDLE || legs == ROBOT_ACTION_WALK ||
                                                  legs == ROBOT_ACTION_AIRBORNE || legs == ROBOT_ACTION_MAIN_WEAPON ||
                                                  legs == ROBOT_ACTION_SUB_WEAPON));
    // DODGE lasts one think at most. On the ground, for kinds other than SHIRA, DODGE_END then
    // leads through STOP back to NORMAL, and threats are not scanned until NORMAL is reached.
    if (ai.mode == AI_MODE_DODGE) ai.mode = AI_MODE_DODGE_END;

    short threat = THREAT_NONE;
    if (ai.mode == AI_MODE_NORMAL) {
        threat = ScanThreats(slot, r, ai);
        if (threat != THREAT_NONE && DodgeChance(level)) {
            // Makes the movement step choose a new direction, or an escape turn in flight, instead
            // of keeping the old one.
            ai.wallTouched = 1;
            ai.mode = AI_MODE_DODGE;
        }
    }

    // A calm robot keeps its last word for a few thinks, as a player holds keys.
    if (calm && threat == THREAT_NONE && ai.mode == AI_MODE_NORMAL && ++ai.repeatCounter > 3) {
        // The counter passes 3 on every fourth think that qualifies; that one repeats the stored
        // word, and the three before it work out a new one.
        ai.repeatCounter = 0;
        *input = InputBits(ai.previousInput);
        return;
    }

    // Only direction, guard and boost carry over; lock-on, attack and support have to be decided
    // again each time.
    InputBits w = (InputBits(ai.wanderBits) & kDirectionBits) |
                  (InputBits(ai.previousInput) & (INPUT_GUARD | INPUT_BOOST));
    short enemy = NearestEnemy(slot, r);

    if (!inFlight) {
        if (enemy != -1) {
            if (r.lockTarget == -1) {
                w = (w | INPUT_LOCK) & ~(InputBits)INPUT_LOCK_VARIANTS;
            } else if (r.lockTarget != enemy) {
                // A fresh press every second frame, so that the lock-on moves to the nearest enemy.
                if (g_GameState.frameCounter % 2 == 0)
                    w = (w | INPUT_LOCK) & ~(InputBits)INPUT_LOCK_VARIANTS;
                else
                    w &= ~(InputBits)INPUT_LOCK_ANY;
            }
        }
        if (ai.mode == AI_MODE_NORMAL && legs == ROBOT_ACTION_KNOCKED_DOWN && DodgeChance(level)) {
            ai.wallTouched = 1;
            ai.mode = AI_MODE_DODGE;
        }
    }

    // Lower levels hesitate more often and longer: 2 in 151 for 10 to 40 thinks at level 2, 3 in
    // 151 for 20 to 80 at level 1.
    if (level < 3 && ai.reactionDelay == 0 && legs == ROBOT_ACTION_WALK && ComputerRand() % 151 < 4 - level)
        ai.reactionDelay = short((ComputerRand() % 31 + 10) * (3 - level));

    bool moveThisThink = true;
    // Only movement waits; boost, attacks and guard still run. The wander bits are kept, so the
    // old direction returns afterwards.
    if (ai.reactionDelay > 0) {
        --ai.reactionDelay;
        w &= ~kDirectionBits;
        moveThisThink = false;
    } else if (!inFlight) {
        bool stop = false;
        if (r.kind != ROBOT_KIND_SHIRA) {
            // The random stop is 1 in 201 at level 1 and 81 in 201 at level 3. When a level 3
            // threat stops the robot, wallTouched stays set, so the new direction is picked on a
            // later think that moves.
            stop = (ai.mode == AI_MODE_NORMAL && ComputerRand() % 201 < level * level * level * level) ||
                   (level == 3 && threat != THREAT_NONE) || ai.mode == AI_MODE_DODGE_END;
        }
        if (stop) {
            w &= ~kDirectionBits;
            ai.mode = AI_MODE_STOP;
            moveThisThink = false;
        } else if (ai.mode == AI_MODE_STOP) {
            ai.mode = AI_MODE_NORMAL;
            moveThisThink = false;
        }
    }

    if (moveThisThink && (calm || ai.mode == AI_MODE_DODGE)) {
        if (!inFlight) {
            // Without a dodge the direction lasts until this draw succeeds, 3 in 71 at level 1 and
            // 5 in 71 at level 3.
            if (ai.wallTouched == 0 && ai.mode == AI_MODE_NORMAL && ComputerRand() % 71 < level + 2) ai.wallTouched = 1;
            if (ai.wallTouched) {
                ai.wallTouched = 0;
                PickWanderDirection(slot, threat, &w);
                ai.wanderBits = int32_t(w & kDirectionBits);
            }
        } else {
            SteerInFlight(slot, r, ai, level, &w);
        }
    }

    if (!inFlight) ThinkBoost(r, level, &w);

    // Both attack steps use lockTarget without checking it themselves.
    if (ValidSlot(r.lockTarget)) {
        if (r.rangedMode == 1)
            ThinkRangedAttack(slot, r, level, threat, inFlight, &w);
        else
            ThinkMeleeAttack(r, level, threat, &w);
    }

    ThinkSpecialAndGuard(r, ai, level, threat, inFlight, &w);

    // The one-shot bits reach the caller this once but are not stored, so a repeated word cannot
    // press them again.
    ai.previousInput = int32_t(w & ~(InputBits)AI_ONE_SHOT_BITS);
    *input = w;
}
