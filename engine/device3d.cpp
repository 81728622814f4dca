/*
 * Brings up Direct3D 8 and frames each picture. InitDirect3D creates the interface, then the
 * device, and then sets the limits, matrices and render states that need a device; FreeDirect3D
 * undoes it. Adapter choice and display mode pass to device creation through the file's statics
 * and g_PresentParams, so their order matters. In each frame BeginFrame checks the device, opens
 * the scene and refreshes the matrices derived from g_ViewMatrix, and EndFrame closes the scene
 * and presents it.
 */
#include "engine/device3d.h"

#include <cstring>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/light.h"
#include "engine/texture.h"

IDirect3D8* g_Direct3D = nullptr;
IDirect3DDevice8* g_Device = nullptr;
ID3DXSprite* g_D3DXSprite = nullptr;

int g_ScreenWidth = 640;
int g_ScreenHeight = 480;
int g_Windowed = 0;
D3DPRESENT_PARAMETERS g_PresentParams;

D3DXMATRIX g_WorldMatrix;
D3DXMATRIX g_ViewMatrix;
D3DXMATRIX g_InvViewMatrix;
D3DXMATRIX g_ProjMatrix;
D3DXMATRIX g_ScreenMatrix;
D3DXMATRIX g_ViewProjScreenMatrix;
D3DXMATRIX g_InvViewProjScreenMatrix;
D3DXMATRIX g_IdentityMatrix;
D3DXMATRIX g_SurfaceMatrixAbove;
D3DXMATRIX g_SurfaceMatrixBelow;

// These limits hold until LogDeviceCaps replaces them with the device's own.
DWORD g_MaxTextureWidth = 256;
DWORD g_MaxTextureHeight = 256;
int g_SquareTexturesOnly = 0;

static UINT s_adapter = D3DADAPTER_DEFAULT;
static D3DFORMAT s_backBufferFormat = D3DFMT_UNKNOWN;
static const char* s_deviceTypeName = "";

// The main window must exist first, since the device is created on it. When device creation fails,
// g_Direct3D stays set and is left to FreeDirect3D.
int InitDirect3D() {
    DebugLogSeparator();
    DebugLog("InitDirect3D\n");
    g_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!g_Direct3D) {
        ShowErrorBox("Direct3Dの初期化に失敗しました.");
        return 0;
    }
    if (!CreateDevice3D(640, 480)) return 0;
    // Besides logging, this sets the texture limits, so it must come before any code that relies
    // on them.
    LogDeviceCaps();
    InitTransforms();
    InitRenderStates();
    SetDirectionalLight(D3DXVECTOR3(1.0f, -1.0f, 1.0f), D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.0f});
    D3DXCreateSprite(g_Device, &g_D3DXSprite);
    SetTextStyle("ＭＳ ゴシック", 16, 0xFFFFFFFF);
    return 1;
}

// Releases in the reverse order of creation. The null checks and resets let it run after a partial
// start, or twice.
void FreeDirect3D() {
    DebugLogSeparator();
    DebugLog("FreeDirect3D\n");
    if (g_D3DXSprite) {
        g_D3DXSprite->Release();
        g_D3DXSprite = nullptr;
    }
    if (g_Device) {
        g_Device->Release();
        g_Device = nullptr;
    }
    if (g_Direct3D) {
        g_Direct3D->Release();
        g_Direct3D = nullptr;
    }
}

