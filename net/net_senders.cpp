/*
 * Turns battle and room events into packed messages and sends them through the open NetLink. The
 * battle reaches GameNetSenders once InstallNetSenders has set it, and BattleLink drops its
 * messages in a replay or with a single player. Senders fill a zeroed record and Pack writes it to
 * the one g_NetSendBuffer, so a message must be handed to the link before the next is packed.
 * Motion states go to each player at an interval kept in g_NetSyncTiming and adapted to the
 * connection. RelayToClients forwards a client's message from a client/server host to the other
 * clients.
 */
#include "net/net_senders.h"

#include <cstring>

#include "net/game_messages.h"
#include "net/net_link.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "robot/shot_shapes.h"

uint8_t g_NetSendBuffer[NET_SEND_BUFFER_SIZE];
// Indexed by the robot's slot; the send arrays inside are indexed by the destination player.
NetSyncTiming g_NetSyncTiming[PLAYER_SLOT_COUNT];
NetTraffic g_NetTraffic;

namespace {

const bool kGuaranteed = true;
const uint8_t kNormalPriority = 0;

// The link when a battle message may go out now.
NetLink* BattleLink() {
    if (g_GameState.replayPlaying || g_NetPlayState.playerCount <= 1) return nullptr;
    return OpenNetLink();
}

bool ValidSlot(short slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }

// The callers take a size of 0 as nothing to send.
template <class Record>
uint32_t Pack(const Record& m) {
    return (uint32_t)PackMessage(m, g_NetSendBuffer, sizeof g_NetSendBuffer);
}

template <class Record>
void PackAndSendToAll(NetLink* link, const Record& m, uint32_t timeoutMs) {
    const uint32_t size = Pack(m);
    if (size) link->SendToAll(g_NetSendBuffer, size, kGuaranteed, kNormalPriority, timeoutMs);
}

// The caller checks the slot, which indexes g_Robots directly. A relayed state carries the
// interpolation's target position instead of where the node stands now. legAngleOrRoll holds the
// roll in flight form and the leg angle otherwise, so it can only be read together with
// flightForm.
MotionSyncMessage BuildMotionSync(short slot, bool flightForm, bool relay) {
    Robot& r = g_Robots[slot];
    MotionSyncMessage m{};
    m.slot = slot;
    m.dashing = r.dashState > 0 ? 1 : 0;
    m.airState = r.airState;
    m.flightForm = flightForm ? 1 : 0;
    if (relay)
        m.position = g_NetInterp[slot].targetPosition;
    else
        r.headingNode.GetLocalPosition(&m.position);
    r.headingNode.GetQuaternion(&m.rotation);
    // Gives the receivers a unit quaternion even if the node's own has drifted.
    D3DXQuaternionNormalize(&m.rotation, &m.rotation);
    m.legAngleOrRoll = flightForm ? r.flightRoll : r.legAngle;
    m.leanAngle = r.leanAngle;
    m.flightSpeed = r.flightSpeed;
    return m;
}

// Kills and match ends pass a time-out of 0, which means none, because they must arrive; a quick
// message may lapse once it is stale.
void SendBattleEvent(short slot, short event, uint8_t value, uint32_t timeoutMs) {
    NetLink* link = BattleLink();
    if (!link || !ValidSlot(slot)) return;
    BattleEventMessage m{};
    m.slot = slot;
    m.event = event;
    m.value = value;
    PackAndSendToAll(link, m, timeoutMs);
}

class GameNetSenders : public NetSenders {
public:
    void SendWeaponState(short slot, short attackSlot, short operation) override {
        NetLink* link = BattleLink();
        if (!link || !ValidSlot(slot)) return;
        const Robot& r = g_Robots[slot];
        WeaponStateMessage m{};
        m.slot = slot;
        m.attackSlot = attackSlot;
        m.operation = operation;
        // The slot is compared first, so a number above ATTACK_SLOT_OPTION never reaches
        // AttackSlotTable; without a table nextIndex stays 0.
        if (const ShotTable* t = attackSlot <= ATTACK_SLOT_OPTION ? AttackSlotTable(slot, attackSlot) : nullptr)
            m.nextIndex = t->nextShot;
        if (operation == WEAPON_OPERATION_SHOT_BYTES) {
            // The option slot's eight bytes carry nothing.
            if (attackSlot == ATTACK_SLOT_MAIN) memcpy(m.shotRandomBytes, r.mainSpreadBytes, sizeof m.shotRandomBytes);
            if (attackSlot == ATTACK_SLOT_SUB) memcpy(m.shotRandomBytes, r.subSpreadBytes, sizeof m.shotRandomBytes);
        } else if (operation == WEAPON_OPERATION_COMBO) {
            // Only the low byte travels: a counter of 260 arrives as 4.
            m.comboCounter = (uint8_t)(r.specialCounter & 0xFF);
        }
        PackAndSendToAll(link, m, NET_STALE_TIMEOUT_MS);
    }

