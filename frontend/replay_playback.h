// The battle frame's side of playing a replay: recorded game messages handed to the network's
// dispatcher, each recorded robot's input word and state forced on it before its controller, the
// recorded destructions after it, and whether the data is still alive at the end of the frame.
// The battle calls these while GameState::replayPlaying is set, in its own order.
#pragma once

#include <cstdint>

// The network's dispatcher, with the checks it makes on every message from a peer; unset, a
// recorded message is dropped with a log line.
typedef void (*ReplayMessageDispatcher)(uint32_t sender, const uint8_t* message, uint32_t size);
void SetReplayMessageDispatcher(ReplayMessageDispatcher dispatcher);
bool ReplayMessageDispatcherInstalled();

// Start of the frame, before the network lock: the replay is alive again, and the recorded game
// messages up to the next robot frame are dispatched in order. A spectator marker met on the way
// is passed over, so the messages after it are dispatched in this frame. False when the data ran out.
bool FeedReplayMessages();

// True when the replay drives the slot this frame: its robot is active and it is neither another
// human player's (their robots follow the recorded messages) nor, in a recording made on a network
// client, a computer player's.
bool ReplayDrivesSlot(short slot);

// The recorded input word of the slot, with its lock state and position forced on its robot.
// Records left over from earlier slots, or for robots not driven this frame, are passed over with
// the mismatch line first, so one stray record cannot stall the playback.
uint32_t ReplaySlotInput(short slot);

// After the slot's controller: applies the robot's recorded destruction when it is current.
void ReplayAfterController(short slot);

// False once a read failed in this frame (it stays so until the next FeedReplayMessages).
bool ReplayFrameAlive();
