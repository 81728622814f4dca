/*
 * Keeps each node's placement as one local matrix plus a separate scale number, and works out
 * world matrices by walking up the parent chain at each query. Most transforms save local in
 * previous, build a factor in world and then multiply the two back into local, so previous and
 * world are scratch space that later calls overwrite. The orientation setters write unit axes and
 * then put the size back. The draw calls hand the mesh either local itself or a freshly computed
 * world matrix.
 */
#include "engine/object3d.h"

#include <cmath>

#include "engine/device3d.h"
#include "engine/face_index.h"
#include "engine/mesh.h"
#include "engine/texture.h"
#include "engine/view.h"

D3DMATERIAL8 g_ShadowMaterial = {{0.0f, 0.0f, 0.0f, 0.5f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f};

void SetShadowColor(float r, float g, float b, float a) {
    // Only the diffuse colour changes. All nodes share this one material, so the colour holds for
    // every shadow drawn after the call, whichever node draws it.
    g_ShadowMaterial.Diffuse = {r, g, b, a};
}

// A new node draws nothing: mesh is null and visible is 0 until Attach sets them.
Object3D::Object3D()
    : mesh(nullptr),
      parent(nullptr),
      alpha(0.5f),
      overrideTexture(nullptr),
      visible(0),
      scale(1.0f),
      faceCentres(nullptr),
      faceRadii(nullptr),
      faceSphereCount(0) {
    D3DXMatrixIdentity(&local);
    D3DXMatrixIdentity(&previous);
    D3DXMatrixIdentity(&world);
    D3DXMatrixIdentity(&queryWorld_);
    D3DXMatrixIdentity(&queryInverse_);
}

Object3D::~Object3D() {
    FreeFaceSpheres();
}

static unsigned g_CollisionShapeChanges = 0;

unsigned Object3D::CollisionShapeChanges() { return g_CollisionShapeChanges; }

void Object3D::NoteCollisionShapeChange() { ++g_CollisionShapeChanges; }

// The change is counted only when spheres existed, so attaching or destroying a node that never
// had them leaves the counter alone. The test must come before the pointers are cleared; once they
// are null, a second call does nothing more.
void Object3D::FreeFaceSpheres() {
    if (faceCentres) NoteCollisionShapeChange();
    delete[] faceCentres;
    delete[] faceRadii;
    faceCentres = nullptr;
    faceRadii = nullptr;
    faceSphereCount = 0;
    faceIndex_.reset();
}

// The whole matrix is replaced, so any earlier turn, stretch or position is lost, while the parent
// link stays. The position goes in unscaled, in the parent's frame. The mesh that was bound before
// is not deleted.
void Object3D::Attach(Mesh* newMesh, float x, float y, float z, float newScale) {
    local = D3DXMATRIX(newScale, 0.0f, 0.0f, 0.0f,
                       0.0f, newScale, 0.0f, 0.0f,
                       0.0f, 0.0f, newScale, 0.0f,
                       x, y, z, 1.0f);
    scale = newScale;
    mesh = newMesh;
    visible = 1;
    // The faces of the new mesh need their spheres built again.
    FreeFaceSpheres();
}

// local := factor x local, with the factor already in world.
void Object3D::MultiplyBefore() {
    // Callers must have saved local in previous first. The factor acts on the model's points
    // before the old matrix does, so it works along the node's own axes and leaves the position
    // row alone unless the factor itself holds a translation.
    D3DXMatrixMultiply(&local, &world, &previous);
}

// local := local x factor.
void Object3D::MultiplyAfter() {
    // Here the factor acts after the old matrix, in the parent's frame, so it turns the position
    // row together with the axes.
    D3DXMatrixMultiply(&local, &previous, &world);
}

// Multiplies by the ratio of new to old scale, which keeps the rotation: going from 2 to 3 uses
// the factor 1.5. The position does not change.
void Object3D::SetScale(float s) {
    previous = local;
    if (scale == 0.0f) {
        // A node shrunk to nothing has lost its axes; growing it again by s / 0 would fill the
        // matrix with NaN, so it restarts from unit axes.
        D3DXMatrixScaling(&world, s, s, s);
        // Only the three axis rows are copied, as row 3 of the factor holds no translation and
        // would move the node to its parent's origin.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) local.m[r][c] = world.m[r][c];
    } else {
        float k = s / scale;
        D3DXMatrixScaling(&world, k, k, k);
        MultiplyBefore();
    }
    scale = s;
}

// The uniform scale is divided out before the stretch: for a node with axes of length 2, the
// arguments (1, 3, 1) give lengths 1, 3 and 1, not 2, 6 and 2.
void Object3D::SetScale3(float sx, float sy, float sz) {
    float kept = scale;
    SetScale(1.0f);
    previous = local;
    D3DXMatrixScaling(&world, sx, sy, sz);
    MultiplyBefore();
    // A later SetScale works from this kept value: if it is 2, SetScale(4) doubles each stretched
    // axis.
    scale = kept;
}

// The division cancels the scale that the parent's matrix will apply: x = 10 under a parent of
// world scale 2 is stored as 5 and comes out as 10 again.
void Object3D::SetPosition(float x, float y, float z) {
    if (parent) {
        float s = parent->GetWorldScale();
        x /= s;
        y /= s;
        z /= s;
        // Under a parent shrunk to nothing no local position gives that place: keep the old one
        // rather than store infinity or NaN.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    }
    SetLocalPosition(x, y, z);
}

void Object3D::SetLocalPosition(float x, float y, float z) {
    local._41 = x;
    local._42 = y;
    local._43 = z;
}

// The axis rows carry the scale, so the distance is divided by it first. A move of 6 at scale 3
// becomes 2, and axes of length 3 bring it back to 6 in the parent's units.
void Object3D::MoveLocal(float dx, float dy, float dz) {
    dx /= scale;
    dy /= scale;
    dz /= scale;
    // A node of scale 0 has no axes to move along: it stays where it is.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) return;
    previous = local;
    D3DXMatrixTranslation(&world, dx, dy, dz);
    MultiplyBefore();
}

void Object3D::RotateX(float radians) {
    previous = local;
    D3DXMatrixRotationX(&world, radians);
    MultiplyBefore();
}

void Object3D::RotateY(float radians) {
    previous = local;
    D3DXMatrixRotationY(&world, radians);
    MultiplyBefore();
}

void Object3D::RotateZ(float radians) {
    previous = local;
    D3DXMatrixRotationZ(&world, radians);
    MultiplyBefore();
}

void Object3D::RotateAxis(D3DXVECTOR3 axis, float radians) {
    previous = local;
    D3DXMatrixRotationAxis(&world, &axis, radians);
    MultiplyBefore();
}

void Object3D::RotateXAboutParent(float radians) {
    previous = local;
    D3DXMatrixRotationX(&world, radians);
    MultiplyAfter();
}

// A node at (0, 0, 1) turned by half pi ends at (1, 0, 0), with its axes turned by the same angle.
void Object3D::RotateYAboutParent(float radians) {
    previous = local;
    D3DXMatrixRotationY(&world, radians);
    MultiplyAfter();
}

// The scale becomes 1 whatever the length of the axes in m, so a later SetScale(3) on axes of
// length 2 makes them 6 long. GetWorldScale does not see that length either.
void Object3D::SetMatrix(const D3DXMATRIX* m) {
    local = *m;
    scale = 1.0f;
}

// Takes unit axes and writes them as the first three rows, leaving the position cells as they
// were. The fourth column is set too, so that the matrix stays a plain placement without
// perspective.
void Object3D::WriteAxes(const D3DXVECTOR3& right, const D3DXVECTOR3& up, const D3DXVECTOR3& forward) {
    const D3DXVECTOR3* rows[3] = {&right, &up, &forward};
    for (int r = 0; r < 3; ++r) {
        local.m[r][0] = rows[r]->x;
        local.m[r][1] = rows[r]->y;
        local.m[r][2] = rows[r]->z;
        local.m[r][3] = 0.0f;
    }
    local._44 = 1.0f;
    ReapplyScale();
}

// The axes were just written as unit vectors: multiply them by the scale again.
void Object3D::ReapplyScale() {
    // With scale set to 1, the ratio in SetScale is the full s. With the true value left in, the
    // ratio would be 1 and the node would stay at unit size. A scale of 0 also works: the factor 0
    // shrinks the axes to nothing again.
    float s = scale;
    scale = 1.0f;
    SetScale(s);
}

void Object3D::SetOrientation(D3DXVECTOR3 forward, D3DXVECTOR3 up) {
    D3DXVec3Normalize(&forward, &forward);
    // Straight up with the default up vector has no defined right axis: tilt the up vector a hair.
    if (up.x == 0.0f && up.z == 0.0f && up.y > 0.999999f && forward.x == 0.0f && forward.z == 0.0f) {
        // Both tilts give the right axis (1, 0, 0). The final up axis is then (0, 0, -1) when
        // facing straight up and (0, 0, 1) when facing straight down.
        if (forward.y > 0.999999f) {
            up = D3DXVECTOR3(0.0f, 1.0f, -0.000001f);
        } else if (forward.y < -0.999999f) {
            up = D3DXVECTOR3(0.0f, 1.0f, 0.000001f);
        }
    }
    D3DXVECTOR3 right, newUp;
    // The order of the operands makes the frame left-handed: up (0, 1, 0) and forward (0, 0, 1)
    // give right (1, 0, 0). Swapping them would mirror the model. Up is then rebuilt from the
    // other two, so it need not be orthogonal on input.
    D3DXVec3Cross(&right, &up, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&newUp, &forward, &right);
    D3DXVec3Normalize(&newUp, &newUp);
    WriteAxes(right, newUp, forward);
}

// Only the part of forward at right angles to up counts: with up (0, 1, 0), a forward of (0, 3, 4)
// ends as (0, 0, 1). Its length does not matter, as the results are normalised.
void Object3D::SetOrientationUp(D3DXVECTOR3 forward, D3DXVECTOR3 up) {
    D3DXVec3Normalize(&up, &up);
    D3DXVECTOR3 right, newForward;
    D3DXVec3Cross(&right, &up, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&newForward, &right, &up);
    D3DXVec3Normalize(&newForward, &newForward);
    WriteAxes(right, up, newForward);
}

void Object3D::SetOrientationWorld(D3DXVECTOR3 forward, D3DXVECTOR3 up) {
    D3DXVECTOR3 right, worldUp;
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Cross(&right, &up, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&worldUp, &forward, &right);
    D3DXVec3Normalize(&worldUp, &worldUp);
    // A node without a parent lives in the world frame itself.
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (parent) {
        parent->GetWorldAxisX(&x);
        parent->GetWorldAxisY(&y);
        parent->GetWorldAxisZ(&z);
    }
    // The dot products express both vectors in the parent's frame. The parent's axes carry its
    // world scale, so at scale 2 the components come out doubled; SetOrientation normalises that
    // away.
    SetOrientation(D3DXVECTOR3(D3DXVec3Dot(&forward, &x), D3DXVec3Dot(&forward, &y), D3DXVec3Dot(&forward, &z)),
                   D3DXVECTOR3(D3DXVec3Dot(&worldUp, &x), D3DXVec3Dot(&worldUp, &y), D3DXVec3Dot(&worldUp, &z)));
}

// Needs a quaternion of unit length: the rows of its matrix go in as axes without being
// normalised.
void Object3D::SetQuaternion(D3DXQUATERNION q) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    WriteAxes(D3DXVECTOR3(rotation._11, rotation._12, rotation._13),
              D3DXVECTOR3(rotation._21, rotation._22, rotation._23),
              D3DXVECTOR3(rotation._31, rotation._32, rotation._33));
}

void Object3D::LookAt(float x, float y, float z) {
    D3DXVECTOR3 p;
    GetWorldPosition(&p);
    float hx = p.x - x, hz = p.z - z;
    // So close to the vertical, the direction and the up vector are almost parallel and their
    // cross product gives no usable right axis. The node keeps its orientation. The distance is
    // measured in world units.
    if (std::sqrt(hx * hx + hz * hz) < 0.0001f) return;
    D3DXVECTOR3 d(x - p.x, y - p.y, z - p.z);
    if (parent) {
        D3DXVECTOR3 ax, ay, az;
        parent->GetWorldAxisX(&ax);
        parent->GetWorldAxisY(&ay);
        parent->GetWorldAxisZ(&az);
        // Up is the parent frame's Y axis, not the world's.
        SetOrientation(D3DXVECTOR3(D3DXVec3Dot(&d, &ax), D3DXVec3Dot(&d, &ay), D3DXVec3Dot(&d, &az)),
                       D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        return;
    }
    D3DXVECTOR3 forward, right, up, worldUp(0.0f, 1.0f, 0.0f);
    D3DXVec3Normalize(&forward, &d);
    D3DXVec3Cross(&right, &worldUp, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &forward, &right);
    D3DXVec3Normalize(&up, &up);
    WriteAxes(right, up, forward);
}

void Object3D::FaceCameraYaw() {
    const D3DXMATRIX& v = g_ViewMatrix;
    // The camera's world position from the view matrix: the translation row is turned back by the
    // transposed rotation and negated. Y is not needed for a yaw.
    float ex = -(v._11 * v._41 + v._12 * v._42 + v._13 * v._43);
    float ez = -(v._31 * v._41 + v._32 * v._42 + v._33 * v._43);
    D3DXVECTOR3 p;
    GetWorldPosition(&p);
    float dx = ex - p.x, dz = ez - p.z;
    float angle;
    // Yaw 0 looks along +Z, hence the quarter turn against atan. A camera at dx = 1, dz = 0 gives
    // half pi, and one at dx = -1, dz = 0 gives minus half pi.
    if (dx > 0.0f) {
        angle = D3DX_PI * 0.5f - std::atan(dz / dx);
    } else if (dx < -0.0001f) {
        angle = -std::atan(dz / dx) - D3DX_PI * 0.5f;
    } else {
        return;
    }
    // The matrix is rebuilt from the yaw alone, so earlier pitch and roll are dropped. The
    // position comes back from previous and the size from ReapplyScale.
    previous = local;
    D3DXMatrixRotationY(&world, angle);
    local = world;
    local._41 = previous._41;
    local._42 = previous._42;
    local._43 = previous._43;
    local._44 = 1.0f;
    ReapplyScale();
}

void Object3D::FaceCameraRoll() {
    D3DXVECTOR3 f, p, eye;
    GetWorldAxisZ(&f);
    float h = HeadingDegrees(f.x, f.z);
    float el = ElevationDegrees(f.x, f.y, f.z);
    GetViewEyePoint(&eye);
    GetWorldPosition(&p);
    D3DXVECTOR3 d = eye - p;
    // The camera's offset in a roll-free frame whose forward is f: x1 along its right, y2 along its up.
    float x1, z1, y2, z2;
    RotateDegrees2D(d.x, d.z, -h, &x1, &z1);
    RotateDegrees2D(d.y, z1, el, &y2, &z2);
    float angle = 0.0f;
    // atan measures from the frame's right axis, and the quarter turn makes the angle count from
    // its up axis. A camera straight to the right (x1 = 1, y2 = 0) gives minus half pi, which
    // swings Y onto the right axis; straight to the left gives plus half pi.
    if (x1 > 0.0f) {
        angle = std::atan(y2 / x1) - D3DX_PI * 0.5f;
    } else if (x1 < -0.0001f) {
        angle = std::atan(y2 / x1) + D3DX_PI * 0.5f;
    }
    RotateZ(angle);
}

// Extracting a rotation needs unit axes, so the scale is taken out of local in place and both
// fields are restored afterwards; previous and world stay overwritten. The result is relative to
// the parent. A node of scale 0 gives the identity rotation.
D3DXQUATERNION* Object3D::GetQuaternion(D3DXQUATERNION* out) {
    D3DXMATRIX keptLocal = local;
    float keptScale = scale;
    SetScale(1.0f);
    D3DXQuaternionRotationMatrix(out, &local);
    local = keptLocal;
    scale = keptScale;
    return out;
}

D3DXMATRIX* Object3D::GetWorldMatrix(D3DXMATRIX* out) {
    if (!parent) {
        *out = local;
        return out;
    }
    // Each level of the recursion uses its own stack matrix, so the parents' working matrices are
    // not touched. The parent links must not form a ring, or this never returns.
    D3DXMATRIX parentWorld;
    parent->GetWorldMatrix(&parentWorld);
    return D3DXMatrixMultiply(out, &local, &parentWorld);
}

static D3DXVECTOR3* MatrixRow(D3DXVECTOR3* out, const D3DXMATRIX& m, int row) {
    *out = D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]);
    return out;
}

