// Where the pieces of the city arena stand, shared by the game's placement table and by the asset
// generator, which lays the streets between these buildings and paints their shadows.
#pragma once

struct ArenaLayoutPoint {
    float x, y, z;
};

// Instances 0-15 (the ground pieces) at the origin, 16 (the shadow overlay) just above it,
// 17-65 the buildings on the ground. The buildings stand in a 7 x 7 grid of lots between streets
// along x and z = -36, -19, 19 and 36; the lots of the central square are taken by a ring of low
// blocks round the tower (instance 49).
inline constexpr ArenaLayoutPoint kCityPlacements[66] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    {0, 0.005f, 0},
    {44.6407f, 0, 44.126f},  // 17
    {44.0246f, 0, 27.5114f},  // 18
    {43.5789f, 0, 10.2045f},  // 19
    {42.5276f, 0, 0.0164f},  // 20
    {42.4825f, 0, -10.646f},  // 21
    {42.5537f, 0, -28.4004f},  // 22
    {43.2f, 0, -42.99f},  // 23
    {26.5971f, 0, 42.8911f},  // 24
    {27.8058f, 0, 28.485f},  // 25
    {27.685f, 0, 10.2727f},  // 26
    {28.643f, 0, -0.9975f},  // 27
    {28.3603f, 0, -10.9629f},  // 28
    {26.6462f, 0, -28.3409f},  // 29
    {27.0404f, 0, -42.8045f},  // 30
    {9.7337f, 0, 43.6795f},  // 31
    {10.8334f, 0, 27.2193f},  // 32
    {10.5f, 0, 10.5f},  // 33
    {10.5f, 0, 0.5f},  // 34
    {10.5f, 0, -10.5f},  // 35
    {10.6146f, 0, -28.4619f},  // 36
    {9.443f, 0, -42.99f},  // 37
    {0.433f, 0, 43.3407f},  // 38
    {-0.446f, 0, 27.6882f},  // 39
    {3, 0, 11},  // 40
    {-12.5f, 0, -1.5f},  // 41
    {0.5f, 0, -10.5f},  // 42
    {-0.1124f, 0, -27.9405f},  // 43
    {0.7065f, 0, -42.99f},  // 44
    {-11.1142f, 0, 43.6637f},  // 45
    {-10.4395f, 0, 28.3253f},  // 46
    {-12.5f, 0, 12.5f},  // 47
    {-10.5f, 0, -10.5f},  // 48
    {-6.63967f, 0, 5.85854f},  // 49
    {-9.9493f, 0, -27.9665f},  // 50
    {-9.3476f, 0, -42.99f},  // 51
    {-27.6965f, 0, 44.0657f},  // 52
    {-28.3352f, 0, 27.4757f},  // 53
    {-28.6059f, 0, 10.8701f},  // 54
    {-26.865f, 0, 0.1607f},  // 55
    {-26.5989f, 0, -10.9098f},  // 56
    {-27.0313f, 0, -27.2924f},  // 57
    {-27.3083f, 0, -42.99f},  // 58
    {-43.53f, 0, 44.71f},  // 59
    {-43.53f, 0, 27.8611f},  // 60
    {-43.53f, 0, 10.9433f},  // 61
    {-43.1763f, 0, 1.0848f},  // 62
    {-42.7918f, 0, -10.9739f},  // 63
    {-43.53f, 0, -27.129f},  // 64
    {-42.7983f, 0, -41.2996f},  // 65
};

// Streets of the city: their centre lines (the same along x and z) and their width.
inline constexpr float kCityStreets[4] = {-36, -19, 19, 36};
inline constexpr float kCityStreetWidth = 6;
