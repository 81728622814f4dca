/*
 * Moves values to and from a byte buffer by shifting, lowest byte first, so the host's byte order
 * does not matter. Each access asks Need or Room first and advances the position only when that
 * succeeds.
 */
#include "platform/os/byte_stream.h"

#include <cstring>

// The position never exceeds the size, so the subtraction cannot wrap, whereas pos_ + n could.
// With 10 bytes and position 8, asking for 4 fails as 4 > 2.
bool ByteReader::Need(size_t n) {
    if (ok_ && n <= size_ - pos_) return true;
    ok_ = false;
    return false;
}

uint8_t ByteReader::U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
}

uint16_t ByteReader::U16() {
    if (!Need(2)) return 0;
    uint16_t v = (uint16_t)(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t ByteReader::U32() {
    if (!Need(4)) return 0;
    // Widened before the shift, since a byte of 0x80 or more shifted by 24 would overflow int.
    uint32_t v = (uint32_t)data_[pos_] | ((uint32_t)data_[pos_ + 1] << 8) | ((uint32_t)data_[pos_ + 2] << 16) |
                 ((uint32_t)data_[pos_ + 3] << 24);
    pos_ += 4;
    return v;
}

float ByteReader::F32() {
    uint32_t bits = U32();
    float f;
    // Copying the bits avoids an aliasing cast; a failed read gives 0.0.
    memcpy(&f, &bits, sizeof f);
    return f;
}

void ByteReader::Bytes(void* out, size_t n) {
    if (n == 0) return;  // an empty field may have no buffer at all
    if (!Need(n)) {
        memset(out, 0, n);
        return;
    }
    memcpy(out, data_ + pos_, n);
    pos_ += n;
}

void ByteReader::Skip(size_t n) {
    if (Need(n)) pos_ += n;
}

bool ByteWriter::Room(size_t n) {
    if (ok_ && n <= capacity_ - pos_) return true;
    ok_ = false;
    return false;
}

void ByteWriter::U8(uint8_t v) {
    if (Room(1)) data_[pos_++] = v;
}

void ByteWriter::U16(uint16_t v) {
    if (!Room(2)) return;
    data_[pos_] = (uint8_t)v;
    data_[pos_ + 1] = (uint8_t)(v >> 8);
    pos_ += 2;
}

void ByteWriter::U32(uint32_t v) {
    if (!Room(4)) return;
    // 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) data_[pos_ + i] = (uint8_t)(v >> (8 * i));
    pos_ += 4;
}

void ByteWriter::F32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

void ByteWriter::Bytes(const void* in, size_t n) {
    if (!Room(n)) return;
    if (n == 0) return;  // an empty field may come with no buffer at all
    memcpy(data_ + pos_, in, n);
    pos_ += n;
}

void ByteWriter::Zeros(size_t n) {
    if (!Room(n)) return;
    memset(data_ + pos_, 0, n);
    pos_ += n;
}
