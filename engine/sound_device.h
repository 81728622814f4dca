// The sound device: DirectSound in priority mode with a 44.1 kHz 16-bit stereo primary
// buffer, the 3D listener unless "/3ds" is given, and effects-capable buffers unless "/fx" is.
#pragma once

#include "platform/audio/direct_sound.h"

// Lifetime: program.
extern IDirectSound8* g_DirectSound;
extern IDirectSoundBuffer* g_PrimaryBuffer;
extern IDirectSound3DListener* g_Listener;  // only with 3D sound
extern int g_Sound3D;
extern int g_SoundFx;
extern LONG g_SavedPrimaryVolume;  // hundredths of a decibel, given back at the end

int InitDirectSound();
void FreeDirectSound();
void RestorePrimaryBuffer();

// Act only with 3D sound on; applied at once.
void SetListenerDistanceFactor(float factor);
void SetListenerPosition(float x, float y, float z);
void SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ);
