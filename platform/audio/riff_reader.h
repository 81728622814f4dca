// Our reader of RIFF files (WAV), in the manner of the multimedia I/O functions: descend into
// a chunk found by its id, read inside it, ascend out of it. The file is read whole first and
// every chunk must lie inside its parent, so sizes from the file can never reach past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/os/os_types.h"

typedef uint32_t FOURCC;
constexpr FOURCC MakeFourCC(const char (&id)[5]) {
    return (FOURCC)(uint8_t)id[0] | ((FOURCC)(uint8_t)id[1] << 8) | ((FOURCC)(uint8_t)id[2] << 16) |
           ((FOURCC)(uint8_t)id[3] << 24);
}

struct RiffChunk {
    FOURCC id;
    DWORD size;        // of the data, as stored
    FOURCC formType;   // RIFF and LIST chunks only
    size_t dataStart;  // file offset of the data (after the form type for RIFF and LIST)
    size_t end;        // file offset just after the data
};

class RiffReader {
public:
    // Files larger than this are refused as they are opened.
    static const size_t kMaxFileSize = (size_t)256 << 20;

    bool Open(const char* path);
    // Reads from a copy of the bytes instead of a file.
    bool OpenMemory(const void* data, size_t size);
    void Close();
    bool IsOpen() const { return open_; }

    // Looks from the read position for the chunk id (with formType for "RIFF" and "LIST")
    // among the chunks of parent, or of the file when parent is null. On success the read
    // position is at the chunk's data; a chunk that does not fit in its parent is not found.
    bool Descend(RiffChunk* chunk, const RiffChunk* parent, FOURCC id, FOURCC formType = 0);
    // Moves the read position just past the chunk and its pad byte.
    bool Ascend(const RiffChunk& chunk);
    // Reads up to n bytes of the current chunk; what lies beyond it is zero-filled.
    // Returns the bytes actually read.
    size_t Read(void* out, size_t n);

private:
    bool ReadHeader(size_t at, size_t limit, FOURCC* id, DWORD* size) const;

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    size_t chunkEnd_ = 0;  // end of the chunk descended into last
    bool open_ = false;
};
