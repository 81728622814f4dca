/*
 * Counts the users of one OpenAL device and context behind a mutex. The first acquire opens both,
 * later ones only raise the count, and the last release closes them. A failed open leaves the
 * count at zero, so the next acquire tries again.
 */
#include "platform/audio/al_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <mutex>

#include "platform/os/platform_log.h"

// Plain statics: they must still be valid while global destructors run after the game ended.
static std::mutex g_deviceMutex;
static ALCdevice* g_device = nullptr;
static ALCcontext* g_context = nullptr;
static int g_references = 0;
static bool g_missingForTests = false;

bool AcquireAudioDevice() {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    if (g_references > 0) {
        ++g_references;
        return true;
    }
    // The test switch is read only here, so it has no effect while the device is already open.
    g_device = g_missingForTests ? nullptr : alcOpenDevice(nullptr);
    if (!g_device) {
        PlatformLog("no audio output device\n");
        return false;
    }
    g_context = alcCreateContext(g_device, nullptr);
    // Either step can fail, so the context is destroyed only if it exists, and the device is
    // closed in both cases.
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        PlatformLog("cannot create an audio context\n");
        if (g_context) alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_context = nullptr;
        g_device = nullptr;
        return false;
    }
    g_references = 1;
    return true;
}

void ReleaseAudioDevice() {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    // A release without a matching acquire is ignored and cannot drive the count below zero.
    if (g_references == 0) return;
    if (--g_references > 0) return;
    // The order matters: the context must stop being current before it is destroyed, and a device
    // can only be closed once its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

int AudioDeviceReferences() {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    return g_references;
}

void SetAudioOutputMissingForTests(bool missing) {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    g_missingForTests = missing;
}

// 0 gives 1.0 and -2000, which is -20 dB, gives 0.1.
float VolumeToGain(LONG volume) { return std::pow(10.0f, (float)volume / 2000.0f); }
