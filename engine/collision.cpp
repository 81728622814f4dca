#include "engine/collision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/debug_log.h"
#include "engine/face_index.h"
#include "engine/mesh.h"
#include "engine/object3d.h"

// Faces whose determinant falls below this are seen from behind or edge-on.
static const float kFrontFaceEpsilon = 0.0001f;

int IntersectRayTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* corner0,
                         const D3DXVECTOR3* corner1, const D3DXVECTOR3* corner2, float* t, float* u, float* v) {
    D3DXVECTOR3 e1 = *corner1 - *corner0, e2 = *corner2 - *corner0, p, q;
    D3DXVec3Cross(&p, direction, &e2);
    float det = D3DXVec3Dot(&e1, &p);
    if (det < kFrontFaceEpsilon) return 0;
    D3DXVECTOR3 s = *origin - *corner0;
    *u = D3DXVec3Dot(&s, &p);
    if (*u < 0.0f || *u > det) return 0;
    D3DXVec3Cross(&q, &s, &e1);
    *v = D3DXVec3Dot(direction, &q);
    if (*v < 0.0f || *u + *v > det) return 0;
    float inv = 1.0f / det;
    *t = D3DXVec3Dot(&e2, &q) * inv;
    *u *= inv;
    *v *= inv;
    return 1;
}

short IntersectSphereTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* corner0,
                              const D3DXVECTOR3* corner1, const D3DXVECTOR3* corner2, D3DXVECTOR3* point, float* u,
                              float* v) {
    D3DXVECTOR3 e1 = *corner1 - *corner0, e2 = *corner2 - *corner0, p, q;
    D3DXVec3Cross(&p, direction, &e2);
    float det = D3DXVec3Dot(&e1, &p);
    if (det < kFrontFaceEpsilon) return 0;
    D3DXVECTOR3 s = *origin - *corner0;
    D3DXVec3Cross(&q, &s, &e1);
    float uu = D3DXVec3Dot(&s, &p);
    float vv = D3DXVec3Dot(direction, &q);
    short result = (uu < 0.0f || uu > det || vv < 0.0f || uu + vv > det) ? 1 : 2;
    float inv = 1.0f / det;
    *u = uu * inv;
    *v = vv * inv;
    *point = *corner0 + e1 * *u + e2 * *v;
    return result;
}

D3DXVECTOR3* TriangleBoxCentre(D3DXVECTOR3 corner0, D3DXVECTOR3 corner1, D3DXVECTOR3 corner2, D3DXVECTOR3* centre) {
    D3DXVECTOR3 lo, hi;
    D3DXVec3Minimize(&lo, &corner0, &corner1);
    D3DXVec3Minimize(&lo, &lo, &corner2);
    D3DXVec3Maximize(&hi, &corner0, &corner1);
    D3DXVec3Maximize(&hi, &hi, &corner2);
    *centre = D3DXVECTOR3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    return centre;
}

float TriangleRadius(D3DXVECTOR3 corner0, D3DXVECTOR3 corner1, D3DXVECTOR3 corner2, D3DXVECTOR3 centre,
                     float* radius) {
    D3DXVECTOR3 d0 = corner0 - centre, d1 = corner1 - centre, d2 = corner2 - centre;
    *radius = std::max({D3DXVec3Length(&d0), D3DXVec3Length(&d1), D3DXVec3Length(&d2)});
    return *radius;
}

// Radius of a face whose indices lie outside the mesh: no query ever selects it.
static const float kUnusableFace = -1.0f;

bool SpheresOverlap(float c1x, float c1y, float c1z, float r1, float c2x, float c2y, float c2z, float r2) {
    float dx = c1x - c2x, dy = c1y - c2y, dz = c1z - c2z;
    return r1 + r2 > std::sqrt(dx * dx + dy * dy + dz * dz);
}

static bool SpheresOverlap(const D3DXVECTOR3& a, float ra, const D3DXVECTOR3& b, float rb) {
    return SpheresOverlap(a.x, a.y, a.z, ra, b.x, b.y, b.z, rb);
}

// The mesh's arrays held locked for one query.
namespace {
class MeshGeometry {
public:
    explicit MeshGeometry(ID3DXMesh* mesh) : mesh_(mesh) {
        if (FAILED(mesh_->LockIndexBuffer(D3DLOCK_READONLY, &indices_))) indices_ = nullptr;
        if (FAILED(mesh_->LockVertexBuffer(D3DLOCK_READONLY, &vertices_))) vertices_ = nullptr;
        stride_ = D3DXGetFVFVertexSize(mesh_->GetFVF());
        vertexCount_ = mesh_->GetNumVertices();
        faceCount_ = (indices_ && vertices_) ? mesh_->GetNumFaces() : 0;
    }
    ~MeshGeometry() {
        if (vertices_) mesh_->UnlockVertexBuffer();
        if (indices_) mesh_->UnlockIndexBuffer();
    }
    MeshGeometry(const MeshGeometry&) = delete;
    MeshGeometry& operator=(const MeshGeometry&) = delete;

