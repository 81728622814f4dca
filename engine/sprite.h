// A drawable reference to a texture, drawn scaled, rotated and tinted through the shared sprite
// renderer g_D3DXSprite.
#pragma once

#include "platform/render/d3dx_math.h"
#include "platform/render/device.h"

class Texture;

class Sprite {
public:
    Sprite();
    virtual ~Sprite() = default;

    // Shows the whole texture, rotating about its middle; a null texture hides the sprite.
    void SetTexture(Texture* t);
    // Draws nothing (and succeeds) without a texture, with one whose picture is missing, or while
    // not visible.
    virtual HRESULT Draw();

    Texture* texture;
    RECT sourceRect;
    RECT fullRect;
    D3DXVECTOR2 scale;
    D3DXVECTOR2 centre;       // rotation centre in unscaled texture pixels
    D3DXVECTOR2 translation;  // screen position in pixels
    float rotation;           // radians
    D3DCOLOR colour;
    int visible;
};
