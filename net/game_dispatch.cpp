#include "net/game_dispatch.h"

#include <cmath>
#include <cstring>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "frontend/replay_file.h"
#include "game/arena.h"
#include "game/battle_drawing.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "net/emblem_exchange.h"
#include "net/game_messages.h"
#include "net/match_room_scene.h"
#include "net/net_front_end.h"
#include "net/net_link.h"
#include "net/net_senders.h"
#include "net/received_hits.h"
#include "net/room_state.h"
#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "robot/shot_shapes.h"

namespace {

const bool kGuaranteed = true;
const uint32_t kNoTimeout = 0;
// A reported position this far from the last one moves the robot there at once.
const float kSnapDistance = 5.0f;
// How far past the arena's bounds a reported position may lie. The bounds hold a robot back with
// a push, not a wall: moving fast into one (a dash along the training room's floor, which is its
// lower bound) carries it several units past for as long as it keeps on, 6.2 below at most on the
// network test bed. A report from there must still move the copy, which otherwise stays behind
// where the robot went out.
const float kBoundsMargin = 10.0f;
const float kAngleLimit = 360.0f;
const short kMinReceiveInterval = 5;
const short kMaxReceiveInterval = 15;

bool ValidSlot(short slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }

// The common rule: a slot outside the table, or this machine's own, is not another machine's.
bool OtherMachinesSlot(short slot) { return ValidSlot(slot) && slot != g_NetPlayState.localSlot; }

// A battle message acts only on a robot in this battle.
bool InBattle(short slot) { return ValidSlot(slot) && g_Robots[slot].state != ROBOT_STATE_ABSENT; }

bool FindPlayerSlot(uint32_t id, short* slot) {
    const NetPlayState& n = g_NetPlayState;
    for (short i = 0; i < (short)n.playerCount && i < PLAYER_SLOT_COUNT; ++i)
        if (n.playerIds[i] == id) {
            *slot = i;
            return true;
        }
    return false;
}

void Drop(const char* what, uint32_t sender) {
    DebugLog("不正なメッセージを破棄しました (%s, %08x から).\n", what, sender);
    ++g_NetTraffic.dropped;
}

void Relay(uint32_t sender, const uint8_t* message, uint32_t size, uint32_t timeoutMs) {
    RelayToClients(sender, message, size, kGuaranteed, 0, timeoutMs);
}

bool WithinAngle(float v) { return v >= -kAngleLimit && v <= kAngleLimit; }

// --- kinds 1-6: the room --------------------------------------------------------------------------

void ApplyPlayerInfo(const PlayerInfoMessage& m) {
    if (!OtherMachinesSlot(m.slot)) return;
    GameState& gs = g_GameState;
    gs.playerPrivilege[m.slot] = m.privilegeLevel;
    memcpy(gs.playerIdentity[m.slot], m.machineIdentity, sizeof gs.playerIdentity[m.slot]);
    gs.playerOwnColoursOn[m.slot] = m.ownColoursOn;
    for (int c = 0; c < COLOUR_COUNT; ++c) memcpy(gs.playerColours[c][m.slot], m.ownColours[c], 3);
    memcpy(gs.playerQuickMessages[m.slot], m.quickMessages, sizeof gs.playerQuickMessages[m.slot]);
}

void ApplyJoinHandshake(const JoinHandshakeMessage& m) {
    if (ValidSlot(m.slot)) CountReceived(&g_JoinHandshakeCount[m.slot]);
    if (m.go == 1)
        for (short& c : g_JoinHandshakeCount) c = ROOM_COUNT_CAP;
}

void ApplyChat(const ChatMessage& m) {
    char text[CHAT_TEXT_SIZE];
    memcpy(text, m.text, sizeof text);
    text[CHAT_LOG_TEXT_MAX] = 0;
    if (!g_GameState.inBattle && m.stamp != 0)
        AddChatLine(text, 0);
    else
        PostChatMessage(text);
}

void ApplyRoomInputMessage(uint32_t sender, const RoomInputMessage& m, const uint8_t* message, uint32_t size) {
    if (g_NetSceneState != NET_STATE_JOIN_WAIT) return;
    // Who acts is known only where the message came straight from its player: a client of a
    // client/server session hears the others through the server and takes the id they wrote.
    NetLink* link = GetNetLink();
    const bool client = link && link->ConnectionType() == CONNECTION_CLIENT;
    if (!client && m.playerId != sender) {
        Drop("RoomInput, playerId", sender);
        return;
    }
    Relay(sender, message, size, kNoTimeout);
    short slot;
    if (!FindPlayerSlot(m.playerId, &slot)) return;
    // Before this machine's room has opened (its host's go and the host's first moves can come in
    // one batch), the opening would undo the input.
    if (g_App.scene != MatchRoomScene || g_NetSceneInit) {
        HoldRoomInput(slot, m.inputBits, m.ready);
        return;
    }
    ApplyPeerRoomInput(slot, m.inputBits, m.ready);
}

void ApplyGameStart(const GameStartMessage& m) {
    g_GameState.arenaIndex = m.arenaIndex;
    g_GameState.arenaChoice = m.arenaChoice;
    memcpy(g_PlayerSlots, m.slots, sizeof g_PlayerSlots);
    CountReceived(&g_GameStartCount);
}

// --- kinds 7-12: the battle -----------------------------------------------------------------------

// A hit is decided by the machine that runs the victim (of a clash, side A's robot): never this one.
bool DecidedElsewhere(short slot) {
    if (slot == g_NetPlayState.localSlot) return false;
    return !(g_NetPlayState.isHost && g_PlayerSlots[slot].state == SLOT_COMPUTER);
}

void ApplyHitEvent(const HitEventMessage& m) {
    if (!InBattle(m.victim) || !InBattle(m.attacker) || !DecidedElsewhere(m.victim)) return;
    ApplyReceivedHit(m);
}

void TakeOffEffects(Robot& r, short reportedAir) {
    if (reportedAir != 1) return;
    D3DXVECTOR3 p;
    r.headingNode.GetLocalPosition(&p);
    switch (r.airState) {
    case 0:
        r.flameSize = 1.5f;
        r.flameIgnition = 1;
        r.dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &r.dustParams);
        break;
    case 1:
        if (r.dustSpray.finished) r.dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &r.dustParams);
        break;
    case 2:
        r.flameSize = 1.5f;
        r.flameIgnition = 1;
        break;
    default:
        break;
    }
}

