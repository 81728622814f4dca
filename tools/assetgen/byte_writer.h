// Little- and big-endian byte appenders shared by the file writers.
#pragma once

#include <cstdint>
#include <string>

namespace assetgen {

// Appends bytes to one string, splitting numbers with shifts so the output does not depend on the
// byte order of the host. For a length known only later, write a placeholder, remember Size() from
// before it, and patch it afterwards; patching overwrites four bytes that must already exist. Take
// moves the buffer out, so it comes last.
class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(char(v)); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void U16Big(uint16_t v) { U8(uint8_t(v >> 8)), U8(uint8_t(v)); }
    void U32Big(uint32_t v) { U16Big(uint16_t(v >> 16)), U16Big(uint16_t(v)); }
    void Text(const std::string& s) { bytes_ += s; }
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = char(uint8_t(v >> (8 * i)));
    }
    void PatchU32Big(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = char(uint8_t(v >> (24 - 8 * i)));
    }
    size_t Size() const { return bytes_.size(); }
    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

}  // namespace assetgen
