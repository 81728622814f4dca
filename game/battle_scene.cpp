/*
 * Runs one battle frame under the network lock: the counters, the relay, the robots run here, the
 * remote ones, the cameras and update steps, then the drawing, the HUD step and the tests for the
 * battle's end. A robot run here turns an input word into a controller call and reports what
 * changed; a remote one is eased toward its g_NetInterp entry and takes its actions from there.
 * StartBattleFrames comes first, as it seeds the random sequence and installs the scene. Words are
 * recorded before their controllers run, so a playback can feed the same words to the same code.
 */
#include "game/battle_scene.h"

#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "game/arena.h"
#include "frontend/replay_file.h"
#include "frontend/replay_playback.h"
#include "frontend/text_input_box.h"
#include "game/battle_drawing.h"
#include "game/battle_drivers.h"
#include "game/battle_net_seam.h"
#include "game/battle_next_scenes.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "engine/frame_timer.h"
#include "kits/kind_table.h"
#include "net/net_lock.h"
#include "platform/os/game_rand.h"
#include "robot/computer_player.h"
#include "robot/free_cameras.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/own_view.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "weapons/hud.h"

namespace {

const uint32_t kDestroyedRecord = REPLAY_DESTROYED_WORD;
// The last word recorded in this frame: the spectator marker carries it.
InputBits s_lastRecordedWord;
// Lifetime: program.
void (*s_endObserver)();
// A robot of this machine recorded its state frame in this frame.
bool s_robotFrameRecorded;

bool NetworkGame() { return g_GameState.gameMode == GAME_MODE_NETWORK; }
bool PeersPresent() { return NetworkGame() && g_NetPlayState.playerCount > 1; }

void AdvanceFrameCounters() {
    // With the chat box open one frame in 30 is drawn, when the counter is 0, 30, 60 and so on,
    // while the game steps still run. The test sees the counter before it is advanced below.
    if (g_ChatOpen)
        g_GameState.skipDraw = g_GameState.frameCounter % 30 == 0 ? 0 : 1;
    else
        g_GameState.skipDraw = g_FrameTimer.skipFrame;
    g_GameState.frameToggle ^= 1;
    // The counter runs from 0 to 999 and back to 0. StartBattleFrames sets it to 0, so the first
    // frame of a battle runs with 1.
    g_GameState.frameCounter = (short)(g_GameState.frameCounter >= 999 ? 0 : g_GameState.frameCounter + 1);
}

void RelayStates() {
    BattleNetService* net = GetBattleNetService();
    if (!NetworkGame() || !net || !net->RelaysStates()) return;
    for (uint32_t i = 0; i < g_NetPlayState.playerCount && i < ROBOT_COUNT; ++i) {
        // Player i is taken to sit in slot i. The local slot is left out because RunLocalRobots
        // sends its motion itself.
        if ((short)i == g_GameState.localSlot || g_Robots[i].state != ROBOT_STATE_ACTIVE) continue;
        // A maika is always in flight form, relayed too.
        SendMotionSync((short)i, g_Robots[i].InFlightForm(), 1);
    }
}

InputBits InputWord(short s, Robot& r, bool inFlight) {
    InputBits word = 0;
    switch (g_SlotDrivers[s]) {
    case SLOT_DRIVER_REPLAY:
        word = ReplaySlotInput(s);
        break;
    case SLOT_DRIVER_LOCAL:
        ReadLocalInput(&word, r.canFly, inFlight, r.guardToggle,
                       HeldAttacksFor(r.kind, r.channelMotion[MOTION_CHANNEL_TORSO]));
        break;
    case SLOT_DRIVER_COMPUTER:
        ComputerPlayerThink(s, &word, inFlight);
        break;
    default:
        break;
    }
    return word;
}

void RunController(Robot& r, bool inFlight, InputBits* word) {
    // Shira is tested first because one controller serves it whether or not it is in flight form;
    // the form matters to the other kinds below.
    if (r.kind == ROBOT_KIND_SHIRA) {
        // Only the player at this machine drives by the mouse: not a computer or a replay in the slot.
        r.ControlShira(word, g_SlotDrivers[r.slot] == SLOT_DRIVER_LOCAL);
        return;
    }
    if (r.kind == ROBOT_KIND_JOKER && r.specialState) {
        r.UpdateJokerWarp(false);  // in place of the whole ground controller while the sword flies
        return;
    }
    if (inFlight) r.ControlFlightForm(word);
    else r.ControlGroundForm(word);
}

void RunLocalRobots() {
    s_lastRecordedWord = 0;
    s_robotFrameRecorded = false;
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        Robot& r = g_Robots[s];
        if (!RunsHere(s) || r.state != ROBOT_STATE_ACTIVE) continue;
        const bool inFlight = r.InFlightForm();
        InputBits word = InputWord(s, r, inFlight);
        if (g_GameState.replayRecording) {
            // UpdateCameras uses the sub-kind bits to mark spectator and empty frames, so an input
            // word must not carry them into the recording. The controller gets the same cleared
            // word, which keeps the fight and its playback on equal input.
            word &= ~(InputBits)INPUT_RECORD_SUB_KIND;
            RecordStateFrame(s, word);
            s_lastRecordedWord = word;
            s_robotFrameRecorded = true;
        }
        short actions[MOTION_CHANNEL_COUNT];
        // The actions and the lock are copied before the controller runs, since the comparison
        // below is the only way this loop learns what the controller changed.
        memcpy(actions, r.channelAction, sizeof actions);
        const short lock = r.lockTarget;
        RunController(r, inFlight, &word);
        if (PeersPresent()) {
            SendMotionSync(s, inFlight, 0);
            const bool changed = memcmp(actions, r.channelAction, sizeof actions) != 0 || lock != r.lockTarget;
            // A changed lock target is reported even when the actions stayed the same, for example
            // a lock going from 1 to 2. With the lock unchanged, a change of actions is reported
            // unless ActionChangeIsSilent accepts it.
            if (changed && !(ActionChangeIsSilent(actions, r.channelAction) && lock == r.lockTarget))
                SendActionState(s);
        }
        if (g_GameState.replayRecording) {
            // The robot was active at the top of the loop, so its own controller step destroyed
            // it. On the next frame it is no longer active and is skipped, which keeps the record
            // from being written again.
            if (r.state == ROBOT_STATE_DESTROYED) RecordReplayItem(&kDestroyedRecord, REPLAY_DESTROYED_SIZE, s);
        } else if (g_GameState.replayPlaying) {
            ReplayAfterController(s);
        }
    }
}

