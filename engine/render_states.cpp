/*
 * The helpers write directly to g_Device and keep no record of the old value, so callers must
 * restore any state they need.
 */
#include "engine/render_states.h"

#include "engine/device3d.h"

void SetLighting(BOOL on) { g_Device->SetRenderState(D3DRS_LIGHTING, on); }

void SetZWrite(BOOL on) { g_Device->SetRenderState(D3DRS_ZWRITEENABLE, on); }

void SetAlphaBlend(BOOL on, D3DBLEND src, D3DBLEND dest) {
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, on);
    if (on) {
        g_Device->SetRenderState(D3DRS_SRCBLEND, src);
        g_Device->SetRenderState(D3DRS_DESTBLEND, dest);
    }
}
