// Little-endian readers and writers for every stored or sent layout (game state, replays, messages).
// The reader checks the bounds before each read and keeps a sticky error: after one failed read every
// later read gives zero, so a caller reads a whole record and then drops it if Ok() is false.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteReader {
public:
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    uint8_t U8();
    int8_t I8() { return (int8_t)U8(); }
    uint16_t U16();
    int16_t I16() { return (int16_t)U16(); }
    uint32_t U32();
    int32_t I32() { return (int32_t)U32(); }
    float F32();
    // Copies n bytes; on failure the destination is zero-filled.
    void Bytes(void* out, size_t n);
    void Skip(size_t n);

    bool Ok() const { return ok_; }
    size_t Offset() const { return pos_; }
    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }

private:
    bool Need(size_t n);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Writes into a buffer of fixed capacity; writing past its end sets a sticky error and writes nothing more.
class ByteWriter {
public:
    ByteWriter(void* data, size_t capacity) : data_(static_cast<uint8_t*>(data)), capacity_(capacity) {}

    void U8(uint8_t v);
    void I8(int8_t v) { U8((uint8_t)v); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16((uint16_t)v); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32((uint32_t)v); }
    void F32(float v);
    void Bytes(const void* in, size_t n);
    void Zeros(size_t n);

    bool Ok() const { return ok_; }
    size_t Offset() const { return pos_; }

private:
    bool Room(size_t n);

    uint8_t* data_;
    size_t capacity_;
    size_t pos_ = 0;
    bool ok_ = true;
};
