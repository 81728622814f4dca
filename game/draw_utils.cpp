/*
 * Draws flat shapes, labels and HUD numbers at pixel positions, fits text into fixed widths, steps
 * a slot's robot kind and sets the projection. The flat shapes are built as ScreenVertex arrays on
 * the stack and go through DrawScreen, which sets the vertex format but leaves texture and
 * blending as they were. DrawGroundQuad works in world space instead, so the projection set by
 * SetFarPlane applies to it.
 */
#include "game/draw_utils.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/device3d.h"
#include "engine/effect_vertex.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/charset.h"

namespace {

#define SCREEN_FVF (D3DFVF_XYZRHW | D3DFVF_DIFFUSE)

// The member order must follow SCREEN_FVF: position with rhw first, then the diffuse colour.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
static_assert(sizeof(ScreenVertex) == 20, "screen-space vertices are 20 bytes");

ScreenVertex Point(float x, float y, D3DCOLOR colour) { return {x, y, 0.0f, 1.0f, colour}; }

// The count is in primitives, not vertices: a fan of 2 triangles reads 4 vertices, a line strip of
// 36 segments reads 37.
void DrawScreen(D3DPRIMITIVETYPE type, UINT count, const ScreenVertex* v) {
    g_Device->SetVertexShader(SCREEN_FVF);
    g_Device->DrawPrimitiveUP(type, count, v, sizeof(ScreenVertex));
}

const int kEnterKey = 28;
const int kKeypadEnterKey = 156;
const int kFirstActionControl = 4;  // ATTACK1; the controls before it are the four directions

// The text's length after cutting it to at most maxBytes on a character boundary.
size_t CutText(char* text, size_t maxBytes) {
    size_t n = Cp932CutLength(text, maxBytes);
    text[n] = 0;
    return n;
}

}  // namespace

int AnyActionKeyPressed() {
    if (KeyState(kEnterKey) == BUTTON_PRESSED || KeyState(kKeypadEnterKey) == BUTTON_PRESSED) return 1;
    // The direction controls are skipped, so moving through a menu does not also count as
    // deciding.
    for (int i = kFirstActionControl; i < CONTROL_COUNT; ++i) {
        if (KeyState(g_GameState.keyboardKeys[i]) == BUTTON_PRESSED) return 1;
        if (JoystickState(0, g_GameState.joystickKeys[i]) == BUTTON_PRESSED) return 1;
    }
    return 0;
}

void RightJustify(char* text, short width) {
    // Without this test a width of 0 would wrap to a huge size_t field below.
    if (width < 1) return;
    size_t field = (size_t)width - 1;
    size_t len = CutText(text, field);
    // The ranges may overlap, hence memmove; len + 1 takes the terminator along. Width 6 with
    // "abc" gives field 5 and length 3, so the text moves by 2 behind two blanks.
    memmove(text + (field - len), text, len + 1);
    memset(text, ' ', field - len);
}

void CenterInField(char* text, short width) {
    if (width < 1) return;
    size_t field = (size_t)width - 1;
    size_t len = CutText(text, field);
    size_t lead = (field + 1 - len) / 2;  // (width - length) / 2, never negative once cut
    // The text moves before the blanks are written, since they would overwrite its start. Width 8
    // with "abcd" gives 2 blanks before and 1 after: an odd blank goes in front.
    memmove(text + lead, text, len);
    memset(text, ' ', lead);
    memset(text + lead + len, ' ', field - lead - len);
    text[field] = 0;
}

namespace {

void StepSlotKind(short& kind, short step) {
    switch (g_GameState.battleRule) {
        // Rules 0 and 1 run through kinds 0 to 13, the random choice included, and wrap at both
        // ends; step 0 changes nothing.
        case 0:
        case 1:
            if (step == 1)
                kind = kind + 1 > ROBOT_KIND_RANDOM ? 0 : kind + 1;
            else if (step == -1)
                kind = kind - 1 < 0 ? ROBOT_KIND_RANDOM : kind - 1;
            break;
        case 2:  // melee: kinds 0-9 only
            if (step == 1)
                kind = kind + 1 >= 10 ? 0 : kind + 1;
            else if (step == -1)
                kind = kind - 1 < 0 ? 9 : kind - 1;
            else if (kind >= 10)
                kind = 0;
            break;
        // Rule 3 allows a single kind, so the step is ignored.
        case 3:
            kind = 11;
            break;
        default:
            break;
    }
}

}  // namespace

void CycleSlotKind(short slot, short step) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    StepSlotKind(g_PlayerSlots[slot].kind, step);
}


void DrawOutlinedText(Texture* t, short x, short y) {
    if (!t) return;
    for (int dx = -2; dx <= 2; dx += 2)
        for (int dy = -2; dy <= 2; dy += 2) t->Draw(x + dx, y + dy);
}

