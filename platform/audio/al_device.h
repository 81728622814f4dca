// The one OpenAL device and context of the program, shared by the sound buffers, the MIDI
// stream and the MP3 stream. Each user holds a reference; the device closes with the last one.
#pragma once

#include "platform/os/os_types.h"

// Opens the device on the first reference. False when there is no audio output.
bool AcquireAudioDevice();
void ReleaseAudioDevice();
int AudioDeviceReferences();
// Tests make the device fail to open, as on a machine without sound.
void SetAudioOutputMissingForTests(bool missing);

// Volumes in hundredths of a decibel as linear gain: 10^(v / 2000).
float VolumeToGain(LONG volume);
