// The weapon robots of the drawing tests: every shot and part node carries a small triangle mesh
// so that the recording device sees each draw with the node's matrix, and the nodes are let go of
// the meshes again afterwards.
#pragma once

#include <vector>

#include "engine/mesh.h"
#include "tests/weapons/weapon_fixture.h"

class DrawTest : public WeaponTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives the robot's part, emblem, shot, blade, special and bubble nodes the test mesh,
    // keeping their matrices.
    void GiveMeshes(Robot& r);
    // The recorded draws whose world matrix stands at p (to 1e-4).
    std::vector<const RecordedDraw*> DrawsAt(const D3DXVECTOR3& p) const;
    static D3DXVECTOR3 Row(const D3DMATRIX& m, int row) { return D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]); }

    Mesh mesh;
    std::vector<Object3D*> meshed;
};
