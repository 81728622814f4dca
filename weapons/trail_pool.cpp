/*
 * Stores moving points as ribbons and turns them into fading triangles. AddPoint finds a live
 * ribbon by its two keys or starts one, and sets its fade to 0; Draw lets BuildStrip fill the
 * shared vertex array, submits it at once and then ages the ribbon. Since ageing happens only in
 * Draw, it must run once per frame even when nothing is shown.
 */
#include "weapons/trail_pool.h"

#include <cstring>

#include "engine/device3d.h"
#include "engine/render_states.h"
#include "game/game_state.h"

// The alpha byte is zero so that BuildStrip can OR its own alpha in.
static const D3DCOLOR WHITE = 0x00FFFFFF;

static int PreviousPoint(int index) { return index == 0 ? TRAIL_POINTS - 1 : index - 1; }
static int NextPoint(int index) { return index == TRAIL_POINTS - 1 ? 0 : index + 1; }

TrailPool::TrailPool() { Clear(); }

TrailPool::~TrailPool() {}

void TrailPool::Clear() {
    next = 0;
    memset(trails, 0, sizeof trails);
    memset(active, 0, sizeof active);
    memset(sourceKey, 0, sizeof sourceKey);
    memset(indexKey, 0, sizeof indexKey);
    memset(count, 0, sizeof count);
}

// Keys and points stay, but AddPoint matches active ribbons only, so the next point starts a new
// ribbon in slot next.
void TrailPool::ClearActive() { memset(active, 0, sizeof active); }

void TrailPool::AddPoint(float x, float y, float z, uint8_t source, uint8_t index, int16_t lingerFrames,
                         float width) {
    for (int i = 0; i < TRAILS_PER_POOL; ++i) {
        if (!active[i] || sourceKey[i] != source || indexKey[i] != index) continue;
        // A fading ribbon comes back with its old points, linger and width.
        Trail& t = trails[i];
        // Held far above the ring size, so the 16-bit count cannot wrap round and make a long
        // ribbon look short.
        if (count[i] < TRAIL_COUNT_LIMIT) ++count[i];
        t.head = t.head == TRAIL_POINTS - 1 ? 0 : t.head + 1;
        t.points[t.head] = D3DXVECTOR3(x, y, z);
        t.fade = 0;
        return;
    }
    int i = next;
    Trail& t = trails[i];
    active[i] = 1;
    sourceKey[i] = source;
    indexKey[i] = index;
    count[i] = 1;
    t.head = 0;
    t.points[0] = D3DXVECTOR3(x, y, z);
    t.linger = lingerFrames;
    t.fade = 0;
    t.halfWidth = width * 0.5f;
    next = next == TRAILS_PER_POOL - 1 ? 0 : next + 1;
}

// Writes ribbon i's quads from its newest point backwards; returns the number of quads.
int TrailPool::BuildStrip(int i) {
    const Trail& t = trails[i];
    const int linger = t.linger, fade = t.fade, points = count[i];
    // The texture runs once along the part of the ribbon that can show.
    float length = linger - 1 < points - 1 ? (float)linger : (float)(points - 1);
    // Length divides the texture coordinate below, so it must not be zero.
    if (length == 0.0f) length = 0.00001f;
    D3DXVECTOR3 prevA(0, 0, 0), prevB(0, 0, 0);
    int quads = 0;
    int cur = t.head;
    // Fade eats the ribbon from its old end: with linger 30 and fade 10 at most the newest 20
    // points remain.
    for (int k = 0; k < points && k < TRAIL_POINTS && fade + k < linger; ++k, cur = PreviousPoint(cur)) {
        const D3DXVECTOR3& p = t.points[cur];
        D3DXVECTOR3 side;
        node.SetPosition(p.x, p.y, p.z);
        // The oldest point has no older one in the ring (the entry behind it is unused or
        // overwritten): it takes the direction of the segment that reaches it.
        const bool oldest = k + 1 >= points || k + 1 >= TRAIL_POINTS;
        const D3DXVECTOR3 along = oldest && k > 0 ? p - t.points[NextPoint(cur)] : t.points[PreviousPoint(cur)] - p;
        node.SetOrientation(along, D3DXVECTOR3(0, 1, 0));
        node.FaceCameraRoll();
        node.GetWorldAxisX(&side);
        D3DXVec3Normalize(&side, &side);
        D3DXVECTOR3 a = p + side * t.halfWidth, b = p - side * t.halfWidth;
        if (k >= 1) {
            // Linger 30, fade 10 and k 5 give 15 / 30 = 0.5, an alpha of 127.
            float share = (float)(linger - fade - k) / (float)linger;
            if (share < 0.0f) share = 0.0f;
            if (share > 1.0f) share = 1.0f;
            D3DCOLOR c = (DWORD)(share * 255.0f) << 24 | WHITE;
            float vPrev = (float)(k - 1) / length, vCur = (float)k / length;
            EffectVertex* v = vertices + quads * 6;
            v[0].Set(a, c, 0.0f, vCur);
            v[1].Set(prevA, c, 0.0f, vPrev);
            v[2].Set(b, c, 1.0f, vCur);
            v[3].Set(prevB, c, 1.0f, vPrev);
            v[4].Set(b, c, 1.0f, vCur);
            v[5].Set(prevA, c, 0.0f, vPrev);
            ++quads;
        }
        prevA = a;
        prevB = b;
    }
    return quads;
}

void TrailPool::Draw() {
    SetLighting(FALSE);
    SetZWrite(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    for (int i = 0; i < TRAILS_PER_POOL; ++i) {
        if (!active[i]) continue;
        Trail& t = trails[i];
        // A single point has no segment to draw, but it still ages below.
        if (count[i] > 1 && !g_GameState.skipDraw && t.fade < t.linger) {
            int quads = BuildStrip(i);
            if (quads > 0) {
                g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
                g_Device->SetVertexShader(EFFECT_FVF);
                g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)(quads * 2), vertices, sizeof(EffectVertex));
            }
        }
        // A ribbon fed every frame goes back to 0 in AddPoint and so stays alive while linger is
        // above 1.
        ++t.fade;
        if (t.fade >= t.linger) active[i] = 0;
    }
    SetLighting(TRUE);
    SetZWrite(TRUE);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
}
