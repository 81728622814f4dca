// Shift-JIS (code page 932) and UTF-8, converted only where text leaves or enters the game.
#pragma once

#include <string>

// Bytes that cannot be converted become '?'.
std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);
// The wide strings of the COM-style interfaces.
std::u16string Cp932ToUtf16(const std::string& text);
std::string Utf16ToCp932(const std::u16string& text);

// True when the byte starts a two-byte Shift-JIS character.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of the longest prefix of text, at most maxBytes, that ends on a character boundary.
size_t Cp932CutLength(const char* text, size_t maxBytes);
