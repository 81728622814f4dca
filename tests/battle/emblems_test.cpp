// The emblem files of the slots and their textures: blank for every slot, the own emblem where
// it is installed.
#include <string>

#include "game/emblems.h"
#include "game/globals.h"
#include "tests/battle/battle_stage.h"

namespace {

class Emblems : public BattleStage {
protected:
    std::string SlotFile(int slot) { return "temp/user" + std::to_string(slot) + ".bmp"; }
    std::string Blank() { return folder.Read("png/black.bmp"); }
    std::string Own() { return folder.Read("emblem.bmp"); }
};

}  // namespace

TEST_F(Emblems, ResetGivesEverySlotTheBlankEmblem) {
    ResetEmblems();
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
    std::remove((folder.Path() + "/emblem.bmp").c_str());
    InstallOwnEmblem(0);
    EXPECT_FALSE(folder.Exists(SlotFile(0)));
    EXPECT_EQ(g_EmblemTextures[0].texture, nullptr);
}