bool IsAttackAction(short a) {
    return a == ROBOT_ACTION_MAIN_WEAPON || a == ROBOT_ACTION_SUB_WEAPON || a == ROBOT_ACTION_MELEE_1 ||
           a == ROBOT_ACTION_MELEE_2 || a == ROBOT_ACTION_SPECIAL;
}
// Asked of the torso channel, where RunRemoteRobot follows a melee attack from start to end;
// IsAttackAction is asked of the right arm.
bool IsMeleeAction(short a) {
    return a == ROBOT_ACTION_MELEE_1 || a == ROBOT_ACTION_AIR_ATTACK || a == ROBOT_ACTION_MELEE_2;
}

// A robot another machine runs: eased toward what its peer reported, then its kind's update with
// the reported actions, its pose, its weapons and shots.
void RunRemoteRobot(short s) {
    Robot& r = g_Robots[s];
    NetInterp& n = g_NetInterp[s];
    D3DXVECTOR3 p0, p1;
    r.headingNode.GetLocalPosition(&p0);
    p1 = p0;
    if (n.interpolationFrames > 0) {
        // The share grows as the frames run out, which gives equal steps and an exact arrival.
        // With 4 frames and a distance of 8, the shares 1/4, 1/3, 1/2 and 1 of what remains each
        // move the robot by 2.
        const float t = 1.0f / (float)n.interpolationFrames;
        D3DXQUATERNION q, eased;
        r.headingNode.GetQuaternion(&q);
        D3DXQuaternionSlerp(&eased, &q, &n.targetRotation, t);
        D3DXQuaternionNormalize(&eased, &eased);
        r.headingNode.SetQuaternion(eased);
        p1 = p0 + (n.targetPosition - p0) * t;
        r.headingNode.SetLocalPosition(p1.x, p1.y, p1.z);
        // The body node is given the heading node's position, so both move together in every eased
        // step.
        r.bodyNode.SetLocalPosition(p1.x, p1.y, p1.z);
        --n.interpolationFrames;
        const float dy = p1.y - p0.y;
        // A raised remoteFlag waits for the eased height to settle: a vertical step under 0.001
        // counts as the ground. The flag is lowered first, so one report gives one landing.
        if (n.remoteFlag && dy < 0.001f && dy > -0.001f) {
            n.remoteFlag = 0;
            r.Land(n.pendingAction, 2);
        }
        g_Arena.Splash(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, 2 * r.bodySphereRadius, 2, s);
    }
    if (r.kind == ROBOT_KIND_JOKER && r.specialState) r.UpdateJokerWarp(true);
    if (r.dashState) ++r.dashFrame;
    const bool inFlight = r.InFlightForm();
    if (inFlight) {
        r.UpdateFlightBoosterFlame();
        r.UpdateFlightAttitude(true);
    } else if (r.kind == ROBOT_KIND_SHIRA) {
        r.UpdateShiraThruster();
    } else {
        r.UpdateBoosterFlame();
    }
    const short legs = r.channelAction[MOTION_CHANNEL_LEGS];
    const short pendingLegs = n.pendingAction[MOTION_CHANNEL_LEGS];
    // The landing itself may not have been reported: legs that are airborne here but idle or
    // walking at the peer must have landed in between. The second branch takes a landing that was
    // reported as such.
    if (legs == ROBOT_ACTION_AIRBORNE && (pendingLegs == ROBOT_ACTION_IDLE || pendingLegs == ROBOT_ACTION_WALK))
        r.Land(n.pendingAction, 1);
    else if (legs != ROBOT_ACTION_LAND && pendingLegs == ROBOT_ACTION_LAND)
        r.Land(n.pendingAction, 2);
    const short arm = r.channelAction[MOTION_CHANNEL_RIGHT_ARM];
    const short pendingArm = n.pendingAction[MOTION_CHANNEL_RIGHT_ARM];
    // The arm's attack has ended or given way to another, so the counters start from 0 for the
    // next one and the pending weapon slot is emptied.
    if (IsAttackAction(arm) && pendingArm != arm) {
        r.mainAttackCounter = r.subAttackCounter = r.optionAttackCounter = 0;
        n.pendingWeaponSlot = -1;
    }
    if (pendingArm == ROBOT_ACTION_SUB_WEAPON && arm != ROBOT_ACTION_SUB_WEAPON) {
        r.CancelSubAttack();
        r.ClearActionFlags(true);
    }
    const short torso = r.channelAction[MOTION_CHANNEL_TORSO];
    const short pendingTorso = n.pendingAction[MOTION_CHANNEL_TORSO];
    // Going from one melee action straight to another also enters this branch, so meleeActive
    // stays 1 and a new pose snapshot is taken. Both branches must run before RunKindUpdate, while
    // the channels still hold the old actions.
    if (IsMeleeAction(pendingTorso) && torso != pendingTorso) {
        r.meleeActive = 1;
        r.CapturePoseSnapshot();
    } else if (IsMeleeAction(torso) && pendingTorso != torso) {
        r.meleeActive = 0;
    }
    // Kept from before RunKindUpdate, so that the flame test below can tell whether the update
    // began a new torso motion.
    const short torsoMotion = r.channelMotion[MOTION_CHANNEL_TORSO];
    uint8_t mainFire = 0, subFire = 0, optionFire = 0;
    // The update raises the fire flags, and the weapons are fired further down, after the pose has
    // been set for this frame. The last argument carries the eased movement of this frame, which
    // is zero once the interpolation has run out.
    RunKindUpdate(r, n.pendingAction, &mainFire, &subFire, &optionFire, FormUpdateExtra(r.kind, 0, true, p1 - p0));
    if (inFlight) r.AnimateFlightForm(n.pendingAction);
    else if (r.kind == ROBOT_KIND_SHIRA) r.AimShira(n.pendingAction);
    else r.Animate(n.pendingAction, false);
    const short nowTorso = r.channelAction[MOTION_CHANNEL_TORSO];
    // A melee motion that begins in the air lights the flame once: on later frames the motion is
    // unchanged and the test fails.
    if (r.airState > 0 && (nowTorso == ROBOT_ACTION_MELEE_1 || nowTorso == ROBOT_ACTION_MELEE_2) &&
        r.channelMotion[MOTION_CHANNEL_TORSO] != torsoMotion) {
        r.flameSize = 1.5f;
        r.flameIgnition = 1;
    }
    if (mainFire) r.FireMainWeapon(inFlight);
    if (subFire) r.FireSubWeapon(inFlight);
    if (optionFire) r.FireOptionWeapon();
    r.UpdateMainShots();
    r.UpdateSubShots();
    r.UpdateOptionShots();
    if (r.hasThrownBlades) r.UpdateBlades();
    if (r.kind == ROBOT_KIND_GYGES) {
        for (short o = 0; o < ROBOT_COUNT; ++o) {
            const Robot& other = g_Robots[o];
            if (o == s || other.state != ROBOT_STATE_ACTIVE) continue;
            if (other.kind == ROBOT_KIND_PHILO || other.kind == ROBOT_KIND_GIGA) r.CheckShotClashes(2, 1, o);
        }
    }
    r.lockChanged = 0;
    // A remote robot's copy never runs out: its own machine counts its ammunition.
    r.mainStock = r.mainStockMax;
    r.subStock = r.subStockMax;
    r.optionStock = r.optionStockMax;
    if (r.recoveryFrames > 0) --r.recoveryFrames;
}