    DWORD FaceCount() const { return faceCount_; }
    // False when the face refers to a vertex the mesh does not have.
    bool Corners(DWORD face, D3DXVECTOR3 corners[3]) const {
        WORD index[3];
        memcpy(index, indices_ + (size_t)face * 3 * sizeof(WORD), sizeof index);
        for (int k = 0; k < 3; ++k) {
            if (index[k] >= vertexCount_) return false;
            memcpy(&corners[k], vertices_ + (size_t)index[k] * stride_, sizeof(D3DXVECTOR3));
        }
        return true;
    }

private:
    ID3DXMesh* mesh_;
    BYTE* indices_ = nullptr;
    BYTE* vertices_ = nullptr;
    UINT stride_ = 0;
    DWORD vertexCount_ = 0;
    DWORD faceCount_ = 0;
};
}  // namespace

int Object3D::BuildFaceSpheres() {
    FreeFaceSpheres();
    // A node that may collide has changed, even when it has no mesh (and so no spheres) now.
    NoteCollisionShapeChange();
    if (!mesh || !mesh->d3dxMesh) return 0;
    MeshGeometry geometry(mesh->d3dxMesh);
    DWORD n = geometry.FaceCount();
    faceCentres = new D3DXVECTOR3[n];
    faceRadii = new float[n];
    faceSphereCount = n;
    for (DWORD i = 0; i < n; ++i) {
        D3DXVECTOR3 c[3];
        if (!geometry.Corners(i, c)) {
            DebugLog("面%dの頂点番号が範囲外です\n", (int)i);
            faceCentres[i] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            faceRadii[i] = kUnusableFace;
            continue;
        }
        TriangleBoxCentre(c[0], c[1], c[2], &faceCentres[i]);
        TriangleRadius(c[0], c[1], c[2], faceCentres[i], &faceRadii[i]);
    }
    faceIndex_ = std::make_unique<FaceIndex>();
    faceIndex_->Build(faceCentres, faceRadii, n);
    DebugLog("面の中心位置・半径配列の作成完了 - 面数 : %d\n", (int)n);
    return 1;
}

namespace {
// A query brought into the node's model space, and the way back out.
struct ModelRay {
    D3DXMATRIX world;
    D3DXVECTOR3 position;   // the node's world position
    D3DXVECTOR3 start;      // model space
    D3DXVECTOR3 direction;  // model space, as scaled by the inverse
    D3DXVECTOR3 unit;       // normalized direction
};

// The query through the inverse of the node's world matrix (ray->world and ray->position are set).
void ToModelSpace(const D3DXMATRIX& inverse, const D3DXVECTOR3& start, const D3DXVECTOR3& direction, ModelRay* ray) {
    D3DXVECTOR3 modelPosition;
    D3DXVec3TransformNormal(&ray->start, &start, &inverse);
    D3DXVec3TransformNormal(&modelPosition, &ray->position, &inverse);
    ray->start -= modelPosition;
    D3DXVec3TransformNormal(&ray->direction, &direction, &inverse);
    D3DXVec3Normalize(&ray->unit, &ray->direction);
}

D3DXVECTOR3 ToWorld(const ModelRay& ray, const D3DXVECTOR3& model) {
    D3DXVECTOR3 w;
    D3DXVec3TransformNormal(&w, &model, &ray.world);
    return w + ray.position;
}
}  // namespace

bool Object3D::QueryInverse(const D3DXMATRIX& m, D3DXMATRIX* inverse) {
    if (!queryInverseKept_ || memcmp(&m, &queryWorld_, sizeof m) != 0) {
        queryWorld_ = m;
        queryInvertible_ = D3DXMatrixInverse(&queryInverse_, nullptr, &m) != nullptr;
        queryInverseKept_ = true;
    }
    *inverse = queryInverse_;
    return queryInvertible_;
}

