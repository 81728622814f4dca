/*
 * Describes the two session records as constexpr layout tables and adds the checks that a table
 * cannot express. The connect data is built here for the joining side and unpacked through its
 * layout on the receiving side. The system message has a further check over the whole record,
 * because its ids, host and recipient only make sense together. LayoutOf gives other code the
 * layout that belongs to a record type, and the static asserts stop the build when a table is not
 * sound.
 */
#include "net/session_messages.h"

#include <cstring>
#include <iterator>

#include "net/net_version.h"

namespace {

// The terminator is left out of the count. ConnectDataFor copies exactly this many bytes, so a
// NET_VERSION of another length must not compile.
static_assert(sizeof(NET_VERSION) - 1 == NET_CONNECT_VERSION_SIZE);

// Identity takes bytes 0-11 and version bytes 12-16; the last of the 18 bytes belongs to no field.
constexpr MessageField kConnectDataFields[] = {
    // Looked up in the ban list as it is.
    BytesField("identity", 0, NET_CONNECT_IDENTITY_SIZE, MESSAGE_MEMBER(NetConnectData, identity)),
    BytesField("version", 12, NET_CONNECT_VERSION_SIZE, MESSAGE_MEMBER(NetConnectData, version)).Equals(NET_VERSION),
};

constexpr MessageLayout kConnectData = {
    "NetConnectData", -1, {NET_CONNECT_DATA_SIZE}, 1, -1, true,
    kConnectDataFields, (uint8_t)std::size(kConnectDataFields), sizeof(NetConnectData), nullptr};
static_assert(LayoutIsSound(kConnectData));

// Refers to a member of the first table entry; the entry size and the slot count let the same
// reference reach the others.
constexpr MemberRef EntryMember(MemberType type, size_t offset, size_t size) {
    return MemberRef{type, (uint32_t)(offsetof(NetSystemMessage, players) + offset), (uint32_t)size,
                     sizeof(NetPlayerEntry), PLAYER_SLOT_COUNT};
}

// The table starts at byte 16 with 20 bytes an entry, so slot 2 has its id at 56 and its name at
// 60. Six entries end at 136, the size of the message. The ByRecord fields that tie into the table
// are judged in CheckSystemMessage.
constexpr MessageField kSystemMessageFields[] = {
    // 1 joined; the game takes any other value as a leave.
    BitsField("change", 1, 1, 0, 8, MESSAGE_MEMBER(NetSystemMessage, change)),
    BitsField("playerId", 2, 4, 0, 32, MESSAGE_MEMBER(NetSystemMessage, playerId)),
    BitsField("playerCount", 6, 4, 0, 32, MESSAGE_MEMBER(NetSystemMessage, playerCount))
        .Values(ValueRange(1, PLAYER_SLOT_COUNT)),
    BitsField("hostId", 10, 4, 0, 32, MESSAGE_MEMBER(NetSystemMessage, hostId)).ByRecord(),
    BitsField("recipientSlot", 14, 2, 0, 16, MESSAGE_MEMBER(NetSystemMessage, recipientSlot)).ByRecord(),
    BitsField("players.id", 16, 4, 0, 32, EntryMember(MEMBER_U32, offsetof(NetPlayerEntry, id), sizeof(uint32_t)))
        .Every(NET_PLAYER_ENTRY_SIZE, 0)
        .ByRecord(),
    TextField("players.name", 20, NET_PLAYER_NAME_SIZE,
              EntryMember(MEMBER_BYTES, offsetof(NetPlayerEntry, name), NET_PLAYER_NAME_SIZE))
        .Every(NET_PLAYER_ENTRY_SIZE, 0)
        .Terminated(),
};

MessageCheck TableFault(const char* field, int element, const char* detail) {
    MessageCheck c;
    c.fault = MESSAGE_BAD_RECORD;
    c.field = field;
    c.element = element;
    c.detail = detail;
    return c;
}

// The table names each player once, the host among them, and the recipient in it.
MessageCheck CheckSystemMessage(const void* record) {
    // The loops use playerCount as their bound, so they rely on the 1 to PLAYER_SLOT_COUNT range
    // given in the field table.
    const NetSystemMessage& m = *static_cast<const NetSystemMessage*>(record);
    bool hostFound = false;
    for (uint32_t i = 0; i < m.playerCount; ++i) {
        const uint32_t id = m.players[i].id;
        if (id == 0) return TableFault("players.id", (int)i, "zero");
        // Comparing with the earlier entries only is enough to find each pair, and the later one
        // is reported: ids 7, 9, 7 fail at element 2.
        for (uint32_t j = 0; j < i; ++j)
            if (m.players[j].id == id) return TableFault("players.id", (int)i, "repeated");
        if (id == m.hostId) hostFound = true;
    }
    // Zero ids were refused above, so a hostId of 0 ends here as well.
    if (!hostFound) return TableFault("hostId", -1, "not in the table");
    // The sign is tested before the cast, since a negative slot would turn into a huge unsigned
    // number. This fault has its own code, apart from the table faults.
    if (m.recipientSlot < 0 || (uint32_t)m.recipientSlot >= m.playerCount) {
        MessageCheck c;
        c.fault = MESSAGE_NOT_A_PLAYER;
        c.field = "recipientSlot";
        return c;
    }
    return {};
}

constexpr MessageLayout kSystemMessage = {
    "NetSystemMessage", 0, {NET_SYSTEM_MESSAGE_SIZE}, 1, -1, false,
    kSystemMessageFields, (uint8_t)std::size(kSystemMessageFields), sizeof(NetSystemMessage), CheckSystemMessage};
static_assert(LayoutIsSound(kSystemMessage));

}  // namespace

template <>
const MessageLayout& LayoutOf<NetConnectData>() {
    return kConnectData;
}

template <>
const MessageLayout& LayoutOf<NetSystemMessage>() {
    return kSystemMessage;
}

NetConnectData ConnectDataFor(const char* machineIdentity) {
    NetConnectData d;
    memset(&d, 0, sizeof d);
    // The length is capped at the field size, so a longer identity is cut and no terminator is
    // written. The pointer must not be null.
    const size_t n = strnlen(machineIdentity, NET_CONNECT_IDENTITY_SIZE);
    memcpy(d.identity, machineIdentity, n);
    memcpy(d.version, NET_VERSION, NET_CONNECT_VERSION_SIZE);
    return d;
}

MessageCheck UnpackConnectData(const uint8_t* data, size_t size, NetConnectData* out) {
    return UnpackLayout(kConnectData, data, size, 0, out);
}
