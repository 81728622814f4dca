// The message tables the network tests share: one golden message of every layout (bytes written out
// by hand, with the record that packs to them), the malformed messages that break a drop rule, and
// the messages whose odd values are the game's own rules and must pass as they came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/game_messages.h"
#include "net/session_messages.h"

using Bytes = std::vector<uint8_t>;

struct GoldenMessage {
    const char* name;  // also the seed file tests/fixtures/messages/<name>.bin
    const MessageLayout* layout;
    Bytes bytes;
    // Packs the record into out; the size written.
    std::function<size_t(uint8_t* out, size_t capacity)> pack;
    // Unpacks bytes with six players: an empty text when it passed and gave the record, else why not.
    std::function<std::string(const Bytes& bytes)> unpack;
};

const std::vector<GoldenMessage>& GoldenMessages();
const GoldenMessage& Golden(const char* name);

struct MalformedMessage {
    std::string what;
    const char* base;   // the golden message it changes
    const char* field;  // the field the check must name
    MessageFault fault;
    Bytes bytes;
    uint32_t playerCount;
};

const std::vector<MalformedMessage>& MalformedMessages();

struct GameRuleMessage {
    std::string what;
    const char* base;
    Bytes bytes;
    // Unpacks the bytes with six players: empty when they passed with the value intact.
    std::function<std::string(const Bytes& bytes)> check;
};

const std::vector<GameRuleMessage>& GameRuleMessages();

// Checks bytes by the layout the way the receiver does: the game messages by their kind, the connect
// data by its own layout.
MessageCheck CheckBytes(const MessageLayout* layout, const Bytes& bytes, uint32_t playerCount);