// The queries work in model space and divide lengths by the node's own scale, not its world
// scale: every node the game queries hangs from an unscaled parent, if any.
int Object3D::IntersectRay(D3DXVECTOR3 origin, D3DXVECTOR3 direction, D3DXVECTOR3* hit, float length,
                           float* triangle) {
    if (!mesh || !mesh->d3dxMesh || !faceCentres || !faceIndex_) return 0;
    ModelRay ray;
    D3DXMATRIX inverse;
    GetWorldMatrix(&ray.world);
    GetWorldPosition(&ray.position);
    // A node scaled to nothing has no model space to bring the query into.
    if (!QueryInverse(ray.world, &inverse)) {
        *hit = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return 0;
    }
    ToModelSpace(inverse, origin, direction, &ray);
    float half = length / scale * 0.5f;
    const D3DXVECTOR3& o = ray.start;
    const D3DXVECTOR3& d = ray.direction;
    const D3DXVECTOR3& dn = ray.unit;
    // The segment's bounding sphere selects the faces worth the exact test.
    D3DXVECTOR3 mid = o + dn * half;

    // Hits are measured against this fixed far point, so nothing beyond it is ever reported.
    D3DXVECTOR3 best(1000.0f, 1000.0f, 1000.0f);
    int count = 0;
    MeshGeometry geometry(mesh->d3dxMesh);
    DWORD n = std::min<DWORD>(geometry.FaceCount(), faceSphereCount);
    const unsigned* near = nullptr;
    const unsigned candidates = faceIndex_->NearSegment(mid, half, o, dn, &near);
    for (unsigned k = 0; k < candidates; ++k) {
        const DWORD i = near[k];
        if (i >= n || faceRadii[i] < 0.0f) continue;
        if (!SpheresOverlap(mid, half, faceCentres[i], faceRadii[i])) continue;
        if (!D3DXSphereBoundProbe(&faceCentres[i], faceRadii[i], &o, &dn)) continue;
        D3DXVECTOR3 c[3];
        float t, u, v;
        if (!geometry.Corners(i, c)) continue;
        if (!IntersectRayTriangle(&o, &d, &c[0], &c[1], &c[2], &t, &u, &v)) continue;
        D3DXVECTOR3 h = c[0] + (c[1] - c[0]) * u + (c[2] - c[0]) * v;
        D3DXVECTOR3 toHit = h - o, toBest = best - o;
        if (D3DXVec3Dot(&toHit, &d) < 0.0f) continue;
        // Strictly nearer: of equal hits the first in face order stays.
        if (D3DXVec3Length(&toHit) < D3DXVec3Length(&toBest)) {
            best = h;
            ++count;
            if (triangle) memcpy(triangle, c, sizeof c);
        }
    }
    if (count > 0) {
        *hit = ToWorld(ray, best);
        return 1;
    }
    *hit = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return 0;
}

int Object3D::CollideSphere(D3DXVECTOR3 centre, D3DXVECTOR3 direction, float radius, short maxContacts,
                            float* triangles, D3DXVECTOR3* points, short* count) {
    if (!mesh || !mesh->d3dxMesh || !faceCentres || !faceIndex_) return 0;
    *count = 0;
    ModelRay ray;
    D3DXMATRIX inverse;
    GetWorldMatrix(&ray.world);
    GetWorldPosition(&ray.position);
    if (!QueryInverse(ray.world, &inverse)) return 0;
    ToModelSpace(inverse, centre, direction, &ray);
    float r = radius / scale;
    const D3DXVECTOR3& c = ray.start;
    const D3DXVECTOR3& d = ray.direction;
    const D3DXVECTOR3& dn = ray.unit;
    // A huge sphere ahead of the centre drops the faces that lie behind it.
    const float ahead = 4999.5f;
    D3DXVECTOR3 forwardCentre = c + dn * ahead;

    MeshGeometry geometry(mesh->d3dxMesh);
    DWORD n = std::min<DWORD>(geometry.FaceCount(), faceSphereCount);
    const unsigned* near = nullptr;
    const unsigned candidates = faceIndex_->AlongRay(c, dn, r, &near);
    for (unsigned at = 0; at < candidates && *count < maxContacts; ++at) {
        const DWORD i = near[at];
        if (i >= n || faceRadii[i] < 0.0f) continue;
        float reach = r + faceRadii[i];
        if (!SpheresOverlap(faceCentres[i], reach, forwardCentre, ahead)) continue;
        if (!D3DXSphereBoundProbe(&faceCentres[i], reach, &c, &dn)) continue;
        D3DXVECTOR3 corner[3], h;
        float u, v;
        if (!geometry.Corners(i, corner)) continue;
        short k = IntersectSphereTriangle(&c, &d, &corner[0], &corner[1], &corner[2], &h, &u, &v);
        if (k == 0) continue;
        D3DXVECTOR3 toHit = h - c;
        if (D3DXVec3Dot(&toHit, &d) < 0.0f) continue;
        if (k == 1) {
            // Beside the face: a contact only when an edge passes within the radius of the point.
            bool nearEdge = false;
            for (int e = 0; e < 3 && !nearEdge; ++e) {
                const D3DXVECTOR3& a = corner[e];
                const D3DXVECTOR3& b = corner[(e + 1) % 3];
                D3DXVECTOR3 edge = b - a, unit;
                D3DXVec3Normalize(&unit, &edge);
                D3DXVECTOR3 midpoint = (a + b) * 0.5f;
                nearEdge = SpheresOverlap(h, r, midpoint, D3DXVec3Length(&edge) * 0.5f) &&
                           D3DXSphereBoundProbe(&h, r, &a, &unit);
            }
            if (!nearEdge) continue;
        }
        // The contact point is where the centre's line meets the face's plane, also beside the face.
        points[*count] = ToWorld(ray, h);
        for (int e = 0; e < 3; ++e) {
            D3DXVECTOR3 t = ToWorld(ray, corner[e]);
            memcpy(triangles + (size_t)*count * 9 + e * 3, &t, sizeof t);
        }
        ++*count;
    }
    return *count > 0 ? 1 : 0;
}
