// The weapons' part of a controller frame, the same on foot and in flight.
#include "robot/robot.h"

void Robot::RunWeaponStep(bool mainFire, bool subFire, bool optionFire, bool inFlight) {
    if (mainFire) FireMainWeapon(inFlight);
    if (subFire) FireSubWeapon(inFlight);
    if (optionFire) FireOptionWeapon();
    UpdateMainShots();
    UpdateSubShots();
    UpdateOptionShots();
    if (hasThrownBlades) UpdateBlades();
    if (recoveryFrames > 0) --recoveryFrames;
}
