/*
 * Holds one D3DX mesh with two parallel arrays, materials and textures, in which entry i belongs
 * to subset i. Load or CreateSphere fills the object, first emptying it if it held a mesh, and
 * Release empties it again. The drawing methods set the world transform and then go through the
 * subsets; the colour methods edit the stored materials, so their effect lasts until the next
 * load. Drawing an empty mesh does nothing.
 */
#include "engine/mesh.h"

#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/texture.h"
#include "platform/render/x_file.h"

namespace {

void SetPlainMaterial(D3DMATERIAL8* m, float r, float g, float b, float a) {
    m->Diffuse = {r, g, b, a};
    m->Ambient = {r, g, b, a};
    m->Specular = {0, 0, 0, 0};
    m->Emissive = {0, 0, 0, 0};
    m->Power = 0.0f;
}

// Compares floats exactly, so the caller must pass the very values stored in the material.
bool SameColour(const D3DCOLORVALUE& c, float r, float g, float b, float a) {
    return c.r == r && c.g == g && c.b == b && c.a == a;
}

// The folder part of a file name, with its separator ("" for a plain name).
std::string FolderOf(const char* fileName) {
    const char* slash = std::strrchr(fileName, '/');
    const char* back = std::strrchr(fileName, '\\');
    // A name may mix both separators, and the later one ends the folder: "a/b\c.x" gives "a/b\".
    if (back && (!slash || back > slash)) slash = back;
    return slash ? std::string(fileName, size_t(slash - fileName + 1)) : std::string();
}

// A texture named inside a mesh file lies beside that file (the .X reader has already refused names
// that would reach outside it).
IDirect3DTexture8* AcquireTexture(const std::string& folder, const char* name, D3DCOLOR colorKey,
                                  unsigned mipLevels) {
    return g_TextureCache.Acquire(0, (folder + name).c_str(), colorKey, mipLevels);
}

}  // namespace

Mesh::Mesh()
    : d3dxMesh(nullptr),
      materials(nullptr),
      textures(nullptr),
      materialCount(0),
      boxMin(0, 0, 0),
      boxMax(0, 0, 0),
      sphereCentre(0, 0, 0),
      sphereRadius(0.0f) {}

Mesh::~Mesh() { Release(); }

// Returns 0 only when the file cannot be loaded, which leaves the object without a mesh. A failed
// optimization merely keeps the mesh as it was loaded.
int Mesh::Load(const char* fileName, D3DCOLOR colorKey, unsigned mipLevels) {
    if (d3dxMesh) Release();
    DebugLog("load(%s) ... ", fileName);
    name = fileName;
    LPD3DXBUFFER adjacency = nullptr, materialBuffer = nullptr;
    DWORD count = 0;
    if (FAILED(D3DXLoadMeshFromX(fileName, D3DXMESH_SYSTEMMEM, g_Device, &adjacency, &materialBuffer, &count,
                                 &d3dxMesh))) {
        d3dxMesh = nullptr;
        DebugLog("failed.\n");
        return 0;
    }
    DebugLog("ok.\n");
    const std::string folder = FolderOf(fileName);
    materials = new D3DMATERIAL8[count];
    textures = new IDirect3DTexture8*[count];
    materialCount = count;
    const D3DXMATERIAL* loaded = static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
    for (DWORD i = 0; i < count; ++i) {
        materials[i] = loaded[i].MatD3D;
        // Ambient light then shows the surface in its own colour. DrawWithAlpha builds on this
        // pair too, as it derives the diffuse colour from the ambient one.
        materials[i].Ambient = materials[i].Diffuse;
        textures[i] = nullptr;
        if (loaded[i].pTextureFilename && loaded[i].pTextureFilename[0])
            textures[i] = AcquireTexture(folder, loaded[i].pTextureFilename, colorKey, mipLevels);
    }
    materialBuffer->Release();
    // The bounds come from the vertices as loaded, before optimization drops unused ones.
    ComputeBounds();
    ID3DXMesh* optimized = nullptr;
    // Attribute sorting groups the faces by material, so each subset is one run of triangles.
    // Optimize builds a new mesh, hence the old one is released on success, and it needs the
    // adjacency, which must live until here.
    if (SUCCEEDED(d3dxMesh->Optimize(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                     static_cast<const DWORD*>(adjacency->GetBufferPointer()), nullptr, nullptr,
                                     nullptr, &optimized))) {
        d3dxMesh->Release();
        d3dxMesh = optimized;
    } else {
        DebugLog("optimization failed.\n");
    }
    adjacency->Release();
    return 1;
}

// Makes a mesh with a single subset, one plain material and no texture. The name stays empty, so
// Release logs nothing for it.
int Mesh::CreateSphere(float radius, unsigned slices, unsigned stacks, float r, float g, float b, float a) {
    if (d3dxMesh) Release();
    if (FAILED(D3DXCreateSphere(g_Device, radius, slices, stacks, &d3dxMesh, nullptr))) {
        d3dxMesh = nullptr;
        DebugLog("D3DXCreateSphere\n");
        return 0;
    }
    name.clear();
    materials = new D3DMATERIAL8[1];
    SetPlainMaterial(&materials[0], r, g, b, a);
    textures = new IDirect3DTexture8*[1];
    textures[0] = nullptr;
    materialCount = 1;
    ComputeBounds();
    return 1;
}

