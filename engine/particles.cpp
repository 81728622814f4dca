/*
 * Runs two kinds of particle emitter on the CPU and draws their particles as camera-facing
 * squares. Start draws random values for each particle once; after that each update writes the
 * live ones as six vertices, then ages them and computes their next position from age alone. A
 * burst updates and draws in one call, while a spray can do the two separately, keeping the vertex
 * count and cull radius in between. The arrays have a fixed capacity, and Start cuts the requested
 * count down to it.
 */
#include "engine/particles.h"

#include "engine/device3d.h"
#include "engine/frame_timer.h"
#include "engine/frustum.h"
#include "platform/os/game_rand.h"

// The float nearest 1/32767: DrawRand() reaches 32767, so a draw can land on max itself.
static const float RAND_SCALE = 0.000030518509f;
// Keeps the cull radius above zero even when all live particles have shrunk to size 0.
static const float MIN_CULL_RADIUS = 0.01f;
static const VelocityBox FULL_BOX = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};

float RandomFloatRange(float min, float max) { return min + (float)DrawRand() * (max - min) * RAND_SCALE; }

uint8_t RandomByteRange(uint8_t min, uint8_t max) {
    // Equal bounds return early because the remainder below would divide by zero. This path also
    // takes no random number, whereas RandomFloatRange always takes one.
    if (max == min) return min;
    // The upper bound is left out: 10 and 20 give 10 to 19. A value of 255 comes up only when both
    // bounds are 255.
    return (uint8_t)(min + DrawRand() % (max - min));
}

// The step is derived from the frame rate, so 50 frames per second give 0.02 seconds. A rate below
// 1 counts as 1, which prevents a division by zero and limits the step to one second.
float EffectTimeStep() {
    int fps = g_FrameTimer.fps;
    if (fps < 1) fps = 1;
    return 1.0f / (float)fps;
}

// A float alpha above 255 would wrap in the colour's top byte; it shows as opaque instead.
static D3DCOLOR ParticleColour(float alpha, uint8_t r, uint8_t g, uint8_t b) {
    // An alpha of 300 would otherwise leave 44 in the top byte. The conversion also relies on
    // AgeParticle holding alpha at 0 or above, as a large negative float has no defined unsigned
    // value.
    DWORD a = alpha >= 255.0f ? 255u : (DWORD)alpha;
    return a << 24 | (DWORD)r << 16 | (DWORD)g << 8 | b;
}

// Two clockwise triangles in the camera's plane, centred on p, half size s.
static void WriteSquare(EffectVertex* v, const D3DXVECTOR3& p, float s, D3DCOLOR c) {
    // s is half the edge, so s = 2 gives a square 4 wide. Vertices 1 and 5, and 2 and 4, are the
    // same corners on the shared diagonal, repeated because a triangle list has no indices.
    v[0].Set(p.x - s, p.y - s, p.z, c, 0.0f, 1.0f);
    v[1].Set(p.x - s, p.y + s, p.z, c, 0.0f, 0.0f);
    v[2].Set(p.x + s, p.y - s, p.z, c, 1.0f, 1.0f);
    v[3].Set(p.x + s, p.y + s, p.z, c, 1.0f, 0.0f);
    v[4].Set(p.x + s, p.y - s, p.z, c, 1.0f, 1.0f);
    v[5].Set(p.x - s, p.y + s, p.z, c, 0.0f, 0.0f);
}

// The squares are built in the camera's axes around the emitter point.
static void DrawSquares(const EffectVertex* vertices, int n, float x, float y, float z, float radius,
                        uint8_t hidden, float far) {
    if (hidden || !IsSphereInView(x, y, z, radius, far)) return;
    // The inverse view matrix lends its rotation, and its position is replaced by the emitter's.
    // The particles' offsets go through it as well, so their velocities also run along the
    // camera's axes: y is up on the screen, not in the world.
    D3DXMATRIX world = g_InvViewMatrix;
    world._41 = x;
    world._42 = y;
    world._43 = z;
    g_Device->SetTransform(D3DTS_WORLD, &world);
    g_Device->SetVertexShader(EFFECT_FVF);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)(n / 3), vertices, sizeof(EffectVertex));
}

