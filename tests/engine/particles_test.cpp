/*
 * Runs the two particle emitters, burst and spray, frame by frame and compares their particle
 * arrays and recorded draws with values worked out by hand. Start fills the array from a
 * ParticleParams with numbers from the shared generator; UpdateAndDraw then draws the living
 * particles as one triangle list and ages them. The call that finds no living particle left
 * reports 1, and after that the emitter does nothing until its next Start. Seed, frame rate and
 * velocity box have to be set beforehand, as they decide what is drawn and how far time moves per
 * call.
 */
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/device3d.h"
#include "platform/os/game_rand.h"
#include "tests/support/effect_scene.h"

namespace {

// Every particle alike: a fixed life, an opaque white start, no growth, unit speed.
ParticleParams FixedParams(float life) {
    // The braces zero the growth rates that are not set below. With min equal to max the seed has
    // no influence except on the direction of flight.
    ParticleParams p{};
    p.lifeMin = p.lifeMax = life;
    p.rMin = p.rMax = 255;
    p.gMin = p.gMax = 255;
    p.bMin = p.bMax = 255;
    p.alphaMin = p.alphaMax = 255;
    p.sizeMin = p.sizeMax = 0.5f;
    p.speedMin = p.speedMax = 1.0f;
    return p;
}

// Centre of the k-th square of a draw in the emitter's frame (camera axes around the point).
D3DXVECTOR3 SquareCentre(const RecordedDraw& d, int k) {
    // A square takes six vertices, and the first and fourth are opposite corners, so their
    // midpoint is the centre.
    D3DXVECTOR3 a = d.Position(k * 6), b = d.Position(k * 6 + 3);
    return D3DXVECTOR3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, a.z);
}

// The alpha sits in the top byte of the packed colour.
int SquareAlpha(const RecordedDraw& d, int k) { return (int)(d.Diffuse(k * 6) >> 24); }

// The first seed whose first DrawRand() gives the wanted value.
unsigned SeedGiving(int value) {
    // The value must be one that the generator can give as its first number, or the loop never
    // ends.
    for (unsigned seed = 0;; ++seed) {
        DrawSrand(seed);
        if (DrawRand() == value) return seed;
    }
}

class ParticleTest : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        // Reseeding gives each test the same numbers whatever ran before it.
        DrawSrand(12345);
    }
    // Runs a burst at the origin until it reports finished; the number of frames it drew.
    int FramesUntilFinished(ParticleBurst& burst, uint8_t loop = 0, int limit = 1000) {
        // The frame index is returned by the call that reports the end, so that call itself is not
        // counted. A burst that never ends gives -1.
        for (int frame = 0; frame < limit; ++frame)
            if (burst.UpdateAndDraw(loop, 0, 0, 0, 0, 100.0f)) return frame;
        return -1;
    }
};

}  // namespace

TEST(ParticleRandom, ByteRangesExcludeTheirMaximum) {
    struct Case {
        uint8_t min, max;
        std::set<int> expected;
    };
    std::set<int> hundredTo199;
    for (int v = 100; v < 200; ++v) hundredTo199.insert(v);
    const Case cases[] = {{100, 200, hundredTo199}, {7, 8, {7}}, {0, 3, {0, 1, 2}}, {255, 255, {255}}};
    DrawSrand(99);
    for (const Case& c : cases) {
        std::set<int> seen;
        // 20000 draws from at most 100 values leave practically no value out, and the fixed seed
        // makes the result the same on every run. Comparing sets catches missing values as well as
        // stray ones.
        for (int i = 0; i < 20000; ++i) seen.insert(RandomByteRange(c.min, c.max));
        EXPECT_EQ(seen, c.expected) << (int)c.min << ".." << (int)c.max;
    }
}

TEST(ParticleRandom, AnEmptyByteRangeDrawsNothing) {
    DrawSrand(5);
    int first = DrawRand();
    DrawSrand(5);
    EXPECT_EQ(RandomByteRange(42, 42), 42);
    // Had the empty range used up a number, this would be the second number of the seed and not
    // the first.
    EXPECT_EQ(DrawRand(), first);
}

