// The robot's ring of ten flash billboards: muzzle, impact, clash, landing and wreck rings.
#include "game/game_state.h"
#include "robot/robot.h"

void Robot::SpawnRingFlash(short tag, float x, float y, float z, float size, short lifeFrames, float growth,
                           ColorRGB colour, float nx, float ny, float nz) {
    if (g_GameState.effectLevel <= 0) return;
    // Two rings back to back, so the flash shows from both sides of its plane.
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? 1.0f : -1.0f;
        if (ringFlashIndex < 0 || ringFlashIndex >= RING_FLASH_COUNT) ringFlashIndex = 0;
        ringFlashTags[ringFlashIndex] = tag;
        ringFlashes[ringFlashIndex].Start(x, y, z, size, lifeFrames, growth, colour, s * nx, s * ny, s * nz);
        ringFlashIndex = (short)((ringFlashIndex + 1) % RING_FLASH_COUNT);
    }
}
