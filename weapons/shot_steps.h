// The bookkeeping every launch and every flight step of the four shot tables shares: the launch
// record, the threat entry and warning marker on the target, the stock, the arena hit with its
// sparks, sound and blast, and the ring index.
#pragma once

#include <cstdint>

#include "robot/robot.h"
#include "robot/robot_points.h"

// 15 wraps to 0.
void AdvanceNextShot(ShotTable& table);
int CountLiveShots(const ShotTable& table);
// Ends that many live Shots, oldest first (from the next index on), each with sparks and the
// impact sound: the live caps make room for a trigger this way.
void FreeOldestShots(const Robot& robot, ShotTable& table, int count);

// Shot n of the table becomes a new live Shot of the robot's lock-on target: its sub-target by
// the pick when multi-lock is on, else the robot itself; frames 0, the call's shot id. Where the
// table carries it (armed), the Shot may hit robots. The next index is left alone.
void WriteLaunchRecord(Robot& robot, ShotTable& table, short n, short shotId, short pick, bool armed);

// With a lock-on target: the entry at the target's next threat position names this Shot.
void AddThreatEntry(const Robot& robot, short attackSlot, short shot);
// With a lock-on target: the target's warning marker toward the firing robot.
void ShowLaunchWarning(Robot& robot);

// Takes cost from a stock (never below 0); an empty stock stamps the clock into emptyTime.
void UseStock(short* stock, uint32_t* emptyTime, short cost);

// The arena along a Shot's step: a hit counts only within the step's length.
bool ShotStepHitsArena(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float stepLength,
                       D3DXVECTOR3* hit);
// Sparks and the impact sound of a Shot that met the arena, and its blast when the slot's shots
// explode on a hit: the explosion ring entry remembers the Shot's id.
void ShotHitArenaEffects(Robot& robot, short attackSlot, short shotIndex, const D3DXVECTOR3& hitPoint,
                         short sparkClass);
// The impact spark and sound alone, at the point.
void ShotImpactEffects(const Robot& robot, const D3DXVECTOR3& point, short sparkClass);

// The point a Shot homes on seen from its robot: the targeted Shot's position, the target robot's
// root part, or the point ahead with no target.
D3DXVECTOR3 ShotAimPoint(Robot& robot, short targetRobot, short targetClass, short targetShot);
// The robot's aim point as every Shot of a volley sees it through the robot's own lists.
D3DXVECTOR3 ShotOwnAimPoint(Robot& robot, const ShotTable& table, short n);
