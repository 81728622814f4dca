/*
 * Checks an index of spheres, called faces, against brute force: a query may return too many faces
 * but must not lose one that the exact overlap or probe test accepts. The fixture builds one index
 * over 3200 faces and a list of starts and unit directions, some random and some aimed to graze a
 * face. The tests send these, or spheres placed at touching distance, through the sphere, segment
 * and ray queries and pass the results to a helper that runs the exact test on every face. A last
 * test gives five hand-made faces and an empty index negative, infinite and not-a-number input.
 */
#include "engine/face_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/collision.h"

namespace {

// The arrays run in parallel: a position in them is the face number that queries return, so both
// must grow together.
struct Spheres {
    std::vector<D3DXVECTOR3> centres;
    std::vector<float> radii;
    void Add(D3DXVECTOR3 c, float r) {
        centres.push_back(c);
        radii.push_back(r);
    }
};

// The candidates come ascending and hold every face the query's own test accepts.
template <class Accepts>
void ExpectCovers(const unsigned* found, unsigned count, const Spheres& s, Accepts accepts) {
    // Strict order rules out duplicates, and the binary search below depends on it. A failed
    // ASSERT leaves only this helper, so the caller's loop goes on to its next query.
    for (unsigned k = 1; k < count; ++k) ASSERT_LT(found[k - 1], found[k]);
    // Only omissions fail here. Surplus candidates pass, which is why some callers also put a
    // ceiling on the count.
    for (unsigned i = 0; i < s.centres.size(); ++i)
        if (accepts(i)) {
            ASSERT_TRUE(std::binary_search(found, found + count, i)) << "face " << i << " left out";
        }
}

// Faces strewn over a large arena, among them small ones far from the origin, where the tests'
// rounding is largest, and queries that graze them.
class FaceIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed repeats the same numbers, so a query number printed by SCOPED_TRACE can
        // be found again.
        std::mt19937 random(44);
        std::uniform_real_distribution<float> place(-600, 600), size(0.01f, 25), unit(-1, 1);
        for (int i = 0; i < 3000; ++i) faces.Add({place(random), place(random) * 0.2f, place(random)}, size(random));
        // Around 8000 neighbouring floats lie about 0.0005 apart and around 9000 about 0.001, so a
        // radius of 0.05 is only some fifty to a hundred steps.
        for (int i = 0; i < 200; ++i) faces.Add({8000 + place(random), place(random), -9000 + place(random)}, 0.05f);
        index.Build(faces.centres.data(), faces.radii.data(), (unsigned)faces.centres.size());
        // The three loops fill starts and units in step: query q is starts[q] with units[q], 1100
        // in all.
        for (int q = 0; q < 400; ++q) {
            D3DXVECTOR3 d(unit(random), unit(random), unit(random));
            D3DXVec3Normalize(&d, &d);
            starts.push_back({place(random), place(random) * 0.2f, place(random)});
            units.push_back(d);
        }
        // Rays aimed to pass the centre of a face at its radius, from near and from afar.
        for (int q = 0; q < 400; ++q) {
            const unsigned f = (unsigned)(random() % faces.centres.size());
            D3DXVECTOR3 d(unit(random), unit(random), unit(random)), side(unit(random), unit(random), unit(random));
            D3DXVec3Normalize(&d, &d);
            // The cross product is perpendicular to d. Shifting the start by this side times the
            // radius therefore makes the line pass the centre at just the radius, whatever the
            // distance back along d.
            D3DXVec3Cross(&side, &d, &side);
            D3DXVec3Normalize(&side, &side);
            const float back = q % 2 ? 5.0f : 5000.0f;
            starts.push_back(faces.centres[f] + side * faces.radii[f] - d * back);
            units.push_back(d);
        }
        // Along the axes, from far off, a little outside a face's box: the probe's difference of
        // squares loses the offset there, and the box alone would miss the face.
        for (int q = 0; q < 300; ++q) {
            const unsigned f = (unsigned)(random() % faces.centres.size());
            // The offset must not lie along the ray, so across moves on when it would equal along:
            // q = 4 gives along 1 and (4 / 3) % 3 = 1, hence across 2.
            const int along = q % 3, across = (q / 3) % 3 == along ? (along + 1) % 3 : (q / 3) % 3;
            D3DXVECTOR3 d(0, 0, 0), side(0, 0, 0);
            (&d.x)[along] = q % 2 ? 1.0f : -1.0f;
            (&side.x)[across] = 1.0f;
            // Up to 0.98 outside the radius. From 6000 away the squared distance is near
            // 36,000,000, where floats are 4 apart, so an offset of 10.1 against a radius of 10, a
            // difference of about 2 in the squares, can vanish.
            const float offset = faces.radii[f] + 0.02f * (float)(q % 50);
            starts.push_back(faces.centres[f] + side * offset - d * 6000.0f);
            units.push_back(d);
        }
    }

    Spheres faces;
    FaceIndex index;
    std::vector<D3DXVECTOR3> starts, units;
};

