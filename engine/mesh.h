// One triangle mesh for drawing and collision: loaded from a .X file with its materials and the
// textures it names (shared through the texture cache), or a generated sphere.
#pragma once

#include <string>

#include "platform/render/d3dx_math.h"
#include "platform/render/d3dx_mesh.h"
#include "platform/render/device.h"

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Textures the file names are found beside it; colorKey and mipLevels go to every one of them.
    int Load(const char* fileName, D3DCOLOR colorKey, unsigned mipLevels);
    int CreateSphere(float radius, unsigned slices, unsigned stacks, float r, float g, float b, float a);
    void Release();
    void ComputeBounds();

    void Draw(const D3DXMATRIX* world);
    void DrawWithTexture(const D3DXMATRIX* world, IDirect3DTexture8* texture);
    void DrawWithAlpha(const D3DXMATRIX* world, float alpha);
    void DrawWithMaterial(const D3DXMATRIX* world, const D3DMATERIAL8* material);

    void ReplaceColor(float oldR, float oldG, float oldB, float oldA, float newR, float newG, float newB,
                      float newA);
    void SetBrightness(float level);
    void SetColor(float r, float g, float b, float a);

    ID3DXMesh* d3dxMesh;
    D3DMATERIAL8* materials;
    IDirect3DTexture8** textures;  // each non-null entry holds one reference in g_TextureCache
    DWORD materialCount;
    std::string name;
    D3DXVECTOR3 boxMin;
    D3DXVECTOR3 boxMax;
    D3DXVECTOR3 sphereCentre;
    float sphereRadius;
};
