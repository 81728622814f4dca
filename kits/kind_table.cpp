/*
 * Binds each robot kind to a setup and an update of one common signature, so that callers go by a
 * kind number instead of naming the kind's own methods. Templates wrap the Robot member functions
 * as plain function pointers, which one constant table holds in kind order. FormUpdateExtra builds
 * the fifth argument by the kind's rule and RunKindUpdate passes it on to the update. Every lookup
 * goes through FindKind, the one place where a kind number is range-checked.
 */
#include "kits/kind_table.h"

#include "kits/kit_setup.h"
#include "robot/robot.h"

namespace {

// An entry that is the kind's setup from its description, or its own four-argument update, as it
// stands.
template <const KitKind& Kind>
void SetupOf(Robot& r) {
    KitSetup(r, Kind);
}

// The member pointer is a template argument, so each kind gets a plain function that fits
// KitUpdateFn. The extra argument is dropped because these updates take four.
template <void (Robot::*Update)(short*, uint8_t*, uint8_t*, uint8_t*)>
void UpdateOf(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
              const KitUpdateExtra&) {
    (r.*Update)(actions, mainFire, subFire, optionFire);
}

// A kind built in its first mode (tarta, masa).
template <const KitKind& Kind, void (Robot::*SetMode)(short)>
void SetupInFirstModeOf(Robot& r) {
    // The setup runs first so that what the mode writes lands on top of the copied tables.
    KitSetup(r, Kind);
    (r.*SetMode)(1);
}

// An update whose fifth argument is a held button.
template <void (Robot::*Update)(short*, uint8_t*, uint8_t*, uint8_t*, bool)>
void UpdateHeldOf(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                  const KitUpdateExtra& extra) {
    (r.*Update)(actions, mainFire, subFire, optionFire, extra.buttonHeld != 0);
}

// The fifth argument here is a vector, not a held button, so UpdateHeldOf does not fit.
void UpdateKaedeEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra& extra) {
    r.UpdateKaede(actions, mainFire, subFire, optionFire, extra.movement);
}

// RobotKind order. The fifth-argument rule is the kind's own even before its kit arrives.
const KindEntry kKinds[ROBOT_KIND_COUNT] = {
    {SetupOf<kPhiloKit>, UpdateOf<&Robot::UpdatePhilo>, KIT_FIFTH_NONE, &kPhiloKit},  // philo
    {SetupInFirstModeOf<kTartaKit, &Robot::SetTartaMode>, UpdateOf<&Robot::UpdateTarta>, KIT_FIFTH_NONE,
     &kTartaKit},  // tarta
    {SetupOf<kCerbeKit>, UpdateOf<&Robot::UpdateCerbe>, KIT_FIFTH_NONE, &kCerbeKit},  // cerbe
    {SetupOf<kIcarusKit>, UpdateOf<&Robot::UpdateIcarus>, KIT_FIFTH_NONE, &kIcarusKit},  // icarus
    {SetupOf<kGigaKit>, UpdateHeldOf<&Robot::UpdateGiga>, KIT_FIFTH_SUB_HELD, &kGigaKit},  // giga
    {SetupOf<kZephKit>, UpdateOf<&Robot::UpdateZeph>, KIT_FIFTH_ALWAYS_ZERO, &kZephKit},  // zeph: passed false, reads none
    {SetupOf<kBaccKit>, UpdateOf<&Robot::UpdateBacc>, KIT_FIFTH_NONE, &kBaccKit},    // bacc
    {SetupInFirstModeOf<kMasaKit, &Robot::SetMasaMode>, UpdateHeldOf<&Robot::UpdateMasa>, KIT_FIFTH_MAIN_HELD,
     &kMasaKit},  // masa
    {SetupOf<kKaedeKit>, UpdateKaedeEntry, KIT_FIFTH_MOVEMENT, &kKaedeKit},  // kaede
    {SetupOf<kGygesKit>, UpdateOf<&Robot::UpdateGyges>, KIT_FIFTH_NONE, &kGygesKit},  // gyges
    {SetupOf<kMaikaKit>, UpdateOf<&Robot::UpdateMaika>, KIT_FIFTH_NONE, &kMaikaKit},  // maika
    {SetupOf<kShiraKit>, UpdateOf<&Robot::UpdateShira>, KIT_FIFTH_NONE, &kShiraKit},  // shira
    {SetupOf<kJokerKit>, UpdateOf<&Robot::UpdateJoker>, KIT_FIFTH_NONE, &kJokerKit},  // joker
};

}  // namespace

const KindEntry* FindKind(short kind) {
    // 12 gives the last entry, while -1 and 13 give null, so callers must test the result.
    if (kind < 0 || kind >= ROBOT_KIND_COUNT) return nullptr;
    return &kKinds[kind];
}

bool IsKindAvailable(short kind) {
    const KindEntry* e = FindKind(kind);
    return e && e->setup;
}

KitUpdateExtra FormUpdateExtra(short kind, int inputBits, bool remote, D3DXVECTOR3 movement) {
    // Starts at zero so that an unknown kind, or a rule that needs nothing, still returns defined
    // values.
    KitUpdateExtra extra = {0, D3DXVECTOR3(0, 0, 0)};
    const KindEntry* e = FindKind(kind);
    if (!e) return extra;
    switch (e->fifth) {
    case KIT_FIFTH_SUB_HELD:
        // Bit 9 is 0x200: an input of 0x300 gives 1 and 0x100 gives 0. A remote robot gets 0
        // whatever inputBits holds.
        extra.buttonHeld = remote ? 0 : (uint8_t)((inputBits >> 9) & 1);
        break;
    case KIT_FIFTH_MAIN_HELD:
        extra.buttonHeld = remote ? 0 : (uint8_t)((inputBits >> 8) & 1);
        break;
    case KIT_FIFTH_MOVEMENT:
        extra.movement = movement;
        break;
    case KIT_FIFTH_NONE:
    case KIT_FIFTH_ALWAYS_ZERO:
        break;
    }
    return extra;
}

void RunKindUpdate(Robot& robot, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                   const KitUpdateExtra& extra) {
    // Goes by the robot's own kind, so extra must have been formed for that same kind.
    const KindEntry* e = FindKind(robot.kind);
    if (e && e->update) e->update(robot, actions, mainFire, subFire, optionFire, extra);
}
