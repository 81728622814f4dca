/*
 * Keeps a ring of timed blasts for each owner and draws them with two shared nodes. Spawn fills an
 * entry, Update ages it and flags it in aged, and Draw shows just the flagged ones, so Update has
 * to run before Draw in a frame.
 */
#include "weapons/explosions.h"

#include <cstring>

#include "engine/asset_folder.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/game_state.h"
#include "game/sound_effects.h"

ExplosionEffects::ExplosionEffects() : next{}, aged{} {
    std::memset(records, 0, sizeof records);
    D3DXMatrixIdentity(&savedMatrix);
}

ExplosionEffects::~ExplosionEffects() { ResetAll(); }

void ExplosionEffects::LoadMeshes() {
    std::memset(records, 0, sizeof records);
    std::memset(next, 0, sizeof next);
    std::memset(aged, 0, sizeof aged);
    AssetFolder folder("mesh");
    meshes[0].Load(folder.Path("blast.x").c_str(), 0, 1);
    nodes[0].Attach(&meshes[0], 0.0f, 0.0f, 0.0f, 1.0f);
    meshes[1].Load(folder.Path("blast2.x").c_str(), 0, 1);
    nodes[1].Attach(&meshes[1], 0.0f, 0.0f, 0.0f, 1.0f);
    savedMatrix = nodes[0].local;
}

// Setting frame to duration is what makes a record dead. The ring indices stay as they are, since
// any entry may be overwritten next.
void ExplosionEffects::ResetAll() {
    for (auto& owner : records)
        for (Explosion& e : owner) e.frame = e.duration;
    std::memset(aged, 0, sizeof aged);
}

int16_t ExplosionEffects::Spawn(int16_t source, int16_t owner, int16_t shotIndex, float x, float y, float z,
                                float damage, float scale, float growth, uint16_t duration) {
    // Owners come from peers too: a slot outside the table spawns nothing.
    if (owner < 0 || owner >= EXPLOSION_OWNERS) return -1;
    // After LoadMeshes the first blast goes to entry 1, and entry 15 is followed by 0. A
    // seventeenth blast replaces the owner's first even if that is still live.
    int16_t slot = (int16_t)(next[owner] + 1);
    if (slot >= EXPLOSIONS_PER_OWNER) slot = 0;
    next[owner] = slot;
    Explosion& e = records[owner][slot];
    e.source = source;
    e.shotIndex = shotIndex;
    e.position = D3DXVECTOR3(x, y, z);
    e.damage = damage;
    e.duration = duration;
    e.scale = scale;
    e.growth = growth;
    e.frame = 0;
    // Clears the flag left by the entry's previous blast; the new one is first drawn after the
    // next Update.
    aged[owner][slot] = 0;
    PlayBurstSound(x, y, z, 0);
    return slot;
}

void ExplosionEffects::Update() {
    for (int o = 0; o < EXPLOSION_OWNERS; ++o)
        for (int s = 0; s < EXPLOSIONS_PER_OWNER; ++s) {
            Explosion& e = records[o][s];
            // The flag is taken before the frame advances, so a blast reaching its duration is
            // still drawn once, at u = 0. A zero duration is never flagged, which keeps Draw from
            // dividing by zero.
            aged[o][s] = e.Live();
            if (!aged[o][s]) continue;
            e.frame = (uint16_t)(e.frame + 1);
            e.scale += e.growth;
        }
}

// At u = 0.6, t is 0.1, giving green 0.4 and alpha 0.7. The two lower bands meet at u = 0.5 with
// full red and alpha 0.5, so that change shows no jump.
bool ExplosionBallColour(float u, float* r, float* g, float* b, float* a) {
    if (u > 0.75f) {
        *r = *g = *b = *a = 1.0f;
    } else if (u > 0.5f) {
        float t = u - 0.5f;
        *r = 1.0f, *g = 4 * t, *b = 0.0f, *a = 2 * t + 0.5f;
    } else if (u > 0.25f) {
        float t = u - 0.25f;
        *r = 4 * t, *g = 0.0f, *b = 0.0f, *a = 2 * t;
    } else {
        return false;
    }
    return true;
}

void ExplosionEffects::Draw() {
    SetLighting(TRUE);
    SetZWrite(FALSE);
    // Additive blending without depth writes lets overlapping blasts brighten each other in any
    // order, with no sorting.
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    for (int o = 0; o < EXPLOSION_OWNERS; ++o)
        for (int s = 0; s < EXPLOSIONS_PER_OWNER; ++s) {
            if (!aged[o][s]) continue;
            const Explosion& e = records[o][s];
            Object3D& shell = nodes[0];
            shell.SetPosition(e.position.x, e.position.y, e.position.z);
            shell.SetScale(e.scale);
            if (shell.IsInView(g_GameState.farDistance)) {
                shell.LookAt(eye.x, eye.y, eye.z);
                // A ratio of two frame counts, in floating point.
                float u = 1.0f - (float)e.frame / (float)e.duration;
                float r, g, b, a;
                if (ExplosionBallColour(u, &r, &g, &b, &a)) {
                    meshes[1].SetColor(r, g, b, a);
                    // The ball copies the shell's matrix, so the shell must be placed, scaled and
                    // turned to the eye first.
                    nodes[1].local = shell.local;
                    nodes[1].scale = 1.0f;
                    nodes[1].Draw();
                }
                shell.SetAlpha(u);
                shell.DrawTranslucent();
            }
            // The nodes serve every record, so they are reset even when the blast was out of view,
            // because its position and scale were already applied.
            shell.local = savedMatrix;
            shell.scale = 1.0f;
            nodes[1].local = savedMatrix;
            nodes[1].scale = 1.0f;
        }
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    SetZWrite(TRUE);
}

// Ageing goes on when drawing is skipped, so blast size and lifetime do not depend on the drawing
// rate.
void ExplosionEffects::UpdateAndDraw() {
    Update();
    if (!g_GameState.skipDraw) Draw();
}
