// Small routines the menus, the HUD and the robot drawing share: the decide key, outlined text, the
// gradient background, the function-key bar, text alignment in fixed fields, the player-slot kind
// stepper, the HUD's numbers, circles and triangles, the projection of an arena and the ground-aligned
// quad of blob shadows.
#pragma once

#include "engine/texture.h"
#include "platform/render/d3dx_math.h"


// 1 when Enter, keypad Enter, or the keyboard key or controller-0 item of ATTACK1, ATTACK2, GUARD, BOOST,
// LOCK, SUPPORT, CALLSUPP or CALLSPEAR was pressed in this frame.
int AnyActionKeyPressed();
// Rewrite the text in place as width - 1 characters: right-aligned after blanks, or centred between
// blanks. A longer text is cut (on a character boundary). The buffer holds width bytes.
void RightJustify(char* text, short width);
void CenterInField(char* text, short width);
// Steps PlayerSlot::kind of the slot by the battle rule; step 0 only makes the kind valid for the rule.
void CycleSlotKind(short slot, short step);

// The texture at the nine positions around (x, y), two pixels apart: the dark outline under a title.
void DrawOutlinedText(Texture* t, short x, short y);
// A rectangle whose colours blend along its diagonal: corners (x1, y2) and (x2, y1) in a, the others in b.
void FillGradientRect2D(int x1, int y1, int x2, int y2, D3DCOLOR a, D3DCOLOR b);

// The bar of up to four function-key labels at the foot of the menus; an empty text leaves its box out.
void DrawFunctionKeyBar(const char* t1, const char* t2, const char* t3, const char* t4);

// The value (0 when negative) in digits 12-pixel cells from (x, y), right-aligned as "%<digits>d";
// a longer number shows its first digits. Only 1 to 8 digits are drawn.
void DrawHudNumber(short value, short digits, short x, short y);
// A 36-sided outline around (cx, cy); z is not used.
void DrawCircle2D(float cx, float cy, float z, float radius, D3DCOLOR colour);
// Points are offsets from the screen centre (320, 240): a filled triangle or its outline.
void DrawTriangle2D(const D3DXVECTOR3 points[3], int filled, D3DCOLOR colour);

// The projection for an arena: field of view pi/4, near 0.1, far farDistance + 2.
void SetFarPlane(float aspect, float farDistance);
// A quad on the plane through (x, y, z) with normal n: layout 0 a square of side 2 size centred on the
// point, layout 1 a rectangle 2 size wide reaching 4 size back from it. Texture and states are the caller's.
void DrawGroundQuad(float x, float y, float z, float nx, float ny, float nz, float size, D3DCOLOR colour,
                    uint8_t layout);
