/*
 * Keeps the pools of sparks, flakes, smoke puffs and splashes that impacts and water crossings
 * leave behind. A spawn writes at next and moves it on around a fixed array, so nothing is
 * allocated and a full pool loses its oldest entry. UpdateBattleEffects ages them all once a
 * battle frame, and each Draw runs separately afterwards. Flakes and puffs pass between the two
 * steps through their aged flags, while sparks and splashes leave ageing to ParticleSpray. The
 * pools share the effect settings in g_GameState, which scale or suppress what they spawn.
 */
#include "weapons/impact_pools.h"

#include <cstring>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/game_rand.h"
#include "robot/robot.h"
#include "weapons/explosions.h"
#include "weapons/node_keeper.h"

namespace {

struct SparkClass {
    float sizeMin, sizeMax, speedMin, speedMax;
};

// Indexed by size class less one. The fourth row has equal bounds, so its sparks all have one size
// and one speed.
const SparkClass kSparkClasses[5] = {
    {0.25f, 0.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f, 2.0f},     {0.75f, 1.5f, 1.5f, 3.0f},
    {3.0f, 3.0f, 6.0f, 6.0f},  {15.0f, 20.0f, 15.0f, 20.0f},
};

// The float nearest 1/32767, as the emitters draw their floats.
const float RAND_SCALE = 0.000030518509f;

// The negative rates make a spark fade and shrink as it ages. Size and speed start as those of
// class 1 and are replaced by Spawn.
ParticleParams SparkParams() {
    ParticleParams p{};
    p.lifeMin = 0.5f, p.lifeMax = 3.0f;
    p.rMin = 240, p.rMax = 255, p.gMin = 110, p.gMax = 160, p.bMin = 60, p.bMax = 110;
    p.alphaMin = 100, p.alphaMax = 200;
    p.alphaRateMin = -50.0f, p.alphaRateMax = -400.0f;
    p.sizeRateMin = -0.1f, p.sizeRateMax = -0.25f;
    p.sizeMin = kSparkClasses[0].sizeMin, p.sizeMax = kSparkClasses[0].sizeMax;
    p.speedMin = kSparkClasses[0].speedMin, p.speedMax = kSparkClasses[0].speedMax;
    return p;
}

ParticleParams SplashParams() {
    ParticleParams p{};
    p.lifeMin = 1.0f, p.lifeMax = 2.0f;
    p.rMin = p.gMin = p.bMin = 250;
    p.rMax = p.gMax = p.bMax = 255;
    p.alphaMin = 180, p.alphaMax = 255;
    p.alphaRateMin = -10.0f, p.alphaRateMax = -20.0f;
    p.sizeMin = 0.1f, p.sizeMax = 0.2f;
    p.sizeRateMin = -0.01f, p.sizeRateMax = -0.02f;
    p.speedMin = 10.0f, p.speedMax = 12.0f;
    return p;
}

// The spray pools draw additively without lighting or depth writes, each with its texture.
template <int N>
void DrawSprays(ParticleSpray (&sprays)[N], Texture& texture) {
    SetLighting(FALSE);
    SetZWrite(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    g_Device->SetTexture(0, texture.texture);
    for (ParticleSpray& s : sprays) s.Draw(g_GameState.farDistance);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    SetZWrite(TRUE);
    SetLighting(TRUE);
}

template <int N>
void UpdateSprays(ParticleSpray (&sprays)[N]) {
    for (ParticleSpray& s : sprays) s.Update();
}

}  // namespace

SparkEmitter::SparkEmitter() : params(SparkParams()), next(0) {
    for (ParticleSpray& s : sprays) s.SetCapacity(SPARK_SPRAY_CAPACITY);
}

SparkEmitter::~SparkEmitter() { StopAll(); }

// Puts back the class 1 sizes that spawns may have replaced. Sprays already in flight are not
// stopped; StopAll does that.
void SparkEmitter::InitParams() {
    next = 0;
    params = SparkParams();
}

void SparkEmitter::StopAll() {
    for (ParticleSpray& s : sprays) s.Stop();
}

void SparkEmitter::Spawn(float x, float y, float z, int16_t sizeClass) {
    // The chosen sizes stay in params, which is why a class outside 1 to 5 repeats those of the
    // spawn before. Class 3 takes row 2: sizes 0.75 to 1.5, speeds 1.5 to 3.
    if (sizeClass >= 1 && sizeClass <= 5) {
        const SparkClass& c = kSparkClasses[sizeClass - 1];
        params.sizeMin = c.sizeMin, params.sizeMax = c.sizeMax;
        params.speedMin = c.speedMin, params.speedMax = c.speedMax;
    }
    if (next < 0 || next >= SPARK_SPRAY_COUNT) next = 0;
    // The one added keeps a hit visible with sparkCount at 0. SPARK_SPRAY_CAPACITY has to grow
    // along with the highest sparkCount.
    sprays[next].Start(g_GameState.sparkCount + 1, x, y, z, &params);
    next = (int16_t)((next + 1) % SPARK_SPRAY_COUNT);
}

void SparkEmitter::Update() { UpdateSprays(sprays); }

void SparkEmitter::Draw() { DrawSprays(sprays, g_SparkTexture); }

FlakeDebris::FlakeDebris() : next(0), flakes{}, aged{} {
    D3DXMatrixIdentity(&savedMatrix);
    // In the order of FlakeRanges' members. Alpha starts at 200 to 255 and falls by 200 to 255 a
    // second, while the stretch grows by 2 to 10 a second.
    ranges = {0.5f, 1.0f, 200, 255, -200.0f, -255.0f, 2.0f, 5.0f, 2.0f, 10.0f, 0.01f, 0.1f};
}

FlakeDebris::~FlakeDebris() { Clear(); }

void FlakeDebris::Load() {
    AssetFolder folder("mesh");
    mesh.Load(folder.Path("flakeR.x").c_str(), 0, 1);
    node.Attach(&mesh, 0.0f, 0.0f, 0.0f, 1.0f);
    // Taken once the node is attached: Draw returns the node to this matrix after each flake, so
    // Load must come before the first Draw.
    savedMatrix = node.local;
}

void FlakeDebris::Clear() {
    // An age equal to the life fails Update's test, which retires the flake without touching its
    // other values.
    for (Flake& f : flakes) f.age = f.life;
    std::memset(aged, 0, sizeof aged);
}

void FlakeDebris::Spawn(int16_t count, float x, float y, float z) {
    if (g_GameState.effectLevel == 0) return;
    // Integer halving rounds down: 5 flakes become 2, and a single one becomes none.
    if (g_GameState.effectLevel == 1) count = (int16_t)(count / 2);
    if (next < 0 || next >= FLAKE_COUNT) next = 0;
    for (int i = 0; i < count; ++i) {
        Flake& f = flakes[next];
        f.life = RandomFloatRange(ranges.lifeMin, ranges.lifeMax);
        // The added 1 makes the upper end reachable: 200 + a remainder of 0 to 55 gives 200 to
        // 255.
        f.alpha = (float)(ranges.alphaMin + DrawRand() % (ranges.alphaMax - ranges.alphaMin + 1));
        f.alphaRate = RandomFloatRange(ranges.alphaRateMin, ranges.alphaRateMax);
        f.stretch = RandomFloatRange(ranges.stretchMin, ranges.stretchMax);
        f.stretchRate = RandomFloatRange(ranges.stretchRateMin, ranges.stretchRateMax);
        f.age = 0.0f;
        f.position = D3DXVECTOR3(x, y, z);
        D3DXVECTOR3 d;
        // Maps a draw of 0 to 32767 onto -1 to 1. Normalising then leaves only the direction, and
        // the speed is drawn separately.
        d.x = 2 * (float)DrawRand() * RAND_SCALE - 1;
        d.y = 2 * (float)DrawRand() * RAND_SCALE - 1;
        d.z = 2 * (float)DrawRand() * RAND_SCALE - 1;
        D3DXVec3Normalize(&d, &d);
        f.velocity = d * RandomFloatRange(ranges.speedMin, ranges.speedMax);
        // A new flake stays hidden until its first update, even when it replaces one that was to
        // be drawn this frame.
        aged[next] = 0;
        next = (int16_t)((next + 1) % FLAKE_COUNT);
    }
}

void FlakeDebris::Update() {
    // Cleared ahead of the level test, so switching effects off leaves no flake marked for
    // drawing.
    std::memset(aged, 0, sizeof aged);
    if (g_GameState.effectLevel == 0) return;
    float dt = EffectTimeStep();
    for (int i = 0; i < FLAKE_COUNT; ++i) {
        Flake& f = flakes[i];
        // Tested before the age advances, so the step that carries a flake past its life still
        // marks it for one last draw.
        if (!(f.age < f.life)) continue;
        aged[i] = 1;
        f.age += dt;
        f.alpha += dt * f.alphaRate;
        if (f.alpha < 0.0f) f.alpha = 0.0f;
        f.stretch += dt * f.stretchRate;
        if (f.stretch < 0.0f) f.stretch = 0.0f;
        // The step grows with the flake's age.
        f.position += f.velocity * f.age;
    }
}

void FlakeDebris::Draw() {
    g_Device->SetTexture(0, nullptr);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    if (g_GameState.effectLevel == 0) return;
    for (int i = 0; i < FLAKE_COUNT; ++i) {
        if (!aged[i]) continue;
        const Flake& f = flakes[i];
        // The stretch serves as the culling radius, as it is the flake's longest scale once it
        // exceeds 0.1.
        if (!IsSphereInView(f.position.x, f.position.y, f.position.z, f.stretch, g_GameState.farDistance)) continue;
        node.SetPosition(f.position.x, f.position.y, f.position.z);
        node.SetOrientation(f.velocity, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        node.FaceCameraRoll();
        node.SetScale3(0.1f, 0.1f, f.stretch);
        // The factor is 1/255, bringing the 0 to 255 alpha down to 0 to 1.
        node.SetAlpha(f.alpha * 0.003921569f);
        SetLighting(TRUE);
        SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        SetZWrite(FALSE);
        node.DrawTranslucent();
        SetZWrite(TRUE);
        // Drops this flake's position, turn and scale, so that they do not carry over to the next
        // one sharing the node.
        node.local = savedMatrix;
    }
}

void FlakeDebris::UpdateAndDraw() {
    Update();
    if (!g_GameState.skipDraw) Draw();
}

SmokePuffPool::SmokePuffPool() : next(0), puffs{}, aged{} {}

// Zeroed records have age and life both 0 and so count as expired. Unlike ExpireAll, this also
// forgets the models and restarts the ring at entry 0.
void SmokePuffPool::Clear() {
    std::memset(puffs, 0, sizeof puffs);
    std::memset(aged, 0, sizeof aged);
    next = 0;
}

void SmokePuffPool::ExpireAll() {
    for (SmokePuff& p : puffs) p.age = p.life;
    std::memset(aged, 0, sizeof aged);
}

void SmokePuffPool::Add(float x, float y, float z, int16_t lifeFrames, float size, float growth, Object3D* model) {
    if (next < 0 || next >= SMOKE_PUFF_COUNT) next = 0;
    SmokePuff& p = puffs[next];
    p.position = D3DXVECTOR3(x, y, z);
    p.age = 0;
    // The life is kept unsigned, so it must not be negative: -1 would turn into 65535 frames.
    p.life = (uint16_t)lifeFrames;
    p.size = size;
    p.growth = growth;
    p.model = model;
    aged[next] = 0;
    next = (int16_t)((next + 1) % SMOKE_PUFF_COUNT);
}

void SmokePuffPool::Update() {
    for (int i = 0; i < SMOKE_PUFF_COUNT; ++i) {
        SmokePuff& p = puffs[i];
        // Marked by the age before it advances. A puff with a life of 3 is drawn at ages 1, 2 and
        // 3, with alpha 2/3, 1/3 and 0.
        aged[i] = p.age < p.life;
        if (aged[i]) p.age = (uint16_t)(p.age + 1);
    }
}

void SmokePuffPool::Draw() {
    SetLighting(TRUE);
    SetZWrite(TRUE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    for (int i = 0; i < SMOKE_PUFF_COUNT; ++i) {
        const SmokePuff& p = puffs[i];
        if (!aged[i] || !p.model) continue;
        Object3D& m = *p.model;
        // The model may be a robot's shot node, which its weapons aim with.
        NodeKeeper keep(m);
        m.SetPosition(p.position.x, p.position.y, p.position.z);
        m.LookAt(eye.x, eye.y, eye.z);
        // Comes after the placing, since the test has to see the model at this puff's position.
        if (!m.IsInView(g_GameState.farDistance)) continue;
        // Frame counts as a ratio in floating point.
        m.SetAlpha(1.0f - (float)p.age / (float)p.life);
        float s = (float)p.age * p.growth + p.size;
        // A negative growth can shrink a puff to nothing or below before its life ends; it is then
        // not drawn, which avoids a collapsed or mirrored matrix.
        if (s > 0.00001f) {
            m.SetScale(s);
            m.DrawTranslucent();
        }
    }
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
}

SplashEmitters::SplashEmitters() : params(SplashParams()), next(0) {
    for (ParticleSpray& s : sprays) s.SetCapacity(SPLASH_SPRAY_CAPACITY);
}

SplashEmitters::~SplashEmitters() { StopAll(); }

void SplashEmitters::InitParams() {
    next = 0;
    params = SplashParams();
}

void SplashEmitters::StopAll() {
    for (ParticleSpray& s : sprays) s.Stop();
}

void SplashEmitters::Spawn(float x, float y, float z, int16_t size) {
    if (next < 0 || next >= SPLASH_SPRAY_COUNT) next = 0;
    ParticleSpray& s = sprays[next];
    s.velocityBox = {-0.5f, 0.5f, 0.5f, 1.0f, -0.5f, 0.5f};
    s.acceleration = D3DXVECTOR3(0.0f, -5.5f, 0.0f);
    // At sparkCount 5 this makes 30 drops, or 60 for a large splash, exactly
    // SPLASH_SPRAY_CAPACITY. The box above throws them upward and the acceleration pulls them down
    // again.
    int count = 6 * g_GameState.sparkCount;
    if (size == 2) count *= 2;
    s.Start(count, x, y, z, &params);
    next = (int16_t)((next + 1) % SPLASH_SPRAY_COUNT);
}

void SplashEmitters::Update() { UpdateSprays(sprays); }

void SplashEmitters::Draw() { DrawSprays(sprays, g_LightTexture); }

void SpawnSplashEffects(float x, float y, float z, short sizeClass, short slot) {
    // The height passed in is ignored here: the splash lies on the surface at 0, while the robot's
    // own spray below starts 1.5 above y.
    g_SplashEmitters.Spawn(x, 0.0f, z, sizeClass);
    // A robot wading through the surface throws up its own spray as well.
    if (sizeClass < 2 || slot < 0 || slot >= ROBOT_COUNT) return;
    Robot& r = g_Robots[slot];
    r.dustSpray.Start(g_GameState.sparkCount + 1, x, y + 1.5f, z, &r.dustParams);
}

void UpdateBattleEffects() {
    g_Explosions.Update();
    g_SparkEmitter.Update();
    g_SmokePuffs.Update();
    // Ages the flakes for this frame, so FlakeDebris::UpdateAndDraw in the same frame would age
    // them twice.
    g_FlakeDebris.Update();
    g_SplashEmitters.Update();
}
