// The scene node: a mesh placed by a local matrix relative to an optional parent node, with the
// transform, orientation and world queries that every robot part, shot and effect model uses.
// A node knows only its parent; owners draw their nodes themselves. World matrices are not cached.
#pragma once

#include <memory>

#include "platform/render/d3dx_math.h"

class FaceIndex;
class Mesh;
class Texture;

// Local matrix rows: right, up, forward (each times the scale) and position, in the parent's frame;
// world = local x the parent's world matrix. Angles are radians.
class Object3D {
public:
    Object3D();
    virtual ~Object3D();
    Object3D(const Object3D&) = delete;
    Object3D& operator=(const Object3D&) = delete;

    // Draws the mesh with its own materials and textures at the world matrix.
    virtual void Draw();

    // Binds the mesh (not null) at (x, y, z) with unit axes times scale, makes the node visible and
    // drops the face spheres.
    void Attach(Mesh* mesh, float x, float y, float z, float scale);

    // Transforms: each multiplies a factor matrix onto the local matrix.
    void SetScale(float s);
    // Stretches the unit axes; the scale field keeps its old value and no longer describes the matrix.
    void SetScale3(float sx, float sy, float sz);
    // (x, y, z) in world units along the parent's axes; unchanged under a parent of world scale 0.
    void SetPosition(float x, float y, float z);
    void SetLocalPosition(float x, float y, float z);
    // Moves along the node's own unit axes; a node of scale 0 stays put.
    void MoveLocal(float dx, float dy, float dz);
    // Turns about the node's own axes through its own origin.
    void RotateX(float radians);
    void RotateY(float radians);
    void RotateZ(float radians);
    void RotateAxis(D3DXVECTOR3 axis, float radians);
    // Turns about the parent frame's axes through the parent's origin: the position turns too.
    void RotateXAboutParent(float radians);
    void RotateYAboutParent(float radians);
    // local := m and scale := 1.
    void SetMatrix(const D3DXMATRIX* m);

    // Orientations: each keeps the position and the size.
    // Forward kept in direction, up made orthogonal to it.
    void SetOrientation(D3DXVECTOR3 forward, D3DXVECTOR3 up);
    // Up kept in direction, forward made orthogonal to it; a forward parallel to up is undefined.
    void SetOrientationUp(D3DXVECTOR3 forward, D3DXVECTOR3 up);
    // Forward and up given in world space.
    void SetOrientationWorld(D3DXVECTOR3 forward, D3DXVECTOR3 up);
    void SetQuaternion(D3DXQUATERNION q);
    // Z axis toward the world point with up the parent frame's Y; nothing when the point lies
    // straight above or below.
    void LookAt(float x, float y, float z);
    // Pure yaw that turns the Z axis horizontally toward the camera.
    void FaceCameraYaw();
    // Turns about the node's own Z axis so that its Y axis faces the camera.
    void FaceCameraRoll();

    // Queries: each writes into the caller's buffer and returns it.
    D3DXQUATERNION* GetQuaternion(D3DXQUATERNION* out);
    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out);
    D3DXVECTOR3* GetWorldPosition(D3DXVECTOR3* out);
    // World axes scaled by the world scale, not normalised.
    D3DXVECTOR3* GetWorldAxisX(D3DXVECTOR3* out);
    D3DXVECTOR3* GetWorldAxisY(D3DXVECTOR3* out);
    D3DXVECTOR3* GetWorldAxisZ(D3DXVECTOR3* out);
    float GetWorldScale() const;
    // The position as SetPosition takes it.
    D3DXVECTOR3* GetScaledPosition(D3DXVECTOR3* out) const;
    D3DXVECTOR3* GetLocalPosition(D3DXVECTOR3* out) const;
    D3DXVECTOR3* GetLocalAxisY(D3DXVECTOR3* out) const;
    D3DXVECTOR3* GetLocalAxisZ(D3DXVECTOR3* out) const;
    D3DXMATRIX* GetMatrix(D3DXMATRIX* out) const;
    // World position plus the mesh's sphere centre (unrotated, unscaled); radius times the node's
    // own scale.
    void GetBoundingSphere(D3DXVECTOR3* centre, float* radius);

    void SetAlpha(float a) { alpha = a; }

    void DrawWithTexture();
    void DrawTranslucent();
    // Draws with g_ShadowMaterial at world x extra: with a planar shadow matrix, the flat shadow.
    void DrawWithMatrix(const D3DXMATRIX* extra);
    // The same under clip planes (world space, as the device takes them): nothing is drawn when the
    // mesh's box, so placed, lies wholly on the cut side of one of them, as the clipping would
    // leave nothing of it either.
    void DrawWithMatrixClipped(const D3DXMATRIX* extra, const D3DXPLANE* planes, int planeCount);

    // The node's bounding sphere (centre offset and radius times the world scale) against the view.
    int IsInView(float far);
    // One bounding sphere per mesh face, for the collision queries; 0 without a mesh.
    int BuildFaceSpheres();
    // Nearest front-facing hit of the ray among the faces whose spheres meet the segment's sphere;
    // the triangle (nine floats, model space) is written when not null.
    int IntersectRay(D3DXVECTOR3 origin, D3DXVECTOR3 direction, D3DXVECTOR3* hit, float length, float* triangle);
    // Counts every building and dropping of face spheres on any node: a collection of nodes indexed
    // by their places (the arena's pieces) holds while it stays the same.
    static unsigned CollisionShapeChanges();

    // Faces that a sphere moving along direction touches, at most maxContacts, in face order;
    // triangles (nine floats each) and points in world space.
    int CollideSphere(D3DXVECTOR3 centre, D3DXVECTOR3 direction, float radius, short maxContacts, float* triangles,
                      D3DXVECTOR3* points, short* count);

    Mesh* mesh;
    Object3D* parent;
    D3DXMATRIX local;
    // Working matrices of the latest operation: the local matrix before it, and its factor
    // (or the last computed world matrix).
    D3DXMATRIX previous;
    D3DXMATRIX world;
    float alpha;
    Texture* overrideTexture;
    int visible;
    float scale;
    D3DXVECTOR3* faceCentres;
    float* faceRadii;
    // Entries of the two face arrays.
    unsigned faceSphereCount;

private:
    void FreeFaceSpheres();
    static void NoteCollisionShapeChange();
    // The inverse of the world matrix for the collision queries; false when there is none. Kept
    // from one query to the next while the node does not move.
    bool QueryInverse(const D3DXMATRIX& world, D3DXMATRIX* inverse);
    D3DXVECTOR3* WorldRow(D3DXVECTOR3* out, int row);
    void MultiplyBefore();
    void MultiplyAfter();
    void WriteAxes(const D3DXVECTOR3& right, const D3DXVECTOR3& up, const D3DXVECTOR3& forward);
    void ReapplyScale();
    // The matrix the draws use: the world matrix with a parent, local itself without.
    const D3DXMATRIX* DrawMatrix(D3DXMATRIX* scratch);

    // Built with the face spheres: the faces near a query.
    std::unique_ptr<FaceIndex> faceIndex_;
    D3DXMATRIX queryWorld_;
    D3DXMATRIX queryInverse_;
    bool queryInverseKept_ = false;
    bool queryInvertible_ = false;
};

// Lifetime: program (changed only through SetShadowColor).
// Material of the flat shadows: diffuse (0, 0, 0, 0.5) at start, everything else 0.
extern D3DMATERIAL8 g_ShadowMaterial;
void SetShadowColor(float r, float g, float b, float a);
