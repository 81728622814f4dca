// What every collision test involving a shot needs to know: the numbers of its attack slot
// (GetAttackSlot) and the volume it fills this frame (Robot::GetShotShape, in robot.h).
#pragma once

#include <cstdint>

#include "platform/render/d3dx_math.h"

// An attack slot's kind, flags, tuning and the live, id and armed arrays of its table.
// Per-slot stun frames, reaction and spark class of thrown blades, which have no tuning of their own.
#define BLADE_STUN_FRAMES 5
#define BLADE_REACTION 3
#define BLADE_SPARK_CLASS 3

struct AttackSlotInfo {
    short kind;
    const uint8_t* live;
    uint8_t sweptHitTest, lockable, vanishOnHit, explodeOnHit, deflectable;
    short damage;
    const short* shotIds;
    float explosionScale, explosionGrowth;
    short explosionDuration;
    short sparkClass, stunFrames, reaction;
    const uint8_t* hitArmed;
};

// A shot's volume: swept, the segment start to start + length x direction fattened by radius;
// sampled, samples spheres of radius at start + direction x length x s.
struct ShotShape {
    D3DXVECTOR3 start;
    D3DXVECTOR3 direction;
    float length;
    float radius;
    short samples;
    D3DXVECTOR3 hitVector;  // the way a hit pushes the victim
    short deflectedBy;
    // Sample s of a sampled shape.
    D3DXVECTOR3 Sample(short s) const { return start + direction * (length * (float)s); }
    // The middle sample when there are several, else the first: where a shot explodes.
    D3DXVECTOR3 BlastPoint() const { return samples > 1 ? start + direction * length : start; }
};

#define TORNADO_RINGS 8

class Object3D;

// Masa's tornado against one point: a capsule up the cone from its bottom ring (centres rings,
// scales, the shot's up axis, the first sub mesh's bounding-box heights), pointed at the point;
// true only when the point lies inside the cone, 15 degrees within its wall. Scratch is posed.
bool TornadoConeShape(Object3D& scratch, const D3DXVECTOR3 rings[TORNADO_RINGS], const float scales[TORNADO_RINGS],
                      D3DXVECTOR3 up, float meshMinY, float meshMaxY, D3DXVECTOR3 point, ShotShape* out);

// Fills the descriptor of robot slot's attack slot 0-3; false (out untouched) for a slot or attack
// slot out of range, such as one named by a peer.
bool GetAttackSlot(short robotSlot, short attackSlot, AttackSlotInfo* out);
// The shot table of robot slot's attack slot; null out of range.
struct ShotTable* AttackSlotTable(short robotSlot, short attackSlot);

// The capsule test of a sphere (centre, radius) against the segment start + t x direction, t in
// 0..length; direction need not be unit.
bool SphereTouchesSegment(D3DXVECTOR3 centre, float radius, D3DXVECTOR3 start, D3DXVECTOR3 direction, float length);
