/*
 * Decodes one MP3 track at a time and feeds it to an OpenAL stream from a background thread. The
 * public calls change the one heap-held player under g_mutex; Run holds the same mutex while Pump
 * tops up the queue through Decode. Opening, stopping, seeking and reaching the end all go through
 * Rewind, which empties the queue and sets the position anew. Until Mp3PlayerInit has made the
 * player, calls that act on a track return 0.
 */
#include "platform/audio/mp3_player.h"

#include <mpg123.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/audio/al_stream.h"
#include "platform/os/paths.h"
#include "platform/os/platform_log.h"

namespace {

const size_t kFramesPerBuffer = 4096;

// Shared by the callers and the thread, guarded by g_mutex. The play position is not stored: it is
// queueStart plus the frames already played of the queue.
struct Player {
    std::condition_variable wake;
    std::thread thread;
    std::thread::id threadId;
    bool stop = false;
    mpg123_handle* decoder = nullptr;
    AlStream stream;
    bool open = false;
    Mp3State state = MP3_STOPPED;
    long rate = 44100;
    long nextRate = 0;         // a rate change met while decoding, taken once the queue has played
    bool decoderDone = false;  // the decoder has given its last sample
    long long queueStart = 0;  // track frame at which the queued buffers begin
    long long length = 0;      // in frames
};

// Plain statics: the mutex is trivially destructible, the player lives on the heap.
std::mutex g_mutex;
Player* g_player = nullptr;
Mp3EndCallback g_callback = nullptr;
void* g_callbackUser = nullptr;

// Decodes up to frames stereo frames.
size_t Decode(Player* p, int16_t* out, size_t frames) {
    size_t filled = 0;
    // Ends early at a rate change, so that one buffer never mixes two rates, and at the end of the
    // track. The caller then gets a short count, possibly 0.
    while (filled < frames && !p->decoderDone && !p->nextRate) {
        size_t done = 0;
        int r = mpg123_read(p->decoder, (unsigned char*)(out + filled * 2), (frames - filled) * 4, &done);
        // A frame is two 16-bit samples, 4 bytes, so 4096 frames ask for 16384 bytes. The count is
        // added before the result is looked at, because a call that reports the end may still have
        // delivered samples.
        filled += done / 4;
        if (r == MPG123_NEW_FORMAT) {
            long rate;
            int channels, encoding;
            mpg123_getformat(p->decoder, &rate, &channels, &encoding);
            if (rate != p->rate) p->nextRate = rate;
        } else if (r == MPG123_DONE) {
            p->decoderDone = true;
        } else if (r != MPG123_OK) {
            // A damaged stream ends the track where it breaks.
            PlatformLog("mp3: %s\n", mpg123_strerror(p->decoder));
            p->decoderDone = true;
        }
    }
    return filled;
}

// Needs g_mutex and an open file; leaves the state to the caller. The queue is flushed first,
// since its sound belongs to the old position. queueStart takes the frame the seek reached, or 0
// if it failed.
void Rewind(Player* p, long long frame) {
    p->stream.Flush();
    off_t at = mpg123_seek(p->decoder, (off_t)frame, SEEK_SET);
    p->queueStart = at >= 0 ? (long long)at : 0;
    p->decoderDone = false;
    p->nextRate = 0;
}

// One turn of the thread while playing; true when the track has just ended.
bool Pump(Player* p) {
    // Buffers decoded before the change must play out at the old rate. Until the queue is empty
    // nextRate stays set, and Decode adds nothing.
    if (p->nextRate && p->stream.QueuedBuffers() == 0) {
        p->rate = p->nextRate;
        p->nextRate = 0;
    }
    // Adding what Feed returns moves the start of the queue along the track, which keeps the
    // reported position right.
    p->queueStart += (long long)p->stream.Feed(2, (int)p->rate,
                                               [p](int16_t* out, size_t frames) { return Decode(p, out, frames); });
    // The decoder finishes before the listener does, so the track counts as ended only once the
    // queue has drained too. Rewinding then lets the next Mp3PlayerPlay begin at the start.
    if (!p->decoderDone || p->stream.QueuedBuffers() > 0) return false;
    Rewind(p, 0);
    p->state = MP3_STOPPED;
    return true;
}

// The thread's loop. It holds g_mutex except while waiting and during the callback.
void Run(Player* p) {
    std::unique_lock<std::mutex> lock(g_mutex);
    while (!p->stop) {
        if (p->state == MP3_PLAYING && Pump(p) && g_callback) {
            // Copied while locked, as Mp3PlayerSetEndCallback may replace both once the lock is
            // gone. The mutex is not recursive, so a callback that calls the player would deadlock
            // if it were still held.
            Mp3EndCallback callback = g_callback;
            void* user = g_callbackUser;
            lock.unlock();
            callback(user);
            lock.lock();
            // The callback may have started another track, so stop and state are tested again at
            // once, without the wait.
            continue;
        }
        // Polls every 10 ms to refill the queue; a notify only shortens the wait. Waking early
        // does no harm, as the loop goes by the state.
        p->wake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// Needs g_mutex held. Without an open file it does nothing, so it can be called freely before
// opening and freeing.
void CloseFile(Player* p) {
    if (!p->open) return;
    p->stream.Flush();
    mpg123_close(p->decoder);
    p->open = false;
    p->state = MP3_STOPPED;
    p->queueStart = 0;
    p->length = 0;
    p->decoderDone = false;
    p->nextRate = 0;
}

}  // namespace

int Mp3PlayerInit() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_player) return 1;
    auto* p = new Player();
    if (!p->stream.Open(kFramesPerBuffer)) {
        delete p;
        return 0;
    }
    int error = 0;
    p->decoder = mpg123_new(nullptr, &error);
    if (!p->decoder) {
        PlatformLog("mp3: %s\n", mpg123_plain_strerror(error));
        delete p;
        return 0;
    }
    mpg123_param(p->decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Run blocks on g_mutex until this function returns, so it cannot reach a callback before
    // threadId and g_player are set.
    p->thread = std::thread(Run, p);
    p->threadId = p->thread.get_id();
    g_player = p;
    return 1;
}

int Mp3PlayerVersion() { return 0x0100; }

int Mp3PlayerOpen(const char* path, Mp3Info* info) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (info) std::memset(info, 0, sizeof *info);
    if (!p || !path) return 0;
    // The old track goes first, so a failed open leaves no file open.
    CloseFile(p);
    std::string resolved = ResolvePath(path);
    // Always stereo 16-bit: mono tracks are doubled, so every buffer of the queue has one format.
    if (mpg123_open_fixed(p->decoder, resolved.c_str(), MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return 0;
    long rate;
    int channels, encoding;
    if (mpg123_getformat(p->decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        mpg123_close(p->decoder);
        return 0;
    }
    p->open = true;
    p->rate = rate;
    // Walks the whole file so that the length is exact and not estimated from the first frames. An
    // unknown length is kept as 0, which turns off the clamp in Mp3PlayerSeek.
    mpg123_scan(p->decoder);
    off_t length = mpg123_length(p->decoder);
    p->length = length > 0 ? (long long)length : 0;
    Rewind(p, 0);
    p->state = MP3_STOPPED;
    if (info) {
        mpg123_frameinfo frame{};
        mpg123_info(p->decoder, &frame);
        info->sampleRate = (int32_t)rate;
        info->channels = frame.mode == MPG123_M_MONO ? 1 : 2;
        info->bitrateKbps = frame.bitrate;
        info->lengthMs = (int32_t)(p->length * 1000 / rate);
    }
    return 1;
}

int Mp3PlayerPlay() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (!p || !p->open || p->state == MP3_PLAYING) return 0;
    // No seek happens here, so a paused track goes on from where it was.
    p->stream.Resume();
    p->state = MP3_PLAYING;
    p->wake.notify_all();
    return 1;
}

int Mp3PlayerState(int* positionMs) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (positionMs) *positionMs = 0;
    if (!p || !p->open) return MP3_STOPPED;
    // With queueStart 88200 and 4410 frames played at 44100 Hz, frame 92610 gives 2100 ms.
    if (positionMs) {
        long long frame = p->queueStart + (long long)p->stream.PlayedFramesOfQueue();
        *positionMs = (int)(frame * 1000 / p->rate);
    }
    return p->state;
}

int Mp3PlayerPause() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (!p || p->state != MP3_PLAYING) return 0;
    p->stream.Pause();
    p->state = MP3_PAUSED;
    return 1;
}

