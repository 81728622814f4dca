/*
 * Plays DirectSound buffers through OpenAL, with one OpenAL source per secondary buffer.
 * DirectSoundCreate8 makes the device, the device makes the buffers, and QueryInterface on a
 * buffer gives the 3D buffer or the listener. Samples are written between Lock and Unlock; Unlock
 * passes them to the device's PcmCache and attaches the resulting OpenAL buffer to the source,
 * which Play then starts. The primary buffer and its listener make no sound of their own but set
 * the gain, position and orientation of the one OpenAL listener. Buffers and device point at each
 * other without counting references, so the device's destructor orphans the buffers still held,
 * and those then answer DSERR_UNINITIALIZED to calls that need a device.
 */
#include "platform/audio/direct_sound.h"

#include <AL/al.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/al_device.h"
#include "platform/audio/pcm_cache.h"
#include "platform/os/ref_counted.h"

const GUID IID_IDirectSound = {0x54560009, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectSound8 = {0x5456000A, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectSoundBuffer = {0x5456000B, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectSoundBuffer8 = {0x5456000C, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectSound3DBuffer = {0x5456000D, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectSound3DListener = {0x5456000E, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};

namespace {

class SoundDevice;

// Accepts mono or stereo PCM of 8 or 16 bits within the DirectSound rate limits. nAvgBytesPerSec
// is not checked.
HRESULT CheckPcmFormat(const WAVEFORMATEX* f) {
    if (!f) return DSERR_INVALIDPARAM;
    if (f->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
    if (f->nChannels < 1 || f->nChannels > 2) return DSERR_BADFORMAT;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return DSERR_BADFORMAT;
    if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
    // A block is one sample for each channel: 16-bit stereo needs 2 * 16 / 8 = 4. Positions are
    // later rounded by this value, so it must agree with the other fields and cannot be zero.
    if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return DSERR_BADFORMAT;
    return DS_OK;
}

HRESULT CheckVolume(LONG volume) {
    return volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX ? DSERR_INVALIDPARAM : DS_OK;
}

// The samples are in one of two places: in data_ while shared_ is null, or in the cache entry
// shared_ while data_ is empty. Upload and Detach move them between the two.
class SecondaryBuffer final : public IDirectSoundBuffer8 {
public:
    // Takes over the source, which Orphan deletes. The buffer starts silent, and since 8-bit PCM
    // is unsigned, its silence is 0x80 and not 0.
    SecondaryBuffer(SoundDevice* device, DWORD flags, const WAVEFORMATEX& format, DWORD size, ALuint source)
        : device_(device), flags_(flags), format_(format), data_(size, format.wBitsPerSample == 8 ? 0x80 : 0),
          size_(size), source_(source) {
        // Without 3D control the source sits at the origin relative to the listener, so moving or
        // turning the listener does not change how it sounds.
        alSourcei(source_, AL_SOURCE_RELATIVE, (flags & DSBCAPS_CTRL3D) ? AL_FALSE : AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_GAIN, 1.0f);
    }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = 0;
        if (!device_) return DSERR_UNINITIALIZED;
        // Stop pauses the source, so a stopped buffer reports 0 here just like one that has played
        // to its end.
        if (State() == AL_PLAYING) *status = DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = volume_;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (FAILED(CheckVolume(volume))) return DSERR_INVALIDPARAM;
        volume_ = volume;
        if (device_) alSourcef(source_, AL_GAIN, VolumeToGain(volume));
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDPARAM; }

    // A playing or paused source knows its own offset; in other states the answer is position_,
    // where the next Play will start. Both cursors get the same value.
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
        if (!device_) return DSERR_UNINITIALIZED;
        DWORD at = position_;
        ALint state = State();
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
            at = (DWORD)std::max(offset, 0);
        }
        if (playCursor) *playCursor = at;
        if (writeCursor) *writeCursor = at;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (!device_) return DSERR_UNINITIALIZED;
        if (position >= size_) return DSERR_INVALIDPARAM;
        // Rounded down to a whole block so that playback cannot start in the middle of a sample:
        // with 4-byte blocks, 10 becomes 8.
        position_ = position - position % format_.nBlockAlign;
        ALint state = State();
        // A source that is neither playing nor paused gets the offset from Play instead.
        if (state == AL_PLAYING || state == AL_PAUSED) alSourcei(source_, AL_BYTE_OFFSET, (ALint)position_);
        return DS_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (!device_) return DSERR_UNINITIALIZED;
        if (locked_) return DSERR_INVALIDPARAM;
        // The samples are still in data_ if the buffer was never locked; it then plays the silence
        // it was made with.
        if (!shared_) Upload();
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        // Set before the check for a playing source, so that calling Play again can turn looping
        // on or off without a restart.
        alSourcei(source_, AL_LOOPING, looping_ ? AL_TRUE : AL_FALSE);
        // Read before alSourcePlay, after which a paused source could no longer be told from a
        // stopped one.
        ALint state = State();
        if (state == AL_PLAYING) return DS_OK;
        alSourcePlay(source_);
        // A paused source goes on where it stands; a stopped one starts at the position set.
        if (state != AL_PAUSED && position_ != 0) alSourcei(source_, AL_BYTE_OFFSET, (ALint)position_);
        // The position set counts for one start only; the next start after the sound has run out
        // is from the beginning.
        position_ = 0;
        return DS_OK;
    }

    HRESULT Stop() override {
        if (!device_) return DSERR_UNINITIALIZED;
        // Paused and not stopped, because OpenAL rewinds a stopped source, while a DirectSound
        // buffer goes on from where it was stopped.
        if (State() == AL_PLAYING) alSourcePause(source_);
        return DS_OK;
    }

    // Gives out pointers straight into data_, in two parts when the range wraps past the end. With
    // size_ 1000, offset 900 and bytes 300, part one is 100 bytes at 900 and part two is 200 bytes
    // at 0. One lock is held at a time, and Play is refused until Unlock.
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override {
        if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
        *part1 = nullptr;
        *bytes1 = 0;
        if (part2) *part2 = nullptr;
        if (bytes2) *bytes2 = 0;
        if (!device_) return DSERR_UNINITIALIZED;
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size_;
        }
        if (locked_ || offset >= size_ || bytes == 0 || bytes > size_) return DSERR_INVALIDPARAM;
        // Must come before the pointers are taken: while the samples are uploaded, data_ is empty.
        // It also stops the source.
        Detach();
        DWORD first = std::min(bytes, size_ - offset);
        if (first < bytes && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
        *part1 = data_.data() + offset;
        *bytes1 = first;
        if (first < bytes) {
            *part2 = data_.data();
            *bytes2 = bytes - first;
        }
        locked_ = true;
        return DS_OK;
    }

    // The pointers must lie within data_, and a null part2 is accepted. The byte counts serve only
    // this check, as the whole buffer is uploaded again whatever part was written.
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override {
        if (!device_) return DSERR_UNINITIALIZED;
        if (!locked_ || !InData(part1, bytes1) || (part2 && !InData(part2, bytes2))) return DSERR_INVALIDPARAM;
        locked_ = false;
        Upload();
        return DS_OK;
    }

    // OpenAL never takes a buffer away.
    HRESULT Restore() override { return device_ ? DS_OK : DSERR_UNINITIALIZED; }

    // Cuts the buffer off from its device, on the last Release or when the device goes first.
    // Detach has to run while device_ is still set, because it returns the cache entry through it.
    void Orphan() {
        Detach();
        alDeleteSources(1, &source_);
        source_ = 0;
        device_ = nullptr;
    }

    bool Probe(SoundBufferProbe* p) const {
        if (!device_) return false;
        p->source = source_;
        ALint buffer = 0, relative = 0, looping = 0;
        alGetSourcei(source_, AL_BUFFER, &buffer);
        alGetSourcei(source_, AL_SOURCE_RELATIVE, &relative);
        alGetSourcei(source_, AL_LOOPING, &looping);
        alGetSourcef(source_, AL_GAIN, &p->gain);
        p->buffer = (unsigned)buffer;
        p->relative = relative != 0;
        p->looping = looping != 0;
        return true;
    }

    bool Has3D() const { return (flags_ & DSBCAPS_CTRL3D) != 0; }

private:
    ~SecondaryBuffer() override = default;

    ALint State() const {
        ALint state = AL_INITIAL;
        // An orphaned buffer has source 0 and counts as never started.
        if (source_) alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state;
    }

    // The length is compared with the bytes left after b, not added to the pointer, so a huge n
    // cannot wrap around. The range checks come first and keep that difference from being
    // negative.
    bool InData(const void* p, DWORD n) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return b >= data_.data() && b <= data_.data() + data_.size() && n <= (size_t)(data_.data() + data_.size() - b);
    }

    // Hands the samples to the device's shared OpenAL buffers.
    void Upload();
    // Takes the samples back from OpenAL so that they can be written again.
    void Detach();

    // Not counted; null once orphaned.
    SoundDevice* device_;
    ULONG refs_ = 1;
    DWORD flags_;
    WAVEFORMATEX format_;
    std::vector<uint8_t> data_;  // the samples while they are ours (not yet handed over, or locked)
    DWORD size_;
    ALuint source_;
    // The cache entry attached to the source, or null while the samples are in data_.
    SharedPcm* shared_ = nullptr;
    LONG volume_ = 0;
    // In bytes, a multiple of nBlockAlign: where a stopped source starts next.
    DWORD position_ = 0;
    bool looping_ = false;
    bool locked_ = false;
};

// The 3D interface holds a reference on its buffer, as the interfaces of one COM object share one count.
class Buffer3D final : public IDirectSound3DBuffer {
public:
    explicit Buffer3D(SecondaryBuffer* buffer) : buffer_(buffer) { buffer_->AddRef(); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) {
            buffer_->Release();
            delete this;
        }
        return left;
    }

private:
    ~Buffer3D() override = default;
    SecondaryBuffer* buffer_;
    ULONG refs_ = 1;
};

class PrimaryBuffer;

// Keeps its primary buffer alive by a reference and reaches the device only through it. The apply
// argument of the setters is not read: a change goes to OpenAL at once.
class Listener final : public IDirectSound3DListener {
public:
    explicit Listener(PrimaryBuffer* primary);
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT SetDistanceFactor(D3DVALUE metersPerUnit, DWORD apply) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                           DWORD apply) override;

private:
    ~Listener() override = default;
    bool Alive() const;
    PrimaryBuffer* primary_;
    ULONG refs_ = 1;
};

// The mix the device plays: its format is kept, its volume is the listener's gain.
class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    PrimaryBuffer(SoundDevice* device, DWORD flags) : device_(device), flags_(flags) {}

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (iid == IID_IDirectSoundBuffer) {
            AddRef();
            *out = static_cast<IDirectSoundBuffer*>(this);
            return DS_OK;
        }
        // No AddRef here: the Listener's constructor takes the reference on this buffer, and the
        // new object's own count of one belongs to the caller.
        if (iid == IID_IDirectSound3DListener && (flags_ & DSBCAPS_CTRL3D)) {
            *out = static_cast<IDirectSound3DListener*>(new Listener(this));
            return DS_OK;
        }
        return DSERR_NOINTERFACE;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = 0;
        return device_ ? DS_OK : DSERR_UNINITIALIZED;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = volume_;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (FAILED(CheckVolume(volume))) return DSERR_INVALIDPARAM;
        volume_ = volume;
        // The listener's gain scales the sources of the whole context, so this turns the entire
        // mix up or down. Once orphaned, only the number is kept.
        if (device_) alListenerf(AL_GAIN, VolumeToGain(volume));
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX* format) override;

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
        if (playCursor) *playCursor = 0;
        if (writeCursor) *writeCursor = 0;
        return device_ ? DS_OK : DSERR_UNINITIALIZED;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDPARAM; }
    // The mix runs whenever a buffer plays.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (!device_) return DSERR_UNINITIALIZED;
        return (flags & DSBPLAY_LOOPING) ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT Stop() override { return device_ ? DS_OK : DSERR_UNINITIALIZED; }
    // Writing the mix directly is not offered.
    HRESULT Lock(DWORD, DWORD, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD) override {
        if (part1) *part1 = nullptr;
        if (bytes1) *bytes1 = 0;
        if (part2) *part2 = nullptr;
        if (bytes2) *bytes2 = 0;
        return DSERR_PRIOLEVELNEEDED;
    }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDPARAM; }
    HRESULT Restore() override { return device_ ? DS_OK : DSERR_UNINITIALIZED; }

    void Orphan() { device_ = nullptr; }
    bool Alive() const { return device_ != nullptr; }