// The size given here feeds the projection and screen matrices, while SelectDisplayMode sets the
// back buffer to 640 x 480 itself; the two must agree.
int CreateDevice3D(int width, int height) {
    g_ScreenWidth = width;
    g_ScreenHeight = height;
    // The adapter comes first because the mode and depth format are queried on it. The mode must
    // be settled before the window test below, as it decides g_Windowed and fills g_PresentParams.
    SelectAdapter();
    SelectDisplayMode();
    if (g_Windowed) {
        ShowWindow(g_MainWindow, SW_SHOW);
        UpdateWindow(g_MainWindow);
    }
    struct Attempt {
        D3DDEVTYPE type;
        DWORD behaviour;
        const char* name;
    };
    static const Attempt attempts[] = {
        {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, "TnLHAL"},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "HAL"},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "REF"},
    };
    // The first success wins, from fastest to slowest: vertices processed by the hardware, then by
    // the CPU, and last the reference rasterizer, which does everything in software.
    for (const Attempt& a : attempts) {
        if (SUCCEEDED(g_Direct3D->CreateDevice(s_adapter, a.type, g_MainWindow, a.behaviour, &g_PresentParams,
                                               &g_Device))) {
            s_deviceTypeName = a.name;
            DebugLog("デバイスタイプ = %s\n", s_deviceTypeName);
            return 1;
        }
    }
    ShowErrorBox("3Dデバイスが作成できません.");
    return 0;
}

void SelectAdapter() {
    UINT count = g_Direct3D->GetAdapterCount();
    DebugLog("アダプタ数 = %d\n", (int)count);
    DebugLog("アダプタID = ");
    // The option counts only with two or more adapters; otherwise index 1 would name an adapter
    // that does not exist.
    if (count >= 2 && HasOption("-2nd")) {
        DebugLog("1\n");
        s_adapter = 1;
    } else {
        DebugLog("D3DADAPTER_DEFAULT\n");
        s_adapter = D3DADAPTER_DEFAULT;
    }
    D3DADAPTER_IDENTIFIER8 id{};
    g_Direct3D->GetAdapterIdentifier(s_adapter, 0, &id);
    DebugLog("アダプタ名 = %s\n", id.Description);
}

int SelectDisplayMode() {
    DebugLog("アダプタのモード数 = %d\n", (int)g_Direct3D->GetAdapterModeCount(s_adapter));
    D3DDISPLAYMODE desktop{};
    g_Direct3D->GetAdapterDisplayMode(s_adapter, &desktop);
    D3DFORMAT chosen = desktop.Format;
    DebugLog("現在のモード = %d x %d %s\n", (int)desktop.Width, (int)desktop.Height, FormatName(desktop.Format));
    // The picture is scaled onto the desktop's own mode, never switched to another: the desktop's
    // format always works, so the choice is only between a window and full screen.
    DebugLog("ウインドウ化 = ");
    if (HasOption("-win")) {
        DebugLog("ON\n");
        g_Windowed = 1;
    } else {
        DebugLog("OFF\n");
        g_Windowed = 0;
    }
    s_backBufferFormat = chosen;
    DebugLog("選択されたモード = %d x %d %s ", 640, 480, FormatName(chosen));
    // Fields not set below must be zero. In windowed mode, for example, Direct3D 8 accepts only
    // the default presentation interval, which is 0.
    memset(&g_PresentParams, 0, sizeof g_PresentParams);
    g_PresentParams.BackBufferWidth = 640;
    g_PresentParams.BackBufferHeight = 480;
    g_PresentParams.BackBufferFormat = chosen;
    g_PresentParams.BackBufferCount = 1;
    g_PresentParams.hDeviceWindow = g_MainWindow;
    g_PresentParams.Windowed = g_Windowed;
    g_PresentParams.EnableAutoDepthStencil = TRUE;
    g_PresentParams.AutoDepthStencilFormat = ChooseDepthFormat(chosen);
    if (g_Windowed) {
        g_PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    } else {
        // COPY leaves the back buffer intact after Present and requires a BackBufferCount of 1.
        // With the immediate interval Present does not wait for the vertical retrace, so it does
        // not pace the frames.
        g_PresentParams.SwapEffect = D3DSWAPEFFECT_COPY;
        g_PresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    DebugLog("(%s)\n", FormatName(g_PresentParams.AutoDepthStencilFormat));
    return 1;
}

// Returns the first candidate that passes both tests: the adapter can make such a depth surface,
// and it works with a render target of this format. The order prefers 16 bits over deeper buffers.
// The one format serves as display and target format because the back buffer takes the desktop's.
// D3DFMT_UNKNOWN means that none passed.
D3DFORMAT ChooseDepthFormat(D3DFORMAT format) {
    static const D3DFORMAT candidates[] = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8,
                                           D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
    for (D3DFORMAT c : candidates) {
        if (SUCCEEDED(g_Direct3D->CheckDeviceFormat(s_adapter, D3DDEVTYPE_HAL, format, D3DUSAGE_DEPTHSTENCIL,
                                                    D3DRTYPE_SURFACE, c)) &&
            SUCCEEDED(g_Direct3D->CheckDepthStencilMatch(s_adapter, D3DDEVTYPE_HAL, format, format, c)))
            return c;
    }
    return D3DFMT_UNKNOWN;
}

const char* FormatName(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8: return "D3DFMT_R8G8B8";
    case D3DFMT_A8R8G8B8: return "D3DFMT_A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "D3DFMT_X8R8G8B8";
    case D3DFMT_R5G6B5: return "D3DFMT_R5G6B5";
    case D3DFMT_X1R5G5B5: return "D3DFMT_X1R5G5B5";
    case D3DFMT_A1R5G5B5: return "D3DFMT_A1R5G5B5";
    case D3DFMT_A4R4G4B4: return "D3DFMT_A4R4G4B4";
    case D3DFMT_R3G3B2: return "D3DFMT_R3G3B2";
    case D3DFMT_A8: return "D3DFMT_A8";
    case D3DFMT_A8R3G3B2: return "D3DFMT_A8R3G3B2";
    case D3DFMT_X4R4G4B4: return "D3DFMT_X4R4G4B4";
    case D3DFMT_D16_LOCKABLE: return "D3DFMT_D16_LOCKABLE";
    case D3DFMT_D32: return "D3DFMT_D32";
    case D3DFMT_D15S1: return "D3DFMT_D15S1";
    case D3DFMT_D24S8: return "D3DFMT_D24S8";
    case D3DFMT_D16: return "D3DFMT_D16";
    case D3DFMT_D24X8: return "D3DFMT_D24X8";
    case D3DFMT_D24X4S4: return "D3DFMT_D24X4S4";
    // Formats not listed above also get this name, so in the log it does not prove that the value
    // was D3DFMT_UNKNOWN.
    default: return "D3DFMT_UNKNOWN";
    }
}

