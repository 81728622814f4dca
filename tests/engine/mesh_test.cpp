// Meshes against the recording device: the draw variants' materials and textures, the material
// edits (exact colour match, brightness kept through a translucent draw), spheres and release.
#include "engine/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <unistd.h>

#include "engine/device3d.h"
#include "engine/texture.h"
#include "platform/os/paths.h"
#include "platform/render/recording_device.h"
#include "tests/engine/recording_fixture.h"

namespace {

using MeshTest = RecordingFixture;

TEST_F(MeshTest, EmptyMeshDrawsNothingAndSetsNoTransform) {
    Mesh mesh;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    mesh.Draw(&world);
    mesh.DrawWithAlpha(&world, 0.5f);
    mesh.DrawWithTexture(&world, nullptr);
    D3DMATERIAL8 material{};
    mesh.DrawWithMaterial(&world, &material);
    // Each draw must leave before it touches the device, so not even a transform is recorded.
    EXPECT_TRUE(rec->calls.empty());
    mesh.Release();
    // A mesh that was never loaded writes no release line, unlike one whose load failed, which
    // still has a name.
    EXPECT_EQ(Log().find("release("), std::string::npos);
}

TEST_F(MeshTest, SphereHasOneMaterialItsBoundsAndNoName) {
    Mesh mesh;
    ASSERT_EQ(mesh.CreateSphere(1.5f, 12, 6, 0.25f, 0.5f, 0.75f, 1.0f), 1);
    EXPECT_TRUE(mesh.name.empty());
    ASSERT_EQ(mesh.materialCount, 1u);
    EXPECT_EQ(mesh.textures[0], nullptr);
    EXPECT_FLOAT_EQ(mesh.materials[0].Diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(mesh.materials[0].Ambient.b, 0.75f);
    EXPECT_FLOAT_EQ(mesh.materials[0].Power, 0.0f);
    EXPECT_NEAR(mesh.sphereRadius, 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(mesh.boxMax.z, 1.5f);
    EXPECT_FLOAT_EQ(mesh.boxMin.z, -1.5f);

    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // Moves the sphere off the identity, so the recorded draw shows that the caller's matrix was
    // used.
    world._41 = 3.0f;
    mesh.Draw(&world);
    // 256 is D3DTS_WORLD.
    EXPECT_EQ(rec->CountCalls("SetTransform 256"), 1);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].world._41, 3.0f);
    EXPECT_EQ(rec->draws[0].primitiveCount, mesh.d3dxMesh->GetNumFaces());
    EXPECT_EQ(rec->draws[0].fvf, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));

