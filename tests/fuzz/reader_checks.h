// What the image and mesh fuzz targets check on each input, shared with the test that replays the
// inputs they once found: no crash, and whatever a reader accepts is consistent.
#pragma once

#include <cstdlib>
#include <cstring>

#include "platform/os/paths.h"
#include "platform/os/platform_log.h"
#include "platform/render/d3dx_texture.h"
#include "platform/render/image.h"
#include "platform/render/null_device.h"
#include "platform/render/x_file.h"

inline void QuietPlatformLog() {
    SetPlatformLogSink([](const char*) {});
}

inline void CheckImage(bool (*decode)(const uint8_t*, size_t, Image*), const uint8_t* data, size_t size) {
    Image image;
    if (!decode(data, size, &image)) {
        if (!image.pixels.empty()) abort();
        return;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        (uint64_t)image.width * image.height > kMaxImagePixels || image.pixels.size() != (size_t)image.width * image.height)
        abort();
}

// The whole path of a texture file, on a device that draws nothing.
inline void CheckTextureFromImage(const uint8_t* data, size_t size) {
    static NullDevice* device = new NullDevice();
    IDirect3DTexture8* texture = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, data, (UINT)size, 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                                     D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                                     0xFF000000, nullptr, nullptr, &texture);
    if (SUCCEEDED(hr) != (texture != nullptr)) abort();
    if (texture) texture->Release();
}

inline void CheckXFile(const uint8_t* data, size_t size) {
    XMeshData x;
    if (ReadXFile(data, size, &x)) {
        size_t vertices = x.positions.size();
        if (vertices == 0 || vertices > D3DX_MAX_MESH_VERTICES || x.indices.size() != x.attributes.size() * 3) abort();
        if (x.hasNormals != !x.normals.empty() || (x.hasNormals && x.normals.size() != vertices)) abort();
        if (x.hasTexCoords != !x.texCoords.empty() || (x.hasTexCoords && x.texCoords.size() != vertices)) abort();
        for (uint16_t i : x.indices)
            if (i >= vertices) abort();
        for (DWORD a : x.attributes)
            if (a >= x.materials.size()) abort();
        for (const XMaterial& m : x.materials)
            if (!m.textureFile.empty() && !IsSafeRelativePath(m.textureFile.c_str())) abort();
    } else {
        if (!x.positions.empty() || !x.indices.empty()) abort();
        return;
    }
    // The mesh the loader builds from it (the file is read once: reading is most of the work).
    static NullDevice* device = new NullDevice();
    LPD3DXMESH mesh = nullptr;
    LPD3DXBUFFER adjacency = nullptr, materials = nullptr;
    DWORD count = 0;
    if (FAILED(CreateMeshFromXData(x, D3DXMESH_SYSTEMMEM, device, &adjacency, &materials, &count, &mesh))) return;
    LPD3DXMESH optimized = nullptr;
    if (SUCCEEDED(mesh->Optimize(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, static_cast<DWORD*>(adjacency->GetBufferPointer()),
                                 nullptr, nullptr, nullptr, &optimized))) {
        for (DWORD i = 0; i < count; ++i) optimized->DrawSubset(i);
        optimized->Release();
    }
    mesh->Release();
    adjacency->Release();
    materials->Release();
}
