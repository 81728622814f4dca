// The emblem files of the slots and their textures: blank for every slot, the own emblem where
// it is installed, and the emblems the players send each other.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/emblems.h"
#include "game/globals.h"
#include "net/emblem_exchange.h"
#include "net/game_dispatch.h"
#include "net/game_messages.h"
#include "robot/net_interp.h"
#include "tests/battle/battle_stage.h"
#include "tests/support/recording_link.h"

namespace {

// The paths are relative to the temporary program folder; slot 3's file is temp/user3.bmp. Blank
// and Own read their file anew on each call, so a test that removes or replaces emblem.bmp must
// take its copy beforehand.
class Emblems : public BattleStage {
protected:
    std::string SlotFile(int slot) { return "temp/user" + std::to_string(slot) + ".bmp"; }
    std::string Blank() { return folder.Read("png/black.bmp"); }
    std::string Own() { return folder.Read("emblem.bmp"); }
};

}  // namespace

TEST_F(Emblems, ResetGivesEverySlotTheBlankEmblem) {
    ResetEmblems();
    // Checks the reference picture before it is compared with the slots; otherwise two empty reads
    // would count as equal.
    ASSERT_EQ(Blank().size(), size_t(EMBLEM_FILE_SIZE));
    for (int s = 0; s < 6; ++s) {
        ASSERT_TRUE(folder.Exists(SlotFile(s))) << s;
        EXPECT_EQ(folder.Read(SlotFile(s)), Blank()) << s;
        EXPECT_NE(g_EmblemTextures[s].texture, nullptr) << s;
    }
}

TEST_F(Emblems, TheOwnEmblemGoesToItsSlotOnly) {
    ResetEmblems();
    InstallOwnEmblem(3);
    ASSERT_EQ(Own().size(), size_t(EMBLEM_FILE_SIZE));
    // Looks at all six slots, so a copy that lands in a neighbour's file is noticed as well.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(folder.Read(SlotFile(s)), s == 3 ? Own() : Blank()) << s;
    EXPECT_NE(g_EmblemTextures[3].texture, nullptr);
    // A slot outside the six changes nothing.
    InstallOwnEmblem(6);
    InstallOwnEmblem(-1);
    EXPECT_FALSE(folder.Exists(SlotFile(6)));
    // A later reset takes it back.
    ResetEmblems();
    EXPECT_EQ(folder.Read(SlotFile(3)), Blank());
}

TEST_F(Emblems, WithoutAnOwnEmblemTheSlotIsLeftWithout) {
    ResetEmblems();
    // Removes only the link in the temporary folder; the build's own picture stays.
    std::remove((folder.Path() + "/emblem.bmp").c_str());
    InstallOwnEmblem(0);
    // The reset had just given slot 0 a blank file, so the install has to take that away, and the
    // texture with it, rather than leave the blank emblem standing.
    EXPECT_FALSE(folder.Exists(SlotFile(0)));
    EXPECT_EQ(g_EmblemTextures[0].texture, nullptr);
}

// --- The exchange across the session ---------------------------------------------------------


namespace {

class EmblemExchange : public Emblems {
protected:
    // A session of three with this machine in slot 0, so slots 1 and 2 belong to others. The reset
    // gives every slot a blank file, against which the tests can see a change. The stage restores
    // g_NetPlayState afterwards.
    void SetUp() override {
        g_NetPlayState.playerCount = 3;
        g_NetPlayState.localSlot = 0;
        ResetEmblems();
    }
    // An Emblem message from the slot with the picture (padded or cut to its size).
    static std::vector<uint8_t> Message(short slot, const std::string& picture) {
        // Filled with zeros first, so a picture shorter than EMBLEM_FILE_SIZE ends in padding.
        std::vector<uint8_t> m(EMBLEM_MESSAGE_SIZE, 0);
        // The slot is in the upper four bits and the message type in the lower four: slot 2 with
        // type 15 gives 2 * 16 + 15 = 47.
        m[0] = (uint8_t)(slot << 4 | GAME_MESSAGE_EMBLEM);
        memcpy(m.data() + 1, picture.data(), std::min(picture.size(), (size_t)EMBLEM_FILE_SIZE));
        return m;
    }
    RecordingLink link;
};

}  // namespace