bool InsideArena(const D3DXVECTOR3& p) {
    const float w = g_Arena.halfWidth + kBoundsMargin, h = g_Arena.halfHeight + kBoundsMargin;
    return p.x >= -w && p.x <= w && p.z >= -w && p.z <= w && p.y >= -h && p.y <= h;
}

void ApplyMotionSync(const MotionSyncMessage& m) {
    if (!OtherMachinesSlot(m.slot) || m.airState == 3 || !InBattle(m.slot)) return;
    Robot& r = g_Robots[m.slot];
    NetInterp& n = g_NetInterp[m.slot];
    if (!r.dashState && m.dashing) r.StartDash();
    else if (r.dashState && !m.dashing) r.dashState = 0;
    TakeOffEffects(r, m.airState);
    r.airState = m.airState;
    if (InsideArena(m.position)) {
        D3DXVECTOR3 d = m.position - n.targetPosition;
        // A wreck is not eased: it lies where its owner's last move left it.
        if (D3DXVec3Length(&d) > kSnapDistance || r.state == ROBOT_STATE_DESTROYED) {
            r.headingNode.SetLocalPosition(m.position.x, m.position.y, m.position.z);
            r.bodyNode.SetLocalPosition(m.position.x, m.position.y, m.position.z);
        }
        n.targetPosition = m.position;
    }
    D3DXQuaternionNormalize(&n.targetRotation, &m.rotation);
    if (WithinAngle(m.legAngleOrRoll)) {
        if (m.flightForm) n.flightRoll = m.legAngleOrRoll;
        else r.legAngle = m.legAngleOrRoll;
    }
    if (WithinAngle(m.leanAngle)) r.leanAngle = m.leanAngle;
    if (m.flightSpeed >= 0.0f && m.flightSpeed <= r.maxFlightSpeed) r.flightSpeed = m.flightSpeed;
    NetSyncTiming& t = g_NetSyncTiming[m.slot];
    short interval = t.framesSinceReceive;
    if (interval < kMinReceiveInterval) interval = kMinReceiveInterval;
    if (interval > kMaxReceiveInterval) interval = kMaxReceiveInterval;
    t.receiveInterval = interval;
    t.framesSinceReceive = 0;
    n.interpolationFrames = interval;
}