void LogDeviceCaps() {
    D3DCAPS8 caps{};
    g_Device->GetDeviceCaps(&caps);
    g_MaxTextureWidth = caps.MaxTextureWidth;
    g_MaxTextureHeight = caps.MaxTextureHeight;
    g_SquareTexturesOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
    DebugLog("最大プリミティブ = %d\n最大ライト = %d\nフォグ{\n\t頂点 = %d\n\tピクセル = %d\n\t範囲 = %d\n}\n",
             (int)caps.MaxPrimitiveCount, (int)caps.MaxActiveLights,
             (caps.RasterCaps & D3DPRASTERCAPS_FOGVERTEX) ? 1 : 0, (caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) ? 1 : 0,
             (caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE) ? 1 : 0);
    // The shift by 10 turns bytes into KB. The non-square entry is the inverse of
    // g_SquareTexturesOnly: a device limited to square textures logs 0.
    DebugLog("テクスチャー{\n\t利用可能メモリ = %d KB\n\t最大サイズ = %d x %d\n\t最大ステージ = %d\n"
             "\t非正方形テクスチャ = %d\n\tアルファブレンド = %d\n\tミップマップ = %d\n\tバンプマップ = %d\n}\n",
             (int)(g_Device->GetAvailableTextureMem() >> 10), (int)caps.MaxTextureWidth, (int)caps.MaxTextureHeight,
             (int)caps.MaxSimultaneousTextures, g_SquareTexturesOnly ? 0 : 1,
             (caps.TextureCaps & D3DPTEXTURECAPS_ALPHA) ? 1 : 0, (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) ? 1 : 0,
             (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) ? 1 : 0);
}

