// A tree of boxes over a mesh's face spheres, built once with the spheres, so that a ray or sphere
// query visits the faces near it instead of every face. It only picks candidates: the caller runs
// its own exact tests on them. Every face whose sphere could pass those tests is among the
// candidates (the boxes are widened by a margin well above the tests' rounding), and candidates
// come in ascending face order, so a query answers exactly as a walk over all faces would.
#pragma once

#include <vector>

#include "platform/render/d3dx_math.h"

class FaceIndex {
public:
    // radii below 0 mark faces no query may select; they are left out.
    void Build(const D3DXVECTOR3* centres, const float* radii, unsigned count);
    void Clear();

    // Faces whose sphere may overlap the sphere (centre, radius).
    unsigned NearSphere(const D3DXVECTOR3& centre, float radius, const unsigned** faces) const;
    // Faces whose sphere, grown by grow, may meet the half-line from start along the unit vector.
    unsigned AlongRay(const D3DXVECTOR3& start, const D3DXVECTOR3& unit, float grow, const unsigned** faces) const;
    // Faces whose sphere may both overlap the sphere (centre, radius) and meet the half-line: those
    // a segment's two sphere tests can accept.
    unsigned NearSegment(const D3DXVECTOR3& centre, float radius, const D3DXVECTOR3& start, const D3DXVECTOR3& unit,
                         const unsigned** faces) const;

private:
    struct Box {
        float lo[3], hi[3];
    };
    // Inner nodes keep their two children at child and child + 1; leaves (count > 0) their faces at
    // first .. first + count - 1 of faces_.
    struct Node {
        Box box;
        unsigned child;
        unsigned first;
        unsigned count;
    };

    template <class Hits>
    unsigned Walk(const Hits& hits, const unsigned** faces) const;
    unsigned Everything(const unsigned** faces) const;
    void BuildNode(const D3DXVECTOR3* centres, unsigned self, unsigned first, unsigned count, int depth);
    static void Grow(Box* box, const Box& other);

    std::vector<Node> nodes_;
    std::vector<unsigned> faces_;
    std::vector<Box> faceBoxes_;       // by position in faces_
    std::vector<unsigned> everywhere_;  // faces of infinite radius: candidates of every query
    float extent_ = 0.0f;               // the largest |coordinate| + radius of an indexed face
    mutable std::vector<unsigned> found_;
};