    void SendHitEvent(short victim, short victimSlot, short victimShot, short attacker, short source, short shot,
                      uint8_t guarded, uint8_t guardFlag, uint8_t clash) override {
        NetLink* link = BattleLink();
        // Only the victim is checked, because it alone indexes g_Robots here; the other numbers go
        // out as given.
        if (!link || !ValidSlot(victim)) return;
        HitEventMessage m{};
        m.victim = victim;
        m.victimSlot = victimSlot;
        m.victimShot = victimShot;
        m.attacker = attacker;
        m.source = source;
        m.shot = shot;
        m.guarded = guarded ? 1 : 0;
        m.guardFlag = guardFlag ? 1 : 0;
        m.clash = clash ? 1 : 0;
        // As they stand after the hit: the receivers take them as the result.
        m.armour = g_Robots[victim].armour;
        m.shield = g_Robots[victim].shield;
        PackAndSendToAll(link, m, NET_STALE_TIMEOUT_MS);
    }

    void SendKillEvent(short slot, short killer) override {
        // Where the robot fell goes first, so that its wreck lies there on every machine.
        if (ValidSlot(slot)) SendMotionSyncTo(slot, g_Robots[slot].InFlightForm(), false, true);
        // The killer is narrowed to a byte, so -1 would travel as 255.
        SendBattleEvent(slot, BATTLE_EVENT_KILL, (uint8_t)killer, 0);
    }

    void SendMotionSync(short slot, uint8_t inFlight, uint8_t relay) override {
        SendMotionSyncTo(slot, inFlight != 0, relay != 0, false);
    }

    // now: to every destination at once, whatever its interval.
    void SendMotionSyncTo(short slot, bool inFlight, bool relay, bool now) {
        NetLink* link = BattleLink();
        if (!link || !ValidSlot(slot)) return;
        const NetPlayState& n = g_NetPlayState;
        const bool computer = g_PlayerSlots[slot].state == SLOT_COMPUTER;
        NetSyncTiming& t = g_NetSyncTiming[slot];
        // The message is built for the first destination that is due and reused for the rest, so a
        // call with nobody due packs nothing.
        bool built = false;
        uint32_t size = 0;
        for (short i = 0; i < (short)n.playerCount && i < PLAYER_SLOT_COUNT; ++i) {
            // The robot's own player needs no copy of its state.
            if (i == slot) continue;
            // The host runs the computer robots, and a relayed state never goes back to it.
            if (i == n.hostSlot && (computer || relay)) continue;
            // The counter advances before the comparison, so an interval of 5 sends on every fifth
            // call. It advances with now set too, and is then reset, which starts a fresh interval
            // after a forced send.
            if (++t.sendCounter[i] < t.sendInterval[i] && !now) continue;
            t.sendCounter[i] = 0;
            if (!built) {
                size = Pack(BuildMotionSync(slot, inFlight, relay));
                built = true;
            }
            if (!size) return;
            // The state of a robot that fell must arrive: it is sent without a time-out.
            link->SendTo(n.playerIds[i], g_NetSendBuffer, size, kGuaranteed, kNormalPriority,
                         now ? 0 : NET_STALE_TIMEOUT_MS);
            // Zeroed, so that figures that cannot be read count as no delay and no time-outs and
            // give the shortest interval.
            NetConnectionInfo info{};
            link->GetConnectionInfo(n.playerIds[i], &info);
            t.sendInterval[i] =
                MotionSyncInterval(info.roundTripLatencyMs, info.messagesTimedOutNormalPriority, t.timedOutBaseline[i]);
        }
    }

