// The game's fixed set of sound effects, loaded once at start: the menu sounds, one copy of each
// battle sound per player slot (so that six robots can make the same sound at once), and the
// message sound. Battle sounds are placed only through their volume, by distance from the camera.
#pragma once

#include "engine/sound.h"

#define SOUND_SLOTS 6
#define BURST_SOUNDS_PLAYED 4
// Beyond this distance from the camera a battle sound is not played.
#define SOUND_HEARING_RANGE 400.0f

// Lifetime: program (loaded by InitGame); g_BurstSoundIndex only picks the next copy to play.
extern Sound* g_SelectSound;
extern Sound* g_DecideSound;
extern Sound* g_CancelSound;
extern Sound* g_BeepSound;
extern Sound* g_FootstepSounds[SOUND_SLOTS];
extern Sound* g_DashSounds[SOUND_SLOTS];
extern Sound* g_MainWeaponSounds[SOUND_SLOTS][2];
extern Sound* g_SubWeaponSounds[SOUND_SLOTS];
extern Sound* g_GuardSounds[SOUND_SLOTS];
extern Sound* g_SwordSounds[SOUND_SLOTS][2];
extern Sound* g_DamageSounds[SOUND_SLOTS][3];
extern Sound* g_ShieldBreakSounds[SOUND_SLOTS];
extern Sound* g_TouchSounds[SOUND_SLOTS];
extern Sound* g_ChangeSounds[SOUND_SLOTS];
extern Sound* g_ChargeSounds[SOUND_SLOTS];
extern Sound* g_BurstSounds[SOUND_SLOTS];
extern Sound* g_CallSound;
extern short g_BurstSoundIndex;

void LoadSoundEffects();
void ReleaseSounds();
void StopAllSounds();
// The volume (hundredths of a decibel) of a sound heard at distance d; d must be below the range.
long VolumeAtDistance(float d);
void PlaySoundAt(Sound* sound, float x, float y, float z, int loop);
void PlayBurstSound(float x, float y, float z, int loop);
void UpdateLoopSound(short slot, float level, float maxLevel, float x, float y, float z);
// Stops the slot's engine loop (the one UpdateLoopSound plays) if it plays.
void StopLoopSound(short slot);