void ApplyActionState(const ActionStateMessage& m) {
    if (!OtherMachinesSlot(m.slot) || !InBattle(m.slot)) return;
    for (short a : m.channelAction)
        if (a == ROBOT_ACTION_COUNT) return;
    Robot& r = g_Robots[m.slot];
    NetInterp& n = g_NetInterp[m.slot];
    r.rangedMode = m.rangedMode;
    // A second strike reported while the first is still pending would cut the first short.
    const bool keep = n.pendingAction[0] == ROBOT_ACTION_MELEE_1 && m.channelAction[0] == ROBOT_ACTION_MELEE_2;
    if (!keep)
        for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) n.pendingAction[c] = m.channelAction[c];
    if (n.pendingAction[MOTION_CHANNEL_RIGHT_ARM] != ROBOT_ACTION_MAIN_WEAPON) r.torsoTwist = r.armTwist = 0.0f;
    if (WithinAngle(m.legAngle)) r.legAngle = m.legAngle;
    if (WithinAngle(m.torsoTwist)) r.torsoTwist = m.torsoTwist;
    if (WithinAngle(m.armTwist)) r.armTwist = m.armTwist;
    if (m.inputDirection <= 8) r.inputDirection = m.inputDirection;
    if (m.lockTarget == LOCK_TARGET_NONE) {
        r.lockTarget = -1;
    } else {
        const bool changed = r.lockTarget != m.lockTarget;
        r.lockTarget = m.lockTarget;
        if (changed) {
            D3DXVECTOR3 p = HeadingPosition(r);
            g_Robots[m.lockTarget].ShowDirectionMarker(0, p.x, p.y, p.z);
        }
    }
    r.lockHeld = m.lockHeld;
    r.lockOnSubTargets = m.lockOnSubTargets;
    for (int k = 0; k < SUB_TARGET_COUNT; ++k) {
        r.subTargetKind[k] = m.subTargetKind[k];
        r.subTargetSlot[k] = m.subTargetSlot[k];
    }
}

void ApplyMeleeCombo(const MeleeComboMessage& m) {
    if (!OtherMachinesSlot(m.slot) || !InBattle(m.slot)) return;
    Robot& r = g_Robots[m.slot];
    r.meleeComboButton = m.comboButton;
    const short motion = m.meleeMotion;
    if ((motion >= 11 && motion <= 20) || (motion >= 24 && motion <= 34))
        for (short& c : r.channelMotion) c = motion;
}

void ApplyKill(short slot, uint8_t killer) {
    Robot& victim = g_Robots[slot];
    // Its owner sent where it fell just before: the wreck lies there, not where the easing had got to.
    const D3DXVECTOR3& p = g_NetInterp[slot].targetPosition;
    victim.headingNode.SetLocalPosition(p.x, p.y, p.z);
    victim.bodyNode.SetLocalPosition(p.x, p.y, p.z);
    g_NetInterp[slot].interpolationFrames = 0;
    victim.SetDestroyed();
    if (!ValidSlot(killer)) return;
    g_BattleStats[slot].deaths += 1;
    if (g_Robots[killer].team != victim.team) {
        PostBattleMessage(killer, BATTLE_MESSAGE_VANQUISH);
        g_BattleStats[killer].kills += 1;
    } else {
        PostBattleMessage(killer, BATTLE_MESSAGE_MISS);
        g_BattleStats[killer].sameTeamKills += 1;
    }
}

void ApplyMatchEnd(short slot, uint8_t value) {
    // A recorded match end is the recording's own; playback ends with its records.
    if (g_GameState.replayPlaying) return;
    if (g_GameState.replayRecording) FlushReplay();
    g_MatchEndSlot = slot;
    g_MatchEndValue = value;
    EnterNetState(value == MATCH_END_RESULT ? NET_STATE_RESULT : NET_STATE_JOIN_WAIT);
}

