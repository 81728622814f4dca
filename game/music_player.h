// Background music, one track at a time, named without extension: an MP3 file when the "mp3"
// folder holds it, otherwise the MIDI file of the "midi" folder. A thread restarts looping MP3 tracks.
#pragma once

#include "platform/os/threads.h"

// Lifetime: program.
extern CRITICAL_SECTION g_MusicLock;
extern int g_Mp3Library;  // the MP3 player has been brought up
extern int g_Mp3Ready;
extern int g_Mp3Playing;
extern int g_Mp3Loop;
extern HANDLE g_Mp3Thread;
extern short g_MenuTrackToggle;

// How often the loop thread looks for a looping track that ended (3000 ms; tests shorten it).
extern DWORD g_Mp3LoopCheckMs;

void InitMp3();
void ShutdownMp3();
int LoadMp3Player();
DWORD Mp3LoopThread(void* parameter);
void PlayTrack(const char* name, int loop, long volume);
void StopTrack();
void PlayMenuTrack();
// The MP3 file PlayTrack would play for a track name (whether or not it exists).
void Mp3TrackPath(const char* name, char* out);
