// What the statistics and message-log tests share: a guard that puts back the process-wide state
// they touch, and the writer of the pictures they keep for people to look at.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/device3d.h"
#include "engine/texture.h"
#include "game/game_state.h"
#include "game/language.h"
#include "platform/render/gl_device.h"
#include "robot/battle_stats.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"

class BattleStateGuard {
public:
    BattleStateGuard() {
        Keep(&g_GameState, sizeof g_GameState);
        Keep(g_PlayerSlots, sizeof g_PlayerSlots);
        Keep(g_TeamPotential, sizeof g_TeamPotential);
        Keep(g_BattleStats, sizeof g_BattleStats);
        Keep(&g_NetPlayState, sizeof g_NetPlayState);
        for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
            Robot& r = g_Robots[i];
            Keep(&r.team, sizeof r.team);
            Keep(&r.lockTarget, sizeof r.lockTarget);
            Keep(&r.nextShotId, sizeof r.nextShotId);
            Keep(r.hitCounted, sizeof r.hitCounted);
            Keep(&g_HudBlocks[i].damageStage, sizeof g_HudBlocks[i].damageStage);
        }
        Keep(g_MessageSlots, sizeof g_MessageSlots);
        Keep(g_MessageIds, sizeof g_MessageIds);
        Keep(g_MessageTexts, sizeof g_MessageTexts);
        Keep(&g_MessageTime, sizeof g_MessageTime);
        Keep(&g_TextStyle, sizeof g_TextStyle);
        Keep(g_BattleResultTexts, sizeof g_BattleResultTexts);
        Keep(g_ControlNames, sizeof g_ControlNames);
    }
    ~BattleStateGuard() {
        for (Saved& s : saved_) memcpy(s.at, s.bytes.data(), s.bytes.size());
    }
    BattleStateGuard(const BattleStateGuard&) = delete;
    BattleStateGuard& operator=(const BattleStateGuard&) = delete;

private:
    struct Saved {
        void* at;
        std::vector<uint8_t> bytes;
    };
    void Keep(void* at, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(at);
        saved_.push_back({at, std::vector<uint8_t>(p, p + size)});
    }
    std::vector<Saved> saved_;
};

// One frame on black with what draw draws, read back (640x480 pixels, empty when it could not be).
inline std::vector<D3DCOLOR> DrawOneFrame(void (*draw)()) {
    std::vector<D3DCOLOR> pixels;
    BeginFrame(0xFF000000);
    draw();
    ReadBackBufferPixels(g_Device, &pixels);
    EndFrame();
    return pixels;
}

// A 640x480 frame read back from the device, written as an opaque PNG.
inline void WriteFramePng(const std::vector<D3DCOLOR>& pixels, const std::string& path) {
    assetgen::Image picture(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) picture.At(x, y) = assetgen::FromArgb(pixels[(size_t)y * 640 + x] | 0xFF000000u);
    WriteFileBytes(path, assetgen::EncodePng(picture));
}
