// The .X reader on small hand-written files: frames merged, vertices split by normals, polygons
// as fans, materials and their references, the binary form, and damaged or hostile files refused.
#include "platform/render/x_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/recording_device.h"
#include "tests/support/test_support.h"

namespace {

std::string Fixture(const std::string& name) { return ReadFileBytes(FixturePath("meshes/" + name)); }

bool Read(const std::string& bytes, XMeshData* out) {
    return ReadXFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// Goes through the index list, so the checks do not depend on the order in which the reader stores
// the vertices.
D3DXVECTOR3 Corner(const XMeshData& x, size_t triangle, int k) { return x.positions[x.indices[triangle * 3 + k]]; }

TEST(XFile, FramesAreMergedWithTheirTransformsAndUnknownObjectsSkipped) {
    XMeshData x;
    ASSERT_TRUE(Read(Fixture("frames.x"), &x));
    // There is one attribute per triangle, an index into materials, so the size of this list is
    // also the triangle count.
    ASSERT_EQ(x.attributes.size(), 2u);
    EXPECT_FALSE(x.hasNormals);
    EXPECT_FALSE(x.hasTexCoords);
    // Outer: moved by 10 along x. Inner: scaled by 2, moved up 5, then by the outer frame.
    EXPECT_EQ(Corner(x, 0, 1), D3DXVECTOR3(10, 1, 0));
    EXPECT_EQ(Corner(x, 0, 2), D3DXVECTOR3(11, 0, 0));
    EXPECT_EQ(Corner(x, 1, 0), D3DXVECTOR3(10, 5, 0));
    // Traced back, (0, 1, 0) is scaled to (0, 2, 0), moved up to (0, 7, 0) and then along x to
    // (10, 7, 0). Moving before scaling would give y = 12 instead.
    EXPECT_EQ(Corner(x, 1, 1), D3DXVECTOR3(10, 7, 0));
    EXPECT_EQ(Corner(x, 1, 2), D3DXVECTOR3(12, 5, 0));
    // Neither mesh names materials: each gets a plain one.
    ASSERT_EQ(x.materials.size(), 2u);
    EXPECT_EQ(x.attributes[0], 0u);
    // The second mesh's material indices are shifted past those of the first, or both meshes would
    // share material 0 after the merge.
    EXPECT_EQ(x.attributes[1], 1u);
    EXPECT_EQ(x.materials[0].material.Diffuse.r, 1.0f);
}

TEST(XFile, NormalsWithTheirOwnFacesSplitVerticesAndPolygonsBecomeFans) {
    XMeshData x;
    ASSERT_TRUE(Read(Fixture("cube_corner.x"), &x));
    ASSERT_TRUE(x.hasNormals);
    ASSERT_TRUE(x.hasTexCoords);
    // Positions 0 and 1 are on both faces, with a different normal on each.
    EXPECT_EQ(x.positions.size(), 7u);
    // The file's five positions and a second copy of 0 and 1 make the seven vertices; the triangle
    // gives one face and the quad two.
    ASSERT_EQ(x.attributes.size(), 3u);
    // The quad 0, 3, 4, 1 is the fan (0, 3, 4), (0, 4, 1), in the file's winding.
    EXPECT_EQ(Corner(x, 1, 0), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(Corner(x, 1, 1), D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(Corner(x, 1, 2), D3DXVECTOR3(0, 1, 1));
    EXPECT_EQ(Corner(x, 2, 2), D3DXVECTOR3(0, 1, 0));
    for (size_t t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) {
            // One index selects position, normal and texture coordinate together, which is why a
            // corner with another normal needs a vertex of its own.
            D3DXVECTOR3 n = x.normals[x.indices[t * 3 + k]];
            EXPECT_EQ(n, t == 0 ? D3DXVECTOR3(0, 0, -1) : D3DXVECTOR3(-1, 0, 0)) << t << " " << k;
        }
    // Texture coordinates follow the positions.
    EXPECT_EQ(x.texCoords[x.indices[1 * 3 + 2]], D3DXVECTOR2(0.25f, 0.75f));
    // One face index for two faces: the second face takes the last one. The reference comes first.
    ASSERT_EQ(x.materials.size(), 2u);
    // The file lists two materials and the single face index 1: triangle 0 takes it directly, and
    // both halves of the quad repeat it.
    EXPECT_EQ(x.attributes[0], 1u);
    EXPECT_EQ(x.attributes[2], 1u);
    EXPECT_EQ(x.materials[0].material.Diffuse.r, 1.0f);
    EXPECT_EQ(x.materials[0].material.Power, 5.0f);
    EXPECT_EQ(x.materials[0].material.Specular.g, 0.5f);
    EXPECT_EQ(x.materials[1].material.Diffuse.a, 0.5f);
    EXPECT_EQ(x.materials[1].material.Emissive.b, 0.3f);
}

TEST(XFile, BinaryFilesWithSingleAndDoubleFloatsReadAlike) {
    // The expected values, such as 0.75, are exact in both float widths, so narrowing the doubles
    // loses nothing and exact comparison works.
    for (const char* file : {"quad_bin32.x", "quad_bin64.x"}) {
        XMeshData x;
        ASSERT_TRUE(Read(Fixture(file), &x)) << file;
        ASSERT_EQ(x.attributes.size(), 2u) << file;
        EXPECT_TRUE(x.hasTexCoords);
        EXPECT_EQ(Corner(x, 0, 1), D3DXVECTOR3(0, 1, 3)) << file;
        EXPECT_EQ(Corner(x, 1, 2), D3DXVECTOR3(1, 0, 3)) << file;
        EXPECT_EQ(x.texCoords[x.indices[2]], D3DXVECTOR2(1, 0));
        ASSERT_EQ(x.materials.size(), 1u);
        EXPECT_EQ(x.materials[0].textureFile, "tex.bmp");
        EXPECT_EQ(x.materials[0].material.Diffuse.b, 0.75f);
        EXPECT_EQ(x.materials[0].material.Power, 8.0f);
    }
}

TEST(XFile, TextureNamesThatLeaveTheFolderAreDropped) {
    XMeshData x;
    // The file still loads and both materials keep their places; only the names are cleared.
    ASSERT_TRUE(Read(Fixture("escaping_texture.x"), &x));
    ASSERT_EQ(x.materials.size(), 2u);
    EXPECT_TRUE(x.materials[0].textureFile.empty());
    EXPECT_TRUE(x.materials[1].textureFile.empty());
}

TEST(XFile, DamagedFilesAreRefused) {
    std::string corner = Fixture("cube_corner.x");
    // Edits the first match in a copy of the good file, so each case built with it differs in one
    // spot. The search text must match the fixture exactly, spaces and line breaks included;
    // without a match the expectation fails and replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = corner;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // The bad indices are the first ones out of range: 5 with five positions, 2 with two normals,
    // 2 with two materials. The corner count 4000000000 still fits in 32 unsigned bits, so it has
    // to be refused against the data that is left, not as an unreadable number. The last case
    // shows that a readable file without a mesh is refused too.
    struct Case {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"vertex count beyond the data", Fixture("bad_count.x")},
        {"face index beyond the vertices", replaced("3;0,1,2;,", "3;0,1,5;,")},
        {"corner count beyond the data", replaced("4;0,3,4,1;;", "4000000000;0,3,4,1;;")},
        {"normal faces not matching", replaced("3;0,0,0;,", "4;0,0,0,0;,")},
        {"normal index beyond the normals", replaced("4;1,1,1,1;;", "4;1,1,2,1;;")},
        {"texture coordinates not matching", replaced("MeshTextureCoords {\n  5;", "MeshTextureCoords {\n  4;")},
        {"material index beyond the list", replaced("  2;\n  1;\n  1;\n  {Red}", "  2;\n  1;\n  2;\n  {Red}")},
        {"unknown material reference", replaced("{Red}", "{Blue}")},
        {"negative count", replaced(" 5;\n 0.0;0.0;0.0;,", " -5;\n 0.0;0.0;0.0;,")},
        {"fractional count", replaced(" 5;\n 0.0;0.0;0.0;,", " 4.5;\n 0.0;0.0;0.0;,")},
        {"position that is not a number", replaced(" 0.0;1.0;0.0;,", " nan;1.0;0.0;,")},
        {"infinite normal", replaced("-1.0;0.0;0.0;;", "-inf;0.0;0.0;;")},
        {"unclosed object", corner.substr(0, corner.size() - 3)},
        {"unclosed string", "xof 0303txt 0032\nMesh { \"abc"},
        {"compressed file", "xof 0303tzip0032xxxxxxxx"},
        {"not an .X file", "hello world, this is text"},
        {"no faces", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n"},
    };
    for (const Case& c : cases) {
        XMeshData x;
        EXPECT_FALSE(Read(c.bytes, &x)) << c.why;
        // Some faults, such as a bad material index, come after the positions in the file, so this
        // shows that a refused file leaves no partial mesh behind.
        EXPECT_TRUE(x.positions.empty()) << c.why;
    }
    // Objects nested beyond any sensible depth.
    std::string deep = "xof 0303txt 0032\n";
    // A reader that calls itself for each nested object without a limit could use up the stack
    // here, so it matters that the call returns at all.
    for (int i = 0; i < 10000; ++i) deep += "Frame {";
    XMeshData x;
    EXPECT_FALSE(Read(deep, &x));
}

TEST(XFile, BinaryFloatsThatAreNotNumbersAreRefused) {
    std::string bytes = Fixture("quad_bin32.x");
    // The first float of the mesh's positions, after the mesh's vertex count list.
    size_t at = bytes.find(std::string("\x07\x00\x0c\x00\x00\x00", 6));
    // The pattern is the float list token 7 in two bytes and the count 12 in four, three floats
    // for each of four vertices, so the first float is at + 6. The length is passed because the
    // pattern contains zero bytes, which would end a plain C string.
    ASSERT_NE(at, std::string::npos);
    XMeshData x;
    // The untouched file has to load, or the refusals below could have another cause.
    ASSERT_TRUE(Read(bytes, &x));
    const uint32_t nan = 0x7FC00000, inf = 0x7F800000;
    for (uint32_t bits : {nan, inf}) {
        std::string bad = bytes;
        memcpy(&bad[at + 6], &bits, 4);
        EXPECT_FALSE(Read(bad, &x)) << std::hex << bits;
        EXPECT_TRUE(x.positions.empty());
    }
}

TEST(XFile, BinaryListsLongerThanTheFileAreRefused) {
    std::string bytes = Fixture("quad_bin32.x");
    // The first integer list (the vertex count) claims a billion entries.
    size_t at = bytes.find(std::string("\x06\x00\x01\x00\x00\x00\x04\x00\x00\x00", 10));
    ASSERT_NE(at, std::string::npos);
    // The count is little-endian in at + 2 to at + 5, so this sets its top byte and turns 1 into
    // 0x40000001. At four bytes an entry, a size computed in 32 bits would wrap to 4 and seem to
    // fit.
    bytes[at + 5] = 0x40;
    XMeshData x;
    EXPECT_FALSE(Read(bytes, &x));
    // Starts right after the 16-byte header; steps of 7 make the cuts fall at varying places
    // within tokens, counts and values. The fixture is loaded afresh because bytes is damaged by
    // now.
    for (size_t cut = 16; cut < bytes.size(); cut += 7) {
        std::string part = Fixture("quad_bin32.x").substr(0, cut);
        EXPECT_FALSE(Read(part, &x)) << cut;
    }
}

TEST(XFile, MoreVerticesThanSixteenBitIndicesReachAreRefused) {
    // 70000 separate triangles in binary: 210000 vertices.
    std::string b = "xof 0303bin 0032";
    // These append in the machine's byte order, which must be little-endian to match the format.
    auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t tris = 70000;
    // Token 1 is a name with its length, 10 and 11 open and close the object, and 6 and 7 start
    // integer and float lists with their counts.
    u16(1), u32(4), b += "Mesh";
    u16(10);
    u16(6), u32(1), u32(tris * 3);
    u16(7), u32(tris * 9);
    for (uint32_t i = 0; i < tris * 9; ++i) {
        // The coordinates only need to be finite, so that the vertex count is what gets the file
        // refused.
        float f = (float)(i % 7);
        b.append(reinterpret_cast<const char*>(&f), 4);
    }
    // The face count, then four integers per face, the corner count 3 and three indices: 280001
    // entries in all.
    u16(6), u32(1 + tris * 4), u32(tris);
    for (uint32_t t = 0; t < tris; ++t) u32(3), u32(t * 3), u32(t * 3 + 1), u32(t * 3 + 2);
    u16(11);
    XMeshData x;
    EXPECT_FALSE(Read(b, &x));
}

TEST(XFile, LoaderBuildsTheMeshWithMaterialsAndAdjacency) {
    RecordingDevice* device = new RecordingDevice();
    std::string bytes = Fixture("cube_corner.x");
    LPD3DXMESH mesh = nullptr;
    LPD3DXBUFFER adjacency = nullptr, materials = nullptr;
    DWORD count = 0;
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(bytes.data(), (DWORD)bytes.size(), D3DXMESH_SYSTEMMEM, device, &adjacency,
                                        &materials, &count, &mesh),
              D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(mesh->GetNumVertices(), 7u);
    EXPECT_EQ(mesh->GetNumFaces(), 3u);
    EXPECT_EQ(count, 2u);
    // One entry for each edge of each triangle, three times three.
    EXPECT_EQ(adjacency->GetBufferSize(), 9u * sizeof(DWORD));
    const D3DXMATERIAL* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    // A material without a texture has a null name here, not an empty string.
    EXPECT_EQ(m[0].pTextureFilename, nullptr);
    EXPECT_EQ(m[1].MatD3D.Diffuse.g, 1.0f);
    // The two triangles of the quad share an edge.
    const DWORD* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    // Entry 1 * 3 + 2 is the third edge of triangle 1, (0, 3, 4), running from 4 back to 0.
    // Triangle 2, (0, 4, 1), starts with the same edge, so it is the neighbour.
    EXPECT_EQ(adj[1 * 3 + 2], 2u);
    mesh->Release();
    adjacency->Release();
    materials->Release();
    EXPECT_EQ(D3DXLoadMeshFromX("missing.x", D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr, &mesh),
              D3DERR_NOTFOUND);
    device->Release();
}

}  // namespace
