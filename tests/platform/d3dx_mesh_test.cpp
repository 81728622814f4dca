// The mesh subset: the sphere's shape and winding, bounds, the optimizer's compaction and stable
// attribute sort, adjacency, and subsets drawn as indexed lists through the device.
#include "platform/render/d3dx_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/recording_device.h"

namespace {

struct PositionVertex {
    float x, y, z;
};

class MeshSubsetTest : public ::testing::Test {
protected:
    ~MeshSubsetTest() override { device->Release(); }

    // A mesh of XYZ vertices and faces with the given attribute ids.
    LPD3DXMESH Make(const std::vector<PositionVertex>& vertices, const std::vector<WORD>& indices,
                    const std::vector<DWORD>& attributes) {
        LPD3DXMESH m = nullptr;
        EXPECT_EQ(D3DXCreateMeshFVF((DWORD)attributes.size(), (DWORD)vertices.size(), D3DXMESH_SYSTEMMEM, D3DFVF_XYZ,
                                    device, &m),
                  D3D_OK);
        BYTE *vb, *ib;
        DWORD* ab;
        m->LockVertexBuffer(0, &vb);
        memcpy(vb, vertices.data(), vertices.size() * sizeof(PositionVertex));
        m->UnlockVertexBuffer();
        m->LockIndexBuffer(0, &ib);
        memcpy(ib, indices.data(), indices.size() * 2);
        m->UnlockIndexBuffer();
        m->LockAttributeBuffer(0, &ab);
        memcpy(ab, attributes.data(), attributes.size() * 4);
        m->UnlockAttributeBuffer();
        return m;
    }

    RecordingDevice* device = new RecordingDevice();
};

TEST_F(MeshSubsetTest, SphereHasItsCountsBoundsAndOutwardFacingClockwiseFaces) {
    LPD3DXMESH m = nullptr;
    ASSERT_EQ(D3DXCreateSphere(device, 2.0f, 8, 4, &m, nullptr), D3D_OK);
    EXPECT_EQ(m->GetNumVertices(), 2u + 3u * 8u);
    EXPECT_EQ(m->GetNumFaces(), 2u * 8u * 3u);
    EXPECT_EQ(m->GetFVF(), (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));
    const WORD* idx = m->IndexData();
    for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
        D3DXVECTOR3 a = m->Position(idx[f * 3]), b = m->Position(idx[f * 3 + 1]), c = m->Position(idx[f * 3 + 2]);
        D3DXVECTOR3 e1 = b - a, e2 = c - a, n;
        D3DXVec3Cross(&n, &e1, &e2);
        D3DXVECTOR3 mid = (a + b + c) / 3.0f;
        // Clockwise seen from outside: the left-handed cross product points outwards.
        EXPECT_GT(D3DXVec3Dot(&n, &mid), 0.0f) << "face " << f;
    }
    D3DXVECTOR3 lo, hi, centre;
    float radius;
    ASSERT_EQ(D3DXComputeBoundingBox(m->VertexData(), m->GetNumVertices(), m->GetFVF(), &lo, &hi), D3D_OK);
    EXPECT_FLOAT_EQ(lo.z, -2.0f);
    EXPECT_FLOAT_EQ(hi.z, 2.0f);
    EXPECT_NEAR(hi.x, 2.0f, 1e-5);
    ASSERT_EQ(D3DXComputeBoundingSphere(m->VertexData(), m->GetNumVertices(), m->GetFVF(), &centre, &radius), D3D_OK);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5);
    EXPECT_NEAR(centre.z, 0.0f, 1e-5);
    EXPECT_NEAR(radius, 2.0f, 1e-5);
    m->Release();
}