void RunRemoteRobots() {
    if (!PeersPresent()) return;
    for (short s = 0; s < ROBOT_COUNT; ++s)
        if (g_SlotDrivers[s] == SLOT_DRIVER_REMOTE && g_Robots[s].state == ROBOT_STATE_ACTIVE) RunRemoteRobot(s);
}

void UpdateCameras() {
    // Present robots get their camera step even when nobody watches them, because lock-on is
    // projected through these cameras and must not depend on the view.
    for (Robot& r : g_Robots)
        if (r.state != ROBOT_STATE_ABSENT) r.UpdateChaseCamera(false);
    // While another robot is watched, the frame is recorded under the local slot with the
    // spectator mark. It carries the last word recorded this frame, or 0 when no robot of this
    // machine ran.
    if (g_GameState.watchedSlot >= 0) {
        if (g_GameState.replayRecording)
            RecordStateFrame(g_GameState.localSlot, s_lastRecordedWord | REPLAY_FRAME_SPECTATOR << REPLAY_SUB_KIND_SHIFT);
        UpdateSpectatorCamera();
    } else {
        // No robot of this machine recorded its state (they are out while the others fight on): the
        // frame is closed all the same, so that playback keeps it.
        if (g_GameState.replayRecording && !s_robotFrameRecorded)
            RecordStateFrame(g_GameState.localSlot, (InputBits)REPLAY_FRAME_EMPTY << REPLAY_SUB_KIND_SHIFT);
        // Without a valid local slot the view matrix stays as it was.
        if (g_GameState.localSlot >= 0 && g_GameState.localSlot < ROBOT_COUNT)
            g_ViewMatrix = g_Robots[g_GameState.localSlot].viewMatrix;
    }
}