void ApplyBattleEvent(const BattleEventMessage& m) {
    if (m.event == BATTLE_EVENT_MATCH_END) {
        ApplyMatchEnd(m.slot, m.value);
        return;
    }
    if (!OtherMachinesSlot(m.slot) || !InBattle(m.slot)) return;
    if (m.event == BATTLE_EVENT_KILL) ApplyKill(m.slot, m.value);
    else if (m.event == BATTLE_EVENT_QUICK_MESSAGE && m.value < BATTLE_MESSAGE_COUNT) PostBattleMessage(m.slot, m.value);
}

void ApplyWeaponState(const WeaponStateMessage& m) {
    if (!OtherMachinesSlot(m.slot) || !InBattle(m.slot)) return;
    Robot& r = g_Robots[m.slot];
    g_NetInterp[m.slot].pendingWeaponSlot = m.attackSlot;
    // The remote kit's next shot lands in the ring entry the sender's did.
    if (m.attackSlot <= ATTACK_SLOT_OPTION)
        if (ShotTable* t = AttackSlotTable(m.slot, m.attackSlot)) t->nextShot = m.nextIndex;
    if (m.operation == WEAPON_OPERATION_SHOT_BYTES) {
        if (m.attackSlot == ATTACK_SLOT_MAIN) memcpy(r.mainSpreadBytes, m.shotRandomBytes, sizeof r.mainSpreadBytes);
        if (m.attackSlot == ATTACK_SLOT_SUB) memcpy(r.subSpreadBytes, m.shotRandomBytes, sizeof r.subSpreadBytes);
    } else if (m.operation == WEAPON_OPERATION_COMBO) {
        r.specialCounter = m.comboCounter;
    }
}

template <class Record>
Record Unpacked(const uint8_t* message, uint32_t size) {
    Record r;
    // The message passed its check: unpacking it cannot fail.
    UnpackMessage(message, size, g_NetPlayState.playerCount, &r);
    return r;
}

// The machine the message came from may send it at all.
bool FromItsSender(int kind, uint32_t sender) {
    if (kind == GAME_MESSAGE_GAME_START || kind == GAME_MESSAGE_SYSTEM) return sender == g_NetPlayState.hostId;
    return true;
}

void Record(uint32_t sender, const uint8_t* message, uint32_t size) {
    if (g_GameState.replayRecording) RecordReceivedGameMessage(sender, message, size);
}

}  // namespace

void DispatchGameMessage(uint32_t sender, const uint8_t* message, uint32_t size) {
    if (!message || size == 0) return;
    const int kind = message[0] & 15;
    // The replay's own records are read by the battle and the kits, never dispatched.
    if (g_GameState.replayPlaying && (kind == GAME_MESSAGE_REPLAY_SHOT_VALUES || kind == GAME_MESSAGE_REPLAY_STATE_FRAME))
        return;
    if (!CheckGameMessage(message, size, g_NetPlayState.playerCount)) {
        ++g_NetTraffic.dropped;
        return;
    }
    if (!FromItsSender(kind, sender)) {
        Drop(kind == GAME_MESSAGE_SYSTEM ? "NetSystemMessage" : "GameStart", sender);
        return;
    }
    Record(sender, message, size);
    switch (kind) {
    case GAME_MESSAGE_PLAYER_INFO:
        Relay(sender, message, size, kNoTimeout);
        ApplyPlayerInfo(Unpacked<PlayerInfoMessage>(message, size));
        break;
    case GAME_MESSAGE_JOIN_HANDSHAKE:
        ApplyJoinHandshake(Unpacked<JoinHandshakeMessage>(message, size));
        break;
    case GAME_MESSAGE_CHAT:
        Relay(sender, message, size, kNoTimeout);
        ApplyChat(Unpacked<ChatMessage>(message, size));
        break;
    case GAME_MESSAGE_ROOM_INPUT:
        ApplyRoomInputMessage(sender, Unpacked<RoomInputMessage>(message, size), message, size);
        break;
    case GAME_MESSAGE_GAME_START:
        ApplyGameStart(Unpacked<GameStartMessage>(message, size));
        break;
    case GAME_MESSAGE_INTRO_READY: {
        const IntroReadyMessage m = Unpacked<IntroReadyMessage>(message, size);
        if (ValidSlot(m.slot)) CountReceived(&g_IntroReadyCount[m.slot]);
        break;
    }
    case GAME_MESSAGE_HIT_EVENT:
        Relay(sender, message, size, NET_STALE_TIMEOUT_MS);
        ApplyHitEvent(Unpacked<HitEventMessage>(message, size));
        break;
    case GAME_MESSAGE_MOTION_SYNC: {
        const MotionSyncMessage m = Unpacked<MotionSyncMessage>(message, size);
        ApplyMotionSync(m);
        // The server's relay sends only the robots still fighting: a wreck's last place goes on here.
        if (OtherMachinesSlot(m.slot) && g_Robots[m.slot].state == ROBOT_STATE_DESTROYED) RelayWreckState(m.slot, sender);
        break;
    }
    case GAME_MESSAGE_ACTION_STATE:
        Relay(sender, message, size, NET_STALE_TIMEOUT_MS);
        ApplyActionState(Unpacked<ActionStateMessage>(message, size));
        break;
    case GAME_MESSAGE_MELEE_COMBO:
        Relay(sender, message, size, NET_STALE_TIMEOUT_MS);
        ApplyMeleeCombo(Unpacked<MeleeComboMessage>(message, size));
        break;
    case GAME_MESSAGE_BATTLE_EVENT: {
        const BattleEventMessage m = Unpacked<BattleEventMessage>(message, size);
        if (m.event == BATTLE_EVENT_KILL && OtherMachinesSlot(m.slot)) RelayWreckState(m.slot, sender);
        Relay(sender, message, size, kNoTimeout);
        ApplyBattleEvent(m);
        break;
    }
    case GAME_MESSAGE_WEAPON_STATE:
        Relay(sender, message, size, NET_STALE_TIMEOUT_MS);
        ApplyWeaponState(Unpacked<WeaponStateMessage>(message, size));
        break;
    case GAME_MESSAGE_EMBLEM: {
        const short slot = (short)(message[0] >> 4);
        if (!OtherMachinesSlot(slot)) break;
        Relay(sender, message, size, kNoTimeout);
        StoreReceivedEmblem(slot, message);
        break;
    }
    default:
        // The host's system message reaches the session, not the game.
        break;
    }
}

