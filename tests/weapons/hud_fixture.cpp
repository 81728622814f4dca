/*
 * Prepares a known HUD state and turns the recorded draws of a HUD frame back into rectangles and
 * points that a test can compare. SetUp saves the globals it is about to change, sets neutral
 * values and loads the pictures; a test then makes its robot with Player, draws with DrawHudOf and
 * asks the finders what appeared. The finders recognise a shape by primitive type, vertex count
 * and the first vertex's colour or the texture. They see just the draws since the last
 * ClearRecord.
 */
#include "tests/weapons/hud_fixture.h"

#include <algorithm>
#include <string>

#include "game/arena.h"
#include "game/globals.h"
#include "game/input_bits.h"
#include "robot/message_log.h"
#include "tests/support/test_support.h"

namespace {

// Coordinates are truncated, not rounded: a bar ending at x 512.5 is reported as ending at 512,
// and expected values have to allow for that.
HudRect Bounds(const RecordedDraw& d) {
    float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
    for (UINT i = 0; i < d.VertexCount(); ++i) {
        D3DXVECTOR3 p = d.Position(i);
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    return HudRect{(int)x1, (int)y1, (int)x2, (int)y2};
}

}  // namespace

bool LoadHudArtwork(std::vector<Texture*>* loaded, bool texts) {
    const std::string tree = BuiltProgramFolder();
    bool ok = true;
    auto load = [&](Texture& t, const std::string& file, D3DCOLOR key) {
        // Loading comes before ok is consulted, so one failed file doesn't stop the rest from
        // being tried and reported. The texture is listed even when it fails.
        const bool done = t.Load((tree + file).c_str(), key, 1) == 1;
        EXPECT_TRUE(done) << file;
        ok = ok && done;
        loaded->push_back(&t);
    };
    for (int i = 0; i < 3; ++i) load(g_MarkerTextures[i], "png/cross0" + std::to_string(i + 1) + ".png", 0xFF000000);
    // The two arrays run in parallel and must keep the same order: k = 1 with i = 0 loads
    // logo/danger01.bmp into g_DangerTextures[0].
    Texture* pairs[4] = {g_WarningTextures, g_DangerTextures, g_EnemyTextures, g_FriendTextures};
    const char* names[4] = {"warning", "danger", "enemy", "friend"};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i)
            load(pairs[k][i], std::string("logo/") + names[k] + "0" + std::to_string(i + 1) + ".bmp", 0xFF000000);
    for (int i = 0; i < 4; ++i) load(g_AlTextures[i], "logo/al0" + std::to_string(i + 1) + ".bmp", 0xFF000000);
    // Melee pictures take indices 0 to 2 and shot pictures 3 to 5; the mode-change test relies on
    // this split.
    for (int i = 0; i < 3; ++i) {
        load(g_MeleeShotTextures[i], "png/melee" + std::to_string(i + 1) + ".png", 0xFF000000);
        load(g_MeleeShotTextures[i + 3], "png/shot" + std::to_string(i + 1) + ".png", 0xFF000000);
    }
    load(g_LeaderTexture, "png/leader.png", 0xFFFFFFFF);
    if (!texts) return ok;
    // The labels and digits as start-up makes them.
    const char* face = g_GameState.fontName;
    for (int i = 0; i < 9; ++i) {
        // Unlike the files above, no further text is created once ok is false, though its texture
        // is still listed.
        ok = ok && g_HudLabelTextures[i].CreateText(g_HudLabelTexts[i], 11, 0xFFC0C0C0, 400, face) == 1;
        loaded->push_back(&g_HudLabelTextures[i]);
    }
    for (int i = 0; i < 10; ++i) {
        const std::string digit = std::to_string(i);
        ok = ok && g_DigitTextures[i].CreateText(digit.c_str(), 20, 0xFFFFFF80, 700, face) == 1;
        loaded->push_back(&g_DigitTextures[i]);
    }
    return ok;
}

