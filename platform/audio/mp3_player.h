// The MP3 player the music runs on: one track at a time decoded by libmpg123 and streamed into
// OpenAL on the shared audio device, by a thread of the player's own that runs from
// Mp3PlayerInit to Mp3PlayerFree. Every call may come from any thread.
#pragma once

#include "platform/os/os_types.h"

enum Mp3State : int {
    MP3_STOPPED = 0,  // no file, stopped, or played to its end
    MP3_PLAYING = 1,
    MP3_PAUSED = 2,
};

// What Mp3PlayerOpen tells of the file: 260 bytes, the size of the caller's buffer.
struct Mp3Info {
    int32_t sampleRate;
    int32_t channels;     // as stored; the player always plays stereo
    int32_t bitrateKbps;  // of the first frame
    int32_t lengthMs;
    char reserved[244];
};
static_assert(sizeof(Mp3Info) == 260, "the information buffer is 260 bytes");

// Called on the player's thread when a track has played to its end (not after a stop or close).
// It may call the player, but not Mp3PlayerFree.
typedef void (*Mp3EndCallback)(void* user);

// 1 when the player is ready (also when it already was), 0 without audio output.
int Mp3PlayerInit();
// The version of the player as 0xMMmm.
int Mp3PlayerVersion();
// Closes the open file and opens path; info (optional) is filled. 1/0.
int Mp3PlayerOpen(const char* path, Mp3Info* info);
// Plays the open file from its current position: the start after opening or after it ended,
// the paused position after a pause. Does nothing without an open file or while playing.
int Mp3PlayerPlay();
// The state; position (optional) gets the play position in milliseconds.
int Mp3PlayerState(int* positionMs);
int Mp3PlayerPause();
// Goes back to the start, stopped.
int Mp3PlayerStop();
// Goes on after a pause.
int Mp3PlayerRestart();
// Moves the play position; playing or paused stays so.
int Mp3PlayerSeek(int positionMs);
int Mp3PlayerClose();
// Closes, stops and joins the player's thread and releases the audio device.
int Mp3PlayerFree();
void Mp3PlayerSetEndCallback(Mp3EndCallback callback, void* user);
