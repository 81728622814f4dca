// A texture whose levels live in system memory. Every back end builds on it; the GL back end
// also mirrors the pixels on the GPU when a level is unlocked.
#pragma once

#include <vector>

#include "platform/os/ref_counted.h"
#include "platform/render/device.h"

class MemoryTexture : public RefCounted<IDirect3DTexture8> {
public:
    MemoryTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool);

    DWORD GetLevelCount() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    UINT Width(UINT level = 0) const;
    UINT Height(UINT level = 0) const;
    D3DFORMAT Format() const { return format_; }
    const std::vector<uint8_t>& Pixels(UINT level = 0) const { return levels_[level]; }
    // The pixel at (x, y) of level 0 as 0xAARRGGBB.
    D3DCOLOR PixelArgb(UINT x, UINT y) const;
    // Changes on every unlock, so that a back end can tell when to upload again.
    unsigned Version() const { return version_; }

    static UINT BytesPerPixel(D3DFORMAT format);
    static bool IsSupportedFormat(D3DFORMAT format);

protected:
    ~MemoryTexture() override = default;

private:
    UINT width_;
    UINT height_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<std::vector<uint8_t>> levels_;
    unsigned version_ = 0;
};
