// The 17 arenas: the fixed parameters of the sixteen built-in ones, the placement tables of the city
// and the asteroid field, and the custom arena read from "map\test\test.ini".
#pragma once

#include <cstdint>

#include "platform/render/d3dx_math.h"
#include "platform/render/render_types.h"

#define BUILDING_INSTANCES 66
#define ASTEROID_INSTANCES 60

// Lifetime: program.
// Filled before start-up, read by the city and asteroid loaders.
extern D3DXVECTOR3 g_BuildingPositions[BUILDING_INSTANCES];
extern D3DXVECTOR3 g_BuildingDirections[BUILDING_INSTANCES];
extern D3DXVECTOR3 g_AsteroidPositions[ASTEROID_INSTANCES];
extern D3DXQUATERNION g_AsteroidOrientations[ASTEROID_INSTANCES];

// The constants of one fixed arena's loader.
struct ArenaCatalogueEntry {
    const char* folder;   // below the program folder; null for none
    const char* pattern;  // mesh file names, numbered from 0
    short meshCount;
    short instanceCount;
    short collidingCount;
    uint8_t trees;        // billboard trees planted at random, tree mesh = mesh meshCount
    short skyMode;
    uint8_t useFog;
    short useLight;       // -1: left as the previous arena had it
    uint8_t hasWater;
    float halfWidth, halfHeight;
    D3DCOLOR backgroundColour;
    float brightness;     // below 0: the meshes keep their own materials
    D3DXVECTOR3 startPosition[2];
    uint8_t ownDirections;  // 0: the defaults of Arena::Load
    D3DXVECTOR3 startDirection[2];
    D3DXVECTOR3 sunOffset;
    D3DXVECTOR3 lightDirection;
    float lightColour[4];
    short treeGroundCount;  // -1: every colliding instance
    uint8_t wading;
    short overlaySlot;
};

// The entry of arena 0-15, or null.
const ArenaCatalogueEntry* FindArenaCatalogueEntry(short arenaIndex);
