// The HUD on the recording device: weapon-test robots, the HUD's pictures loaded from the
// generated tree, and helpers that find the rectangles and pictures a frame of the HUD drew.
#pragma once

#include <vector>

#include "engine/texture.h"
#include "game/globals.h"
#include "tests/weapons/weapon_fixture.h"

struct HudRect {
    int x1, y1, x2, y2;
    bool operator==(const HudRect&) const = default;
};

// Loads the HUD's pictures from the generated tree (and with texts its labels and digits) into
// their globals, listing each in loaded so that it can be released again.
bool LoadHudArtwork(std::vector<Texture*>* loaded, bool texts);

class HudTest : public WeaponTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The robot in slot 1 (the local player's), at the origin facing +Z, with gauges to show.
    Robot& Player();
    // One HUD frame of the robot, from a clean record.
    void DrawHudOf(Robot& r);

    // Filled rectangles (untextured) of a colour, in the order drawn.
    std::vector<HudRect> Fills(D3DCOLOR colour) const;
    bool Filled(const HudRect& r, D3DCOLOR colour) const;
    // Outlines of a colour.
    std::vector<HudRect> Outlines(D3DCOLOR colour) const;
    // Top-left corners where a texture was drawn.
    std::vector<D3DXVECTOR2> DrawnAt(const Texture& t) const;
    // Line segments of a colour, as (x1, y1, x2, y2).
    std::vector<HudRect> Lines(D3DCOLOR colour) const;

    // Every picture whose position a test reads.
    std::vector<Texture*> loaded;
    GameState savedState;
    short savedPotential[2] = {};
    uint8_t savedChat = 0;
    PlayerSlot savedSlots[PLAYER_SLOT_COUNT] = {};
};
