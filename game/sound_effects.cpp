/*
 * Loads the fixed sound set, plays battle sounds at a volume set by their distance from the
 * camera, and stops or frees them. PlaySoundAt and PlayBurstSound share PlayIfHeard, which checks
 * the sound switch and the hearing range; UpdateLoopSound also starts its loop that way and
 * afterwards only adjusts the volume. The sound pointers are globals filled by LoadSoundEffects
 * and set back to null by ReleaseSounds. ForEachSlotSound gives release and stop one common list
 * of a slot's battle sounds.
 */
#include "game/sound_effects.h"

#include "engine/asset_folder.h"
#include "engine/view.h"
#include "game/game_state.h"

Sound* g_SelectSound;
Sound* g_DecideSound;
Sound* g_CancelSound;
Sound* g_BeepSound;
Sound* g_FootstepSounds[SOUND_SLOTS];
Sound* g_DashSounds[SOUND_SLOTS];
Sound* g_MainWeaponSounds[SOUND_SLOTS][2];
Sound* g_SubWeaponSounds[SOUND_SLOTS];
Sound* g_GuardSounds[SOUND_SLOTS];
Sound* g_SwordSounds[SOUND_SLOTS][2];
Sound* g_DamageSounds[SOUND_SLOTS][3];
Sound* g_ShieldBreakSounds[SOUND_SLOTS];
Sound* g_TouchSounds[SOUND_SLOTS];
Sound* g_ChangeSounds[SOUND_SLOTS];
Sound* g_ChargeSounds[SOUND_SLOTS];
Sound* g_BurstSounds[SOUND_SLOTS];
Sound* g_CallSound;
// Stays within 0 to BURST_SOUNDS_PLAYED - 1, so only the first four of the six burst copies are
// played by PlayBurstSound.
short g_BurstSoundIndex;

namespace {

// The object is returned whatever Load did, so code that touches the buffer tests it for null
// first.
Sound* LoadOne(const char* file) {
    Sound* s = new Sound();
    s->Load(file);
    return s;
}

Sound* LoadMenuSound(const char* file) {
    Sound* s = LoadOne(file);
    // 20 decibels below full, set once here because menu sounds have no distance to set their
    // volume.
    if (s->buffer) s->buffer->SetVolume(-2000);
    return s;
}

// Every battle sound of one slot, in the order they are loaded.
template <typename Fn>
void ForEachSlotSound(int slot, Fn fn) {
    // fn receives the global pointer itself, not a copy: ReleaseSounds needs that to null it and
    // StopAllSounds to compare its address. A new battle sound must be added here as well as in
    // LoadSoundEffects, or it would be neither stopped nor freed.
    fn(g_FootstepSounds[slot]);
    fn(g_DashSounds[slot]);
    fn(g_MainWeaponSounds[slot][0]);
    fn(g_MainWeaponSounds[slot][1]);
    fn(g_SubWeaponSounds[slot]);
    fn(g_GuardSounds[slot]);
    fn(g_SwordSounds[slot][0]);
    fn(g_SwordSounds[slot][1]);
    fn(g_DamageSounds[slot][0]);
    fn(g_DamageSounds[slot][1]);
    fn(g_DamageSounds[slot][2]);
    fn(g_ShieldBreakSounds[slot]);
    fn(g_TouchSounds[slot]);
    fn(g_ChangeSounds[slot]);
    fn(g_ChargeSounds[slot]);
    fn(g_BurstSounds[slot]);
}

void Delete(Sound*& s) {
    delete s;
    // Makes a repeated release harmless, and PlayIfHeard skips a null sound.
    s = nullptr;
}

void StopIfPlaying(Sound* s) {
    if (s && s->IsPlaying()) s->buffer->Stop();
}

float DistanceFromCamera(float x, float y, float z) {
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    D3DXVECTOR3 d = D3DXVECTOR3(x, y, z) - eye;
    return D3DXVec3Length(&d);
}

}  // namespace

