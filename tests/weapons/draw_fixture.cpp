#include "tests/weapons/draw_fixture.h"

#include <cmath>

#include "tests/support/cpu_mesh.h"

// Whatever an earlier test (or the kit) left running on the robot stops, so that only this
// test's effects draw.
static void StopEffects(Robot& r) {
    r.dustSpray.Stop();
    for (ParticleSpray& s : r.muzzleSprays) s.Stop();
    for (ParticleBurst& b : r.effectBursts) b.Stop();
    // A reset ring or quad would still draw once at age 0: these are past their life.
    for (FlashBillboard& f : r.ringFlashes) f.Reset(), f.age = 1;
    for (FadingQuad& q : r.swordTrailQuads) q.Reset(), q.age = 1;
    r.trails.Clear();
    r.flameSize = 0;
    r.shieldBubbleSize = 0;
    r.shieldBubbleScale = 0;
    r.specialNode.scale = 0;
}

void DrawTest::SetUp() {
    WeaponTest::SetUp();
    ASSERT_TRUE(BuildCpuMesh(&mesh, {{0, 0, 0}, {0, 0.1f, 0}, {0.1f, 0, 0}}, {{{0, 1, 2}}}));
    LookFrom(D3DXVECTOR3(0, 3, -8), D3DXVECTOR3(0, 1, 4));
}

void DrawTest::TearDown() {
    for (Robot& r : g_Robots) StopEffects(r);
    for (Object3D* n : meshed) n->mesh = nullptr;
    meshed.clear();
    mesh.Release();
    WeaponTest::TearDown();
}

void DrawTest::GiveMeshes(Robot& r) {
    StopEffects(r);
    std::vector<Object3D*> nodes = {&r.specialNode, &r.shieldBubbleNode, &r.bladeNode};
    for (int k = 0; k < ROBOT_MAX_PARTS; ++k) nodes.push_back(&r.partNodes[k]);
    for (int k = 0; k < ROBOT_EMBLEMS; ++k) nodes.push_back(&r.emblemNodes[k]);
    for (int k = 0; k < 4; ++k) {
        nodes.push_back(&r.mainNodes[k]);
        nodes.push_back(&r.subNodes[k]);
        nodes.push_back(&r.optionNodes[k]);
    }
    for (Object3D* n : nodes) {
        n->mesh = &mesh;
        n->visible = 1;
        meshed.push_back(n);
    }
}

std::vector<const RecordedDraw*> DrawTest::DrawsAt(const D3DXVECTOR3& p) const {
    std::vector<const RecordedDraw*> out;
    for (const RecordedDraw& d : device->draws) {
        D3DXVECTOR3 at = Row(d.world, 3) - p;
        if (D3DXVec3Length(&at) < 1e-4f) out.push_back(&d);
    }
    return out;
}
