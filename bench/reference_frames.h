// The frames a drawing figure is set against. On a shared machine llvmpipe's speed moves with the
// load, so the benchmarks draw these between the frames they measure, in the same loop, and give
// each drawing figure also as a ratio to the empty frame of the same moment.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/render/render_types.h"

class IDirect3DTexture8;

// Wall-clock and this thread's CPU time, in milliseconds.
double NowMs();
double ThreadCpuMs();

class ReferenceFrames {
public:
    ReferenceFrames();
    ~ReferenceFrames();
    ReferenceFrames(const ReferenceFrames&) = delete;
    ReferenceFrames& operator=(const ReferenceFrames&) = delete;

    // A frame that only clears, reads the picture back and presents it: what every frame costs.
    double EmptyMs(std::vector<D3DCOLOR>* pixels);
    // A frame with one textured quad over the whole picture (a 512 x 512 texture, blended).
    double QuadMs(std::vector<D3DCOLOR>* pixels);

private:
    IDirect3DTexture8* texture_ = nullptr;
};

// Times of one kind of frame; reported as NAME_median_ms and NAME_worst_ms.
struct FrameSamples {
    std::vector<double> ms;
    void Add(double t) { ms.push_back(t); }
    double Median() const;
    double Worst() const;
    void Report(benchmark::State& state, const std::string& name) const;
};

// The median of the frame-by-frame ratios of two series taken in the same loop.
double MedianRatio(const FrameSamples& a, const FrameSamples& b);
