// The one render device of the program, its start-up log, the default states and transforms
// every drawing routine assumes, and the bracket of each drawn frame.
#pragma once

#include "platform/render/d3dx_math.h"
#include "platform/render/d3dx_sprite.h"
#include "platform/render/device.h"

// Lifetime: program, as every global here; the matrices are set by each frame's drawing before use.
extern IDirect3D8* g_Direct3D;
extern IDirect3DDevice8* g_Device;
// The one sprite renderer every Sprite draws through.
extern ID3DXSprite* g_D3DXSprite;

extern int g_ScreenWidth;
extern int g_ScreenHeight;
extern int g_Windowed;
extern D3DPRESENT_PARAMETERS g_PresentParams;

extern D3DXMATRIX g_WorldMatrix;
extern D3DXMATRIX g_ViewMatrix;
extern D3DXMATRIX g_InvViewMatrix;
extern D3DXMATRIX g_ProjMatrix;
extern D3DXMATRIX g_ScreenMatrix;
extern D3DXMATRIX g_ViewProjScreenMatrix;
extern D3DXMATRIX g_InvViewProjScreenMatrix;
extern D3DXMATRIX g_IdentityMatrix;
extern D3DXMATRIX g_SurfaceMatrixAbove;
extern D3DXMATRIX g_SurfaceMatrixBelow;

// Capabilities kept after start for the text textures.
extern DWORD g_MaxTextureWidth;
extern DWORD g_MaxTextureHeight;
extern int g_SquareTexturesOnly;

int InitDirect3D();
void FreeDirect3D();
int CreateDevice3D(int width, int height);
void SelectAdapter();
int SelectDisplayMode();
D3DFORMAT ChooseDepthFormat(D3DFORMAT format);
const char* FormatName(D3DFORMAT format);
void LogDeviceCaps();
void InitTransforms();
void InitRenderStates();
// The matrices derived from g_ViewMatrix (its inverse, view x projection x screen and that one's
// inverse), for whoever projects through a view it has just set, outside a drawn frame too.
void UpdateViewDerivedMatrices();
int BeginFrame(D3DCOLOR clearColour);
HRESULT EndFrame();