private:
    ~PrimaryBuffer() override = default;
    SoundDevice* device_;
    DWORD flags_;
    ULONG refs_ = 1;
    LONG volume_ = 0;
    // The format before any SetFormat: 16-bit stereo at 22050 Hz, so 4 bytes a block and 22050 * 4
    // = 88200 bytes a second.
    WAVEFORMATEX format_{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
};

// Owns the sample cache and holds the audio device from creation to destruction. Its buffer
// pointers are uncounted, so each buffer must take itself off with Forget or ForgetPrimary before
// it is deleted.
class SoundDevice final : public RefCounted<IDirectSound8> {
public:
    SoundDevice() = default;


    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (iid == IID_IDirectSound || iid == IID_IDirectSound8) {
            AddRef();
            *out = static_cast<IDirectSound8*>(this);
            return DS_OK;
        }
        return DSERR_NOINTERFACE;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        // Only PrimaryBuffer::SetFormat asks for the level.
        level_ = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (!desc || desc->dwSize != sizeof(DSBUFFERDESC) || outer) return DSERR_INVALIDPARAM;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat || (desc->dwFlags & DSBCAPS_CTRLFX))
                return DSERR_INVALIDPARAM;
            // There is one primary buffer per device: a further request gets the same object with
            // one more reference, and its flags are not looked at.
            if (primary_) {
                primary_->AddRef();
            } else {
                primary_ = new PrimaryBuffer(this, desc->dwFlags);
            }
            *out = primary_;
            return DS_OK;
        }
        HRESULT hr = CheckPcmFormat(desc->lpwfxFormat);
        if (FAILED(hr)) return hr;
        const WAVEFORMATEX& f = *desc->lpwfxFormat;
        DWORD size = desc->dwBufferBytes;
        // Effects need a minimum playing time. At 44100 Hz with 4-byte blocks a second takes
        // 176400 bytes, so 17640 bytes last 100 ms. The products are 64-bit because size * 1000
        // exceeds 32 bits from about 4.3 million bytes on.
        if ((desc->dwFlags & DSBCAPS_CTRLFX) &&
            (uint64_t)size * 1000 < (uint64_t)f.nSamplesPerSec * f.nBlockAlign * DSBSIZE_FX_MIN_MS)
            return DSERR_BUFFERTOOSMALL;
        if (size < DSBSIZE_MIN || size > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        // Clears any older error, so that the check below speaks for alGenSources alone. That call
        // fails when OpenAL has no more sources to give.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return DSERR_OUTOFMEMORY;
        auto* b = new SecondaryBuffer(this, desc->dwFlags, f, size, source);
        buffers_.push_back(b);
        *out = b;
        return DS_OK;
    }

    DWORD Level() const { return level_; }
    PcmCache& Cache() { return cache_; }
    void Forget(SecondaryBuffer* b) { buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), b), buffers_.end()); }
    void ForgetPrimary() { primary_ = nullptr; }