// The battle is over for this scene: whoever watches its end sees it whole, then its sounds stop.
void EndBattleFrames() {
    if (s_endObserver) s_endObserver();
    g_GameState.inBattle = 0;
    StopAllSounds();
    StopTrack();
}

void LeaveToMenus() {
    g_SceneInit = 1;
    // The replay is tested before the network mode, so the playback of a network battle returns to
    // the replay list and asks nothing of a session.
    if (g_GameState.replayPlaying) {
        g_App.scene = ReplayScene;
    } else if (NetworkGame()) {
        if (BattleNetService* net = GetBattleNetService()) net->LeaveBattleToRoom(g_GameState.localSlot);
        else g_App.scene = TitleScene;
    } else {
        g_App.scene = SingleSetupScene;
    }
}

// Outside a replay the arena and robots stay loaded here, unlike on the way out by Escape;
// ResetBattleRecord releases them at the next setup.
void GoToResult() {
    g_SceneInit = 1;
    if (g_GameState.replayPlaying) {
        // No result screen shows the robots after a replay.
        ReleaseBattleResources();
        g_App.scene = ReplayScene;
    } else if (NetworkGame()) {
        if (BattleNetService* net = GetBattleNetService()) net->EndBattleToResult(g_GameState.localSlot);
        else g_App.scene = TitleScene;
    } else {
        g_App.scene = SingleResultScene;
    }
}

}  // namespace

