/*
 * Stores a texture as one byte array per mip level, with rows packed and no padding between them.
 * The constructor sizes the arrays once, and LockRect hands out pointers straight into them, so
 * writes land in the texture without a copy. UnlockRect then raises the version number, which is
 * how a back end learns that the pixels may have changed.
 */
#include "platform/render/memory_texture.h"

#include <algorithm>

MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool)
    : width_(width), height_(height), format_(format), pool_(pool) {
    if (levels == 0) {
        // Zero asks for the full chain down to 1x1.
        UINT w = width, h = height;
        levels = 1;
        // Each side halves, rounding down, and stops at 1: an 8x2 texture gets 8x2, 4x1, 2x1 and
        // 1x1, so four levels.
        while (w > 1 || h > 1) {
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
            ++levels;
        }
    }
    levels_.resize(levels);
    for (UINT i = 0; i < levels; ++i) {
        // Zero-filled, so that texels nobody writes read as transparent black.
        levels_[i].assign((size_t)Width(i) * Height(i) * BytesPerPixel(format), 0);
    }
}

DWORD MemoryTexture::GetLevelCount() { return (DWORD)levels_.size(); }

// The shift would reach 0 on the shorter side of a long texture; holding it at 1 matches the chain
// counted in the constructor.
UINT MemoryTexture::Width(UINT level) const { return std::max(1u, width_ >> level); }
UINT MemoryTexture::Height(UINT level) const { return std::max(1u, height_ >> level); }

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{};
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Pool = pool_;
    desc->Size = (UINT)levels_[level].size();
    desc->Width = Width(level);
    desc->Height = Height(level);
    return D3D_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
    UINT bpp = BytesPerPixel(format_);
    int pitch = (int)(Width(level) * bpp);
    uint8_t* bits = levels_[level].data();
    if (rect) {
        // Right and bottom are exclusive, so they may equal the level's size, and an empty
        // rectangle is accepted.
        if (rect->left < 0 || rect->top < 0 || rect->right > (LONG)Width(level) ||
            rect->bottom > (LONG)Height(level) || rect->left > rect->right || rect->top > rect->bottom)
            return D3DERR_INVALIDCALL;
        // The pitch stays that of the whole level. In a 16 pixel wide A4R4G4B4 level it is 32, so
        // a rectangle at left 3, top 2 starts at byte 2 * 32 + 3 * 2 = 70.
        bits += (size_t)rect->top * pitch + (size_t)rect->left * bpp;
    }
    locked->Pitch = pitch;
    locked->pBits = bits;
    return D3D_OK;
}

HRESULT MemoryTexture::UnlockRect(UINT level) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    ++version_;
    return D3D_OK;
}

D3DCOLOR MemoryTexture::PixelArgb(UINT x, UINT y) const {
    if (x >= width_ || y >= height_) return 0;
    const uint8_t* p = levels_[0].data() + ((size_t)y * width_ + x) * BytesPerPixel(format_);
    switch (format_) {
    case D3DFMT_A8R8G8B8:
        return (D3DCOLOR)p[0] | ((D3DCOLOR)p[1] << 8) | ((D3DCOLOR)p[2] << 16) | ((D3DCOLOR)p[3] << 24);
    case D3DFMT_X8R8G8B8:
        return (D3DCOLOR)p[0] | ((D3DCOLOR)p[1] << 8) | ((D3DCOLOR)p[2] << 16) | 0xFF000000u;
    case D3DFMT_A4R4G4B4: {
        unsigned v = p[0] | (p[1] << 8);
        // Repeating the four bits maps 0 to 0 and 15 to 255 exactly; the word 0xF80A becomes
        // 0xFF8800AA.
        auto expand = [](unsigned n) { return (D3DCOLOR)((n << 4) | n); };
        return (expand((v >> 12) & 15) << 24) | (expand((v >> 8) & 15) << 16) | (expand((v >> 4) & 15) << 8) |
               expand(v & 15);
    }
    default:
        return 0;
    }
}

UINT MemoryTexture::BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        return 2;
    default:
        return 4;
    }
}

bool MemoryTexture::IsSupportedFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A4R4G4B4;
}
