/*
 * Turns an encoded image, from memory or from a file, into an A8R8G8B8 texture. The file function
 * only reads the bytes and passes them on; the memory function decodes them, settles the texture
 * size against the device's limits, and fills each mip level by picking pixels from the decoded
 * image. The output pointer is cleared at the start and set only once all levels are written, so a
 * failure leaves it null.
 */
#include "platform/render/d3dx_texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/paths.h"
#include "platform/render/image.h"

namespace {

// Image files larger than this are not read.
const size_t kMaxImageFileBytes = (size_t)64 << 20;

// Formats without a case of their own are reported as BMP.
D3DXIMAGE_FILEFORMAT FileFormatOf(ImageFileFormat f) {
    switch (f) {
    case ImageFileFormat::Jpeg: return D3DXIFF_JPG;
    case ImageFileFormat::Tga: return D3DXIFF_TGA;
    case ImageFileFormat::Png: return D3DXIFF_PNG;
    default: return D3DXIFF_BMP;
    }
}

}  // namespace

// Gives the least power of two not below n: 5 gives 8, 8 stays 8, and both 0 and 1 give 1. Above
// 0x80000000 no such 32-bit value exists and the result is 0.
UINT NextPowerOfTwo(UINT n) {
    UINT p = 1;
    while (p < n) {
        // Another shift would turn p into 0, and the loop would never end.
        if (p >= 0x80000000u) return 0;
        p <<= 1;
    }
    return p;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*, IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
    // The unknown and default formats are accepted as well, and all of them produce A8R8G8B8.
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_UNKNOWN && format != (D3DFORMAT)D3DX_DEFAULT)
        return D3DERR_INVALIDCALL;
    Image image;
    ImageFileFormat fileFormat;
    if (!DecodeImage(static_cast<const uint8_t*>(data), size, &image, &fileFormat)) return D3DXERR_INVALIDDATA;

    if (width == 0 || width == D3DX_DEFAULT) width = NextPowerOfTwo(image.width);
    if (height == 0 || height == D3DX_DEFAULT) height = NextPowerOfTwo(image.height);
    D3DCAPS8 caps{};
    device->GetDeviceCaps(&caps);
    // Comes before the limit test, so that the enlarged side is checked too. A 256 by 64 request
    // becomes 256 by 256.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) width = height = std::max(width, height);
    // A zero here means that NextPowerOfTwo had no answer for the image size.
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // In Direct3D, a level count of zero asks for the full chain down to 1 by 1.
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;

    IDirect3DTexture8* t = nullptr;
    HRESULT hr = device->CreateTexture(width, height, mipLevels, usage, D3DFMT_A8R8G8B8, pool, &t);
    if (FAILED(hr)) return hr;
    DWORD levels = t->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        if (FAILED(t->GetLevelDesc(level, &desc)) || FAILED(t->LockRect(level, &locked, nullptr, 0))) {
            // The texture has not been handed out yet, so it must be released here or it would
            // leak.
            t->Release();
            return D3DERR_INVALIDCALL;
        }
        // Level n shows the image shrunk by 2^n, one source texel per texel.
        UINT step = 1u << std::min<DWORD>(level, 31);
        // Rounds up so that a last partial step still gets a texel. A 5-pixel row at level 1 has
        // step 2 and w 3, reading columns 0, 2 and 4.
        UINT w = std::min<UINT>(desc.Width, (image.width + step - 1) / step);
        UINT h = std::min<UINT>(desc.Height, (image.height + step - 1) / step);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are found through Pitch, in bytes, because a locked row may be longer than its
            // texels.
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + (size_t)y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x) {
                // Texels outside the image stay transparent black. The image is placed at the top
                // left without stretching, and a smaller texture crops it.
                uint32_t argb = 0;
                if (x < w && y < h) {
                    argb = image.pixels[(size_t)(y * step) * image.width + (size_t)x * step];
                    // The key is compared with alpha included, so only an exact match becomes
                    // transparent. A key of 0 turns this off.
                    if (colorKey != 0 && argb == colorKey) argb = 0;
                }
                row[x] = argb;
            }
        }
        t->UnlockRect(level);
    }
    // Describes the source image, so the sizes are those before rounding to a power of two.
    if (srcInfo) {
        srcInfo->Width = image.width;
        srcInfo->Height = image.height;
        srcInfo->Depth = 1;
        srcInfo->MipLevels = 1;
        srcInfo->Format = D3DFMT_A8R8G8B8;
        srcInfo->ResourceType = D3DRTYPE_TEXTURE;
        srcInfo->ImageFileFormat = FileFormatOf(fileFormat);
    }
    *texture = t;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!path) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    // A file that cannot be read and an empty one give the same error. The byte limit also keeps
    // the size within UINT for the call below.
    if (!ReadWholeFile(path, &bytes, kMaxImageFileBytes) || bytes.empty()) return D3DERR_NOTFOUND;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), (UINT)bytes.size(), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, srcInfo, palette,
                                               texture);
}