    void SendActionState(short slot) override {
        NetLink* link = BattleLink();
        if (!link || !ValidSlot(slot)) return;
        const Robot& r = g_Robots[slot];
        ActionStateMessage m{};
        m.slot = slot;
        for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) m.channelAction[c] = r.channelAction[c];
        m.rangedMode = r.rangedMode ? 1 : 0;
        m.legAngle = r.legAngle;
        m.torsoTwist = r.torsoTwist;
        m.armTwist = r.armTwist;
        m.inputDirection = r.inputDirection;
        // A target that is no valid slot goes out as LOCK_TARGET_NONE, so no receiver gets a stray
        // index from it.
        m.lockTarget = ValidSlot(r.lockTarget) ? r.lockTarget : (short)LOCK_TARGET_NONE;
        m.lockOnSubTargets = r.lockOnSubTargets ? 1 : 0;
        m.lockHeld = r.lockHeld ? 1 : 0;
        for (int k = 0; k < SUB_TARGET_COUNT; ++k) {
            m.subTargetKind[k] = r.subTargetKind[k];
            m.subTargetSlot[k] = r.subTargetSlot[k];
        }
        PackAndSendToAll(link, m, NET_STALE_TIMEOUT_MS);
    }

    void SendMeleeCombo(short slot, short comboButton, short meleeMotion) override {
        NetLink* link = BattleLink();
        if (!link || !ValidSlot(slot)) return;
        MeleeComboMessage m{};
        m.slot = slot;
        m.comboButton = comboButton;
        m.meleeMotion = meleeMotion;
        PackAndSendToAll(link, m, NET_STALE_TIMEOUT_MS);
    }

    void SendQuickMessageEvent(short slot, uint8_t message) override {
        SendBattleEvent(slot, BATTLE_EVENT_QUICK_MESSAGE, message, NET_STALE_TIMEOUT_MS);
    }

    void SendMatchEnd(short slot, uint8_t value) override { SendBattleEvent(slot, BATTLE_EVENT_MATCH_END, value, 0); }
};

GameNetSenders s_senders;

}  // namespace

// Each step of 20 ms reached from 100 to 200 ms adds a frame, six at most: 150 ms passes 100, 120
// and 140 and adds 3. Every ten messages timed out since the baseline add another, up to the cap:
// 47 against a baseline of 20 gives 27 / 10, so 2 more where the cap allows it.
short MotionSyncInterval(uint32_t roundTripMs, uint32_t timedOut, uint32_t timedOutBaseline) {
    short frames = MOTION_SYNC_MIN_INTERVAL;
    for (uint32_t limit = 100; limit <= 200 && roundTripMs >= limit; limit += 20) ++frames;
    // A count below its baseline belongs to an earlier session: nothing has timed out in this battle.
    const uint32_t late = timedOut > timedOutBaseline ? (timedOut - timedOutBaseline) / 10 : 0;
    return (short)(frames + (late > MOTION_SYNC_MAX_TIMEOUT_FRAMES ? MOTION_SYNC_MAX_TIMEOUT_FRAMES : late));
}

void ResetNetSyncTiming(bool readBaselines) {
    // Indexed by destination. The values differ so that the first sends to the players fall on
    // different calls: player 4 is due on the first, player 0 on the fifth. After each send
    // MotionSyncInterval replaces the value.
    static const short kFirstIntervals[PLAYER_SLOT_COUNT] = {5, 4, 3, 2, 1, 6};
    memset(g_NetSyncTiming, 0, sizeof g_NetSyncTiming);
    NetLink* link = readBaselines ? OpenNetLink() : nullptr;
    // Stays 0 for slots past the player count, for figures that cannot be read, and when no
    // baselines are wanted.
    uint32_t baselines[PLAYER_SLOT_COUNT] = {};
    if (link) {
        for (int d = 0; d < PLAYER_SLOT_COUNT; ++d) {
            NetConnectionInfo info{};
            if ((uint32_t)d < g_NetPlayState.playerCount && link->GetConnectionInfo(g_NetPlayState.playerIds[d], &info))
                baselines[d] = info.messagesTimedOutNormalPriority;
        }
    }
    for (NetSyncTiming& t : g_NetSyncTiming) {
        t.receiveInterval = 6;
        for (int d = 0; d < PLAYER_SLOT_COUNT; ++d) {
            t.sendInterval[d] = kFirstIntervals[d];
            // Time-outs are counted per connection, not per robot, so each robot's timing gets the
            // same baselines.
            t.timedOutBaseline[d] = baselines[d];
        }
    }
}