// Overwrites the pointers without freeing what they held, so ReleaseSounds must run before a
// second load.
void LoadSoundEffects() {
    g_BurstSoundIndex = 0;
    AssetFolder folder("wav");
    g_SelectSound = LoadMenuSound(folder.Path("select.wav").c_str());
    g_DecideSound = LoadMenuSound(folder.Path("arret.wav").c_str());
    g_CancelSound = LoadMenuSound(folder.Path("cancel.wav").c_str());
    g_BeepSound = LoadMenuSound(folder.Path("beep.wav").c_str());
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        g_FootstepSounds[slot] = LoadOne(folder.Path("footstep.wav").c_str());
        g_DashSounds[slot] = LoadOne(folder.Path("dash.wav").c_str());
        g_MainWeaponSounds[slot][0] = LoadOne(folder.Path("main00.wav").c_str());
        g_MainWeaponSounds[slot][1] = LoadOne(folder.Path("main01.wav").c_str());
        g_SubWeaponSounds[slot] = LoadOne(folder.Path("sub00.wav").c_str());
        g_GuardSounds[slot] = LoadOne(folder.Path("guard.wav").c_str());
        g_SwordSounds[slot][0] = LoadOne(folder.Path("sword00.wav").c_str());
        g_SwordSounds[slot][1] = LoadOne(folder.Path("sword01.wav").c_str());
        g_DamageSounds[slot][0] = LoadOne(folder.Path("damage00.wav").c_str());
        g_DamageSounds[slot][1] = LoadOne(folder.Path("damage01.wav").c_str());
        g_DamageSounds[slot][2] = LoadOne(folder.Path("damage02.wav").c_str());
        g_ShieldBreakSounds[slot] = LoadOne(folder.Path("shd-break.wav").c_str());
        g_TouchSounds[slot] = LoadOne(folder.Path("touch.wav").c_str());
        g_ChangeSounds[slot] = LoadOne(folder.Path("change.wav").c_str());
        g_ChargeSounds[slot] = LoadOne(folder.Path("charge.wav").c_str());
        g_BurstSounds[slot] = LoadOne(folder.Path("burst.wav").c_str());
    }
    g_CallSound = LoadOne(folder.Path("call.wav").c_str());
}

void ReleaseSounds() {
    Delete(g_SelectSound);
    Delete(g_DecideSound);
    Delete(g_CancelSound);
    Delete(g_BeepSound);
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) ForEachSlotSound(slot, [](Sound*& s) { Delete(s); });
    Delete(g_CallSound);
}

// The four menu sounds are not in this sweep and play to their end.
void StopAllSounds() {
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        ForEachSlotSound(slot, [slot](Sound*& s) {
            // The weapon-change sounds are left to finish.
            if (&s != &g_ChangeSounds[slot]) StopIfPlaying(s);
        });
    }
    StopIfPlaying(g_CallSound);
}

// -25 per unit, truncated toward zero: -10000 (silent) is reached at the edge of the range.
long VolumeAtDistance(float d) { return (long)(-25.0f * d); }

// PlaySoundAt's rule; true when the sound was played (heard, with sound on).
static bool PlayIfHeard(Sound* sound, float x, float y, float z, int loop) {
    if (!g_GameState.soundOn || !sound) return false;
    float d = DistanceFromCamera(x, y, z);
    // Written as a negated "less than" so that a NaN distance is refused too.
    if (!(d < SOUND_HEARING_RANGE)) return false;
    // Set before Play, so the sound does not start at the volume of its last use. At distance 100
    // that is -2500, or 25 decibels down.
    if (sound->buffer) sound->buffer->SetVolume(VolumeAtDistance(d));
    sound->Play(loop);
    return true;
}

void PlaySoundAt(Sound* sound, float x, float y, float z, int loop) { PlayIfHeard(sound, x, y, z, loop); }

void PlayBurstSound(float x, float y, float z, int loop) {
    // The index moves only when a burst was heard, so distant ones use up no copy. Heard bursts
    // take copies 0, 1, 2, 3, then 0 again.
    if (PlayIfHeard(g_BurstSounds[g_BurstSoundIndex], x, y, z, loop))
        g_BurstSoundIndex = (short)((g_BurstSoundIndex + 1) % BURST_SOUNDS_PLAYED);
}

void UpdateLoopSound(short slot, float level, float maxLevel, float x, float y, float z) {
    // A level of zero or less returns without stopping a running loop; StopLoopSound does that.
    if (!(level > 0.0f) || slot < 0 || slot >= SOUND_SLOTS) return;
    Sound* s = g_DashSounds[slot];
    if (!s) return;
    if (s->IsPlaying()) {
        float d = DistanceFromCamera(x, y, z);
        // Out of range the loop runs on in silence instead of being stopped, so it is heard again
        // once the camera comes near.
        long volume = -10000;
        // A zero maximum would make the volume undefined: the loop then plays as if at full level.
        if (d < SOUND_HEARING_RANGE)
            volume = maxLevel > 0.0f ? (long)(-25.0f * d * level / maxLevel) : VolumeAtDistance(d);
        s->buffer->SetVolume(volume);
    } else {
        // Starts looping only if sound is on and the place is within range; otherwise a later call
        // tries again. The level first counts on the call after the start.
        PlaySoundAt(s, x, y, z, 1);
    }
}

void StopLoopSound(short slot) {
    if (slot < 0 || slot >= SOUND_SLOTS) return;
    Sound* s = g_DashSounds[slot];
    if (s && s->buffer && s->IsPlaying()) s->buffer->Stop();
}