private:
    // The order matters: orphaning the buffers copies their samples out of the cache and returns
    // their entries, so it precedes Clear, and all OpenAL calls precede the release of the audio
    // device. Orphan also nulls each buffer's device_, so a later Release does not call back into
    // a deleted device.
    ~SoundDevice() override {
        // Buffers the game still holds outlive the device silently.
        for (SecondaryBuffer* b : buffers_) b->Orphan();
        buffers_.clear();
        if (primary_) primary_->Orphan();
        cache_.Clear();
        // The gain belongs to OpenAL's listener and not to this object, so a primary volume set
        // earlier would otherwise stay in force.
        alListenerf(AL_GAIN, 1.0f);
        ReleaseAudioDevice();
    }

    DWORD level_ = 0;
    PrimaryBuffer* primary_ = nullptr;
    std::vector<SecondaryBuffer*> buffers_;
    PcmCache cache_;
};

ULONG SecondaryBuffer::Release() {
    ULONG left = --refs_;
    if (left == 0) {
        if (device_) {
            // Kept in a local because Orphan sets device_ to null.
            SoundDevice* device = device_;
            Orphan();
            device->Forget(this);
        }
        delete this;
    }
    return left;
}

HRESULT SecondaryBuffer::QueryInterface(REFIID iid, void** out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (iid == IID_IDirectSoundBuffer || iid == IID_IDirectSoundBuffer8) {
        AddRef();
        *out = static_cast<IDirectSoundBuffer8*>(this);
        return DS_OK;
    }
    // Each query makes a new Buffer3D, whose constructor takes the reference on this buffer.
    if (iid == IID_IDirectSound3DBuffer && Has3D()) {
        *out = static_cast<IDirectSound3DBuffer*>(new Buffer3D(this));
        return DS_OK;
    }
    return DSERR_NOINTERFACE;
}

