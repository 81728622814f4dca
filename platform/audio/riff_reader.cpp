/*
 * Walks the chunks of a RIFF file held wholly in memory. Descend enters a matching chunk, Read
 * takes bytes up to its end, and Ascend moves past it so that the next Descend finds what follows.
 * All three share one position.
 */
#include "platform/audio/riff_reader.h"

#include <cstring>

#include "platform/os/byte_stream.h"
#include "platform/os/paths.h"

static const FOURCC kRiff = MakeFourCC("RIFF");
static const FOURCC kList = MakeFourCC("LIST");

bool RiffReader::Open(const char* path) {
    Close();
    if (!ReadWholeFile(path, &data_, kMaxFileSize)) return false;
    open_ = true;
    pos_ = 0;
    chunkEnd_ = data_.size();
    return true;
}

bool RiffReader::OpenMemory(const void* data, size_t size) {
    Close();
    if (size > kMaxFileSize) return false;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    data_.assign(b, b + size);
    open_ = true;
    chunkEnd_ = data_.size();
    return true;
}

void RiffReader::Close() {
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
    chunkEnd_ = 0;
    open_ = false;
}

// Fails when fewer than 8 bytes are left before limit, which ends the search in Descend. The first
// test keeps limit - at from wrapping around.
bool RiffReader::ReadHeader(size_t at, size_t limit, FOURCC* id, DWORD* size) const {
    if (at > limit) return false;
    ByteReader r(data_.data() + at, limit - at);
    *id = r.U32();
    *size = r.U32();
    return r.Ok();
}

// Looks only among the direct children of parent, or at the top level without one, from the
// current position onwards. formType matters only for RIFF and LIST chunks. On failure the
// position and chunk stay unchanged.
bool RiffReader::Descend(RiffChunk* chunk, const RiffChunk* parent, FOURCC id, FOURCC formType) {
    if (!open_) return false;
    size_t start = parent ? parent->dataStart : 0;
    size_t limit = parent ? parent->end : data_.size();
    size_t at = pos_ < start ? start : pos_;
    FOURCC cid;
    DWORD csize;
    while (ReadHeader(at, limit, &cid, &csize)) {
        size_t dataAt = at + 8;
        if (csize > limit - dataAt) return false;  // runs past its parent: the file is cut or lies
        size_t end = dataAt + csize;
        bool isForm = cid == kRiff || cid == kList;
        if (cid == id) {
            FOURCC form = 0;
            if (isForm) {
                ByteReader r(data_.data() + dataAt, csize);
                form = r.U32();
                if (!r.Ok()) return false;
            }
            if (!isForm || form == formType) {
                chunk->id = cid;
                chunk->size = csize;
                chunk->formType = form;
                // The form type is skipped: a RIFF chunk at 0 with size 36 has its children from
                // 12 and ends at 44.
                chunk->dataStart = isForm ? dataAt + 4 : dataAt;
                chunk->end = end;
                pos_ = chunk->dataStart;
                chunkEnd_ = end;
                return true;
            }
        }
        // Chunks start on even offsets.
        at = end + (csize & 1);
    }
    return false;
}

bool RiffReader::Ascend(const RiffChunk& chunk) {
    if (!open_ || chunk.end > data_.size()) return false;
    size_t next = chunk.end + (chunk.size & 1);
    // The pad byte may be absent after the last chunk, so the position is held to the end of the
    // data.
    pos_ = next <= data_.size() ? next : data_.size();
    chunkEnd_ = data_.size();
    return true;
}

// Bytes beyond the chunk are zeroed: asking for 16 with 8 left copies 8, clears 8 and returns 8.
size_t RiffReader::Read(void* out, size_t n) {
    size_t have = open_ && pos_ < chunkEnd_ ? chunkEnd_ - pos_ : 0;
    size_t take = n < have ? n : have;
    if (take) std::memcpy(out, &data_[pos_], take);
    if (take < n) std::memset((uint8_t*)out + take, 0, n - take);
    pos_ += take;
    return take;
}
