// Textures: one loaded from an image file and owned by a global, the shared cache through which
// meshes get the textures their files name, and text rendered into a texture.
#pragma once

#include <string>

#include "platform/render/device.h"

class Texture {
public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Load(const char* path, D3DCOLOR colorKey, UINT mipLevels);
    void Release();
    int CreateText(const char* text, int height, D3DCOLOR colour, int weight, const char* face);
    // Draws the texture at its own size with its top-left corner at (x, y); stage 0 stays bound.
    void Draw(int x, int y);

    IDirect3DTexture8* texture;
    D3DSURFACE_DESC desc;
    std::string name;  // the file path, "text", or empty when the texture is empty
};

struct TextureCacheEntry {
    IDirect3DTexture8* texture;
    char* name;
    int refCount;
    TextureCacheEntry* next;
};

// Trivially destructible, so that meshes released during static destruction can still use it.
struct TextureCache {
    TextureCacheEntry* head;

    // Null when the texture cannot be loaded. A name already cached keeps its first colour key.
    IDirect3DTexture8* Acquire(int fromResource, const char* name, D3DCOLOR colorKey, UINT mipLevels);
    // Null and unknown textures are ignored.
    void Release(IDirect3DTexture8* texture);
};

// Lifetime: program.
extern TextureCache g_TextureCache;

struct TextStyle {
    int height;
    D3DCOLOR colour;
    char face[64];
};

// Lifetime: program (set by InitGame).
extern TextStyle g_TextStyle;

// The weight callers pass is not kept: DrawText2D always draws at 400.
void SetTextStyle(const char* face, int height, D3DCOLOR colour, int weight = 400);
// Renders the text anew into a temporary texture and draws it at (x, y); unbinds stage 0 after.
void DrawText2D(int x, int y, const char* text);