// Needs a live device and a null shared_, or the entry held before would never be returned. Play
// tests for this, and Unlock can rely on the Detach done in Lock.
void SecondaryBuffer::Upload() {
    shared_ = device_->Cache().Acquire(format_, std::move(data_));
    // A vector that has been moved from has unspecified contents; clearing makes it surely empty.
    data_.clear();
    alSourcei(source_, AL_BUFFER, (ALint)shared_->alBuffer);
}

void SecondaryBuffer::Detach() {
    if (!shared_) return;
    // OpenAL refuses to change the buffer of a playing source, and to delete a buffer still
    // attached to one. So the source is stopped and emptied before the entry is released.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    // Copied and not moved, since other buffers may use the same entry, and done before Release,
    // which may end it. The old samples stay in place around whatever a Lock rewrites.
    data_ = shared_->bytes;
    device_->Cache().Release(shared_);
    shared_ = nullptr;
}

Listener::Listener(PrimaryBuffer* primary) : primary_(primary) { primary_->AddRef(); }

ULONG Listener::Release() {
    ULONG left = --refs_;
    if (left == 0) {
        primary_->Release();
        delete this;
    }
    return left;
}

bool Listener::Alive() const { return primary_->Alive(); }

HRESULT Listener::SetDistanceFactor(D3DVALUE metersPerUnit, DWORD) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // With 0.5 metres per unit, the speed becomes 343.3 / 0.5 = 686.6 units a second.
    if (!(metersPerUnit > 0.0f)) return DSERR_INVALIDPARAM;
    if (!Alive()) return DSERR_UNINITIALIZED;
    // Distances reach OpenAL in world units; the factor scales the speed of sound to match.
    alSpeedOfSound(343.3f / metersPerUnit);
    return DS_OK;
}