    // Two slices and one stack are refused. The mesh held a good sphere until now, and the failed
    // call leaves it empty instead of keeping the old one.
    EXPECT_EQ(mesh.CreateSphere(1.0f, 2, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(mesh.d3dxMesh, nullptr);
    EXPECT_NE(Log().find("D3DXCreateSphere\n"), std::string::npos);
}

TEST_F(MeshTest, DrawVariantsTakeMaterialAndTextureFromWhereTheySay) {
    Mesh mesh;
    ASSERT_EQ(mesh.CreateSphere(1, 8, 4, 0.2f, 0.4f, 0.6f, 1), 1);
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(g_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);

    // This variant replaces the texture but keeps the mesh's own material, here red 0.2. The next
    // one takes the caller's material, and its draw shows no texture although tex was bound just
    // before.
    mesh.DrawWithTexture(&world, tex);
    D3DMATERIAL8 shadow{};
    shadow.Diffuse = {0, 0, 0, 0.5f};
    mesh.DrawWithMaterial(&world, &shadow);
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].texture, tex);
    EXPECT_FLOAT_EQ(rec->draws[0].material.Diffuse.r, 0.2f);
    EXPECT_EQ(rec->draws[1].texture, nullptr);
    EXPECT_FLOAT_EQ(rec->draws[1].material.Diffuse.a, 0.5f);
    // The device lets go of the texture before the test gives up its own reference.
    g_Device->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(MeshTest, TranslucentDrawAfterBrightnessLeavesDiffuseAtTheAmbient) {
    Mesh mesh;
    ASSERT_EQ(mesh.CreateSphere(1, 8, 4, 0.3f, 0.3f, 0.3f, 1), 1);
    // Brightness replaces the colour outright: the grey 0.3 is gone, the diffuse is full white and
    // the ambient carries the 0.6.
    mesh.SetBrightness(0.6f);
    EXPECT_FLOAT_EQ(mesh.materials[0].Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(mesh.materials[0].Ambient.r, 0.6f);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    mesh.DrawWithAlpha(&world, 0.25f);
    ASSERT_EQ(rec->draws.size(), 1u);
    // Drawn with the ambient colour and the given alpha in both colours.
    EXPECT_FLOAT_EQ(rec->draws[0].material.Diffuse.r, 0.6f);
    EXPECT_FLOAT_EQ(rec->draws[0].material.Diffuse.a, 0.25f);
    EXPECT_FLOAT_EQ(rec->draws[0].material.Ambient.a, 0.25f);
    // The draw changes the mesh's stored material. Both alphas are back at 1 afterwards, but the
    // diffuse stays at the ambient's 0.6 and does not return to the 1.0 set by SetBrightness.
    const D3DMATERIAL8& m = mesh.materials[0];
    EXPECT_FLOAT_EQ(m.Diffuse.r, 0.6f);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.6f);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(m.Ambient.a, 1.0f);
}

TEST_F(MeshTest, ReplaceColorMatchesExactlyAndClearsTheOtherTerms) {
    Mesh mesh;
    ASSERT_EQ(mesh.CreateSphere(1, 8, 4, 0.5f, 0.5f, 0.5f, 1), 1);
    // Set to non-zero values so that clearing them on a match can be seen, and so can leaving them
    // alone on a miss.
    mesh.materials[0].Specular = {1, 1, 1, 1};
    mesh.materials[0].Power = 8;
    // One bit above 0.5 in the red channel: no match.
    mesh.ReplaceColor(std::nextafter(0.5f, 1.0f), 0.5f, 0.5f, 1, 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(mesh.materials[0].Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(mesh.materials[0].Power, 8.0f);
    // Four components to look for, then four to put in their place: the grey (0.5, 0.5, 0.5, 1)
    // becomes red (1, 0, 0, 1) in both diffuse and ambient.
    mesh.ReplaceColor(0.5f, 0.5f, 0.5f, 1, 1, 0, 0, 1);
    // A reference, so it also shows what SetColor writes further down.
    const D3DMATERIAL8& m = mesh.materials[0];
    EXPECT_EQ(m.Diffuse.r, 1.0f);
    EXPECT_EQ(m.Ambient.g, 0.0f);
    EXPECT_EQ(m.Specular.r, 0.0f);
    EXPECT_EQ(m.Power, 0.0f);
    mesh.SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(m.Ambient.a, 0.4f);
    EXPECT_EQ(m.Diffuse.b, 0.3f);
}

TEST_F(MeshTest, LoadTakesMaterialsWithAmbientFromDiffuseAndOneCacheReferencePerTexturedMaterial) {
    folder.Write("Meshes/Shared.X", ReadFileBytes(FixturePath("meshes/shared_texture.x")));
    folder.Write("Meshes/skin.bmp", ReadFileBytes(FixturePath("images/rgb24.bmp")));
    // The folder was written as "Meshes", so entering it depends on names being matched without
    // case as well.
    ASSERT_TRUE(SetCurrentDirectoryA("meshes"));
    Mesh mesh;
    ASSERT_EQ(mesh.Load("shared.x", 0, 1), 1);  // the file is "Shared.X": matched without case
    ASSERT_EQ(mesh.materialCount, 3u);
    EXPECT_EQ(mesh.name, "shared.x");
    // Materials in an X file carry no ambient colour, so the loader copies the diffuse one.
    EXPECT_EQ(mesh.materials[1].Ambient.r, 0.5f);
    EXPECT_EQ(mesh.materials[2].Ambient.g, 0.25f);
    ASSERT_NE(mesh.textures[0], nullptr);
    EXPECT_EQ(mesh.textures[1], nullptr);
    EXPECT_EQ(mesh.textures[2], mesh.textures[0]);
    ASSERT_NE(g_TextureCache.head, nullptr);
    // Materials 0 and 2 name the same picture, which gives one cache entry counted twice. Release
    // must hand back both references before the entry goes away, which the empty cache after it
    // confirms.
    EXPECT_EQ(g_TextureCache.head->refCount, 2);
    EXPECT_EQ(g_TextureCache.head->next, nullptr);
    EXPECT_EQ(mesh.boxMax, D3DXVECTOR3(1, 1, 0));
    // Optimized: the faces sorted by material, one subset each.
    DWORD subsets = 0;
    // A null table asks only for the number of entries.
    mesh.d3dxMesh->GetAttributeTable(nullptr, &subsets);
    EXPECT_EQ(subsets, 3u);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    mesh.Draw(&world);
    ASSERT_EQ(rec->draws.size(), 3u);
    EXPECT_EQ(rec->draws[0].texture, mesh.textures[0]);
    EXPECT_EQ(rec->draws[1].texture, nullptr);
    EXPECT_FLOAT_EQ(rec->draws[2].material.Diffuse.r, 0.25f);
    mesh.Release();
    EXPECT_EQ(g_TextureCache.head, nullptr);
    std::string log = Log();
    // The order matters: the line for the mesh is finished before the first texture is loaded, so
    // the two do not run into each other.
    EXPECT_NE(log.find("load(shared.x) ... ok.\nload(skin.bmp) ... ok.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("release(shared.x)\n"), std::string::npos);
    EXPECT_NE(log.find("release(skin.bmp)\n"), std::string::npos);
    // The current directory belongs to the whole process, so the test steps back out of the folder
    // it entered.
    SetCurrentDirectoryA("..");
}

// The shared-texture fixture with its texture named `name` in both textured materials.
std::string SharedTextureMesh(const std::string& name) {
    std::string x = ReadFileBytes(FixturePath("meshes/shared_texture.x"));
    // The quotes are part of the search, so only a whole name matches; 10 is its length with them.
    // Each search resumes one past the last hit, so the loop ends even if the new name equals the
    // old one.
    for (size_t at = x.find("\"skin.bmp\""); at != std::string::npos; at = x.find("\"skin.bmp\"", at + 1))
        x.replace(at, 10, "\"" + name + "\"");
    return x;
}

TEST_F(MeshTest, TexturesAreFoundBesideTheMeshFileNotInTheCurrentFolder) {
    // A skin of the same name in the current folder must not be taken for the mesh's own.
    folder.Write("kit/Part.X", SharedTextureMesh("Skin.BMP"));
    // Both copies have the same content, so only the name kept in the cache tells which of them
    // was loaded.
    folder.Write("kit/skin.bmp", ReadFileBytes(FixturePath("images/rgb24.bmp")));
    folder.Write("skin.bmp", ReadFileBytes(FixturePath("images/rgb24.bmp")));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    Mesh mesh;
    ASSERT_EQ(mesh.Load((folder.Path() + "/KIT/part.x").c_str(), 0, 1), 1);
    ASSERT_NE(mesh.textures[0], nullptr);
    EXPECT_EQ(mesh.textures[2], mesh.textures[0]);
    ASSERT_NE(g_TextureCache.head, nullptr);
    // The cache name joins the folder as it was passed to Load with the texture name as spelt in
    // the mesh, not the spelling on disk.
    EXPECT_EQ(std::string(g_TextureCache.head->name), folder.Path() + "/KIT/Skin.BMP");
    char after[4096];
    // Loading from another folder must leave the process in the one it started in.
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, cwd);
    mesh.Release();

    // Names from the file that would leave the folder are refused, however they are spelt.
    const char* outside[] = {"../skin.bmp", "/etc/skin.bmp", "C:skin.bmp", "a\\..\\..\\skin.bmp"};
    // The names climb to the parent, start at the root, name a drive, or enter one folder and
    // climb out of two with backslashes. The first leads to a picture that exists, since skin.bmp
    // was written above kit, so its null texture comes from the refusal and not from a missing
    // file. The mesh itself still loads.
    for (const char* name : outside) {
        SCOPED_TRACE(name);
        folder.Write("kit/Escape.x", SharedTextureMesh(name));
        Mesh escape;
        ASSERT_EQ(escape.Load((folder.Path() + "/kit/Escape.x").c_str(), 0, 1), 1);
        EXPECT_EQ(escape.textures[0], nullptr);
        EXPECT_EQ(escape.textures[2], nullptr);
        EXPECT_EQ(g_TextureCache.head, nullptr);
        EXPECT_NE(Log().find(std::string("texture name \"") + name + "\" refused"), std::string::npos) << Log();
    }
}

TEST_F(MeshTest, FailedLoadKeepsTheNameForTheReleaseLine) {
    folder.Write("broken.x", ReadFileBytes(FixturePath("meshes/bad_count.x")));
    Mesh mesh;
    EXPECT_EQ(mesh.Load("broken.x", 0, 1), 0);
    EXPECT_EQ(mesh.d3dxMesh, nullptr);
    // The name survives the failure although there is no mesh, and Release needs it to write its
    // line to the log.
    EXPECT_EQ(mesh.name, "broken.x");
    mesh.Release();
    std::string log = Log();
    EXPECT_NE(log.find("load(broken.x) ... "), std::string::npos);
    EXPECT_NE(log.find("failed.\nrelease(broken.x)\n"), std::string::npos) << log;
    // A file that does not exist gives the same 0 as one that cannot be parsed, and the released
    // mesh can be used for another attempt.
    EXPECT_EQ(mesh.Load("nothing-here.x", 0, 1), 0);
}

TEST_F(MeshTest, MissingTextureLeavesTheSubsetUntextured) {
    folder.Write("quad.x", ReadFileBytes(FixturePath("meshes/quad_bin32.x")));
    Mesh mesh;
    // A missing picture does not fail the load: the mesh names tex.bmp, which was never written,
    // so its slot stays null and only the log tells of it.
    ASSERT_EQ(mesh.Load("quad.x", 0, 1), 1);
    ASSERT_EQ(mesh.materialCount, 1u);
    EXPECT_EQ(mesh.textures[0], nullptr);
    EXPECT_NE(Log().find("load(tex.bmp) ... failed.\n"), std::string::npos);
}

}  // namespace