TEST_F(EmblemExchange, AShortOwnEmblemGoesPaddedWithZerosAndAMissingOneSendsNothing) {
    // Read before the file is removed, since Own() goes back to the disk.
    const std::string head = Own().substr(0, 1000);
    // The link must be gone before the short picture is written under the same name, or the write
    // would follow it into the build's file. It also sets up the case of the missing emblem.
    std::remove((folder.Path() + "/emblem.bmp").c_str());
    EXPECT_FALSE(SendOwnEmblem(2));
    EXPECT_TRUE(link.sent.empty());
    folder.Write("emblem.bmp", head);
    EXPECT_TRUE(SendOwnEmblem(2));
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(link.sent.size(), 1u);
    const SentMessage& m = link.sent[0];
    EXPECT_TRUE(m.toAll);
    EXPECT_EQ(m.timeoutMs, 0u);
    ASSERT_EQ(m.bytes.size(), (size_t)EMBLEM_MESSAGE_SIZE);
    EXPECT_EQ(m.bytes[0], 2 << 4 | 15);
    EXPECT_EQ(std::string(m.bytes.begin() + 1, m.bytes.begin() + 1001), head);
    // The first byte is the header and the next 1000 are the picture, so all the remaining
    // EMBLEM_FILE_SIZE - 1000 bytes must be zero.
    EXPECT_EQ(std::count(m.bytes.begin() + 1001, m.bytes.end(), 0), EMBLEM_FILE_SIZE - 1000);
}

TEST_F(EmblemExchange, AReceivedEmblemBecomesTheSlotsFileOnlyWhenItIsA64By64TrueColourPicture) {
    const std::string own = Own();
    // Shows that the unchanged picture is accepted, so each altered copy below can fail only
    // through its one change.
    ASSERT_TRUE(IsEmblemPicture((const uint8_t*)own.data(), own.size()));
    std::string small = own;
    // Offset 18 is the low byte of the width in a BMP header, stored little-endian; the file keeps
    // its full size.
    small[18] = 32;  // 32 pixels wide
    std::string paletted = own;
    paletted[28] = 8;  // 8 bits a pixel
    // The first of the three has the right size but is one repeated byte, without a BMP header.
    for (const std::string& bad : {std::string(EMBLEM_FILE_SIZE, '\x41'), small, paletted}) {
        // The temporary message lives until the end of the whole expression, so its data pointer
        // is valid during the call. A refusal must leave the blank file as it was.
        EXPECT_FALSE(StoreReceivedEmblem(1, Message(1, bad).data()));
        EXPECT_EQ(folder.Read(SlotFile(1)), Blank());
    }
    EXPECT_TRUE(StoreReceivedEmblem(1, Message(1, own).data()));
    EXPECT_EQ(folder.Read(SlotFile(1)), own);
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(folder.Exists(SlotFile(1) + ".part"));
    EXPECT_NE(g_EmblemTextures[1].texture, nullptr);
}

TEST_F(EmblemExchange, TheDispatcherStoresAnotherPlayersEmblemAndNeverTheOwnSlots) {
    // Both messages carry the same valid picture and go in with the same first argument, so only
    // the slot in their first byte can decide: 2 is another player, 0 is this machine.
    const std::vector<uint8_t> theirs = Message(2, Own()), mine = Message(0, Own());
    DispatchGameMessage(102, theirs.data(), (uint32_t)theirs.size());
    DispatchGameMessage(102, mine.data(), (uint32_t)mine.size());
    EXPECT_EQ(folder.Read(SlotFile(2)), Own());
    EXPECT_EQ(folder.Read(SlotFile(0)), Blank());
    // After a join or a leave every slot shows the blank emblem again.
    ResetEmblems();
    EXPECT_EQ(folder.Read(SlotFile(2)), Blank());
}