void SetBattleEndObserver(void (*observer)()) { s_endObserver = observer; }

// A potential of 0 still counts as fighting. Potentials of 0 and 0 let the battle go on, 0 and -1
// decide it, and -1 and -1 decide it with no side left.
bool BattleDecided() {
    int fighting = 0;
    for (short p : g_TeamPotential)
        if (p >= 0) ++fighting;
    return fighting <= 1;
}

void StartBattleFrames() {
    // Every robot's camera starts from where the robot stands, whatever the intro showed: a robot
    // projects its lock-on through it, so it must start alike watched or not, fought or played.
    {
        OwnView shown(g_ViewMatrix);
        for (Robot& r : g_Robots)
            if (r.state != ROBOT_STATE_ABSENT) r.SettleChaseCamera();
    }
    // Seeding at the hand-over keeps random numbers drawn by the setup or an intro out of the
    // battle's sequence, which a playback has to repeat from the same seed.
    GameSrand(g_GameState.battleSeed);
    g_GameState.inBattle = 1;
    g_GameState.frameCounter = 0;
    g_SceneInit = 1;
    g_FreeCameraMatrix = g_ViewMatrix;
    g_App.scene = BattleScene;
}

// The counter moves first because the network service is given the new value. The cameras follow
// both robot passes, since they read this frame's positions and the recording flags that
// RunLocalRobots sets.
void RunBattleFrameGame() {
    AdvanceFrameCounters();
    if (NetworkGame()) {
        if (BattleNetService* net = GetBattleNetService()) net->BeginNetworkFrame(g_GameState.frameCounter);
    }
    RelayStates();
    RunLocalRobots();
    RunRemoteRobots();
    UpdateCameras();
    RunBattleFrameUpdates();
}

void BattleScene() {
    if (g_GameState.replayPlaying) FeedReplayMessages();
    EnterCriticalSection(&g_NetLock);
    // If another scene was installed before the lock was gained, this frame is dropped, so that a
    // battle already left is not run again.
    if (g_App.scene != BattleScene) {
        LeaveCriticalSection(&g_NetLock);
        return;
    }
    RunBattleFrameGame();
    DrawBattleFrame();
    // The HUD's own step comes after its drawing, drawn or not.
    HudRobot().UpdateHud();
    // FinishReplayFrame is called in a playback alone, once per frame and after the game steps;
    // false means that the recorded data is used up.
    const bool replayEnded = g_GameState.replayPlaying && !FinishReplayFrame();
    // This way out is tested before the potentials, so Escape on the deciding frame leads to the
    // menus and not to a result. While the chat box is open neither Escape nor the end of a replay
    // leaves the battle.
    if (!g_ChatOpen && (KeyState(DIK_ESCAPE) == BUTTON_PRESSED || replayEnded)) {
        EndBattleFrames();
        ReleaseBattleResources();
        if (g_GameState.replayRecording) FlushReplay();
        LeaveToMenus();
    } else if ((g_GameState.gameMode == GAME_MODE_SINGLE || NetworkGame()) && BattleDecided()) {
        EndBattleFrames();
        // The chat box is closed and left empty and short, so that nothing typed survives the battle.
        TextInputBox::Close();
        g_ChatOpen = 0;
        TextInputBox::Open("", 5, 10, 465, 450, true, false);
        TextInputBox::Close();
        if (g_GameState.replayRecording) FlushReplay();
        GoToResult();
    }
    LeaveCriticalSection(&g_NetLock);
}