TEST_F(MeshSubsetTest, RefusesWhatSixteenBitIndicesCannotHold) {
    LPD3DXMESH m = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(1, 65536, 0, D3DFVF_XYZ, device, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_32BIT, D3DFVF_XYZ, device, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZRHW, device, &m), D3DERR_INVALIDCALL);
    // 256 slices by 257 stacks need 65,794 vertices.
    EXPECT_EQ(D3DXCreateSphere(device, 1, 256, 257, &m, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateSphere(device, 1, 2, 2, &m, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(D3DXCreateMeshFVF(1, 65535, 0, D3DFVF_XYZ, device, &m), D3D_OK);
    m->Release();
}

TEST_F(MeshSubsetTest, BoundingSphereIsCentredOnTheMeanOfThePoints) {
    // Three points on the left, one on the right: the mean is not the box centre.
    PositionVertex p[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}};
    D3DXVECTOR3 centre;
    float radius;
    ASSERT_EQ(D3DXComputeBoundingSphere(p, 4, D3DFVF_XYZ, &centre, &radius), D3D_OK);
    EXPECT_FLOAT_EQ(centre.x, 1.0f);
    EXPECT_FLOAT_EQ(radius, 3.0f);
    EXPECT_EQ(D3DXComputeBoundingSphere(p, 0, D3DFVF_XYZ, &centre, &radius), D3DERR_INVALIDCALL);
}

TEST_F(MeshSubsetTest, OptimizeDropsUnusedVerticesAndSortsFacesStablyByAttribute) {
    // Vertex 2 is used by no face; faces 0 and 2 are subset 1, face 1 subset 0.
    std::vector<PositionVertex> v = {{0, 0, 0}, {1, 0, 0}, {9, 9, 9}, {0, 1, 0}, {1, 1, 0}};
    LPD3DXMESH m = Make(v, {0, 3, 1, 1, 3, 4, 3, 4, 0}, {1, 0, 1});
    DWORD remap[3];
    LPD3DXBUFFER vertexRemap = nullptr;
    LPD3DXMESH opt = nullptr;
    ASSERT_EQ(m->Optimize(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr,
                          remap, &vertexRemap, &opt),
              D3D_OK);
    EXPECT_EQ(opt->GetNumVertices(), 4u);
    EXPECT_EQ(opt->GetNumFaces(), 3u);
    EXPECT_EQ(remap[0], 1u);
    EXPECT_EQ(remap[1], 0u);
    EXPECT_EQ(remap[2], 2u);
    const DWORD* attr = opt->AttributeData();
    EXPECT_EQ(attr[0], 0u);
    EXPECT_EQ(attr[1], 1u);
    EXPECT_EQ(attr[2], 1u);
    // Every face still joins the same positions in the same winding.
    const WORD* ni = opt->IndexData();
    const WORD* oi = m->IndexData();
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(opt->Position(ni[f * 3 + k]), m->Position(oi[remap[f] * 3 + k])) << f << " " << k;
    DWORD n = 0;
    opt->GetAttributeTable(nullptr, &n);
    ASSERT_EQ(n, 2u);
    D3DXATTRIBUTERANGE table[2];
    opt->GetAttributeTable(table, &n);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 1u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(table[1].FaceCount, 2u);
    ASSERT_NE(vertexRemap, nullptr);
    EXPECT_EQ(vertexRemap->GetBufferSize(), 4u * sizeof(DWORD));
    vertexRemap->Release();
    opt->Release();
    m->Release();
}

TEST_F(MeshSubsetTest, SubsetsDrawOnlyTheirFacesWithSixteenBitIndices) {
    std::vector<PositionVertex> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    LPD3DXMESH m = Make(v, {0, 2, 1, 1, 2, 3}, {1, 0});
    // Before an attribute sort the faces of a subset are gathered.
    ASSERT_EQ(m->DrawSubset(1), D3D_OK);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(device->draws[0].primitiveCount, 1u);
    EXPECT_EQ(device->draws[0].indices, (std::vector<uint16_t>{0, 2, 1}));
    LPD3DXMESH opt = nullptr;
    ASSERT_EQ(m->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &opt), D3D_OK);
    device->ClearRecord();
    ASSERT_EQ(opt->DrawSubset(0), D3D_OK);
    ASSERT_EQ(opt->DrawSubset(1), D3D_OK);
    ASSERT_EQ(opt->DrawSubset(7), D3D_OK);  // no such subset: nothing drawn
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].indices, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(device->draws[1].indices, (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(device->draws[1].stride, 12u);
    opt->Release();
    m->Release();
}

TEST_F(MeshSubsetTest, ARunOfSortedSubsetsIsOneDrawInSubsetOrder) {
    std::vector<PositionVertex> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}};
    LPD3DXMESH m = Make(v, {0, 2, 1, 1, 2, 3, 1, 3, 4, 0, 1, 3}, {2, 0, 1, 0});
    // Unsorted: subset by subset, the same faces as DrawSubset gathers.
    ASSERT_EQ(m->DrawSubsets(0, 1), D3D_OK);
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].indices, (std::vector<uint16_t>{1, 2, 3, 0, 1, 3}));
    EXPECT_EQ(device->draws[1].indices, (std::vector<uint16_t>{1, 3, 4}));
    LPD3DXMESH opt = nullptr;
    ASSERT_EQ(m->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &opt), D3D_OK);
    device->ClearRecord();
    ASSERT_EQ(opt->DrawSubsets(0, 2), D3D_OK);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].primitiveCount, 4u);
    EXPECT_EQ(device->draws[0].indices, (std::vector<uint16_t>{1, 2, 3, 0, 1, 3, 1, 3, 4, 0, 2, 1}));
    device->ClearRecord();
    ASSERT_EQ(opt->DrawSubsets(1, 9), D3D_OK);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].indices, (std::vector<uint16_t>{1, 3, 4, 0, 2, 1}));
    device->ClearRecord();
    ASSERT_EQ(opt->DrawSubsets(5, 9), D3D_OK);
    ASSERT_EQ(opt->DrawSubsets(2, 1), D3D_OK);
    EXPECT_TRUE(device->draws.empty());
    opt->Release();
    m->Release();
}