TEST_F(FaceIndexTest, SegmentSpheresFindEveryFaceTheSphereTestAccepts) {
    for (size_t q = 0; q < starts.size(); ++q) {
        for (float half : {0.0f, 0.5f, 4.0f, 60.0f}) {
            // The sphere around the segment from the start to 2 * half along the ray. A half of 0
            // leaves just the start point.
            const D3DXVECTOR3 mid = starts[q] + units[q] * half;
            SCOPED_TRACE(q);
            const unsigned* found = nullptr;
            const unsigned n = index.NearSphere(mid, half, &found);
            ExpectCovers(found, n, faces, [&](unsigned i) {
                const D3DXVECTOR3& c = faces.centres[i];
                return SpheresOverlap(mid.x, mid.y, mid.z, half, c.x, c.y, c.z, faces.radii[i]);
            });
            // Returning every face would satisfy ExpectCovers, so a small sphere must also stay
            // under 320 of the 3200.
            if (half == 0.5f) {
                EXPECT_LT(n, faces.centres.size() / 10);
            }
        }
    }
}

TEST_F(FaceIndexTest, SegmentsFindEveryFaceBothOfTheirTestsAccept) {
    for (size_t q = 0; q < starts.size(); ++q) {
        for (float half : {0.0f, 0.5f, 4.0f, 60.0f, 5000.0f}) {
            SCOPED_TRACE(q);
            const D3DXVECTOR3 mid = starts[q] + units[q] * half;
            const unsigned* found = nullptr;
            const unsigned n = index.NearSegment(mid, half, starts[q], units[q], &found);
            ExpectCovers(found, n, faces, [&](unsigned i) {
                const D3DXVECTOR3& c = faces.centres[i];
                return SpheresOverlap(mid.x, mid.y, mid.z, half, c.x, c.y, c.z, faces.radii[i]) &&
                       D3DXSphereBoundProbe(&c, faces.radii[i], &starts[q], &units[q]);
            });
            // A sphere of radius 5000 dwarfs the main arena and rules out little, so staying under
            // 800 faces leans on the direction.
            if (half == 5000.0f) {
                EXPECT_LT(n, faces.centres.size() / 4) << "a long segment still takes only the faces along it";
            }
        }
    }
}

TEST_F(FaceIndexTest, SpheresJustTouchingAFaceFindIt) {
    std::mt19937 random(7);
    for (int q = 0; q < 3000; ++q) {
        const unsigned f = (unsigned)(random() % faces.centres.size());
        const float half = 0.001f * (float)(random() % 2000);
        D3DXVECTOR3 axis(0, 0, 0);
        (&axis.x)[q % 3] = q % 2 ? 1.0f : -1.0f;
        // Scales the touching distance by up to 4 millionths either way, which puts the pair on
        // both sides of contact. The cast to int comes before the subtraction because the random
        // value is unsigned and 0 - 4 would wrap.
        const float gap = (faces.radii[f] + half) * (1.0f + 1e-6f * (float)((int)(random() % 9) - 4));
        const D3DXVECTOR3 mid = faces.centres[f] + axis * gap;
        const unsigned* found = nullptr;
        const unsigned n = index.NearSphere(mid, half, &found);
        ExpectCovers(found, n, faces, [&](unsigned i) {
            const D3DXVECTOR3& c = faces.centres[i];
            return SpheresOverlap(mid.x, mid.y, mid.z, half, c.x, c.y, c.z, faces.radii[i]);
        });
    }
}

