/*
 * A Texture owns one Direct3D texture, loaded from a file or rasterised from text, and draws it at
 * its own size. TextureCache instead shares file textures by name and counts their users.
 * DrawText2D ties the pieces together: it makes a temporary Texture in the style last stored by
 * SetTextStyle, draws it and drops it.
 */
#include "engine/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/primitives.h"
#include "platform/os/charset.h"
#include "platform/render/d3dx_texture.h"
#include "platform/text/text_render.h"

TextureCache g_TextureCache;
TextStyle g_TextStyle;

namespace {

// Sizes of 0 take the picture's own, and pixels equal to colorKey become transparent; a key of 0
// turns that off. Managed textures survive a device reset without reloading.
HRESULT CreateTextureFromFile(const char* path, D3DCOLOR colorKey, UINT mipLevels, IDirect3DTexture8** texture) {
    return D3DXCreateTextureFromFileExA(g_Device, path, 0, 0, mipLevels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_FILTER_NONE, colorKey, nullptr, nullptr, texture);
}

}  // namespace

Texture::Texture() : texture(nullptr), desc() {}

Texture::~Texture() { Release(); }

int Texture::Load(const char* path, D3DCOLOR colorKey, UINT mipLevels) {
    Release();
    DebugLog("load(%s) ... ", path);
    name = path;
    if (!g_Device || FAILED(CreateTextureFromFile(path, colorKey, mipLevels, &texture))) {
        texture = nullptr;
        DebugLog("failed.\n");
        return 0;
    }
    // Reads back the size the texture really got, which Draw uses.
    texture->GetLevelDesc(0, &desc);
    DebugLog("ok.\n");
    return 1;
}

void Texture::Release() {
    if (!name.empty()) {
        DebugLog("release(%s)\n", name.c_str());
        name.clear();
    }
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
}

int Texture::CreateText(const char* text, int height, D3DCOLOR colour, int weight, const char* face) {
    Release();
    name = "text";
    TextRaster raster;
    if (!g_Device || !RenderText(text, face, height, weight, &raster)) return 0;
    // The limit is applied before rounding up: with a limit of 256, a raster 300 wide is cut to
    // 256.
    UINT w = NextPowerOfTwo(std::min<UINT>((UINT)raster.width, g_MaxTextureWidth));
    UINT h = NextPowerOfTwo(std::min<UINT>((UINT)raster.height, g_MaxTextureHeight));
    // The larger side wins, so 256 x 32 becomes 256 x 256.
    if (g_SquareTexturesOnly) w = h = std::max(w, h);
    if (FAILED(g_Device->CreateTexture(w, h, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture))) {
        texture = nullptr;
        return 0;
    }
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return 0;
    // The bitmap holds the text colour's red, green and blue where text was drawn: a black text
    // leaves it all zero, and so the texture empty.
    bool visible = (colour & 0x00FFFFFF) != 0;
    // Keeps the top four bits of each channel: 0xFF80C040 becomes 0xF8C4.
    WORD texel = (WORD)((((colour >> 24) & 0xFF) >> 4) << 12 | (((colour >> 16) & 0xFF) >> 4) << 8 |
                        (((colour >> 8) & 0xFF) >> 4) << 4 | ((colour & 0xFF) >> 4));
    // The raster can be larger than the texture (cut by the limit) or smaller (after rounding up),
    // so copying stops at the lesser size.
    UINT cw = std::min<UINT>(desc.Width, (UINT)raster.width), ch = std::min<UINT>(desc.Height, (UINT)raster.height);
    // Covers the whole texture, since texels outside the text must be written as 0 too. Rows are
    // found through Pitch, which may exceed the width in bytes.
    for (UINT y = 0; y < desc.Height; ++y) {
        WORD* row = reinterpret_cast<WORD*>(static_cast<uint8_t*>(locked.pBits) + (size_t)y * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x)
            row[x] = (visible && x < cw && y < ch && raster.pixels[(size_t)y * raster.width + x]) ? texel : 0;
    }
    texture->UnlockRect(0);
    return 1;
}

void Texture::Draw(int x, int y) {
    if (!texture) return;
    // The texture stays bound to stage 0 afterwards.
    g_Device->SetTexture(0, texture);
    DrawTexturedRect2D(x, y, x + (int)desc.Width, y + (int)desc.Height, 0xFFFFFFFF);
}

// Only the name is compared: a later call with another colour key or mip count gets the texture
// already loaded. No reference is added for the caller, who gives it back through Release of this
// cache. Failures are not stored, so the next call tries again.
IDirect3DTexture8* TextureCache::Acquire(int fromResource, const char* name, D3DCOLOR colorKey, UINT mipLevels) {
    for (TextureCacheEntry* e = head; e; e = e->next) {
        if (strcmp(e->name, name) == 0) {
            ++e->refCount;
            return e->texture;
        }
    }
    DebugLog("load(%s) ... ", name);
    IDirect3DTexture8* texture = nullptr;
    // The program carries no embedded images: a resource is never found.
    if (fromResource || !g_Device || FAILED(CreateTextureFromFile(name, colorKey, mipLevels, &texture))) {
        DebugLog("failed.\n");
        return nullptr;
    }
    DebugLog("ok.\n");
    auto* entry = new TextureCacheEntry;
    entry->texture = texture;
    size_t length = strlen(name);
    entry->name = new char[length + 1];
    memcpy(entry->name, name, length + 1);
    entry->refCount = 1;
    if (!head) {
        entry->next = nullptr;
        head = entry;
    } else {
        // Later entries go in behind the head; names are unique, so the order does not affect the
        // lookup.
        entry->next = head->next;
        head->next = entry;
    }
    return texture;
}

void TextureCache::Release(IDirect3DTexture8* texture) {
    if (!texture) return;
    // Walking the links rather than the entries lets the head be unlinked like any other entry.
    TextureCacheEntry** link = &head;
    while (*link && (*link)->texture != texture) link = &(*link)->next;
    TextureCacheEntry* e = *link;
    if (!e) return;
    if (--e->refCount > 0) return;
    DebugLog("release(%s)\n", e->name);
    e->texture->Release();
    *link = e->next;
    delete[] e->name;
    delete e;
}

void SetTextStyle(const char* face, int height, D3DCOLOR colour, int) {
    // One byte is held back for the terminator.
    size_t n = Cp932CutLength(face, sizeof g_TextStyle.face - 1);
    memcpy(g_TextStyle.face, face, n);
    g_TextStyle.face[n] = 0;
    g_TextStyle.height = height;
    g_TextStyle.colour = colour;
}

// Rasterises and creates a texture on every call, so it is costly for text drawn each frame. If
// CreateText makes no texture, Draw does nothing.
void DrawText2D(int x, int y, const char* text) {
    Texture temporary;
    temporary.CreateText(text, g_TextStyle.height, g_TextStyle.colour, 400, g_TextStyle.face);
    temporary.Draw(x, y);
    temporary.Release();
    // The device holds its own reference to a bound texture; unbinding it lets the released one be
    // freed.
    g_Device->SetTexture(0, nullptr);
}