void HudTest::SetUp() {
    WeaponTest::SetUp();
    savedState = g_GameState;
    savedPotential[0] = g_TeamPotential[0];
    savedPotential[1] = g_TeamPotential[1];
    g_TeamPotential[0] = g_TeamPotential[1] = 0;
    savedChat = g_ChatOpen;
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) savedSlots[i] = g_PlayerSlots[i];
    // Teams alternate by slot, so the player's slot 1 is in team 1 and slot 2 in team 0.
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_PlayerSlots[i].team = (short)(i % 2), g_PlayerSlots[i].leader = 0;
    g_ChatOpen = 0;
    g_GameState.watchedSlot = -1;
    g_GameState.radarOn = 1;
    g_Arena.halfWidth = 100.0f;
    g_Arena.halfHeight = 50.0f;
    ClearBattleMessages();
    ASSERT_TRUE(LoadHudArtwork(&loaded, false));
    device->ClearRecord();
}

// Undoes this class's changes before the base class undoes its own, since the values were saved
// after the base SetUp had run.
void HudTest::TearDown() {
    for (Texture* t : loaded) t->Release();
    ClearBattleMessages();
    g_ChatOpen = savedChat;
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) g_PlayerSlots[i] = savedSlots[i];
    g_TeamPotential[0] = savedPotential[0];
    g_TeamPotential[1] = savedPotential[1];
    g_GameState = savedState;
    WeaponTest::TearDown();
}

Robot& HudTest::Player() {
    Robot& r = MakeRobot(1, ROBOT_KIND_BACC);
    r.maxArmour = r.armour = 1000;
    r.maxBoost = r.boost = 400;
    r.maxShield = r.shield = 200;
    r.optionStockMax = r.optionStock = 4;
    // Five seconds back is past the one second during which the mode-change row shows, so it stays
    // out of tests that don't ask for it.
    r.modeChangeTime = timeGetTime() - 5000;
    return r;
}

void HudTest::DrawHudOf(Robot& r) {
    device->ClearRecord();
    r.DrawHud();
}

std::vector<HudRect> HudTest::Fills(D3DCOLOR colour) const {
    std::vector<HudRect> out;
    for (const RecordedDraw& d : device->draws)
        if (d.type == D3DPT_TRIANGLEFAN && d.VertexCount() == 4 && !d.texture && d.Diffuse(0) == colour)
            out.push_back(Bounds(d));
    return out;
}

// Needs an exact match on all four edges, at any place in the draw order. A bar of zero length
// still counts if it was drawn, as {15, 41, 15, 51}.
bool HudTest::Filled(const HudRect& r, D3DCOLOR colour) const {
    auto all = Fills(colour);
    return std::find(all.begin(), all.end(), r) != all.end();
}

std::vector<HudRect> HudTest::Outlines(D3DCOLOR colour) const {
    std::vector<HudRect> out;
    for (const RecordedDraw& d : device->draws)
        if (d.type == D3DPT_LINESTRIP && d.VertexCount() == 5 && d.Diffuse(0) == colour) out.push_back(Bounds(d));
    return out;
}

std::vector<HudRect> HudTest::Lines(D3DCOLOR colour) const {
    std::vector<HudRect> out;
    for (const RecordedDraw& d : device->draws) {
        if (d.type != D3DPT_LINELIST || d.Diffuse(0) != colour) continue;
        // The ends keep their drawn order instead of going through Bounds, so x1 may be larger
        // than x2, as for a callout going left. Only the first segment of a list is read.
        D3DXVECTOR3 a = d.Position(0), b = d.Position(1);
        out.push_back(HudRect{(int)a.x, (int)a.y, (int)b.x, (int)b.y});
    }
    return out;
}

std::vector<D3DXVECTOR2> HudTest::DrawnAt(const Texture& t) const {
    std::vector<D3DXVECTOR2> out;
    for (const RecordedDraw& d : device->draws)
        if (t.texture && d.texture == t.texture && d.VertexCount() == 4) out.push_back(D3DXVECTOR2(d.Position(1).x, d.Position(1).y));
    return out;
}
