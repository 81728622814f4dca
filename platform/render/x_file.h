// The DirectX .X mesh reader: text ("txt ") and binary ("bin ") files with 32- or 64-bit floats.
// Every mesh of the file is merged into one, placed by the transforms of the frames around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/d3dx_mesh.h"

struct XMaterial {
    D3DMATERIAL8 material;
    std::string textureFile;  // empty for none; always a safe relative path
};

// One mesh ready to be put into an ID3DXMesh: vertices split wherever a position has several
// normals, polygons turned into triangle fans, one attribute (material index) per triangle.
struct XMeshData {
    bool hasNormals = false;
    bool hasTexCoords = false;
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;     // empty without normals
    std::vector<D3DXVECTOR2> texCoords;   // empty without texture coordinates
    std::vector<uint16_t> indices;        // three per triangle
    std::vector<DWORD> attributes;        // one per triangle
    std::vector<XMaterial> materials;
};

// The largest .X file read.
constexpr size_t kMaxXFileBytes = (size_t)32 << 20;

// False (with a log line saying why) for files that are not .X meshes, are damaged, name counts or
// indices their data does not hold, or make more vertices than 16-bit indices reach.
bool ReadXFile(const uint8_t* data, size_t size, XMeshData* out);

// The loader the game uses: reads the file (through the case-insensitive path resolution) into a
// new system-memory mesh, with three adjacency entries per face and one D3DXMATERIAL per material.
HRESULT D3DXLoadMeshFromX(const char* fileName, DWORD options, IDirect3DDevice8* device, LPD3DXBUFFER* adjacency,
                          LPD3DXBUFFER* materials, DWORD* numMaterials, LPD3DXMESH* mesh);
HRESULT D3DXLoadMeshFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice8* device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, DWORD* numMaterials,
                                  LPD3DXMESH* mesh);
// The mesh of what ReadXFile accepted, as the loaders above build it.
HRESULT CreateMeshFromXData(const XMeshData& x, DWORD options, IDirect3DDevice8* device, LPD3DXBUFFER* adjacency,
                            LPD3DXBUFFER* materials, DWORD* numMaterials, LPD3DXMESH* mesh);