TEST(ParticleRandom, FloatRangesReachBothEnds) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.0f, 1.0f}, {2.0f, 10.0f}, {-1.0f, 1.0f}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        DrawSrand(SeedGiving(0));
        // The lower end is exact because a drawn 0 adds nothing. The upper end goes through a
        // rounded factor, so its tolerance grows with the size of max.
        EXPECT_EQ(RandomFloatRange(c.min, c.max), c.min);
        DrawSrand(SeedGiving(GAME_RAND_MAX));
        EXPECT_NEAR(RandomFloatRange(c.min, c.max), c.max, 1e-6f * (1.0f + std::fabs(c.max)));
        DrawSrand(3);
        for (int i = 0; i < 1000; ++i) {
            float v = RandomFloatRange(c.min, c.max);
            EXPECT_GE(v, c.min);
            EXPECT_LE(v, c.max + 1e-6f);
        }
    }
}

TEST_F(ParticleTest, TimeStepIsOneOverTheMeasuredFrameRate) {
    struct Case {
        int fps;
        float step;
    };
    // An integer division would give 0 and stop time; a rate below one counts as one.
    const Case cases[] = {{30, 1.0f / 30.0f}, {64, 0.015625f}, {1, 1.0f}, {0, 1.0f}, {-5, 1.0f}};
    for (const Case& c : cases) {
        SetFps(c.fps);
        EXPECT_EQ(EffectTimeStep(), c.step) << c.fps;
    }
}

TEST_F(ParticleTest, ConstructedEmittersAreFinishedAndDrawNothing) {
    ParticleBurst burst;
    ParticleSpray spray;
    EXPECT_EQ(burst.finished, 1);
    EXPECT_EQ(spray.finished, 1);
    EXPECT_EQ(burst.count, 0);
    const VelocityBox full{-1, 1, -1, 1, -1, 1};
    for (const VelocityBox* b : {&burst.velocityBox, &spray.velocityBox}) {
        EXPECT_EQ(b->minX, full.minX);
        EXPECT_EQ(b->maxZ, full.maxZ);
    }
    EXPECT_EQ(spray.acceleration, D3DXVECTOR3(0, 0, 0));
    // An emitter that is already finished answers 0. The 1 belongs to the call that ends a run, so
    // a caller sees the end once.
    EXPECT_EQ(burst.UpdateAndDraw(0, 0, 0, 0, 0, 100), 0);
    EXPECT_EQ(spray.UpdateAndDraw(0, 100), 0);
    EXPECT_TRUE(device->draws.empty());
}

