// The players' emblems across the session: the own "emblem.bmp" goes to everybody when the player
// enters the match room, and each receiver keeps it as the file of the sender's slot, which the
// robots' emblem parts and the room's emblem textures are loaded from.
#pragma once

#include <cstddef>
#include <cstdint>

// Sends "emblem.bmp" padded with zeros to its full size; false when it cannot be opened.
bool SendOwnEmblem(short slot);
// Stores the picture of an Emblem message (its byte 0 is the header) as the slot's emblem. False,
// and the slot keeps the emblem it had, when the picture is not a 64 x 64 24-bit BMP or the file
// cannot be written.
bool StoreReceivedEmblem(short slot, const uint8_t* message);
// The bytes make a 64 x 64 24-bit uncompressed BMP whose pixels lie inside them.
bool IsEmblemPicture(const uint8_t* bytes, size_t size);
