// The Direct3D object of each back end: adapters, display modes, format checks and device creation.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/os/ref_counted.h"
#include "platform/render/device.h"
#include "platform/render/gl_device.h"
#include "platform/render/null_device.h"
#include "platform/render/recording_device.h"
#include "platform/window/window_internal.h"

// Direct3DCreate8 copies this into the object it makes, so a later change does not affect objects
// that already exist.
static RenderBackend g_backend = RenderBackend::OpenGL;

void SetRenderBackend(RenderBackend backend) { g_backend = backend; }
RenderBackend GetRenderBackend() { return g_backend; }

namespace {

// Gives the nearest Direct3D format for a display mode. Channel order is dropped: RGB888 and
// BGR888 both become X8R8G8B8, so the result describes the depth of a mode, not its byte layout.
D3DFORMAT FormatOfSdl(Uint32 f) {
    switch (f) {
    case SDL_PIXELFORMAT_ARGB8888: return D3DFMT_A8R8G8B8;
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGRX8888:
        return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24:
        return D3DFMT_R8G8B8;
    case SDL_PIXELFORMAT_RGB565: return D3DFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555: return D3DFMT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB1555: return D3DFMT_A1R5G5B5;
    case SDL_PIXELFORMAT_ARGB4444: return D3DFMT_A4R4G4B4;
    // Formats not listed are sorted by depth alone: a 32-bit one such as RGBA8888 is reported as
    // X8R8G8B8, an 8-bit one as R5G6B5.
    default: return SDL_BITSPERPIXEL(f) >= 24 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    }
}

bool IsDepthFormat(D3DFORMAT f) {
    // The back ends keep a 24-bit depth buffer; the smaller formats are not offered.
    return f == D3DFMT_D24X8 || f == D3DFMT_D24S8 || f == D3DFMT_D32;
}

// Answers the queries and makes devices for the back end fixed at construction. For OpenGL the
// adapter number is used directly as the SDL display index; the other two back ends present one
// adapter with a single mode, so they need no display.
class Direct3D : public RefCounted<IDirect3D8> {
public:
    explicit Direct3D(RenderBackend backend) : backend_(backend) {}

    UINT GetAdapterCount() override {
        if (backend_ != RenderBackend::OpenGL) return 1;
        // SDL returns a negative number on failure. That becomes 0 adapters, and the methods that
        // compare against this count then refuse every adapter.
        int n = SDL_GetNumVideoDisplays();
        return n > 0 ? (UINT)n : 0;
    }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override {
        if (!id || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // Fields not filled in below are left as zero.
        memset(id, 0, sizeof *id);
        if (backend_ == RenderBackend::OpenGL) {
            // SDL may return null for either name, and printing null through %s is undefined,
            // hence the fallbacks below.
            const char* name = SDL_GetDisplayName((int)adapter);
            const char* driver = SDL_GetCurrentVideoDriver();
            snprintf(id->Description, sizeof id->Description, "%s (OpenGL, %s)", name ? name : "display",
                     driver ? driver : "SDL");
            snprintf(id->Driver, sizeof id->Driver, "%s", driver ? driver : "SDL");
        } else {
            snprintf(id->Description, sizeof id->Description, "%s",
                     backend_ == RenderBackend::Null ? "Null device" : "Recording device");
            snprintf(id->Driver, sizeof id->Driver, "none");
        }
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter) override {
        if (adapter >= GetAdapterCount()) return 0;
        if (backend_ != RenderBackend::OpenGL) return 1;
        int n = SDL_GetNumDisplayModes((int)adapter);
        return n > 0 ? (UINT)n : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override {
        // Catches a bad adapter as well: its mode count is 0, and no unsigned mode is below that.
        if (!out || mode >= GetAdapterModeCount(adapter)) return D3DERR_INVALIDCALL;
        if (backend_ != RenderBackend::OpenGL) {
            *out = {640, 480, 60, D3DFMT_X8R8G8B8};
            return D3D_OK;
        }
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode((int)adapter, (int)mode, &m) != 0) return D3DERR_INVALIDCALL;
        *out = {(UINT)m.w, (UINT)m.h, (UINT)m.refresh_rate, FormatOfSdl(m.format)};
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override {
        if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        if (backend_ != RenderBackend::OpenGL) {
            *out = {640, 480, 60, D3DFMT_X8R8G8B8};
            return D3D_OK;
        }
        SDL_DisplayMode m;
        // Asks for the desktop's own mode, which can differ from the current one while a
        // full-screen window has switched the display.
        if (SDL_GetDesktopDisplayMode((int)adapter, &m) != 0) return D3DERR_INVALIDCALL;
        *out = {(UINT)m.w, (UINT)m.h, (UINT)m.refresh_rate, FormatOfSdl(m.format)};
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                              D3DFORMAT check) override {
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // Depth usage is tested against the depth formats alone; any other usage is tested as a
        // texture format. The device type, adapter format and resource type do not affect the
        // answer.
        if (usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormat(check) ? D3D_OK : D3DERR_NOTAVAILABLE;
        return MemoryTexture::IsSupportedFormat(check) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth) override {
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        return IsDepthFormat(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND window, DWORD, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice8** device) override {
        // These two pointers are checked first because the output is cleared next; a failure after
        // that leaves the caller with null, not an old pointer.
        if (!device || !params) return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // The depth format matters only when the caller asks for an automatic depth buffer;
        // otherwise any value passes.
        if (!IsDepthFormat(params->AutoDepthStencilFormat) && params->EnableAutoDepthStencil)
            return D3DERR_NOTAVAILABLE;
        switch (backend_) {
        case RenderBackend::OpenGL:
            *device = CreateGlDevice(SdlWindowOf(window), (int)adapter, *params);
            break;
        case RenderBackend::Null:
            *device = new NullDevice();
            break;
        case RenderBackend::Recording: {
            auto* r = new RecordingDevice();
            // Registers the new device as the current recording device before the caller receives
            // it.
            SetCurrentRecordingDevice(r);
            *device = r;
            break;
        }
        }
        // A null result from CreateGlDevice ends up here as D3DERR_NOTAVAILABLE.
        return *device ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

private:
    // Private, so outside code cannot delete the object or place it on the stack; its life is
    // governed by AddRef and Release.
    ~Direct3D() override = default;
    RenderBackend backend_;
};

}  // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    // SDL's video part must be running before the display queries in Direct3D can work. The other
    // back ends skip this, so they can start on a machine without a display.
    if (g_backend == RenderBackend::OpenGL && !EnsureSdlVideo()) return nullptr;
    return new Direct3D(g_backend);
}