TEST_F(FaceIndexTest, RaysFindEveryFaceTheProbeAccepts) {
    for (size_t q = 0; q < starts.size(); ++q) {
        for (float grow : {0.0f, 0.75f, 3.0f}) {
            SCOPED_TRACE(q);
            const unsigned* found = nullptr;
            const unsigned n = index.AlongRay(starts[q], units[q], grow, &found);
            ExpectCovers(found, n, faces, [&](unsigned i) {
                // The exact test widens each radius by grow, the same amount the index is told
                // about.
                return D3DXSphereBoundProbe(&faces.centres[i], faces.radii[i] + grow, &starts[q], &units[q]);
            });
        }
    }
}

TEST(FaceIndexEdges, UnusableFacesAreLeftOutAndOddQueriesGetEveryFace) {
    Spheres s;
    s.Add({0, 0, 0}, 1);
    s.Add({0, 0, 0}, -1);          // unusable: no query selects it
    s.Add({NAN, 0, 0}, 1);         // passes no sphere test
    s.Add({5, 0, 0}, INFINITY);    // overlaps every sphere
    s.Add({0.5f, 0, 0}, 1);
    FaceIndex index;
    index.Build(s.centres.data(), s.radii.data(), (unsigned)s.centres.size());
    const unsigned* found = nullptr;
    // Must be an ASSERT, since the next line reads three entries from found.
    ASSERT_EQ(index.NearSphere({0, 0, 0}, 0.1f, &found), 3u);
    EXPECT_EQ(std::vector<unsigned>(found, found + 3), (std::vector<unsigned>{0, 3, 4}));
    EXPECT_EQ(index.NearSphere({1000, 0, 0}, 0.1f, &found), 1u);
    EXPECT_EQ(found[0], 3u);
    EXPECT_EQ(index.AlongRay({0, 10, 0}, {0, -1, 0}, 0.0f, &found), 3u);
    // The ray starts above the faces and points away, so only the infinite face 3 is left.
    EXPECT_EQ(index.AlongRay({0, 10, 0}, {0, 1, 0}, 0.0f, &found), 1u);
    // A query that is not a number, or an infinite one, could pass on any face.
    EXPECT_EQ(index.NearSphere({NAN, 0, 0}, 1, &found), 5u);
    EXPECT_EQ(index.NearSphere({0, 0, 0}, INFINITY, &found), 5u);
    EXPECT_EQ(index.AlongRay({0, 0, 0}, {NAN, NAN, NAN}, 0, &found), 5u);
    EXPECT_EQ(index.NearSegment({0, 0, 0}, 1, {0, 0, 0}, {NAN, 0, 0}, &found), 5u);
    // Near the first faces but running away from them.
    EXPECT_EQ(index.NearSegment({0, 10, 0}, 1, {0, 9, 0}, {0, 1, 0}, &found), 1u);

    FaceIndex empty;
    // Null arrays go with a count of 0, and each kind of query then finds nothing.
    empty.Build(nullptr, nullptr, 0);
    EXPECT_EQ(empty.NearSphere({0, 0, 0}, 1, &found), 0u);
    EXPECT_EQ(empty.AlongRay({0, 0, 0}, {0, 0, 1}, 1, &found), 0u);
    EXPECT_EQ(empty.NearSegment({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, &found), 0u);
}

}  // namespace
