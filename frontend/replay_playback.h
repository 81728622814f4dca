// The battle frame's side of playing a replay: recorded game messages handed to the network's
// dispatcher, each recorded robot's input word and state forced on it before its controller, the
// recorded destructions after it, and whether the data is still alive at the end of the frame.
// The battle calls these while GameState::replayPlaying is set, in its own order.
#pragma once

#include <cstdint>

// True when network play can take recorded game messages: its dispatcher checks each as it
// checks a peer's. Without it a recording of a network battle cannot be played.
bool ReplayMessageDispatcherInstalled();

// Start of the frame, before the network lock: the replay is alive again, and the recorded game
// messages up to the next robot frame go to network play's dispatcher in order (without network
// play, each is dropped with a log line). A marker stops it too (a spectator's, or the one closing a
// frame in which the recording machine ran no robot): the frame's end passes it over. False when the
// data ran out.
bool FeedReplayMessages();

// True when the replay drives the slot this frame: the battle gave it to the replay (the local
// player's and the computer players' robots the recording machine ran) and its robot is active.
bool ReplayDrivesSlot(short slot);

// The recorded input word of the slot, with its lock state and position forced on its robot.
// Records left over from earlier slots, or for robots not driven this frame, are passed over with
// the mismatch line first, so one stray record cannot stall the playback.
uint32_t ReplaySlotInput(short slot);

// After the slot's controller: applies the robot's recorded destruction when it is current (a robot
// the played hit destroyed already keeps its wreck as the hits left it).
void ReplayAfterController(short slot);

// False once a read failed in this frame (it stays so until the next FeedReplayMessages).
bool ReplayFrameAlive();
// The frame's end: the marker that closes this frame (a spectating recording's, or that of a frame in
// which no robot played) is passed over now, so the data of a recording that ends with it ends in
// this frame. False when the data ended.
bool FinishReplayFrame();