// Indices are checked when the index buffer is filled; the draws of a mesh whose indices hold
// take the device's path that reads them no more, the others the checking one, which refuses them.
TEST_F(MeshSubsetTest, IndicesAreCheckedWhenTheBufferIsFilled) {
    std::vector<PositionVertex> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    LPD3DXMESH m = Make(v, {0, 2, 1, 1, 2, 3}, {0, 1});
    LPD3DXMESH opt = nullptr;
    ASSERT_EQ(m->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &opt), D3D_OK);
    EXPECT_EQ(opt->DrawSubset(1), D3D_OK);
    EXPECT_EQ(opt->DrawSubsets(0, 1), D3D_OK);
    EXPECT_EQ(device->CountCalls("DrawCheckedIndexedPrimitiveUP"), 2);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitiveUP"), 0);
    // The second subset now reaches outside its range, and a while later outside the mesh.
    BYTE* ib = nullptr;
    opt->LockIndexBuffer(0, &ib);
    reinterpret_cast<WORD*>(ib)[3] = 0;
    // Drawn while the buffer is open for writing: checked on the draw.
    device->ClearRecord();
    EXPECT_EQ(opt->DrawSubset(1), D3DERR_INVALIDCALL);
    opt->UnlockIndexBuffer();
    EXPECT_EQ(opt->DrawSubset(0), D3D_OK);
    EXPECT_EQ(opt->DrawSubset(1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CountCalls("DrawCheckedIndexedPrimitiveUP"), 0);
    opt->LockIndexBuffer(0, &ib);
    reinterpret_cast<WORD*>(ib)[3] = 9;
    opt->UnlockIndexBuffer();
    EXPECT_EQ(opt->DrawSubset(1), D3DERR_INVALIDCALL);
    // Mended, and read through a read-only lock: checked draws again.
    opt->LockIndexBuffer(0, &ib);
    reinterpret_cast<WORD*>(ib)[3] = 1;
    opt->UnlockIndexBuffer();
    opt->LockIndexBuffer(D3DLOCK_READONLY, &ib);
    opt->UnlockIndexBuffer();
    device->ClearRecord();
    EXPECT_EQ(opt->DrawSubset(1), D3D_OK);
    EXPECT_EQ(device->CountCalls("DrawCheckedIndexedPrimitiveUP"), 1);
    opt->Release();
    m->Release();
}

TEST_F(MeshSubsetTest, AdjacencyJoinsFacesAcrossSharedEdgesAlsoThroughDuplicatedVertices) {
    // Two triangles of a square whose shared edge uses separate but equal vertices.
    std::vector<PositionVertex> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    LPD3DXMESH m = Make(v, {0, 1, 2, 3, 4, 5}, {0, 0});
    DWORD adj[6];
    ASSERT_EQ(m->GenerateAdjacency(0.0f, adj), D3D_OK);
    // Face 0's edge 1->2 (top-left to bottom-right) meets face 1's edge 3->4.
    EXPECT_EQ(adj[0], 0xFFFFFFFFu);
    EXPECT_EQ(adj[1], 1u);
    EXPECT_EQ(adj[2], 0xFFFFFFFFu);
    EXPECT_EQ(adj[3], 0u);
    EXPECT_EQ(adj[4], 0xFFFFFFFFu);
    m->Release();
}

}  // namespace
