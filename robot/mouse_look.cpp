/*
 * Sets up the cursor's reference point and turn scale, and jumps the cursor back to the middle
 * when it strays.
 */
#include "robot/mouse_look.h"

#include "engine/app.h"
#include "engine/input.h"

void StartMouseLook(POINT* centre, float* yawDivisor, float* pitchDivisor) {
    centre->x = g_ClientWidth / 2;
    centre->y = g_ClientHeight / 2;
    *yawDivisor = g_ClientWidth * 0.95492965f;     // 3 / pi
    *pitchDivisor = g_ClientHeight * 0.63661975f;  // 2 / pi
}

POINT RecentreMouseCursor(POINT cursor) {
    bool recentre = false;
    // Each axis is handled alone: at width 800, x below 200 or above 600 becomes 400 while y
    // stays.
    if (cursor.x < g_ClientWidth / 4 || cursor.x > g_ClientWidth * 3 / 4) {
        cursor.x = g_ClientWidth / 2;
        recentre = true;
    }
    if (cursor.y < g_ClientHeight / 4 || cursor.y > g_ClientHeight * 3 / 4) {
        cursor.y = g_ClientHeight / 2;
        recentre = true;
    }
    if (recentre) SetMousePos(cursor.x, cursor.y);
    return cursor;
}