int Mp3PlayerRestart() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (!p || p->state != MP3_PAUSED) return 0;
    p->stream.Resume();
    p->state = MP3_PLAYING;
    p->wake.notify_all();
    return 1;
}

int Mp3PlayerStop() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (!p || !p->open) return 0;
    // The file stays open, so it can be played again without reopening.
    Rewind(p, 0);
    p->state = MP3_STOPPED;
    return 1;
}

int Mp3PlayerSeek(int positionMs) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (!p || !p->open) return 0;
    // 1500 ms at 44100 Hz is frame 66150. The product is taken in 64 bits because it can outgrow
    // an int; negative positions go to the start, and those past a known length to the end.
    long long frame = positionMs > 0 ? (long long)positionMs * p->rate / 1000 : 0;
    if (p->length > 0 && frame > p->length) frame = p->length;
    Rewind(p, frame);
    p->wake.notify_all();
    return 1;
}

int Mp3PlayerClose() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Player* p = g_player;
    if (!p) return 0;
    CloseFile(p);
    return 1;
}

int Mp3PlayerFree() {
    Player* p;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        p = g_player;
        // The player's own thread, as in a callback, cannot join itself, so it is turned away.
        if (!p || std::this_thread::get_id() == p->threadId) return 0;
        // From here other calls find no player, so none can touch it while it is torn down.
        g_player = nullptr;
        p->stop = true;
        p->wake.notify_all();
    }
    // Joined without the lock: Run needs g_mutex to wake, see stop and leave.
    p->thread.join();
    std::lock_guard<std::mutex> lock(g_mutex);
    CloseFile(p);
    mpg123_delete(p->decoder);
    p->stream.Close();
    delete p;
    return 1;
}

// Kept apart from the player, so it can be set before Mp3PlayerInit and outlasts Mp3PlayerFree.
void Mp3PlayerSetEndCallback(Mp3EndCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_callback = callback;
    g_callbackUser = user;
}
