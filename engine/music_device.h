// The MIDI music device: one loader, one performance and one segment, which exist only while a
// MIDI track is loaded (the loader made at start only proves that music can be played).
#pragma once

#include "platform/audio/direct_music.h"

// Lifetime: program; g_MusicStartPoint belongs to the track playing.
extern IDirectMusicLoader8* g_MusicLoader;
extern IDirectMusicPerformance8* g_Performance;
extern IDirectMusicSegment8* g_Segment;
extern IDirectMusicSegmentState* g_SegmentState;
extern MUSIC_TIME g_MusicStartPoint;

int InitDirectMusic();
// 0: failures of the routines below are logged instead of shown in a box (1 at start).
void SetMusicFailureBoxes(int on);
void FreeDirectMusic();
int LoadMusic(const char* path);
int CreatePerformance();
void PlayMusic(int loop, MUSIC_TIME startPoint);
void StopMusic();
void UnloadMusic();
// The performance's master volume in hundredths of a decibel.
HRESULT SetMusicVolume(long volume);
