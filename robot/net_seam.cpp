/*
 * Passes outgoing game messages on to the one installed NetSenders object, or drops them when none
 * is installed. The functions share the s_senders pointer and call it directly with unchanged
 * arguments. Nothing is queued, so a message sent before SetNetSenders has run is lost, not
 * delivered later.
 */
#include "robot/net_seam.h"

static NetSenders* s_senders = nullptr;

void SetNetSenders(NetSenders* senders) { s_senders = senders; }

void SendWeaponState(short slot, short attackSlot, short operation) {
    if (s_senders) s_senders->SendWeaponState(slot, attackSlot, operation);
}

// The first six arguments are all shorts, so the compiler cannot notice two of them swapped; keep
// the order equal to the virtual method's.
void SendHitEvent(short victim, short victimSlot, short victimShot, short attacker, short source,
                  short shot, uint8_t guarded, uint8_t guardFlag, uint8_t clash) {
    if (s_senders)
        s_senders->SendHitEvent(victim, victimSlot, victimShot, attacker, source, shot, guarded,
                                guardFlag, clash);
}

void SendKillEvent(short slot, short killer) {
    if (s_senders) s_senders->SendKillEvent(slot, killer);
}

void SendMotionSync(short slot, uint8_t inFlight, uint8_t relay) {
    if (s_senders) s_senders->SendMotionSync(slot, inFlight, relay);
}

void SendActionState(short slot) {
    if (s_senders) s_senders->SendActionState(slot);
}

void SendMeleeCombo(short slot, short comboButton, short meleeMotion) {
    if (s_senders) s_senders->SendMeleeCombo(slot, comboButton, meleeMotion);
}

void SendQuickMessageEvent(short slot, uint8_t message) {
    if (s_senders) s_senders->SendQuickMessageEvent(slot, message);
}

void SendMatchEnd(short slot, uint8_t value) {
    if (s_senders) s_senders->SendMatchEnd(slot, value);
}