void FillGradientRect2D(int x1, int y1, int x2, int y2, D3DCOLOR a, D3DCOLOR b) {
    // The corners run round the rectangle from (x1, y2). Both triangles of the fan share the
    // diagonal between the first and third corners, which are both in a, so that diagonal is a
    // single colour.
    ScreenVertex v[4] = {Point((float)x1, (float)y2, a), Point((float)x1, (float)y1, b),
                         Point((float)x2, (float)y1, a), Point((float)x2, (float)y2, b)};
    DrawScreen(D3DPT_TRIANGLEFAN, 2, v);
}


void DrawFunctionKeyBar(const char* t1, const char* t2, const char* t3, const char* t4) {
    const char* texts[4] = {t1, t2, t3, t4};
    // A texture left bound by an earlier draw could otherwise colour the boxes.
    g_Device->SetTexture(0, nullptr);
    for (int i = 0; i < 4; ++i) {
        // A skipped label keeps its place empty: the boxes start at 9, 121, 233 and 345 whatever
        // the others hold.
        if (!texts[i] || !texts[i][0]) continue;
        int left = 9 + 112 * i;
        FillRect2D(left, 434, left + 108, 462, 0x80000000);
        DrawRect2D(left, 434, left + 108, 462, 0xFFC8C8C8);
        DrawText2D(left + 6, 440, texts[i]);
    }
}

void DrawHudNumber(short value, short digits, short x, short y) {
    if (digits < 1 || digits > 8) return;
    if (value < 0) value = 0;
    char text[16];
    // 42 in 4 digits becomes two blanks and "42", drawn at x + 24 and x + 36. 12345 in 3 digits is
    // written whole, and the loop stops after "123".
    snprintf(text, sizeof text, "%*d", (int)digits, (int)value);
    for (int i = 0; i < digits && text[i]; ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        Texture& digit = g_DigitTextures[text[i] - '0'];
        digit.Draw(x + 12 * i, y);
        // The second copy, one pixel to the right, thickens the strokes.
        digit.Draw(x + 12 * i + 1, y);
    }
}

void DrawCircle2D(float cx, float cy, float, float radius, D3DCOLOR colour) {
    ScreenVertex v[37];
    for (int i = 0; i < 36; ++i) {
        float a = (float)(i * 10) * D3DX_PI / 180.0f;
        v[i] = Point(cx + radius * cosf(a), cy + radius * sinf(a), colour);
    }
    // The first point is repeated to close the outline, as a line strip does not join its ends.
    v[36] = v[0];
    DrawScreen(D3DPT_LINESTRIP, 36, v);
}

void DrawTriangle2D(const D3DXVECTOR3 points[3], int filled, D3DCOLOR colour) {
    ScreenVertex v[4];
    for (int i = 0; i < 3; ++i) v[i] = Point(320.0f + points[i].x, 240.0f + points[i].y, colour);
    v[3] = v[0];
    if (filled)
        DrawScreen(D3DPT_TRIANGLEFAN, 1, v);
    else
        DrawScreen(D3DPT_LINESTRIP, 3, v);
}

void SetFarPlane(float aspect, float farDistance) {
    // The matrix is kept in g_ProjMatrix as well as on the device, so both must change together.
    D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4.0f, aspect, 0.1f, farDistance + 2.0f);
    g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
}

void DrawGroundQuad(float x, float y, float z, float nx, float ny, float nz, float size, D3DCOLOR colour,
                    uint8_t layout) {
    static const float kCorners[2][4][2] = {
        {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}},
        {{-1, -4}, {-1, 0}, {1, -4}, {1, 0}},
    };
    static const float kTexCoords[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    if (layout > 1) return;
    D3DXVECTOR3 n(nx, ny, nz), t1, t2;
    D3DXVec3Normalize(&n, &n);
    // Leaning slightly off vertical keeps the cross product from vanishing on level ground. For
    // the normal (0, 1, 0), t1 becomes (-1, 0, 0) and t2 (0, 0, 1).
    D3DXVECTOR3 tilt(0.0f, 1.0f, 0.1f);
    D3DXVec3Cross(&t1, &tilt, &n);
    D3DXVec3Normalize(&t1, &t1);
    D3DXVec3Cross(&t2, &n, &t1);
    D3DXVec3Normalize(&t2, &t2);
    D3DXVECTOR3 centre(x, y, z);
    EffectVertex v[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 p = centre + t1 * (kCorners[layout][i][0] * size) + t2 * (kCorners[layout][i][1] * size);
        v[i].Set(p, colour, kTexCoords[i][0], kTexCoords[i][1]);
    }
    // The corners are already world positions, so a world matrix left by another draw would move
    // them twice.
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    g_Device->SetVertexShader(EFFECT_FVF);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(EffectVertex));
}