struct LifeCase {
    const char* name;
    int fps;
    float life;
    int count;
    int frames;  // frames drawn before the burst reports finished
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class BurstLife : public ParticleTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(BurstLife, DrawsEveryParticleUntilItsLifeEnds) {
    const LifeCase& c = GetParam();
    SetFps(c.fps);
    ParticleParams params = FixedParams(c.life);
    ParticleBurst burst;
    ASSERT_EQ(burst.Start(c.count, &params, 0), c.count);
    EXPECT_EQ(burst.finished, 0);
    // Frame f is drawn at age f / fps, and a particle lives while its age is below its life. At 32
    // frames a second a life of 0.5 is drawn at ages 0 to 15/32, which makes 16 frames; the next
    // call finds it over. The rates are powers of two, so the ages add up without rounding.
    EXPECT_EQ(FramesUntilFinished(burst), c.frames);
    EXPECT_EQ(burst.finished, 1);
    ASSERT_EQ((int)device->draws.size(), c.frames);
    for (const RecordedDraw& d : device->draws) {
        EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(d.primitiveCount, (UINT)(2 * c.count));
        // Position, diffuse colour and one texture coordinate pair: 0x002 + 0x040 + 0x100, taking
        // 12 + 4 + 8 = 24 bytes.
        EXPECT_EQ(d.fvf, 0x142u);
        EXPECT_EQ(d.stride, 24u);
    }
    // Finished: further calls do nothing until the next start.
    EXPECT_EQ(burst.UpdateAndDraw(0, 0, 0, 0, 0, 100), 0);
    EXPECT_EQ((int)device->draws.size(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, BurstLife,
                         ::testing::Values(LifeCase{"HalfASecondAt32", 32, 0.5f, 4, 16},
                                           LifeCase{"HalfASecondAt16", 16, 0.5f, 1, 8},
                                           LifeCase{"QuarterSecondAt64", 64, 0.25f, 10, 16},
                                           LifeCase{"TwoSecondsAtOne", 1, 2.0f, 3, 2},
                                           LifeCase{"NoLifeDrawsNothing", 32, 0.0f, 5, 0}),
                         [](const ::testing::TestParamInfo<LifeCase>& info) { return info.param.name; });

TEST_F(ParticleTest, ParticlesOfDifferentLivesDropOutOneByOne) {
    SetFps(32);
    ParticleParams params = FixedParams(0.0f);
    params.lifeMin = 0.0f;
    params.lifeMax = 1.0f;
    ParticleBurst burst;
    burst.Start(20, &params, 0);
    std::vector<float> lives;
    // Copied before the run, as the expected counts come from these drawn lives.
    for (int i = 0; i < 20; ++i) lives.push_back(burst.particles[i].life);
    int frames = FramesUntilFinished(burst);
    // Rules out -1 and an empty run, either of which would let the loop below pass without
    // checking a frame.
    ASSERT_GT(frames, 0);
    for (int f = 0; f < frames; ++f) {
        float age = (float)f / 32.0f;
        int alive = 0;
        // A life of 0.3 is still counted at frame 9 (0.281) and gone at frame 10 (0.3125). The
        // longest life decides how many draws there are.
        for (float life : lives) alive += age < life ? 1 : 0;
        EXPECT_EQ(device->draws[f].primitiveCount, (UINT)(2 * alive)) << "frame " << f;
    }
}

TEST_F(ParticleTest, ConvergingBurstReachesItsPointAtTheEndOfLife) {
    SetFps(32);
    ParticleParams params = FixedParams(0.5f);
    params.speedMin = 1.0f;
    params.speedMax = 3.0f;
    ParticleBurst burst;
    burst.Start(8, &params, 1);
    std::vector<float> startDistance;
    for (int i = 0; i < 8; ++i) {
        const BurstParticle& p = burst.particles[i];
        EXPECT_EQ(p.position, p.startOffset);
        // Starting at minus velocity times life makes the flight end at the point. With velocity 2
        // and life 0.5 a particle starts at -1, is at -0.5 after 0.25 seconds and at 0 when its
        // life ends.
        EXPECT_EQ(p.startOffset, -p.velocity * p.life);
        startDistance.push_back(D3DXVec3Length(&p.startOffset));
    }
    for (int f = 0; f < 16; ++f) ASSERT_EQ(burst.UpdateAndDraw(0, 1, 2, 3, 0, 100), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(burst.particles[i].age, 0.5f);
        // Particle positions are relative to the emitter point, so the target is zero although the
        // point passed in is (1, 2, 3).
        EXPECT_EQ(burst.particles[i].position, D3DXVECTOR3(0, 0, 0)) << i;
    }
    // Drawn ever closer to the point, from where the particles started.
    for (int i = 0; i < 8; ++i) {
        D3DXVECTOR3 first = SquareCentre(device->draws[0], i);
        EXPECT_NEAR(D3DXVec3Length(&first), startDistance[i], 1e-5f);
        // Starts above the first distance so that the first comparison holds.
        float last = startDistance[i] + 1.0f;
        for (int f = 0; f < 16; ++f) {
            D3DXVECTOR3 c = SquareCentre(device->draws[f], i);
            float d = D3DXVec3Length(&c);
            EXPECT_LT(d, last);
            last = d;
        }
    }
    EXPECT_EQ(burst.UpdateAndDraw(0, 1, 2, 3, 0, 100), 1);
}

TEST_F(ParticleTest, OutgoingBurstFliesFromThePointInCameraAxes) {
    SetFps(32);
    ParticleParams params = FixedParams(1.0f);
    params.speedMin = params.speedMax = 2.0f;
    ParticleBurst burst;
    // Equal bounds fix the direction at (0, 1, 0), which the speed of 2 turns into the velocity
    // (0, 2, 0).
    burst.velocityBox = {0, 0, 1, 1, 0, 0};  // straight up as the camera sees it
    burst.Start(1, &params, 0);
    EXPECT_EQ(burst.particles[0].velocity, D3DXVECTOR3(0, 2, 0));
    for (int f = 0; f < 8; ++f) burst.UpdateAndDraw(0, 5, 6, 7, 0, 100);
    ASSERT_EQ(device->draws.size(), 8u);
    for (int f = 0; f < 8; ++f) {
        const RecordedDraw& d = device->draws[f];
        EXPECT_EQ(SquareCentre(d, 0), D3DXVECTOR3(0, 2.0f * (float)f / 32.0f, 0)) << f;
        // The frame is the camera's rotation placed at the emitter point.
        EXPECT_EQ(d.world._41, 5.0f);
        EXPECT_EQ(d.world._42, 6.0f);
        EXPECT_EQ(d.world._43, 7.0f);
        // The rotation part of the inverse view matrix holds the camera's axes in world space.
        // Using it as the world matrix makes squares built in x and y face the camera.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) EXPECT_EQ(d.world.m[r][col], g_InvViewMatrix.m[r][col]);
    }
}

TEST_F(ParticleTest, BurstFollowsTheEmitterPointOfEachFrame) {
    ParticleParams params = FixedParams(1.0f);
    ParticleBurst burst;
    burst.Start(2, &params, 0);
    burst.UpdateAndDraw(0, 1, 0, 0, 0, 100);
    // Older particles move along with the new point and are not left behind, because the point
    // enters through the world matrix of each draw.
    burst.UpdateAndDraw(0, -2, 1, 3, 0, 100);
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(D3DXVECTOR3(device->draws[1].world._41, device->draws[1].world._42, device->draws[1].world._43),
              D3DXVECTOR3(-2, 1, 3));
}

TEST_F(ParticleTest, SquaresAreClockwiseCameraFacingQuads) {
    ParticleParams params = FixedParams(1.0f);
    params.speedMin = params.speedMax = 0.0f;
    params.sizeMin = params.sizeMax = 0.25f;
    params.rMin = params.rMax = 0x12;
    params.gMin = params.gMax = 0x34;
    params.bMin = params.bMax = 0x56;
    params.alphaMin = params.alphaMax = 0x78;
    ParticleSpray spray;
    spray.Start(1, 0, 0, 0, &params);
    spray.UpdateAndDraw(0, 100);
    ASSERT_EQ(device->draws.size(), 1u);
    const RecordedDraw& d = device->draws[0];
    // The size is half the edge: 0.25 gives a square from -0.25 to 0.25.
    const float s = 0.25f;
    const struct {
        float x, y, u, v;
    } expected[6] = {{-s, -s, 0, 1}, {-s, s, 0, 0}, {s, -s, 1, 1}, {s, s, 1, 0}, {s, -s, 1, 1}, {-s, s, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.Position(i), D3DXVECTOR3(expected[i].x, expected[i].y, 0)) << i;
        EXPECT_EQ(d.TexCoord(i), D3DXVECTOR2(expected[i].u, expected[i].v)) << i;
        // Packed as alpha, red, green, blue, in that order from the top byte.
        EXPECT_EQ(d.Diffuse(i), 0x78123456u);
    }
    // Both triangles must wind the same way on screen, or culling would remove half of the square.
    EXPECT_GT(ScreenWinding(d, 0, 1, 2), 0.0f);
    EXPECT_GT(ScreenWinding(d, 3, 4, 5), 0.0f);
}

TEST_F(ParticleTest, AlphaFadesAtItsRateAndStaysAtZero) {
    SetFps(30);
    ParticleParams params = FixedParams(2.0f);
    params.alphaRateMin = params.alphaRateMax = -255.0f;
    ParticleBurst burst;
    burst.Start(1, &params, 0);
    // The life of 2 seconds lasts 60 frames, so the burst is still running well after the fade has
    // ended.
    for (int f = 0; f < 55; ++f) ASSERT_EQ(burst.UpdateAndDraw(0, 0, 0, 0, 0, 100), 0);
    EXPECT_EQ(SquareAlpha(device->draws[0], 0), 255);
    int last = 256;
    // The alpha loses 255 / 30 = 8.5 a frame: 255, 246.5, 238 and so on. Frame 29 still shows 8
    // and frame 30 reaches 0, where it has to stay.
    for (int f = 0; f < 30; ++f) {
        int a = SquareAlpha(device->draws[f], 0);
        EXPECT_GT(a, 0) << f;
        EXPECT_LT(a, last) << f;
        last = a;
    }
    for (int f = 30; f < 55; ++f) EXPECT_EQ(SquareAlpha(device->draws[f], 0), 0) << f;
    EXPECT_EQ(burst.particles[0].alpha, 0.0f);
}

TEST_F(ParticleTest, SizeShrinksToZeroAndNoFurther) {
    SetFps(32);
    ParticleParams params = FixedParams(1.0f);
    params.sizeMin = params.sizeMax = 0.5f;
    params.sizeRateMin = params.sizeRateMax = -2.0f;
    ParticleSpray spray;
    spray.Start(1, 0, 0, 0, &params);
    for (int f = 0; f < 16; ++f) spray.UpdateAndDraw(0, 100);
    // The size loses 2 / 32 = 0.0625 a frame, so draw 4 has size 0.25 and a square 0.5 wide. Draw
    // 8 has reached 0; below that the square would turn inside out.
    EXPECT_EQ(device->draws[4].Position(3).x - device->draws[4].Position(0).x, 2 * (0.5f - 2.0f * 4 / 32));
    EXPECT_EQ(device->draws[8].Position(3).x, device->draws[8].Position(0).x);
    EXPECT_EQ(spray.particles[0].size, 0.0f);
}

TEST_F(ParticleTest, RisingAlphaShowsOpaqueInsteadOfWrapping) {
    SetFps(1);
    ParticleParams params = FixedParams(5.0f);
    params.alphaMin = params.alphaMax = 200;
    params.alphaRateMin = params.alphaRateMax = 100.0f;
    ParticleSpray spray;
    spray.Start(1, 0, 0, 0, &params);
    for (int f = 0; f < 3; ++f) spray.UpdateAndDraw(0, 100);
    EXPECT_EQ(SquareAlpha(device->draws[0], 0), 200);
    EXPECT_EQ(SquareAlpha(device->draws[1], 0), 255);  // 300 would wrap to 44
    EXPECT_EQ(SquareAlpha(device->draws[2], 0), 255);
}

TEST_F(ParticleTest, LoopingBurstRespawnsWithItsOwnStartValues) {
    SetFps(32);
    ParticleParams params = FixedParams(0.0f);
    params.lifeMin = 0.25f;
    params.lifeMax = 0.5f;
    params.alphaMin = 50;
    params.alphaMax = 250;
    params.alphaRateMin = params.alphaRateMax = -100.0f;
    params.sizeMin = 0.1f;
    params.sizeMax = 1.0f;
    params.sizeRateMin = params.sizeRateMax = 0.5f;
    ParticleBurst burst;
    burst.Start(6, &params, 0);
    // A copy, because the burst goes on changing its particles in place.
    std::vector<BurstParticle> first(burst.particles, burst.particles + 6);
    for (int f = 0; f < 200; ++f) ASSERT_EQ(burst.UpdateAndDraw(1, 0, 0, 0, 0, 100), 0) << f;
    EXPECT_EQ(burst.finished, 0);
    ASSERT_EQ(device->draws.size(), 200u);
    // Twelve triangles for six particles in every frame: a particle is reborn in the same call
    // that ends its life, so no frame shows a gap.
    for (const RecordedDraw& d : device->draws) EXPECT_EQ(d.primitiveCount, 12u);
    for (int i = 0; i < 6; ++i) {
        const BurstParticle& p = burst.particles[i];
        // A respawn draws no new random numbers. Life, velocity and the start values stay those of
        // the first Start.
        EXPECT_EQ(p.life, first[i].life);
        EXPECT_EQ(p.velocity, first[i].velocity);
        EXPECT_EQ(p.startAlpha, first[i].startAlpha);
        EXPECT_EQ(p.startSize, first[i].startSize);
    }
    // Each respawn shows the particle's own start alpha again.
    for (int i = 0; i < 6; ++i) {
        int respawns = 0;
        // The alpha falls by 100 / 32 = 3.125 a frame, so a rise from one frame to the next can
        // only be a respawn.
        for (int f = 1; f < 200; ++f)
            if (SquareAlpha(device->draws[f], i) > SquareAlpha(device->draws[f - 1], i)) {
                EXPECT_EQ(SquareAlpha(device->draws[f], i), (int)first[i].startAlpha) << i << " frame " << f;
                ++respawns;
            }
        // The longest life, 0.5, lasts 16 frames, and 199 / 16 gives at least 12 respawns within
        // the run.
        EXPECT_GE(respawns, 12) << i;
    }
}

TEST_F(ParticleTest, RestartDiscardsTheRunningParticlesAndStopEndsThem) {
    ParticleParams params = FixedParams(1.0f);
    ParticleBurst burst;
    burst.Start(3, &params, 0);
    burst.UpdateAndDraw(0, 0, 0, 0, 0, 100);
    EXPECT_EQ(burst.Start(5, &params, 1), 5);
    EXPECT_EQ(burst.converge, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(burst.particles[i].age, 0.0f);
    burst.UpdateAndDraw(0, 0, 0, 0, 0, 100);
    // Two triangles for each of the five new particles; none of the three old ones is left.
    EXPECT_EQ(device->draws.back().primitiveCount, 10u);
    BurstParticle* arrays = burst.particles;
    burst.Stop();
    // Stop empties the burst but keeps its array, so a later Start can reuse it.
    EXPECT_EQ(burst.particles, arrays);
    EXPECT_EQ(burst.count, 0);
    EXPECT_EQ(burst.finished, 1);
    // A stopped burst counts as finished already, so it answers 0 and not 1.
    EXPECT_EQ(burst.UpdateAndDraw(0, 0, 0, 0, 0, 100), 0);
    EXPECT_EQ(device->draws.size(), 2u);
}

TEST_F(ParticleTest, HiddenOrCulledEmittersStillAgeButDrawNothing) {
    struct Case {
        const char* name;
        uint8_t hidden;
        D3DXVECTOR3 point;
        float far;
    };
    const Case cases[] = {
        {"hidden", 1, {0, 0, 0}, 100.0f},
        {"behind the camera", 0, {0, 0, -20}, 100.0f},
        {"beyond the far distance", 0, {0, 0, 50}, 10.0f},
        {"off to the side", 0, {100, 0, 0}, 1000.0f},
    };
    SetFps(32);
    ParticleParams params = FixedParams(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->ClearRecord();
        ParticleBurst burst;
        burst.Start(2, &params, 0);
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(burst.UpdateAndDraw(0, c.point.x, c.point.y, c.point.z, c.hidden, c.far), 0);
        // Time goes on unseen: 8 frames at 32 a second make up the whole life of 0.25, and the
        // ninth call reports the end. An effect out of view therefore ends on time.
        EXPECT_EQ(burst.particles[0].age, 0.25f);
        EXPECT_EQ(burst.UpdateAndDraw(0, c.point.x, c.point.y, c.point.z, c.hidden, c.far), 1);
        EXPECT_TRUE(device->draws.empty());
    }
}

TEST_F(ParticleTest, CullingSphereGrowsWithTheLargestSquare) {
    // The emitter point lies just outside the right edge of the view: only a square as large as
    // the gap brings the sphere back in.
    SetFps(32);
    ParticleParams params = FixedParams(1.0f);
    params.speedMin = params.speedMax = 0.0f;
    for (float size : {0.001f, 3.0f}) {
        device->ClearRecord();
        params.sizeMin = params.sizeMax = size;
        ParticleSpray spray;
        spray.Start(1, 8.0f, 0, 0, &params);
        spray.UpdateAndDraw(0, 100);
        EXPECT_EQ(device->draws.size(), size > 1.0f ? 1u : 0u) << size;
    }
}

TEST_F(ParticleTest, SprayFallsFromItsStoredPositionWithoutAHalf) {
    SetFps(32);
    ParticleParams params = FixedParams(1.0f);
    params.speedMin = params.speedMax = 0.0f;
    ParticleSpray spray;
    spray.acceleration = D3DXVECTOR3(0, -2, 0);
    spray.Start(1, 1, 2, 3, &params);
    EXPECT_EQ(spray.position, D3DXVECTOR3(1, 2, 3));
    for (int f = 0; f < 9; ++f) spray.UpdateAndDraw(0, 100);
    for (int f = 0; f < 9; ++f) {
        float age = (float)f / 32.0f;
        // The acceleration enters as a * age * age, without the usual factor of one half. At frame
        // 8 the age is 0.25 and the fall is 0.125, where the textbook formula would give 0.0625.
        EXPECT_EQ(SquareCentre(device->draws[f], 0), D3DXVECTOR3(0, -2.0f * age * age, 0)) << f;
        // The spray keeps the point given to Start; the fall shows in the vertices and not in the
        // world matrix.
        EXPECT_EQ(device->draws[f].world._41, 1.0f);
        EXPECT_EQ(device->draws[f].world._43, 3.0f);
    }
}

TEST_F(ParticleTest, SprayOfLifelessParticlesFinishesAtOnce) {
    ParticleParams params = FixedParams(0.0f);
    ParticleSpray spray;
    spray.Start(10, 0, 0, 0, &params);
    // Start does not look at the lives, so the spray counts as running until its first update
    // finds nobody alive.
    EXPECT_EQ(spray.finished, 0);
    EXPECT_EQ(spray.UpdateAndDraw(0, 100), 1);
    EXPECT_EQ(spray.finished, 1);
    EXPECT_EQ(spray.UpdateAndDraw(0, 100), 0);
    EXPECT_TRUE(device->draws.empty());
}

TEST_F(ParticleTest, SprayNeverRespawns) {
    SetFps(32);
    ParticleParams params = FixedParams(0.25f);
    ParticleSpray spray;
    spray.Start(4, 0, 0, 0, &params);
    int frames = 0;
    while (!spray.UpdateAndDraw(0, 100) && frames < 100) ++frames;
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(device->draws.size(), 8u);
}

TEST_F(ParticleTest, StartsDrawTheSameParticlesFromTheSameSeed) {
    ParticleParams params = FixedParams(1.0f);
    params.lifeMax = 2.0f;
    params.rMax = 255;
    params.rMin = 0;
    params.speedMax = 4.0f;
    auto run = [&]() {
        DrawSrand(777);
        ParticleBurst burst;
        burst.Start(5, &params, 0);
        // Returns copies, since the burst and its array are gone when the lambda ends.
        return std::vector<BurstParticle>(burst.particles, burst.particles + 5);
    };
    std::vector<BurstParticle> a = run(), b = run();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[i].life, b[i].life);
        EXPECT_EQ(a[i].r, b[i].r);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    }
    // Guards against a generator that repeats one number, which would make the comparison above
    // pass for no good reason.
    EXPECT_NE(a[0].life, a[1].life);
}

namespace {

// Ranges that tell every drawn value apart.
ParticleParams DistinctParams() {
    ParticleParams p{};
    p.lifeMin = 1.0f, p.lifeMax = 3.0f;
    p.rMin = 10, p.rMax = 60;
    p.gMin = 100, p.gMax = 170;
    p.bMin = 200, p.bMax = 230;
    p.alphaMin = 1, p.alphaMax = 250;
    p.alphaRateMin = -50.0f, p.alphaRateMax = 50.0f;
    p.sizeMin = 0.5f, p.sizeMax = 4.0f;
    p.sizeRateMin = -1.0f, p.sizeRateMax = 1.0f;
    p.speedMin = 2.0f, p.speedMax = 5.0f;
    return p;
}

// The order is min and max of x, then y, then z. The three ranges do not overlap inside, so
// swapped axes would show.
const VelocityBox kDistinctBox{-1, 1, 2, 3, -4, -2};

// Repeats the arithmetic of the float range with the same rounded factor and the same order of
// operations, because the results are compared exactly.
float Real(int n, float min, float max) { return min + (float)n * (max - min) * 0.000030518509f; }
// The remainder keeps max itself out: 57 in 10 to 60 gives 10 + 57 % 50 = 17. Here max has to be
// above min, or the remainder would divide by zero.
uint8_t Byte(int n, int min, int max) { return (uint8_t)(min + n % (max - min)); }

// n holds the generator's numbers from the start's seed on.
template <typename Particle>
void ExpectDrawnInOrder(const Particle& p, const int* n) {
    EXPECT_EQ(p.life, Real(n[0], 1.0f, 3.0f));
    EXPECT_EQ(p.r, Byte(n[1], 10, 60));
    EXPECT_EQ(p.g, Byte(n[2], 100, 170));
    EXPECT_EQ(p.b, Byte(n[3], 200, 230));
    EXPECT_EQ(p.alpha, (float)Byte(n[4], 1, 250));
    EXPECT_EQ(p.alphaRate, Real(n[5], -50.0f, 50.0f));
    EXPECT_EQ(p.size, Real(n[6], 0.5f, 4.0f));
    EXPECT_EQ(p.sizeRate, Real(n[7], -1.0f, 1.0f));
    // The components take fixed entries of n, so the unspecified evaluation order of arguments
    // does no harm here. Calls to the generator in the same place could draw x, y and z in any
    // order.
    D3DXVECTOR3 direction(Real(n[8], -1, 1), Real(n[9], 2, 3), Real(n[10], -4, -2));
    // The direction is not brought to unit length, so the speed is a factor on the box's values.
    EXPECT_EQ(p.velocity, direction * Real(n[11], 2.0f, 5.0f));
}

}  // namespace

// Each value of a new particle takes the next number of the generator, in a fixed order: life,
// red, green, blue, alpha, alpha rate, size, size rate, then the direction's x, y, z and the speed.
TEST_F(ParticleTest, NewParticlesTakeTheGeneratorsNumbersInOrder) {
    const ParticleParams params = DistinctParams();
    // Twelve numbers for the particle and a 13th to show that Start took no more than that.
    int n[13];
    DrawSrand(4242);
    for (int& v : n) v = DrawRand();
    {
        SCOPED_TRACE("burst");
        DrawSrand(4242);
        ParticleBurst burst;
        // Has to come before Start, which draws the directions from the box.
        burst.velocityBox = kDistinctBox;
        burst.Start(1, &params, 0);
        ExpectDrawnInOrder(burst.particles[0], n);
        EXPECT_EQ(DrawRand(), n[12]);  // nothing else is drawn
    }
    {
        SCOPED_TRACE("spray");
        DrawSrand(4242);
        ParticleSpray spray;
        spray.velocityBox = kDistinctBox;
        spray.Start(1, 0, 0, 0, &params);
        ExpectDrawnInOrder(spray.particles[0], n);
        EXPECT_EQ(DrawRand(), n[12]);
    }
}

TEST_F(ParticleTest, StartsReuseTheArraysOfTheCapacity) {
    ParticleParams params = FixedParams(1.0f);
    ParticleSpray spray(8);
    SprayParticle* particles = spray.particles;
    EffectVertex* vertices = spray.vertices;
    EXPECT_EQ(spray.Start(5, 0, 0, 0, &params), 5);
    // A request above the capacity is cut down to 8 and a negative one to 0; Start returns the
    // count it really used.
    EXPECT_EQ(spray.Start(20, 0, 0, 0, &params), 8);
    EXPECT_EQ(spray.Start(-3, 0, 0, 0, &params), 0);
    // The same pointers as before the three starts: Start works within the arrays and allocates no
    // new ones.
    EXPECT_EQ(spray.particles, particles);
    EXPECT_EQ(spray.vertices, vertices);
    ParticleBurst burst(4);
    EXPECT_EQ(burst.Start(9, &params, 0), 4);
    burst.SetCapacity(12);
    // A new capacity ends the running burst, so it needs another Start, which now has room for all
    // 9.
    EXPECT_EQ(burst.finished, 1);
    EXPECT_EQ(burst.Start(9, &params, 0), 9);
}

TEST_F(ParticleTest, SprayUpdateAgesWithoutDrawingAndDrawShowsThatFrame) {
    SetFps(32);
    ParticleParams params = FixedParams(1.0f);
    ParticleSpray spray;
    spray.Start(3, 0, 0, 0, &params);
    EXPECT_EQ(spray.Update(), 0);
    EXPECT_TRUE(device->draws.empty());
    // Update moves time on by one step without a draw, so a caller can keep the ageing apart from
    // the drawing.
    EXPECT_EQ(spray.particles[0].age, 1.0f / 32.0f);
    spray.Draw(100);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].primitiveCount, 6u);
    spray.Stop();
    spray.Draw(100);
    // The count stays at 1: after Stop, Draw has no particles left to show.
    EXPECT_EQ(device->draws.size(), 1u);
}
