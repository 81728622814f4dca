#include "engine/face_index.h"

#include <algorithm>
#include <cmath>

namespace {

const unsigned kLeafFaces = 24;
const int kMaxDepth = 48;  // halving splits stay far below it; deeper ranges become leaves

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float MaxAbs(const D3DXVECTOR3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

void FaceIndex::Grow(Box* box, const Box& other) {
    for (int k = 0; k < 3; ++k) {
        box->lo[k] = std::min(box->lo[k], other.lo[k]);
        box->hi[k] = std::max(box->hi[k], other.hi[k]);
    }
}

void FaceIndex::Clear() {
    nodes_.clear();
    faces_.clear();
    faceBoxes_.clear();
    everywhere_.clear();
    found_.clear();
    extent_ = 0.0f;
}

void FaceIndex::Build(const D3DXVECTOR3* centres, const float* radii, unsigned count) {
    Clear();
    found_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        // A face with a centre or radius that is not a number passes no sphere test.
        if (!Finite(centres[i]) || std::isnan(radii[i]) || radii[i] < 0.0f) continue;
        if (std::isinf(radii[i])) {
            everywhere_.push_back(i);
            continue;
        }
        faces_.push_back(i);
        extent_ = std::max(extent_, MaxAbs(centres[i]) + radii[i]);
    }
    if (!faces_.empty()) {
        nodes_.reserve(2 * faces_.size() / kLeafFaces + 8);
        nodes_.push_back(Node{});
        BuildNode(centres, 0, 0, (unsigned)faces_.size(), 0);
    }
    faceBoxes_.resize(faces_.size());
    for (size_t k = 0; k < faces_.size(); ++k) {
        const D3DXVECTOR3& c = centres[faces_[k]];
        const float r = radii[faces_[k]];
        faceBoxes_[k] = {{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}};
    }
    // Children come after their parent: walking back fills every box from what it holds.
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        if (n.count) {
            n.box = faceBoxes_[n.first];
            for (unsigned k = n.first + 1; k < n.first + n.count; ++k) Grow(&n.box, faceBoxes_[k]);
        } else {
            n.box = nodes_[n.child].box;
            Grow(&n.box, nodes_[n.child + 1].box);
        }
    }
}

