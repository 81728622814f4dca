// Projection through a robot's own camera: the global view and its derived matrices are set to
// the robot's view for the scope and put back afterwards.
#pragma once

#include "engine/device3d.h"
#include "engine/view.h"

class OwnView {
public:
    explicit OwnView(const D3DXMATRIX& view)
        : saved_{g_ViewMatrix, g_InvViewMatrix, g_ViewProjScreenMatrix, g_InvViewProjScreenMatrix} {
        g_ViewMatrix = view;
        UpdateViewDerivedMatrices();
    }
    ~OwnView() {
        g_ViewMatrix = saved_[0];
        g_InvViewMatrix = saved_[1];
        g_ViewProjScreenMatrix = saved_[2];
        g_InvViewProjScreenMatrix = saved_[3];
    }
    OwnView(const OwnView&) = delete;
    OwnView& operator=(const OwnView&) = delete;

private:
    D3DXMATRIX saved_[4];
};
