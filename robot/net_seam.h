// The game messages that the robots, combat and the battle scene send to the peers. Network play
// sits above the simulation, so it fills this seam at start-up; unfilled, nothing is sent, which
// is what the game does when no session runs.
#pragma once

#include <cstdint>

class NetSenders {
public:
    virtual ~NetSenders() = default;
    virtual void SendWeaponState(short slot, short attackSlot, short operation) = 0;
    virtual void SendHitEvent(short victim, short victimSlot, short victimShot, short attacker,
                              short source, short shot, uint8_t guarded, uint8_t guardFlag,
                              uint8_t clash) = 0;
    virtual void SendKillEvent(short slot, short killer) = 0;
    virtual void SendMotionSync(short slot, uint8_t inFlight, uint8_t relay) = 0;
    virtual void SendActionState(short slot) = 0;
    virtual void SendMeleeCombo(short slot, short comboButton, short meleeMotion) = 0;
    virtual void SendQuickMessageEvent(short slot, uint8_t message) = 0;
    virtual void SendMatchEnd(short slot, uint8_t value) = 0;
};

// Installs the senders (null removes them); the caller keeps the object alive.
void SetNetSenders(NetSenders* senders);

void SendWeaponState(short slot, short attackSlot, short operation);
void SendHitEvent(short victim, short victimSlot, short victimShot, short attacker, short source,
                  short shot, uint8_t guarded, uint8_t guardFlag, uint8_t clash);
void SendKillEvent(short slot, short killer);
void SendMotionSync(short slot, uint8_t inFlight, uint8_t relay);
void SendActionState(short slot);
void SendMeleeCombo(short slot, short comboButton, short meleeMotion);
void SendQuickMessageEvent(short slot, uint8_t message);
void SendMatchEnd(short slot, uint8_t value);