// Colour, alpha, size and speed of a new particle, in the order the emitters draw them.
template <typename Particle>
static void DrawParticle(Particle& p, const ParticleParams& params) {
    // The order of these calls matters: each takes the next number of the shared random sequence,
    // so moving one would give different values to the fields after it.
    p.life = RandomFloatRange(params.lifeMin, params.lifeMax);
    p.age = 0.0f;
    p.r = RandomByteRange(params.rMin, params.rMax);
    p.g = RandomByteRange(params.gMin, params.gMax);
    p.b = RandomByteRange(params.bMin, params.bMax);
    p.alpha = (float)RandomByteRange(params.alphaMin, params.alphaMax);
    p.alphaRate = RandomFloatRange(params.alphaRateMin, params.alphaRateMax);
    p.size = RandomFloatRange(params.sizeMin, params.sizeMax);
    p.sizeRate = RandomFloatRange(params.sizeRateMin, params.sizeRateMax);
}

// The direction is not normalised, so the speed is only a factor: a draw of (1, 1, 1) with speed 2
// moves at about 3.46.
static D3DXVECTOR3 DrawVelocity(const ParticleParams& params, const VelocityBox& box) {
    float dx = RandomFloatRange(box.minX, box.maxX);
    float dy = RandomFloatRange(box.minY, box.maxY);
    float dz = RandomFloatRange(box.minZ, box.maxZ);
    float speed = RandomFloatRange(params.speedMin, params.speedMax);
    return D3DXVECTOR3(dx, dy, dz) * speed;
}

// Ages a live particle by dt after its square was written; alpha and size never go negative.
template <typename Particle>
static void AgeParticle(Particle& p, float dt) {
    p.age += dt;
    p.alpha += dt * p.alphaRate;
    p.size += dt * p.sizeRate;
    if (p.alpha < 0.0f) p.alpha = 0.0f;
    if (p.size < 0.0f) p.size = 0.0f;
}

// Both emitters own a particle array and six vertices per particle, made at their capacity when
// the emitter is built or set up and kept until it is destroyed.
template <typename Particle>
static void FreeArrays(Particle*& particles, EffectVertex*& vertices) {
    delete[] particles;
    delete[] vertices;
    particles = nullptr;
    vertices = nullptr;
}

template <typename Particle>
static void AllocateArrays(Particle*& particles, EffectVertex*& vertices, int& capacity, int newCapacity) {
    FreeArrays(particles, vertices);
    // A capacity of 0 or less leaves both pointers null, which the updates test before they touch
    // a particle.
    capacity = newCapacity < 0 ? 0 : newCapacity;
    if (capacity == 0) return;
    // The cast makes the product a size_t, so a large capacity cannot overflow int.
    vertices = new EffectVertex[(size_t)capacity * 6];
    particles = new Particle[capacity]();
}

static int ClampCount(int count, int capacity) {
    if (count < 0) return 0;
    return count > capacity ? capacity : count;
}

ParticleBurst::ParticleBurst(int initialCapacity)
    : particles(nullptr),
      vertices(nullptr),
      count(0),
      velocityBox(FULL_BOX),
      converge(0),
      finished(1),
      capacity(0) {
    // The pointers must already be null here, because AllocateArrays first deletes whatever they
    // hold.
    AllocateArrays(particles, vertices, capacity, initialCapacity);
}

ParticleBurst::~ParticleBurst() {
    Stop();
    FreeArrays(particles, vertices);
}

void ParticleBurst::SetCapacity(int newCapacity) {
    // Stopping first sets the count to 0, so it cannot exceed the new arrays. Running particles
    // are lost.
    Stop();
    AllocateArrays(particles, vertices, capacity, newCapacity);
}

void ParticleBurst::Stop() {
    count = 0;
    finished = 1;
}

// Returns the number really started: a request for 80 at capacity 50 gives 50. velocityBox is read
// only here, so a change to it has no effect on particles already in flight.
int ParticleBurst::Start(int newCount, const ParticleParams* params, int newConverge) {
    Stop();
    count = ClampCount(newCount, capacity);
    converge = newConverge;
    for (int i = 0; i < count; ++i) {
        BurstParticle& p = particles[i];
        DrawParticle(p, *params);
        p.startAlpha = p.alpha;
        p.startSize = p.size;
        p.velocity = DrawVelocity(*params, velocityBox);
        // For a velocity of 3 and a life of 2 the start offset is -6, and -6 + 3 * 2 is 0 at the
        // end of the life.
        if (converge) {
            // Starts where it must be to reach the point at the end of its life.
            p.startOffset = -p.velocity * p.life;
            p.position = p.startOffset;
        } else {
            p.startOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            p.position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        }
    }
    finished = 0;
    return count;
}

