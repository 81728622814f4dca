/*
 * Times an empty frame and a frame with one blended quad, and reduces series of frame times to
 * medians, worst values and ratios. Both frames read the picture back before EndFrame, so the
 * rendering is finished when the clock stops. FrameSamples keeps times in the order they were
 * added, because MedianRatio pairs two series by index.
 */
#include "bench/reference_frames.h"

#include <time.h>

#include <algorithm>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "platform/render/gl_device.h"

// <chrono> does not build with the game's CP932 literals; the clocks directly.
double NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

ReferenceFrames::ReferenceFrames() {
    if (FAILED(g_Device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_))) return;
    D3DLOCKED_RECT lr;
    if (FAILED(texture_->LockRect(0, &lr, nullptr, 0))) return;
    // Soft diagonal bands, so that every pixel of the quad reads another texel.
    for (int y = 0; y < 512; ++y) {
        DWORD* row = (DWORD*)((uint8_t*)lr.pBits + (size_t)y * lr.Pitch);
        // For x = 300, y = 10 the parts are 310 & 0xFF = 0x36, 300 & 0xFF = 0x2C and 0x0A, giving
        // 0xC0362C0A. The alpha of 0xC0 is partial, so the blend also has to read the picture
        // beneath.
        for (int x = 0; x < 512; ++x) row[x] = 0xC0000000u | (DWORD)((x + y) & 0xFF) << 16 | (DWORD)(x & 0xFF) << 8 | (y & 0xFF);
    }
    texture_->UnlockRect(0);
}

ReferenceFrames::~ReferenceFrames() {
    if (texture_) texture_->Release();
}

double ReferenceFrames::EmptyMs(std::vector<D3DCOLOR>* pixels) {
    const double t0 = NowMs();
    BeginFrame(0xFF000000);
    ReadBackBufferPixels(g_Device, pixels);
    EndFrame();
    return NowMs() - t0;
}

double ReferenceFrames::QuadMs(std::vector<D3DCOLOR>* pixels) {
    const double t0 = NowMs();
    BeginFrame(0xFF000000);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetTexture(0, texture_);
    DrawTexturedRect2D(0, 0, 640, 480, 0xFFFFFFFF);
    // Texture, blending and lighting are put back for the measured frame that follows in the loop.
    g_Device->SetTexture(0, nullptr);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    ReadBackBufferPixels(g_Device, pixels);
    EndFrame();
    return NowMs() - t0;
}

double FrameSamples::Median() const {
    if (ms.empty()) return 0.0;
    std::vector<double> s = ms;
    // Works on a copy, since reordering ms would break the pairing in MedianRatio. With 300
    // samples it takes index 150, the upper of the two middle values.
    std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
    return s[s.size() / 2];
}

double FrameSamples::Worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }

void FrameSamples::Report(benchmark::State& state, const std::string& name) const {
    if (ms.empty()) return;
    state.counters[name + "_median_ms"] = Median();
    state.counters[name + "_worst_ms"] = Worst();
}

double MedianRatio(const FrameSamples& a, const FrameSamples& b) {
    FrameSamples r;
    // Stops at the shorter series and skips pairs whose divisor is zero; with no pair left the
    // result is 0.
    for (size_t i = 0; i < a.ms.size() && i < b.ms.size(); ++i)
        if (b.ms[i] > 0.0) r.Add(a.ms[i] / b.ms[i]);
    return r.Median();
}