void SendPlayerInfo(short slot) {
    // Uses OpenNetLink instead of BattleLink, so the player count does not matter here.
    NetLink* link = OpenNetLink();
    if (!link || !ValidSlot(slot)) return;
    const GameState& gs = g_GameState;
    PlayerInfoMessage m{};
    m.slot = slot;
    // Keeps the low five bits: 37 would go out as 5.
    m.privilegeLevel = (uint8_t)(gs.privilegeLevel & 31);
    memcpy(m.machineIdentity, gs.machineIdentity, sizeof m.machineIdentity);
    // The raw copy may lack a terminator, so the last byte is forced to 0; the quick messages
    // below get the same.
    m.machineIdentity[sizeof m.machineIdentity - 1] = 0;
    m.ownColoursOn = gs.ownColoursOn;
    memcpy(m.ownColours, gs.ownColours, sizeof m.ownColours);
    memcpy(m.quickMessages, gs.quickMessages, sizeof m.quickMessages);
    for (auto& text : m.quickMessages) text[sizeof text - 1] = 0;
    PackAndSendToAll(link, m, 0);
}

void SendChatLine(uint32_t stamp, const char* text) {
    NetLink* link = OpenNetLink();
    if (!link || g_NetPlayState.playerCount <= 1 || !text) return;
    ChatMessage m{};
    m.stamp = stamp;
    // Copies at most one byte less than the field; the record was zeroed, so a text that is cut
    // still ends in 0.
    strncpy(m.text, text, sizeof m.text - 1);
    PackAndSendToAll(link, m, 0);
}

void SendIntroReady(short slot, bool toAll) {
    // A replay passes through the same intro scene but must not knock.
    NetLink* link = g_GameState.replayPlaying ? nullptr : OpenNetLink();
    if (!link || !ValidSlot(slot)) return;
    IntroReadyMessage m{};
    m.slot = slot;
    m.playerId = g_NetPlayState.localId;
    const uint32_t size = Pack(m);
    if (!size) return;
    // The host answers everyone, while a client's knock goes to the host alone. Neither has a
    // time-out, since a lost knock would hold up the start.
    if (toAll)
        link->SendToAll(g_NetSendBuffer, size, kGuaranteed, kNormalPriority, 0);
    else
        link->SendTo(g_NetPlayState.hostId, g_NetSendBuffer, size, kGuaranteed, kNormalPriority, 0);
}

// Sends the wreck's state on as a relay, with the last received target position and without a
// time-out, to the clients other than the sender.
void RelayWreckState(short slot, uint32_t senderId) {
    if (!ValidSlot(slot)) return;
    const uint32_t size = Pack(BuildMotionSync(slot, g_Robots[slot].InFlightForm(), true));
    if (size) RelayToClients(senderId, g_NetSendBuffer, size, kGuaranteed, kNormalPriority, 0);
}

bool RelayToClients(uint32_t senderId, const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                    uint32_t timeoutMs) {
    NetLink* link = g_GameState.replayPlaying ? nullptr : OpenNetLink();
    const NetPlayState& n = g_NetPlayState;
    // Peers reach each other directly, so only a client/server host relays, and with two players
    // there is no third machine to tell.
    if (!link || link->ConnectionType() != CONNECTION_SERVER || n.playerCount <= 2) return false;
    for (short i = 0; i < (short)n.playerCount && i < PLAYER_SLOT_COUNT; ++i) {
        // Skips the host itself and the player the message came from: with four players it goes to
        // the other two.
        if (i == n.localSlot || n.playerIds[i] == senderId) continue;
        if (link->SendTo(n.playerIds[i], data, size, guaranteed, priority, timeoutMs)) ++g_NetTraffic.relayed;
    }
    // True means that relaying applied, not that a send succeeded; g_NetTraffic.relayed counts the
    // successful ones.
    return true;
}

// s_senders is static, so the installed pointer stays valid for as long as the senders are in use.
void InstallNetSenders() { SetNetSenders(&s_senders); }
void RemoveNetSenders() { SetNetSenders(nullptr); }
