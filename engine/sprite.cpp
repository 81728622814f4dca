#include "engine/sprite.h"

#include "engine/device3d.h"
#include "engine/texture.h"

Sprite::Sprite()
    : texture(nullptr),
      sourceRect{0, 0, 0, 0},
      fullRect{0, 0, 0, 0},
      scale(1.0f, 1.0f),
      centre(0.0f, 0.0f),
      translation(0.0f, 0.0f),
      rotation(0.0f),
      colour(0xFFFFFFFF),
      visible(0) {}

void Sprite::SetTexture(Texture* t) {
    texture = t;
    // Without a texture the sprite stays hidden rather than reading a missing picture's size.
    if (!t) {
        sourceRect = fullRect = RECT{0, 0, 0, 0};
        visible = 0;
        return;
    }
    LONG w = (LONG)t->desc.Width, h = (LONG)t->desc.Height;
    sourceRect = fullRect = RECT{0, 0, w, h};
    centre = D3DXVECTOR2((float)w * 0.5f, (float)h * 0.5f);
    visible = 1;
}

HRESULT Sprite::Draw() {
    if (!texture || !texture->texture || !visible) return D3D_OK;
    if (!g_D3DXSprite) return D3DERR_INVALIDCALL;
    // The renderer turns about a centre in scaled pixels: scaling it keeps the same texture point.
    D3DXVECTOR2 scaledCentre(centre.x * scale.x, centre.y * scale.y);
    return g_D3DXSprite->Draw(texture->texture, &sourceRect, &scale, &scaledCentre, rotation, &translation, colour);
}