// A row of the world matrix: through the working matrix with a parent, of local without.
D3DXVECTOR3* Object3D::WorldRow(D3DXVECTOR3* out, int row) {
    if (!parent) return MatrixRow(out, local, row);
    // This overwrites world, so no world row may be asked for between building a factor there and
    // multiplying it in. FaceCameraYaw reads its position first for this reason.
    GetWorldMatrix(&world);
    return MatrixRow(out, world, row);
}

D3DXVECTOR3* Object3D::GetWorldPosition(D3DXVECTOR3* out) { return WorldRow(out, 3); }
D3DXVECTOR3* Object3D::GetWorldAxisX(D3DXVECTOR3* out) { return WorldRow(out, 0); }
D3DXVECTOR3* Object3D::GetWorldAxisY(D3DXVECTOR3* out) { return WorldRow(out, 1); }
D3DXVECTOR3* Object3D::GetWorldAxisZ(D3DXVECTOR3* out) { return WorldRow(out, 2); }

// A product of the scale fields, not measured from the matrices: a node of scale 2 under a parent
// of scale 3 gives 6. Stretches by SetScale3 are not counted.
float Object3D::GetWorldScale() const {
    float s = scale;
    for (const Object3D* node = parent; node; node = node->parent) s *= node->scale;
    return s;
}