// Fills node self with the faces first .. first + count - 1, split at the median of their centres
// along the axis on which those centres spread widest.
void FaceIndex::BuildNode(const D3DXVECTOR3* centres, unsigned self, unsigned first, unsigned count, int depth) {
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = INFINITY;
        hi[a] = -INFINITY;
    }
    for (unsigned k = first; k < first + count; ++k) {
        const D3DXVECTOR3& c = centres[faces_[k]];
        const float v[3] = {c.x, c.y, c.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
    if (count <= kLeafFaces || depth >= kMaxDepth || !(hi[axis] > lo[axis])) {
        nodes_[self].first = first;
        nodes_[self].count = count;
        return;
    }
    auto key = [centres, axis](unsigned f) {
        const D3DXVECTOR3& c = centres[f];
        return axis == 0 ? c.x : axis == 1 ? c.y : c.z;
    };
    const unsigned half = count / 2;
    std::nth_element(faces_.begin() + first, faces_.begin() + first + half, faces_.begin() + first + count,
                     [&](unsigned a, unsigned b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
    const unsigned children = (unsigned)nodes_.size();
    nodes_.push_back(Node{});
    nodes_.push_back(Node{});
    nodes_[self].child = children;
    nodes_[self].count = 0;
    BuildNode(centres, children, first, half, depth + 1);
    BuildNode(centres, children + 1, first + half, count - half, depth + 1);
}

template <class Hits>
unsigned FaceIndex::Walk(const Hits& hits, const unsigned** faces) const {
    unsigned n = 0;
    for (unsigned f : everywhere_) found_[n++] = f;
    if (!nodes_.empty() && hits(nodes_[0].box)) {
        // Only nodes whose boxes the query meets go on the stack.
        unsigned stack[2 * kMaxDepth + 4];
        unsigned top = 0;
        stack[top++] = 0;
        while (top) {
            const Node& node = nodes_[stack[--top]];
            if (node.count) {
                for (unsigned k = node.first; k < node.first + node.count; ++k)
                    if (hits(faceBoxes_[k])) found_[n++] = faces_[k];
                continue;
            }
            if (hits(nodes_[node.child].box)) stack[top++] = node.child;
            if (hits(nodes_[node.child + 1].box)) stack[top++] = node.child + 1;
        }
    }
    std::sort(found_.begin(), found_.begin() + n);
    *faces = found_.data();
    return n;
}

unsigned FaceIndex::Everything(const unsigned** faces) const {
    for (unsigned i = 0; i < found_.size(); ++i) found_[i] = i;
    *faces = found_.data();
    return (unsigned)found_.size();
}

namespace {

// Boxes that may hold a face whose sphere overlaps the sphere: the sphere test's rounding stays
// some millionths of the sizes involved, well inside the margin.
struct SphereReach {
    float lo[3], hi[3];  // the sphere's box, grown by the margin
    SphereReach(const D3DXVECTOR3& centre, float radius, float extent) {
        const float q[3] = {centre.x, centre.y, centre.z};
        const float reach = std::fabs(radius) + 1e-4f * (1.0f + extent + MaxAbs(centre) + std::fabs(radius));
        for (int a = 0; a < 3; ++a) {
            lo[a] = q[a] - reach;
            hi[a] = q[a] + reach;
        }
    }
    bool operator()(const float* boxLo, const float* boxHi) const {
        return boxLo[0] <= hi[0] && boxHi[0] >= lo[0] && boxLo[1] <= hi[1] && boxHi[1] >= lo[1] &&
               boxLo[2] <= hi[2] && boxHi[2] >= lo[2];
    }
};

// Boxes, grown by grow, that the half-line meets: the ray probe takes a difference of squared
// lengths, whose rounding grows with the distance from the start, a few ten-thousandths of it.
struct RayReach {
    float above[3], below[3], inverse[3];  // the start moved by the growth up and down each axis
    bool along[3];  // the direction has a part along the axis
    RayReach(const D3DXVECTOR3& start, const D3DXVECTOR3& unit, float grow, float extent) {
        const float g = std::fabs(grow) + 1e-3f + 4e-3f * (D3DXVec3Length(&start) + extent * 1.7320508f);
        const float s[3] = {start.x, start.y, start.z}, u[3] = {unit.x, unit.y, unit.z};
        for (int a = 0; a < 3; ++a) {
            above[a] = s[a] + g;
            below[a] = s[a] - g;
            along[a] = u[a] != 0.0f;
            inverse[a] = along[a] ? 1.0f / u[a] : 0.0f;
        }
    }
    // A box grown by g holds the start along an axis when its low side lies below start + g and
    // its high side above start - g; the ray enters and leaves it where it crosses those.
    bool operator()(const float* boxLo, const float* boxHi) const {
        float t0 = 0.0f, t1 = INFINITY;
        for (int a = 0; a < 3; ++a) {
            if (!along[a]) {
                if (boxLo[a] > above[a] || boxHi[a] < below[a]) return false;
                continue;
            }
            float ta = (boxLo[a] - above[a]) * inverse[a], tb = (boxHi[a] - below[a]) * inverse[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        return true;
    }
};

}  // namespace

unsigned FaceIndex::NearSphere(const D3DXVECTOR3& centre, float radius, const unsigned** faces) const {
    // No box speaks for a query that is not a number, or an infinite one: every face is a candidate.
    if (!Finite(centre) || !std::isfinite(radius)) return Everything(faces);
    const SphereReach sphere(centre, radius, extent_);
    return Walk([&](const Box& b) { return sphere(b.lo, b.hi); }, faces);
}

unsigned FaceIndex::AlongRay(const D3DXVECTOR3& start, const D3DXVECTOR3& unit, float grow,
                             const unsigned** faces) const {
    if (!Finite(start) || !Finite(unit) || !std::isfinite(grow)) return Everything(faces);
    const RayReach ray(start, unit, grow, extent_);
    return Walk([&](const Box& b) { return ray(b.lo, b.hi); }, faces);
}

unsigned FaceIndex::NearSegment(const D3DXVECTOR3& centre, float radius, const D3DXVECTOR3& start,
                                const D3DXVECTOR3& unit, const unsigned** faces) const {
    if (!Finite(centre) || !std::isfinite(radius) || !Finite(start) || !Finite(unit)) return Everything(faces);
    const SphereReach sphere(centre, radius, extent_);
    const RayReach ray(start, unit, 0.0f, extent_);
    return Walk([&](const Box& b) { return sphere(b.lo, b.hi) && ray(b.lo, b.hi); }, faces);
}
