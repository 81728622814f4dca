/*
 * Draws two kinds of fading shape that run on a frame counter. Start stores the geometry and sets
 * age to 0; Draw then shows one step per call and raises age until it passes life, after which it
 * returns at once. Alpha follows the share of life left, and both shapes end in DrawStrip, which
 * sends world-space corners through the global device. Device and view must therefore be set up
 * before Draw.
 */
#include "engine/billboard.h"

#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/view.h"

// The share of the life still ahead, 0 for a shape without a life (it is drawn clear once).
static float RemainingShare(int16_t age, int16_t life) {
    if (life <= 0) return 0.0f;
    // With life 10, age 0 gives 1, age 5 gives 0.5 and age 10 gives 0.
    float share = 1.0f - (float)age / (float)life;
    return share < 0.0f ? 0.0f : share;
}

static D3DCOLOR ShapeColour(float share, float opaque, ColorRGB c) {
    // Truncated: a share of 0.5 gives 127 of 255, or 64 of 128.
    DWORD alpha = (DWORD)(share * opaque);
    return alpha << 24 | (DWORD)c.r << 16 | (DWORD)c.g << 8 | c.b;
}

static void DrawStrip(const D3DXVECTOR3 p[4], D3DCOLOR colour) {
    EffectVertex v[4];
    v[0].Set(p[0], colour, 0.0f, 1.0f);
    v[1].Set(p[1], colour, 0.0f, 0.0f);
    v[2].Set(p[2], colour, 1.0f, 1.0f);
    v[3].Set(p[3], colour, 1.0f, 0.0f);
    // The corners are already in world space. The identity matrix and vertex format stay set on
    // the device afterwards.
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    g_Device->SetVertexShader(EFFECT_FVF);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(EffectVertex));
}

FlashBillboard::FlashBillboard()
    : position(0.0f, 0.0f, 0.0f), size(0.0f), life(0), age(0), growth(0.0f), colour{0, 0, 0} {
    for (D3DXVECTOR3& c : corners) c = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    facing = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

FlashBillboard::~FlashBillboard() { Reset(); }

void FlashBillboard::Reset() {
    life = 0;
    age = 0;
}

void FlashBillboard::Start(float x, float y, float z, float newSize, int16_t lifeFrames, float newGrowth,
                           ColorRGB newColour, float dirX, float dirY, float dirZ) {
    position = D3DXVECTOR3(x, y, z);
    size = newSize;
    life = lifeFrames;
    growth = newGrowth;
    colour = newColour;
    corners[0] = D3DXVECTOR3(-size, -size, 0.0f);
    corners[1] = D3DXVECTOR3(-size, size, 0.0f);
    corners[2] = D3DXVECTOR3(size, -size, 0.0f);
    corners[3] = D3DXVECTOR3(size, size, 0.0f);
    // Negated because Draw uses facing as the square's z axis, and the strip's visible side looks
    // along minus z. A negated zero still equals zero in Draw's test.
    facing = D3DXVECTOR3(-dirX, -dirY, -dirZ);
    age = 0;
}

void FlashBillboard::Draw(uint8_t hidden, float far) {
    if (age > life) return;
    // An undrawn flash ages too, so it ends on time whether or not it was seen.
    if (hidden || !IsSphereInView(position.x, position.y, position.z, size, far)) {
        ++age;
        return;
    }
    D3DCOLOR c = ShapeColour(RemainingShare(age, life), 255.0f, colour);
    D3DXVECTOR3 f = facing;
    if (f == D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {
        D3DXVECTOR3 eye;
        GetViewEyePoint(&eye);
        f = position - eye;
    }
    D3DXVec3Normalize(&f, &f);
    // The hint leans a little off vertical so that a flash facing straight up keeps a frame.
    D3DXVECTOR3 upHint(0.0f, 0.999f, 0.001f), right, up;
    D3DXVec3Cross(&right, &upHint, &f);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &f, &right);
    D3DXVec3Normalize(&up, &up);
    D3DXMATRIX frame(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, f.x, f.y, f.z, 0.0f, position.x,
                     position.y, position.z, 1.0f);
    // Linear in age: growth 0.1 makes the square 1.5 times its size at age 5.
    float k = (float)age * growth + 1.0f;
    D3DXVECTOR3 p[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 scaled = corners[i] * k;
        TransformPoint(&p[i], &scaled, &frame);
    }
    DrawStrip(p, c);
    ++age;
}

FadingQuad::FadingQuad() : life(0), age(0), colour{0, 0, 0}, normal(0.0f, 0.0f, 0.0f) {
    for (int i = 0; i < 4; ++i) front[i] = back[i] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

FadingQuad::~FadingQuad() { Reset(); }

void FadingQuad::Reset() {
    life = 0;
    age = 0;
}

void FadingQuad::Start(const D3DXVECTOR3* corners, int16_t lifeFrames, ColorRGB newColour) {
    life = lifeFrames;
    colour = newColour;
    for (int i = 0; i < 4; ++i) {
        front[i] = corners[i];
        // The order 2, 3, 0, 1 reverses the winding and moves the texture's left edge to the other
        // side, so the picture is not mirrored from behind.
        back[i] = corners[(i + 2) % 4];
    }
    TriangleNormal(front, &normal);
    age = 0;
}

void FadingQuad::Draw(uint8_t hidden) {
    if (age > life) return;
    if (hidden) {
        ++age;
        return;
    }
    // A quad starts half transparent.
    D3DCOLOR c = ShapeColour(RemainingShare(age, life), 128.0f, colour);
    D3DXVECTOR3 eye, toCamera;
    GetViewEyePoint(&eye);
    // Corners 1 and 2 are the diagonal shared by the strip's two triangles.
    D3DXVECTOR3 middle = (front[1] + front[2]) * 0.5f;
    toCamera = eye - middle;
    D3DXVec3Normalize(&toCamera, &toCamera);
    DrawStrip(D3DXVec3Dot(&toCamera, &normal) < 0.0f ? back : front, c);
    ++age;
}