// Returns 1 once, on the call that finds no live particle left; later calls return 0 because
// finished is set. With loop on, particles restart and the burst does not end. Hidden or culled
// bursts still age.
int ParticleBurst::UpdateAndDraw(uint8_t loop, float x, float y, float z, uint8_t hidden, float far) {
    if (!particles || count == 0 || finished) return 0;
    float dt = EffectTimeStep();
    float maxSize = MIN_CULL_RADIUS;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        BurstParticle& p = particles[i];
        if (p.age >= p.life) {
            if (!loop) continue;
            // The position carries on from the formula below: life and velocity stay as drawn.
            p.age = 0.0f;
            p.alpha = p.startAlpha;
            p.size = p.startSize;
        }
        if (p.size > maxSize) maxSize = p.size;
        WriteSquare(vertices + n, p.position, p.size, ParticleColour(p.alpha, p.r, p.g, p.b));
        n += 6;
        AgeParticle(p, dt);
        // Computing from age rather than adding up steps keeps rounding errors from building up
        // and makes the path independent of the frame rate.
        p.position = converge ? p.startOffset + p.velocity * p.age : p.velocity * p.age;
    }
    if (n == 0) {
        finished = 1;
        return 1;
    }
    DrawSquares(vertices, n, x, y, z, maxSize, hidden, far);
    return 0;
}

ParticleSpray::ParticleSpray(int initialCapacity)
    : particles(nullptr),
      vertices(nullptr),
      count(0),
      position(0.0f, 0.0f, 0.0f),
      acceleration(0.0f, 0.0f, 0.0f),
      velocityBox(FULL_BOX),
      finished(1),
      capacity(0),
      squareVertices(0),
      squareRadius(MIN_CULL_RADIUS) {
    AllocateArrays(particles, vertices, capacity, initialCapacity);
}

ParticleSpray::~ParticleSpray() {
    Stop();
    FreeArrays(particles, vertices);
}

void ParticleSpray::SetCapacity(int newCapacity) {
    Stop();
    AllocateArrays(particles, vertices, capacity, newCapacity);
}

void ParticleSpray::Stop() {
    count = 0;
    // Without this, a Draw after Stop would still show the squares of the last Update.
    squareVertices = 0;
    finished = 1;
}

// Also resets what Stop and Start leave alone: the acceleration, the velocity box and the old
// particle data. The arrays and the capacity are kept.
void ParticleSpray::Clear() {
    Stop();
    position = acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    velocityBox = FULL_BOX;
    squareRadius = MIN_CULL_RADIUS;
    for (int i = 0; i < capacity; ++i) particles[i] = SprayParticle();
}

// The velocity box must be set before this call. The acceleration is read at each Update, so it
// can change during the flight and then applies to the whole age of a particle.
int ParticleSpray::Start(int newCount, float x, float y, float z, const ParticleParams* params) {
    Stop();
    count = ClampCount(newCount, capacity);
    position = D3DXVECTOR3(x, y, z);
    for (int i = 0; i < count; ++i) {
        SprayParticle& p = particles[i];
        DrawParticle(p, *params);
        p.velocity = DrawVelocity(*params, velocityBox);
        p.position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    finished = 0;
    return count;
}

int ParticleSpray::Update() {
    // Cleared before the early return, so that Draw finds nothing once the spray has ended.
    squareVertices = 0;
    if (!particles || count == 0 || finished) return 0;
    float dt = EffectTimeStep();
    float maxSize = MIN_CULL_RADIUS;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        SprayParticle& p = particles[i];
        // A particle drawn with a life of 0 is over before its first square.
        if (p.age >= p.life) continue;
        if (p.size > maxSize) maxSize = p.size;
        WriteSquare(vertices + n, p.position, p.size, ParticleColour(p.alpha, p.r, p.g, p.b));
        n += 6;
        // Ageing comes first, so the new position belongs to the age at which the next Update
        // shows it. An acceleration of 5 at age 2 adds 20.
        AgeParticle(p, dt);
        // No factor one half on the acceleration term.
        p.position = p.velocity * p.age + acceleration * (p.age * p.age);
    }
    if (n == 0) {
        finished = 1;
        return 1;
    }
    squareVertices = n;
    squareRadius = maxSize;
    return 0;
}

// Only reads what Update left behind, so it can run several times per update. The position is read
// here, so moving it between the two calls moves all the squares.
void ParticleSpray::Draw(float far) {
    if (squareVertices == 0) return;
    DrawSquares(vertices, squareVertices, position.x, position.y, position.z, squareRadius, 0, far);
}

int ParticleSpray::UpdateAndDraw(uint8_t hidden, float far) {
    // Update runs even when hidden, so the spray ages and ends on time while out of sight.
    int ended = Update();
    if (!hidden) Draw(far);
    return ended;
}