// OpenAL's world is right-handed: z is mirrored on the way in.
HRESULT Listener::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD) {
    if (!Alive()) return DSERR_UNINITIALIZED;
    alListener3f(AL_POSITION, x, y, -z);
    return DS_OK;
}

HRESULT Listener::SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx, D3DVALUE ty, D3DVALUE tz,
                                 DWORD) {
    if (!Alive()) return DSERR_UNINITIALIZED;
    // OpenAL wants the front vector first, then the up vector, both with z mirrored like the
    // position: a front of (0, 0, 1) becomes (0, 0, -1).
    float v[6] = {fx, fy, -fz, tx, ty, -tz};
    alListenerfv(AL_ORIENTATION, v);
    return DS_OK;
}

ULONG PrimaryBuffer::Release() {
    ULONG left = --refs_;
    if (left == 0) {
        // Lets the device make a new primary buffer on the next request instead of handing out
        // this one.
        if (device_) device_->ForgetPrimary();
        delete this;
    }
    return left;
}

HRESULT PrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
    if (!device_) return DSERR_UNINITIALIZED;
    // The level starts at 0, so this fails until SetCooperativeLevel has asked for DSSCL_PRIORITY
    // or higher.
    if (device_->Level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    HRESULT hr = CheckPcmFormat(format);
    if (FAILED(hr)) return hr;
    // OpenAL mixes at the device's own rate; the format asked for is only kept.
    format_ = *format;
    return DS_OK;
}

}  // namespace

HRESULT DirectSoundCreate8(const GUID*, IDirectSound8** out, void* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_INVALIDPARAM;
    // Acquired after the argument checks, so that a refused call has nothing to give back.
    // SoundDevice's destructor makes the matching release.
    if (!AcquireAudioDevice()) return DSERR_NODRIVER;
    *out = new SoundDevice();
    return DS_OK;
}

bool ProbeSoundBuffer(IDirectSoundBuffer* buffer, SoundBufferProbe* probe) {
    // The cast gives null for a null pointer or a primary buffer, and the probe then reports
    // false.
    auto* b = dynamic_cast<SecondaryBuffer*>(buffer);
    return b && probe && b->Probe(probe);
}

// The number of entries in the device's sample cache, or 0 when the pointer is null or not a
// SoundDevice.
int SharedSampleBlocks(IDirectSound* device) {
    auto* d = dynamic_cast<SoundDevice*>(device);
    return d ? d->Cache().Count() : 0;
}