void InitTransforms() {
    D3DXMatrixIdentity(&g_WorldMatrix);
    g_Device->SetTransform(D3DTS_WORLD, &g_WorldMatrix);
    D3DXVECTOR3 eye(0.0f, 0.0f, -1.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
    g_Device->SetTransform(D3DTS_VIEW, &g_ViewMatrix);
    // A vertical view angle of 45 degrees (pi / 4), with depths from 0.1 to 500.
    D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, 0.7853982f, (float)g_ScreenWidth / (float)g_ScreenHeight, 0.1f,
                               500.0f);
    g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
    D3DXMatrixIdentity(&g_ScreenMatrix);
    // Maps projected coordinates to pixels with y turned downward. At 640 x 480, x from -1 to 1
    // becomes 0 to 640, and y = 1 becomes -240 + 240 = 0, the top row.
    g_ScreenMatrix._11 = (float)g_ScreenWidth * 0.5f;
    g_ScreenMatrix._22 = -(float)g_ScreenHeight * 0.5f;
    g_ScreenMatrix._41 = (float)g_ScreenWidth * 0.5f;
    g_ScreenMatrix._42 = (float)g_ScreenHeight * 0.5f;
    D3DCLIPSTATUS8 clip{D3DCS_ALL, D3DCS_ALL};
    g_Device->SetClipStatus(&clip);
    D3DXMatrixIdentity(&g_IdentityMatrix);
    // Both matrices lay a shape from the xy plane onto the xz plane: (1, 2, 0) becomes (1, 0, 2)
    // here and (1, 0, -2) with the next one. Each is a reflection, so it reverses the winding,
    // which matters for culling.
    g_SurfaceMatrixAbove = D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    g_SurfaceMatrixBelow = D3DXMATRIX(1, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
}

// BeginFrame does not set these states again, so code that changes one must put it back for
// whatever relies on it.
void InitRenderStates() {
    g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    // Triangles that appear counter-clockwise are dropped; the strip order of the billboards
    // depends on this.
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Texture alpha times vertex alpha, so a fading vertex colour also fades the texture through
    // the blend set above.
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

// Needed after any change to the view or projection matrix, or the derived matrices go stale.
void UpdateViewDerivedMatrices() {
    D3DXMatrixInverse(&g_InvViewMatrix, nullptr, &g_ViewMatrix);
    // Row vectors apply the factors from left to right: world to view, to projection, to pixels.
    // The result still has to be divided by w; the inverse leads from a pixel and depth back to
    // the world.
    g_ViewProjScreenMatrix = g_ViewMatrix * g_ProjMatrix * g_ScreenMatrix;
    D3DXMatrixInverse(&g_InvViewProjScreenMatrix, nullptr, &g_ViewProjScreenMatrix);
}

// On 0 no scene is open, so EndFrame belongs only after a 1. A lost device just costs the frame,
// and the next call tests it again.
int BeginFrame(D3DCOLOR clearColour) {
    HRESULT hr = g_Device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST) {
        DebugLog("3Dデバイスがロストしています.\n");
        return 0;
    }
    if (hr == D3DERR_DEVICENOTRESET) {
        DebugLog("3Dデバイスのリセットが必要です.\n");
        // The device is not reset here; the window is asked to close instead.
        RequestClose();
        return 0;
    }
    if (FAILED(g_Device->BeginScene())) return 0;
    // Colour 0 keeps the picture and clears only the depth buffer.
    g_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | (clearColour != 0 ? D3DCLEAR_TARGET : 0), clearColour, 1.0f, 0);
    // Camera changes made to g_ViewMatrix before this point take effect in this frame.
    g_Device->SetTransform(D3DTS_VIEW, &g_ViewMatrix);
    UpdateViewDerivedMatrices();
    return 1;
}

HRESULT EndFrame() {
    g_Device->EndScene();
    // The null arguments present the whole back buffer to the whole client area of the device's
    // window, scaling it when the sizes differ.
    return g_Device->Present(nullptr, nullptr, nullptr, nullptr);
}