void HandleSessionChange(uint8_t change, uint32_t playerId, const char* name) {
    if (change == SESSION_CHANGE_TERMINATED) {
        g_NoticeCode = NOTICE_SESSION_ENDED;
    } else {
        if (change != SESSION_CHANGE_JOINED && change != SESSION_CHANGE_LEFT) return;
        if (g_NoticeCode == NOTICE_SESSION_ENDED) return;
        // The end of the session follows when the host is the one who left.
        if (change == SESSION_CHANGE_LEFT && playerId == g_NetPlayState.hostId) return;
        StopAllSounds();
        StopTrack();
        ReleaseBattleResources();
        // What a battle being recorded wrote so far is kept.
        if (g_GameState.replayRecording) FlushReplay();
        CloseReplay();
        for (short& c : g_JoinHandshakeCount) c = 0;
        for (short& c : g_IntroReadyCount) c = 0;
        g_GameStartCount = 0;
        g_MatchEndValue = 0;
        g_JoinWaitCounter = 0;
        g_MatchEndSlot = g_GameState.localSlot;
        memset(g_GameState.playerPrivilege, 0, sizeof g_GameState.playerPrivilege);
        ClearAllBattleStats();
        ResetEmblems();
        ClearHeldRoomInputs();
        memset(g_NoticeText, 0, sizeof g_NoticeText);
        if (name) strncpy(g_NoticeText, name, sizeof g_NoticeText - 1);
        memset(g_PlayerSlots, 0, sizeof g_PlayerSlots);
        g_PlayerSlots[0].leader = 1;
        g_GameState.arenaIndex = g_GameState.arenaChoice = g_GameState.battleRule = 0;
        g_RoomAnnouncePending = 1;
        g_RoomTeamCount = 1;
        const bool inRoom = g_NetSceneState == NET_STATE_JOIN_WAIT;
        if (change == SESSION_CHANGE_JOINED) g_NoticeCode = inRoom ? NOTICE_JOINED_ROOM : NOTICE_JOINED;
        else g_NoticeCode = inRoom ? NOTICE_LEFT_ROOM : NOTICE_LEFT;
    }
    RequestNetSceneInit();
    EnterNetState(NET_STATE_NOTICE);
}
