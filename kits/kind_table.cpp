#include "kits/kind_table.h"

#include "robot/robot.h"

namespace {

void SetupBaccEntry(Robot& r) { r.SetupBacc(); }

void UpdateBaccEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                     const KitUpdateExtra&) {
    r.UpdateBacc(actions, mainFire, subFire, optionFire);
}

void SetupCerbeEntry(Robot& r) { r.SetupCerbe(); }

void UpdateCerbeEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdateCerbe(actions, mainFire, subFire, optionFire);
}

void SetupPhiloEntry(Robot& r) { r.SetupPhilo(); }

void UpdatePhiloEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdatePhilo(actions, mainFire, subFire, optionFire);
}

void SetupIcarusEntry(Robot& r) { r.SetupIcarus(); }

void UpdateIcarusEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                       const KitUpdateExtra&) {
    r.UpdateIcarus(actions, mainFire, subFire, optionFire);
}

// tarta is built in its first mode.
void SetupTartaEntry(Robot& r) {
    r.SetupTarta();
    r.SetTartaMode(1);
}

void UpdateTartaEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdateTarta(actions, mainFire, subFire, optionFire);
}

void SetupGigaEntry(Robot& r) { r.SetupGiga(); }

void UpdateGigaEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                     const KitUpdateExtra& extra) {
    r.UpdateGiga(actions, mainFire, subFire, optionFire, extra.buttonHeld != 0);
}

// masa's setup is followed by its first mode, as every build of it is.
void SetupMasaEntry(Robot& r) {
    r.SetupMasa();
    r.SetMasaMode(1);
}

void UpdateMasaEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                     const KitUpdateExtra& extra) {
    r.UpdateMasa(actions, mainFire, subFire, optionFire, extra.buttonHeld != 0);
}

void SetupMaikaEntry(Robot& r) { r.SetupMaika(); }

void UpdateMaikaEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdateMaika(actions, mainFire, subFire, optionFire);
}

void SetupKaedeEntry(Robot& r) { r.SetupKaede(); }

void UpdateKaedeEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra& extra) {
    r.UpdateKaede(actions, mainFire, subFire, optionFire, extra.movement);
}

void SetupZephEntry(Robot& r) { r.SetupZeph(); }

// Every caller passes zeph false as its fifth argument, so the extra is not read.
void UpdateZephEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                     const KitUpdateExtra&) {
    r.UpdateZeph(actions, mainFire, subFire, optionFire);
}

void SetupShiraEntry(Robot& r) { r.SetupShira(); }

void UpdateShiraEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdateShira(actions, mainFire, subFire, optionFire);
}

void SetupGygesEntry(Robot& r) { r.SetupGyges(); }
void UpdateGygesEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdateGyges(actions, mainFire, subFire, optionFire);
}

void SetupJokerEntry(Robot& r) { r.SetupJoker(); }

void UpdateJokerEntry(Robot& r, short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                      const KitUpdateExtra&) {
    r.UpdateJoker(actions, mainFire, subFire, optionFire);
}

// RobotKind order. The fifth-argument rule is the kind's own even before its kit arrives.
const KindEntry kKinds[ROBOT_KIND_COUNT] = {
    {SetupPhiloEntry, UpdatePhiloEntry, KIT_FIFTH_NONE},  // philo
    {SetupTartaEntry, UpdateTartaEntry, KIT_FIFTH_NONE},  // tarta
    {SetupCerbeEntry, UpdateCerbeEntry, KIT_FIFTH_NONE},  // cerbe
    {SetupIcarusEntry, UpdateIcarusEntry, KIT_FIFTH_NONE},  // icarus
    {SetupGigaEntry, UpdateGigaEntry, KIT_FIFTH_SUB_HELD},  // giga
    {SetupZephEntry, UpdateZephEntry, KIT_FIFTH_ALWAYS_ZERO},  // zeph
    {SetupBaccEntry, UpdateBaccEntry, KIT_FIFTH_NONE},    // bacc
    {SetupMasaEntry, UpdateMasaEntry, KIT_FIFTH_MAIN_HELD},  // masa
    {SetupKaedeEntry, UpdateKaedeEntry, KIT_FIFTH_MOVEMENT},  // kaede
    {SetupGygesEntry, UpdateGygesEntry, KIT_FIFTH_NONE},  // gyges
    {SetupMaikaEntry, UpdateMaikaEntry, KIT_FIFTH_NONE},  // maika
    {SetupShiraEntry, UpdateShiraEntry, KIT_FIFTH_NONE},  // shira
    {SetupJokerEntry, UpdateJokerEntry, KIT_FIFTH_NONE},  // joker
};

}  // namespace

const KindEntry* FindKind(short kind) {
    if (kind < 0 || kind >= ROBOT_KIND_COUNT) return nullptr;
    return &kKinds[kind];
}

bool IsKindAvailable(short kind) {
    const KindEntry* e = FindKind(kind);
    return e && e->setup;
}

KitUpdateExtra FormUpdateExtra(short kind, int inputBits, bool remote, D3DXVECTOR3 movement) {
    KitUpdateExtra extra = {0, D3DXVECTOR3(0, 0, 0)};
    const KindEntry* e = FindKind(kind);
    if (!e) return extra;
    switch (e->fifth) {
    case KIT_FIFTH_SUB_HELD:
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
    const KindEntry* e = FindKind(robot.kind);
    if (e && e->update) e->update(robot, actions, mainFire, subFire, optionFire, extra);
}
