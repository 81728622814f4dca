// The DirectSound 8 subset the game plays its effects through, on OpenAL: the device with its
// cooperative level, the primary buffer with its volume and the 3D listener, and secondary
// buffers (optionally 3D or effects-capable) that are locked, filled, played once or looping,
// stopped and asked for their status. Each secondary buffer is one OpenAL source; buffers
// filled with the same samples share one OpenAL buffer.
#pragma once

#include "platform/audio/wave_format.h"
#include "platform/os/guid.h"
#include "platform/os/os_types.h"

typedef float D3DVALUE;

extern const GUID IID_IDirectSound;
extern const GUID IID_IDirectSound8;
extern const GUID IID_IDirectSoundBuffer;
extern const GUID IID_IDirectSoundBuffer8;
extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IDirectSound3DListener;

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLFX 0x00000200

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBPLAY_LOOPING 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000
// Effects-capable buffers hold at least this much sound.
#define DSBSIZE_FX_MIN_MS 150

#define DS3D_IMMEDIATE 0x00000000

#define DS_OK S_OK
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_NOINTERFACE ((HRESULT)0x80004002L)
#define DSERR_ALLOCATED ((HRESULT)0x8878000AL)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001EL)
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046L)
#define DSERR_BADFORMAT ((HRESULT)0x88780064L)
#define DSERR_NODRIVER ((HRESULT)0x88780078L)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096L)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AAL)
#define DSERR_BUFFERTOOSMALL ((HRESULT)0x887800B4L)

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

class IDirectSoundBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    // Primary buffer only.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    // Keeps the play position.
    virtual HRESULT Stop() = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    // The samples reach OpenAL here.
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT Restore() = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

// The effects interface of a secondary buffer; the game takes it and uses nothing more of it.
class IDirectSoundBuffer8 : public IDirectSoundBuffer {
protected:
    ~IDirectSoundBuffer8() override = default;
};
typedef IDirectSoundBuffer8* LPDIRECTSOUNDBUFFER8;

// The 3D interface of a secondary buffer. The game never places a buffer: it stays at the
// listener, and distance is rendered by volume alone.
class IDirectSound3DBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDirectSound3DBuffer() = default;
};
typedef IDirectSound3DBuffer* LPDIRECTSOUND3DBUFFER;

// Positions and directions in the game's left-handed world.
class IDirectSound3DListener {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetDistanceFactor(D3DVALUE metersPerUnit, DWORD apply) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX, D3DVALUE topY,
                                   D3DVALUE topZ, DWORD apply) = 0;

protected:
    virtual ~IDirectSound3DListener() = default;
};
typedef IDirectSound3DListener* LPDIRECTSOUND3DLISTENER;

class IDirectSound {
public:
    virtual ULONG AddRef() = 0;
    // The last reference closes the device: buffers still held then turn silent and inert,
    // and releasing them later touches no device.
    virtual ULONG Release() = 0;
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;

protected:
    virtual ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

class IDirectSound8 : public IDirectSound {
protected:
    ~IDirectSound8() override = default;
};
typedef IDirectSound8* LPDIRECTSOUND8;

// device null: the default output. Fails with DSERR_NODRIVER when there is none.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer);

// What OpenAL holds for a buffer, for tests.
struct SoundBufferProbe {
    unsigned source;
    unsigned buffer;  // 0 while nothing is loaded
    float gain;
    bool relative;    // not placed in the world
    bool looping;
};
bool ProbeSoundBuffer(IDirectSoundBuffer* buffer, SoundBufferProbe* probe);
// Distinct blocks of samples the device holds in OpenAL.
int SharedSampleBlocks(IDirectSound* device);
