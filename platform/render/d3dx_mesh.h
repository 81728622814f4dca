// The D3DX mesh subset: a triangle mesh with 16-bit indices kept in system memory, drawn through
// the device from user memory, with the creation, bounds and optimization helpers the game uses.
#pragma once

#include <vector>

#include "platform/render/d3dx_errors.h"
#include "platform/render/device.h"

// Mesh options. Only system-memory meshes with 16-bit indices exist here: 32BIT is refused and the
// pool flags are accepted and ignored.
#define D3DXMESH_32BIT 0x001
#define D3DXMESH_DONOTCLIP 0x002
#define D3DXMESH_POINTS 0x004
#define D3DXMESH_RTPATCHES 0x008
#define D3DXMESH_VB_SYSTEMMEM 0x010
#define D3DXMESH_VB_MANAGED 0x020
#define D3DXMESH_VB_WRITEONLY 0x040
#define D3DXMESH_VB_DYNAMIC 0x080
#define D3DXMESH_IB_SYSTEMMEM 0x100
#define D3DXMESH_IB_MANAGED 0x200
#define D3DXMESH_IB_WRITEONLY 0x400
#define D3DXMESH_IB_DYNAMIC 0x800
#define D3DXMESH_SYSTEMMEM 0x110
#define D3DXMESH_MANAGED 0x220
#define D3DXMESH_WRITEONLY 0x440
#define D3DXMESH_DYNAMIC 0x880

// Optimize flags.
#define D3DXMESHOPT_COMPACT 0x01000000
#define D3DXMESHOPT_ATTRSORT 0x02000000
#define D3DXMESHOPT_VERTEXCACHE 0x04000000
#define D3DXMESHOPT_STRIPREORDER 0x08000000
#define D3DXMESHOPT_IGNOREVERTS 0x10000000

// The most vertices a mesh may have: its indices are 16 bits wide.
#define D3DX_MAX_MESH_VERTICES 65535u

struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

// A material of a loaded mesh; the texture name (or null) points into the same buffer.
struct D3DXMATERIAL {
    D3DMATERIAL8 MatD3D;
    char* pTextureFilename;
};

// A reference-counted block of bytes handed out by the loaders.
class ID3DXBuffer {
public:
    explicit ID3DXBuffer(DWORD size) : bytes_(size) {}

    ULONG AddRef() { return ++refs_; }
    ULONG Release();
    void* GetBufferPointer() { return bytes_.empty() ? nullptr : bytes_.data(); }
    DWORD GetBufferSize() const { return (DWORD)bytes_.size(); }

private:
    ~ID3DXBuffer() = default;
    std::vector<uint8_t> bytes_;
    ULONG refs_ = 1;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

HRESULT D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer);

// The mesh. It does not keep its device alive: it must only be drawn while that device lives,
// and releasing it never touches the device.
class ID3DXMesh {
public:
    ID3DXMesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice8* device);

    ULONG AddRef() { return ++refs_; }
    ULONG Release();

    // Draws the faces of one attribute id as an indexed triangle list from user memory.
    HRESULT DrawSubset(DWORD attribId);
    // Draws the subsets first .. last in that order, as one list when they lie together in the
    // index buffer (after an attribute sort), which gives the same picture in fewer draws.
    HRESULT DrawSubsets(DWORD firstAttribId, DWORD lastAttribId);

    DWORD GetNumFaces() const { return (DWORD)attributes_.size(); }
    DWORD GetNumVertices() const { return vertexCount_; }
    DWORD GetFVF() const { return fvf_; }
    DWORD GetNumBytesPerVertex() const { return stride_; }
    DWORD GetOptions() const { return options_; }
    HRESULT GetDevice(IDirect3DDevice8** device);

    // The arrays in system memory: stride bytes per vertex, three 16-bit indices per face, one
    // attribute id per face. Locks never fail on a valid pointer and may be nested.
    HRESULT LockVertexBuffer(DWORD flags, BYTE** data);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(DWORD flags, BYTE** data);
    HRESULT UnlockIndexBuffer();
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data);
    HRESULT UnlockAttributeBuffer();

    // The subsets made by an attribute sort; size 0 before one.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size);
    // Three entries per face: the face across each edge (0xFFFFFFFF for none). Vertices whose
    // positions lie within epsilon of each other count as one.
    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency);
    // A new mesh: COMPACT drops vertices no face uses, ATTRSORT orders the faces by attribute id
    // (stable, so that faces keep their order within a subset) and builds the attribute table.
    // VERTEXCACHE and STRIPREORDER are accepted: faces are never reordered within a subset.
    HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                     LPD3DXBUFFER* vertexRemap, ID3DXMesh** optMesh);

    // Direct read access for code that walks the geometry (collision, bounds).
    const BYTE* VertexData() const { return vertices_.data(); }
    const WORD* IndexData() const { return indices_.data(); }
    const DWORD* AttributeData() const { return attributes_.data(); }
    const D3DXVECTOR3& Position(DWORD vertex) const {
        return *reinterpret_cast<const D3DXVECTOR3*>(vertices_.data() + (size_t)vertex * stride_);
    }

private:
    ~ID3DXMesh() = default;
    // Whether every index names a vertex of the mesh and every subset of the attribute table keeps
    // its faces' indices within its vertex range: then the draws need not read them again.
    void CheckIndices();
    HRESULT DrawRange(UINT minIndex, UINT vertexCount, UINT faceCount, const WORD* indices);

    ULONG refs_ = 1;
    DWORD options_;
    DWORD fvf_;
    DWORD stride_;
    DWORD vertexCount_;
    IDirect3DDevice8* device_;
    std::vector<BYTE> vertices_;
    std::vector<WORD> indices_;
    std::vector<DWORD> attributes_;
    std::vector<D3DXATTRIBUTERANGE> attributeTable_;
    bool indicesChecked_ = false;
    // Locks of the index buffer still open, and whether one of them may write.
    int indexLocks_ = 0;
    bool indexWriteLock_ = false;
};
typedef ID3DXMesh* LPD3DXMESH;

// An empty mesh (zeroed vertices, indices and attributes). Refused: 32-bit indices, more than
// 65,535 vertices, no faces or vertices, a format without an XYZ position.
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice8* device,
                          LPD3DXMESH* mesh);

// A sphere about the origin with its poles on the z axis, XYZ | NORMAL vertices, front faces
// clockwise seen from outside. Needs at least 3 slices and 2 stacks.
HRESULT D3DXCreateSphere(IDirect3DDevice8* device, float radius, UINT slices, UINT stacks, LPD3DXMESH* mesh,
                         LPD3DXBUFFER* adjacency);

// Bounds of count vertices of the given format (positions are the first three floats).
HRESULT D3DXComputeBoundingBox(const void* points, DWORD count, DWORD fvf, D3DXVECTOR3* min, D3DXVECTOR3* max);
// The centre is the mean of the positions; the radius the largest distance from it.
HRESULT D3DXComputeBoundingSphere(const void* points, DWORD count, DWORD fvf, D3DXVECTOR3* centre,
                                  float* radius);