// Can be called on an empty object. Textures go back to the cache instead of being released
// directly, since other meshes may share them.
void Mesh::Release() {
    if (!name.empty()) {
        DebugLog("release(%s)\n", name.c_str());
        name.clear();
    }
    delete[] materials;
    materials = nullptr;
    if (textures) {
        for (DWORD i = 0; i < materialCount; ++i) g_TextureCache.Release(textures[i]);
        delete[] textures;
        textures = nullptr;
    }
    if (d3dxMesh) {
        d3dxMesh->Release();
        d3dxMesh = nullptr;
    }
    // Reset last, because the texture loop above needs the count.
    materialCount = 0;
}

// Box and sphere are in the mesh's own coordinates, without any world scale. If the vertices
// cannot be locked, the earlier bounds remain.
void Mesh::ComputeBounds() {
    if (!d3dxMesh) return;
    BYTE* vertices = nullptr;
    if (FAILED(d3dxMesh->LockVertexBuffer(D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK, &vertices))) return;
    D3DXComputeBoundingBox(vertices, d3dxMesh->GetNumVertices(), d3dxMesh->GetFVF(), &boxMin, &boxMax);
    D3DXComputeBoundingSphere(vertices, d3dxMesh->GetNumVertices(), d3dxMesh->GetFVF(), &sphereCentre,
                              &sphereRadius);
    d3dxMesh->UnlockVertexBuffer();
}

void Mesh::Draw(const D3DXMATRIX* world) {
    if (!d3dxMesh) return;
    g_Device->SetTransform(D3DTS_WORLD, world);
    for (DWORD i = 0; i < materialCount; ++i) {
        g_Device->SetMaterial(&materials[i]);
        // A null entry unbinds the stage, so an untextured subset does not inherit the texture of
        // the one before it.
        g_Device->SetTexture(0, textures[i]);
        d3dxMesh->DrawSubset(i);
    }
}

void Mesh::DrawWithTexture(const D3DXMATRIX* world, IDirect3DTexture8* texture) {
    if (!d3dxMesh) return;
    g_Device->SetTransform(D3DTS_WORLD, world);
    for (DWORD i = 0; i < materialCount; ++i) {
        g_Device->SetMaterial(&materials[i]);
        g_Device->SetTexture(0, texture);
        d3dxMesh->DrawSubset(i);
    }
}

// Sets no blend state itself, so the caller has to turn alpha blending on for the alpha to show.
// The stored material is edited for the draw and put back afterwards.
void Mesh::DrawWithAlpha(const D3DXMATRIX* world, float alpha) {
    if (!d3dxMesh) return;
    g_Device->SetTransform(D3DTS_WORLD, world);
    for (DWORD i = 0; i < materialCount; ++i) {
        D3DMATERIAL8& m = materials[i];
        D3DCOLORVALUE savedAmbient = m.Ambient;
        m.Ambient.a = alpha;
        // Diffuse takes the ambient colour: after SetBrightness(0.5) the mesh is drawn with
        // diffuse 0.5, not with the stored 1.
        m.Diffuse = {m.Ambient.r, m.Ambient.g, m.Ambient.b, alpha};
        g_Device->SetMaterial(&m);
        g_Device->SetTexture(0, textures[i]);
        d3dxMesh->DrawSubset(i);
        // Diffuse comes back as the ambient: a brightness-adjusted material keeps its ambient colour.
        m.Ambient = savedAmbient;
        m.Diffuse = m.Ambient;
    }
}

void Mesh::DrawWithMaterial(const D3DXMATRIX* world, const D3DMATERIAL8* material) {
    // The count is unsigned, so with 0 materials the last index below would wrap round to a huge
    // number.
    if (!d3dxMesh || materialCount == 0) return;
    g_Device->SetTransform(D3DTS_WORLD, world);
    // One material for every subset: they all go in one draw.
    g_Device->SetMaterial(material);
    g_Device->SetTexture(0, nullptr);
    d3dxMesh->DrawSubsets(0, materialCount - 1);
}

// Only the diffuse colour is compared, but a match replaces the whole material, including ambient
// and alpha, and clears specular and emissive.
void Mesh::ReplaceColor(float oldR, float oldG, float oldB, float oldA, float newR, float newG, float newB,
                        float newA) {
    for (DWORD i = 0; i < materialCount; ++i)
        if (SameColour(materials[i].Diffuse, oldR, oldG, oldB, oldA))
            SetPlainMaterial(&materials[i], newR, newG, newB, newA);
}

// Overwrites the loaded colours with white diffuse and a grey ambient; they return only by loading
// again.
void Mesh::SetBrightness(float level) {
    for (DWORD i = 0; i < materialCount; ++i) {
        SetPlainMaterial(&materials[i], 1, 1, 1, 1);
        materials[i].Ambient = {level, level, level, 1};
    }
}

void Mesh::SetColor(float r, float g, float b, float a) {
    for (DWORD i = 0; i < materialCount; ++i) SetPlainMaterial(&materials[i], r, g, b, a);
}