// Undoes the division in SetPosition: 5 stored under a parent of world scale 2 reads as 10. The
// parent's rotation and position are not applied.
D3DXVECTOR3* Object3D::GetScaledPosition(D3DXVECTOR3* out) const {
    MatrixRow(out, local, 3);
    if (parent) *out *= parent->GetWorldScale();
    return out;
}

D3DXVECTOR3* Object3D::GetLocalPosition(D3DXVECTOR3* out) const {
    return MatrixRow(out, local, 3);
}

D3DXVECTOR3* Object3D::GetLocalAxisY(D3DXVECTOR3* out) const {
    return MatrixRow(out, local, 1);
}

D3DXVECTOR3* Object3D::GetLocalAxisZ(D3DXVECTOR3* out) const {
    return MatrixRow(out, local, 2);
}

D3DXMATRIX* Object3D::GetMatrix(D3DXMATRIX* out) const {
    *out = local;
    return out;
}

void Object3D::GetBoundingSphere(D3DXVECTOR3* centre, float* radius) {
    GetWorldPosition(centre);
    // Without a mesh there is nothing to bound but the node's own point.
    if (!mesh) {
        *radius = 0.0f;
        return;
    }
    *centre += mesh->sphereCentre;
    *radius = scale * mesh->sphereRadius;
}

