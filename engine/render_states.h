// One-line render-state helpers that effect and robot drawing call right before each draw.
#pragma once

#include "platform/render/device.h"

void SetLighting(BOOL on);
void SetZWrite(BOOL on);
// The blend factors are only set when blending is switched on.
void SetAlphaBlend(BOOL on, D3DBLEND src, D3DBLEND dest);
