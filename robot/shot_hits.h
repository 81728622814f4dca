// The shot and blast detectors of the robot that may be hit (Robot::CheckShotHits,
// Robot::CheckBlastHits, Robot::DeflectShot in robot.h).
#pragma once

// The frames a shot hit of the kind leaves the victim unhittable.
short ShotRecoveryFrames(short shotKind);