// The result points either at local or at scratch, so it holds only while the scratch matrix lives
// and the node is not changed.
const D3DXMATRIX* Object3D::DrawMatrix(D3DXMATRIX* scratch) {
    if (!parent) return &local;
    return GetWorldMatrix(scratch);
}

void Object3D::Draw() {
    if (!mesh || !visible) return;
    D3DXMATRIX m;
    mesh->Draw(DrawMatrix(&m));
}

void Object3D::DrawWithTexture() {
    if (!mesh || !visible) return;
    D3DXMATRIX m;
    // Without an override texture the faces draw untextured rather than reading through null.
    mesh->DrawWithTexture(DrawMatrix(&m), overrideTexture ? overrideTexture->texture : nullptr);
}

void Object3D::DrawTranslucent() {
    if (!mesh || !visible) return;
    D3DXMATRIX m;
    mesh->DrawWithAlpha(DrawMatrix(&m), alpha);
}

// True when every corner of the box, placed by m (homogeneous), lies on the cut side of one plane by
// more than the rounding of the device's own clip test.
static bool BoxCutAway(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& m, const D3DXPLANE* planes,
                       int planeCount) {
    D3DXVECTOR4 corners[8];
    for (int k = 0; k < 8; ++k) {
        // The three bits of k pick the corner: k = 5 takes the high x, the low y and the high z.
        // The corners keep their w undivided, since a shadow matrix can make it differ from 1; the
        // plane's d is multiplied by w to match.
        const float x = k & 1 ? hi.x : lo.x, y = k & 2 ? hi.y : lo.y, z = k & 4 ? hi.z : lo.z;
        for (int c = 0; c < 4; ++c)
            (&corners[k].x)[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
    }
    // One plane must cut off all eight corners by itself. A box cut away only by several planes
    // together counts as not cut, which costs a draw call but loses no picture.
    for (int p = 0; p < planeCount; ++p) {
        const D3DXPLANE& q = planes[p];
        bool out = true;
        for (int k = 0; k < 8 && out; ++k) {
            const D3DXVECTOR4& v = corners[k];
            const float d = q.a * v.x + q.b * v.y + q.c * v.z + q.d * v.w;
            const float size = std::fabs(q.a * v.x) + std::fabs(q.b * v.y) + std::fabs(q.c * v.z) + std::fabs(q.d * v.w);
            // The margin grows with the size of the terms: if they sum to -0.04 while their
            // magnitudes add up to 100, the margin is about 0.1 and the corner still counts as
            // inside.
            out = d < -1e-3f * size - 1e-6f;
        }
        if (out) return true;
    }
    return false;
}

void Object3D::DrawWithMatrixClipped(const D3DXMATRIX* extra, const D3DXPLANE* planes, int planeCount) {
    if (!mesh || !visible) return;
    D3DXMATRIX m, flattened;
    D3DXMatrixMultiply(&flattened, DrawMatrix(&m), extra);
    // With a count of 0 the planes are never read, so DrawWithMatrix can pass null. The test uses
    // the same matrix as the draw, so both see the mesh in the same place.
    if (planeCount > 0 && BoxCutAway(mesh->boxMin, mesh->boxMax, flattened, planes, planeCount)) return;
    mesh->DrawWithMaterial(&flattened, &g_ShadowMaterial);
}

void Object3D::DrawWithMatrix(const D3DXMATRIX* extra) { DrawWithMatrixClipped(extra, nullptr, 0); }
