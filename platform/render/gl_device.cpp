/*
 * Implements a Direct3D 8 device on fixed-function OpenGL, drawing into an off-screen framebuffer
 * that Present copies into the window. A state change arrives through StateChanging, which sends
 * the waiting draws and then marks groups of state dirty; the next draw translates the dirty
 * groups in ApplyState, points GL at the vertices in SetupArrays and draws. Unindexed draws are
 * copied and gathered into one multi-draw, so code that reads the picture or changes state has to
 * flush first. Textures keep their pixels in memory and are uploaded when a stage binds them. The
 * device and its textures hold plain pointers to each other, which the side that goes first
 * clears.
 */
#include "platform/render/gl_device.h"

#include <SDL2/SDL.h>
#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/os/platform_log.h"
#include "platform/window/window_internal.h"

namespace {

// Calls through the pointer need GL's own calling convention, which APIENTRYP supplies; on 32-bit
// Windows it differs from the compiler's default.
typedef void(APIENTRYP ClientActiveTextureFn)(GLenum texture);

// The entry points above OpenGL 1.1, looked up at run time.
struct GlFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
    // ActiveTexture picks the unit for textures, combiners and texture matrices,
    // ClientActiveTexture the one for coordinate arrays; GL keeps the two selections apart.
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    ClientActiveTextureFn ClientActiveTexture;
    PFNGLMULTIDRAWARRAYSPROC MultiDrawArrays;
    PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements;

    // Needs a current context, as an address may be valid for that context alone. One missing
    // entry point makes the result false, though the others are still filled in.
    bool Load() {
        auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
        GenFramebuffers = (PFNGLGENFRAMEBUFFERSPROC)get("glGenFramebuffers");
        DeleteFramebuffers = (PFNGLDELETEFRAMEBUFFERSPROC)get("glDeleteFramebuffers");
        BindFramebuffer = (PFNGLBINDFRAMEBUFFERPROC)get("glBindFramebuffer");
        FramebufferRenderbuffer = (PFNGLFRAMEBUFFERRENDERBUFFERPROC)get("glFramebufferRenderbuffer");
        CheckFramebufferStatus = (PFNGLCHECKFRAMEBUFFERSTATUSPROC)get("glCheckFramebufferStatus");
        GenRenderbuffers = (PFNGLGENRENDERBUFFERSPROC)get("glGenRenderbuffers");
        DeleteRenderbuffers = (PFNGLDELETERENDERBUFFERSPROC)get("glDeleteRenderbuffers");
        BindRenderbuffer = (PFNGLBINDRENDERBUFFERPROC)get("glBindRenderbuffer");
        RenderbufferStorage = (PFNGLRENDERBUFFERSTORAGEPROC)get("glRenderbufferStorage");
        BlitFramebuffer = (PFNGLBLITFRAMEBUFFERPROC)get("glBlitFramebuffer");
        ActiveTexture = (PFNGLACTIVETEXTUREPROC)get("glActiveTexture");
        ClientActiveTexture = (ClientActiveTextureFn)get("glClientActiveTexture");
        MultiDrawArrays = (PFNGLMULTIDRAWARRAYSPROC)get("glMultiDrawArrays");
        DrawRangeElements = (PFNGLDRAWRANGEELEMENTSPROC)get("glDrawRangeElements");
        return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && FramebufferRenderbuffer &&
               CheckFramebufferStatus && GenRenderbuffers && DeleteRenderbuffers && BindRenderbuffer &&
               RenderbufferStorage && BlitFramebuffer && ActiveTexture && ClientActiveTexture && MultiDrawArrays &&
               DrawRangeElements;
    }
};

// One table shared by all devices here; each Start fills it again from the context then current.
GlFunctions gl;

// Serves both the depth test and the alpha test. A value not listed passes everything, as
// D3DCMP_ALWAYS does.
GLenum CompareFunc(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// A factor not listed comes out as GL_ONE, for the source and the destination alike.
GLenum BlendFactor(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// The switch has no default, so a compiler that warns about enums can report a type left out; a
// value outside the enum is drawn as a triangle list.
GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// D3DTADDRESS_WRAP is handled by the default, together with modes not listed.
GLenum AddressMode(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// D3DCOLOR packs alpha, red, green, blue from the top byte down, while GL takes red first and
// alpha last. 0x80FF4000 gives red 1.0, green 0.251, blue 0.0 and alpha 0.502.
void ColourFloats(D3DCOLOR c, float out[4]) {
    out[0] = ((c >> 16) & 0xff) / 255.0f;
    out[1] = ((c >> 8) & 0xff) / 255.0f;
    out[2] = (c & 0xff) / 255.0f;
    out[3] = ((c >> 24) & 0xff) / 255.0f;
}

// Nothing is clamped: a light colour above 1 or below 0 reaches GL as it stands.
void ValueFloats(const D3DCOLORVALUE& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

}  // namespace

// A texture whose pixels live in memory and whose GL copy appears at the first Bind. It is
// registered with its device until one of the two is destroyed; once orphaned it can still be
// locked, but binds as nothing.
class GlTexture : public MemoryTexture {
public:
    GlTexture(GlDevice* device, UINT w, UINT h, UINT levels, D3DFORMAT format, D3DPOOL pool);

    // The draws still waiting for this texture are sent before its pixels may change.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    // New pixels: the stages bind again, so a bound texture is uploaded before its next draw.
    HRESULT UnlockRect(UINT level) override;
    // Uploads the pixels when they changed since the last bind; returns the GL name.
    GLuint Bind();
    // Filters and wrapping of the bound texture; GL keeps them per texture, so only what differs
    // from this texture's last ones is sent.
    void ApplySampling(GLint mag, GLint min, GLint wrapS, GLint wrapT);
    // The device is going away: drop the GL name without calling GL again.
    void Orphan() {
        // From here on Bind returns 0, and locking neither flushes draws nor marks state.
        device_ = nullptr;
        name_ = 0;
    }

protected:
    // Protected, so outside code can neither delete a texture directly nor keep one on the stack.
    ~GlTexture() override;

private:
    GlDevice* device_;
    // 0 until the first Bind; glGenTextures does not hand out 0, so it can stand for no name.
    GLuint name_ = 0;
    // The Version() the GL copy was made from; ~0u stands for no upload yet.
    unsigned uploadedVersion_ = ~0u;
    // No filter or wrap mode is -1, so the first ApplySampling sends all four.
    GLint sampling_[4] = {-1, -1, -1, -1};  // mag, min, wrap s, wrap t as last sent
};

// Owns the GL context, the off-screen buffers and the waiting draws; the window is borrowed.
// Several members mirror what GL was last told (dirty_, stageSent_, colourMaterial_,
// appliedPretransformed_, arrays_), so code that changes GL state behind them must mark the
// matching group dirty, as Clear does.
class GlDevice : public DeviceState {
public:
    GlDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& params)
        : window_(window), context_(context), windowed_(params.Windowed != FALSE) {
        // Each side falls back by itself: width 0 with height 600 gives 640 by 600. The size has
        // to stand before Start, which allocates the buffers from it.
        SetBackBufferSize(params.BackBufferWidth ? params.BackBufferWidth : 640,
                          params.BackBufferHeight ? params.BackBufferHeight : 480);
    }

    // Called once, with the context current and before the first draw.
    bool Start();

    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    UINT GetAvailableTextureMem() override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;
    HRESULT DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                          const WORD* indices, const void* vertices, UINT stride) override;

    HRESULT EndScene() override;

    // Fills the vector with the whole back buffer, top row first, resizing it to width times
    // height.
    void ReadPixels(std::vector<D3DCOLOR>* pixels);
    // Sends the draws waiting to be sent together.
    void FlushDraws();
    // A texture's pixels changed: the stages bind again before the next draw.
    void TexturePixelsChanged() { StateChanging(STATE_TEXTURES); }
    // Textures call these two from their destructor and constructor. The set takes no reference,
    // so being in it does not keep a texture alive.
    void Forget(GlTexture* t) { textures_.erase(t); }
    void Remember(GlTexture* t) { textures_.insert(t); }
    void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

protected:
    ~GlDevice() override;
    void StateChanging(unsigned groups) override;
    MemoryTexture* MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool) override {
        return new GlTexture(this, width, height, levels, format, pool);
    }

private:
    HRESULT DrawIndexed(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                        const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride,
                        bool indicesChecked);
    void ApplyState(bool pretransformed);
    void ApplyLights();
    void ApplyClipPlanes();
    void ApplyMaterial();
    void ApplyMaterialColours();
    void ApplyRaster();
    void ApplyFog();
    void ApplyStages(bool stagesChanged);
    void SetupArrays(const uint8_t* vertices, UINT stride);
    void LoadMatrix(GLenum mode, const D3DMATRIX& m);

    SDL_Window* window_;
    SDL_GLContext context_;
    bool windowed_;
    // These three names are 0 until Start makes them, and the destructor skips those still 0.
    GLuint framebuffer_ = 0;
    GLuint colourBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    // These four limits hold until Start asks GL for the real ones.
    GLint maxTextureSize_ = 2048;
    GLint maxLights_ = 8;
    GLint maxClipPlanes_ = 6;
    GLint textureUnits_ = 2;
    std::set<GlTexture*> textures_;
    // The picture as GL reads it, bottom row first; kept, so that a read-back allocates nothing.
    std::vector<D3DCOLOR> readBack_;
    // GL can hand the rows over top first itself (Mesa's pack_invert).
    bool packInvert_ = false;
    // The groups of state changed since they were last sent, and the kind of vertices they were
    // sent for (-1 before the first draw).
    unsigned dirty_ = STATE_ALL;
    // Whether each unit's combiners and texture matrix went out since the stage states last changed.
    bool stageSent_[D3D_MAX_TEXTURE_STAGES] = {};
    // The material follows the vertex colours (as ApplyMaterial last left it).
    bool colourMaterial_ = false;
    int appliedPretransformed_ = -1;
    // The vertex arrays last enabled: the format and each stage's coordinate set (-1 for none).
    struct ArrayLayout {
        // The stride is not part of the layout: it goes out with the pointers on each setup
        // anyway.
        DWORD fvf;
        int texCoordSet[D3D_MAX_TEXTURE_STAGES];
        bool operator==(const ArrayLayout& o) const {
            return fvf == o.fvf && std::equal(texCoordSet, texCoordSet + D3D_MAX_TEXTURE_STAGES, o.texCoordSet);
        }
    } arrays_{};
    // A zeroed arrays_ could pass for a real layout, so this flag makes the first setup enable and
    // disable every array explicitly.
    bool arraysKnown_ = false;

    // Draws from user memory with the same primitive type and vertex size, and no state changed
    // between them, wait here to be sent as one multi-draw: each pays the fixed cost of a draw
    // once. Their vertices are copied, as the caller's memory is free once a draw returns.
    struct PendingDraws {
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
        // Type and stride mean something only while counts is not empty; an empty counts is the
        // sign that nothing waits.
        UINT stride = 0;
        std::vector<uint8_t> vertices;  // grown as needed, never shrunk; the first used bytes hold them
        size_t used = 0;
        // Start and length of each draw, in vertices and not bytes; both lists grow together, one
        // entry per draw.
        std::vector<GLint> firsts;
        std::vector<GLsizei> counts;
    } pending_;
};

GlTexture::GlTexture(GlDevice* device, UINT w, UINT h, UINT levels, D3DFORMAT format, D3DPOOL pool)
    : MemoryTexture(w, h, levels, format, pool), device_(device) {
    // Lets the device orphan this texture if it is destroyed first.
    device_->Remember(this);
}

GlTexture::~GlTexture() {
    if (device_) {
        device_->Forget(this);
        if (name_) {
            // A texture may be released while another context is current, and glDeleteTextures
            // acts on whichever is.
            device_->MakeCurrent();
            glDeleteTextures(1, &name_);
        }
    }
}

// Acts on the texture bound to the active unit, so Bind must come first; otherwise the values
// would go to another texture while this one records them as sent.
void GlTexture::ApplySampling(GLint mag, GLint min, GLint wrapS, GLint wrapT) {
    const GLenum names[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    const GLint values[4] = {mag, min, wrapS, wrapT};
    for (int i = 0; i < 4; ++i)
        if (sampling_[i] != values[i]) {
            glTexParameteri(GL_TEXTURE_2D, names[i], values[i]);
            sampling_[i] = values[i];
        }
}

HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // Flushes even when this texture is not bound or the lock then fails; the cost is a split
    // batch.
    if (device_) device_->FlushDraws();
    return MemoryTexture::LockRect(level, locked, rect, flags);
}

HRESULT GlTexture::UnlockRect(UINT level) {
    const HRESULT hr = MemoryTexture::UnlockRect(level);
    // A failed unlock marks nothing, so the stages keep what they have.
    if (device_ && SUCCEEDED(hr)) device_->TexturePixelsChanged();
    return hr;
}

// Leaves the texture bound to the active unit. With the pixels unchanged it costs a single
// glBindTexture; 0 means there is no device and nothing was bound.
GLuint GlTexture::Bind() {
    if (!device_) return 0;
    if (!name_) glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    // One changed level sends all levels again, as the version covers the whole texture.
    if (uploadedVersion_ != Version()) {
        // GL_BGRA in bytes matches a 32-bit Direct3D texel as it lies in little-endian memory:
        // blue, green, red, alpha.
        GLenum internal = GL_RGBA8, type = GL_UNSIGNED_BYTE;
        // The top byte of this format carries no alpha. An internal format without alpha makes GL
        // sample 1 there, whatever that byte holds.
        if (Format() == D3DFMT_X8R8G8B8) internal = GL_RGB8;
        if (Format() == D3DFMT_A4R4G4B4) {
            internal = GL_RGBA4;
            // The reversed order puts blue in the lowest four bits and alpha in the highest:
            // 0xF840 is alpha 15, red 8, green 4, blue 0.
            type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
        }
        // Rows are read without padding. Under GL's default alignment of 4, a row of three 16-bit
        // texels (6 bytes) would be taken as 8 and the picture would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLint levels = (GLint)const_cast<GlTexture*>(this)->GetLevelCount();
        for (GLint l = 0; l < levels; ++l)
            glTexImage2D(GL_TEXTURE_2D, l, internal, Width(l), Height(l), 0, GL_BGRA, type, Pixels(l).data());
        // GL expects a chain down to 1x1 unless told where it ends, and treats a shorter one as
        // incomplete under a mipmap filter. Three levels give a last level of 2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        uploadedVersion_ = Version();
    }
    return name_;
}

bool GlDevice::Start() {
    // On failure the buffer names are still 0, so the destructor calls none of the pointers that
    // may be missing.
    if (!gl.Load()) {
        PlatformLog("OpenGL: framebuffer objects are not available\n");
        return false;
    }
    // These answers replace the member defaults and bound the loops over lights, clip planes and
    // texture units.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights_);
    glGetIntegerv(GL_MAX_CLIP_PLANES, &maxClipPlanes_);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits_);
    const char* extensions = (const char*)glGetString(GL_EXTENSIONS);
    // glGetString may return null, which strstr must not be given.
    packInvert_ = extensions && strstr(extensions, "GL_MESA_pack_invert") != nullptr;

    gl.GenFramebuffers(1, &framebuffer_);
    // Stays bound for drawing from here on; Present switches away from it for a moment and binds
    // it again.
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.GenRenderbuffers(1, &colourBuffer_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, BackBufferWidth(), BackBufferHeight());
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
    gl.GenRenderbuffers(1, &depthBuffer_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // Depth and stencil share one packed buffer, which is why the same name is attached at both
    // points below.
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, BackBufferWidth(), BackBufferHeight());
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        PlatformLog("OpenGL: the back buffer cannot be made\n");
        return false;
    }
    // Direct3D's conventions: clockwise triangles face the viewer.
    glFrontFace(GL_CW);
    glDisable(GL_DITHER);
    // glClear heeds the scissor box but not the viewport, and screen-space draws use a viewport
    // wider than Direct3D's; the box is what confines both. Only Present turns the test off, and
    // back on.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SetSwapInterval(0);  // the frame timer alone sets the pace
    if (!windowed_) {
        // The desktop keeps its resolution; Present scales the back buffer to whatever size
        // results.
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(window_);
    }
    return true;
}

// The order matters: drop the waiting draws, make the context current, orphan the textures,
// release the bound ones, delete the buffers, and the context last.
GlDevice::~GlDevice() {
    // What was never presented is not drawn now.
    pending_.counts.clear();
    // The buffers below must be deleted in this context, and another may be current.
    MakeCurrent();
    // Textures the game still holds outlive the device: they keep their pixels, lose their GL names.
    for (GlTexture* t : textures_) t->Orphan();
    textures_.clear();
    // Comes after the orphaning: a texture whose last reference goes here finds no device, so it
    // neither touches the set nor calls GL. With the batch emptied above, a flush set off from
    // here has nothing to send.
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) DeviceState::SetTexture(s, nullptr);
    if (framebuffer_) gl.DeleteFramebuffers(1, &framebuffer_);
    if (colourBuffer_) gl.DeleteRenderbuffers(1, &colourBuffer_);
    if (depthBuffer_) gl.DeleteRenderbuffers(1, &depthBuffer_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    if (!windowed_) SDL_SetWindowFullscreen(window_, 0);
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS8* caps) {
    // The base fills in the whole structure first; the limits that depend on GL then overwrite its
    // values.
    DeviceState::GetDeviceCaps(caps);
    caps->MaxTextureWidth = (DWORD)maxTextureSize_;
    caps->MaxTextureHeight = (DWORD)maxTextureSize_;
    // The smaller of what GL has and what the state tables hold, so a caller keeping to the caps
    // is not cut short by the loops that send the state.
    caps->MaxActiveLights = (DWORD)std::min<GLint>(maxLights_, D3D_MAX_LIGHTS);
    caps->MaxUserClipPlanes = (DWORD)std::min<GLint>(maxClipPlanes_, D3D_MAX_CLIP_PLANES);
    caps->MaxSimultaneousTextures = (DWORD)std::min<GLint>(textureUnits_, D3D_MAX_TEXTURE_STAGES);
    return D3D_OK;
}

UINT GlDevice::GetAvailableTextureMem() {
    // GL does not tell; a software rasterizer draws from system memory.
    int mb = SDL_GetSystemRAM();
    // A quarter of the memory, at most 2047 MB: 8192 MB would give 2048, and 2048 << 20 is 2^31,
    // which turns negative in a signed 32-bit integer. Unknown memory counts as 256 MB. The cast
    // binds before the shift, so the shift is unsigned.
    return (UINT)std::min(mb > 0 ? mb / 4 : 256, 2047) << 20;
}

// Leaves the given matrix mode selected. It reads sixteen floats in a row, starting at _11.
void GlDevice::LoadMatrix(GLenum mode, const D3DMATRIX& m) {
    glMatrixMode(mode);
    // A row-vector matrix read column by column is the column-vector matrix GL wants.
    glLoadMatrixf(&m._11);
}

// Sends the stages' textures, and their stage states when these changed (stagesChanged) or a
// stage comes on that was off when they last did: GL keeps the combiners per unit, the filters
// and wrapping per texture.
void GlDevice::ApplyStages(bool stagesChanged) {
    // The stages form a chain: the first one that is off ends it, and those after it are turned
    // off too, whatever they have bound.
    bool previousEnabled = true;
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES && s < (DWORD)textureUnits_; ++s) {
        // Forgotten before the stage is known to be on, so a stage that is off keeps the note that
        // its states are still owed.
        if (stagesChanged) stageSent_[s] = false;
        // Binding, enabling, combiners and the texture matrix below all act on the unit selected
        // here.
        gl.ActiveTexture(GL_TEXTURE0 + s);
        // A stage without a texture passes the colour through, as Direct3D draws untextured; so
        // does one whose texture has no GL name here (made by a device that is gone).
        GlTexture* gt = dynamic_cast<GlTexture*>(BoundTexture(s));
        DWORD colourOp = StageState(s, D3DTSS_COLOROP);
        // Bind stands last in the chain of tests, so a stage that is off uploads nothing.
        bool enabled = previousEnabled && colourOp != D3DTOP_DISABLE && gt && gt->Bind() != 0;
        if (!enabled) {
            glDisable(GL_TEXTURE_2D);
            previousEnabled = false;
            // stageSent_ is left as it is. If the states changed while the stage had no texture,
            // setting one later marks only the textures dirty, and the false left here still gets
            // the combiners sent.
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        DWORD mag = StageState(s, D3DTSS_MAGFILTER), min = StageState(s, D3DTSS_MINFILTER),
              mip = StageState(s, D3DTSS_MIPFILTER);
        // Whatever is neither point nor none counts as linear, anisotropic included.
        const GLint magFilter = mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR;
        GLenum minFilter;
        bool linear = !(min == D3DTEXF_POINT || min == D3DTEXF_NONE);
        // A texture with one level drops the mip filter, having nothing to choose between. With
        // five levels, linear min and point mip give GL_LINEAR_MIPMAP_NEAREST: smooth within a
        // level, one level at a time.
        if (gt->GetLevelCount() <= 1 || mip == D3DTEXF_NONE)
            minFilter = linear ? GL_LINEAR : GL_NEAREST;
        else if (mip == D3DTEXF_POINT)
            minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        // Sent ahead of the stageSent_ test because these values belong to the texture: a newly
        // set one needs them even when the stage states did not change.
        gt->ApplySampling(magFilter, (GLint)minFilter, (GLint)AddressMode(StageState(s, D3DTSS_ADDRESSU)),
                          (GLint)AddressMode(StageState(s, D3DTSS_ADDRESSV)));

        if (stageSent_[s]) continue;
        stageSent_[s] = true;
        // The sources, operands and scales below take effect only in combine mode.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The low four bits name the source; the modifier bits above them are left to operand. At
        // stage 0 the current colour is the vertex colour, as no stage came before.
        auto source = [s](DWORD arg) -> GLenum {
            switch (arg & 0x0F) {
            case D3DTA_TEXTURE: return GL_TEXTURE;
            case D3DTA_TFACTOR: return GL_CONSTANT;
            case D3DTA_CURRENT: return s == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;
            default: return GL_PRIMARY_COLOR;
            }
        };
        // Translates one Direct3D operation into GL's combiner, once for colour and once for
        // alpha; the two differ only in the names GL uses.
        auto setup = [&](bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
            GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
            GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
            GLenum op0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, op1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
            auto operand = [alpha](DWORD arg) -> GLenum {
                // The modifiers sit above the source bits: 0x32 is the texture (2), its alpha
                // replicated (0x20) and complemented (0x10), hence GL_ONE_MINUS_SRC_ALPHA. The
                // alpha combiner accepts alpha operands alone, so there the replicate bit changes
                // nothing.
                bool complement = arg & 0x10, replicate = arg & 0x20;
                if (alpha || replicate) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
                return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
            };
            // Plain modulation is the start, and stays for D3DTOP_MODULATE and for operations not
            // listed. Under GL_REPLACE the second argument is still sent, but GL ignores it.
            GLenum mode = GL_MODULATE;
            float scale = 1.0f;
            DWORD a = arg1, b = arg2;
            switch (op) {
            case D3DTOP_DISABLE:  // alpha of a disabled alpha stage passes through
                mode = GL_REPLACE;
                a = D3DTA_CURRENT;
                break;
            case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
            case D3DTOP_SELECTARG2: mode = GL_REPLACE; a = arg2; break;
            // The scale applies after the combination: 0.5 times 0.75 doubled is 0.75. GL allows
            // 1, 2 and 4 here.
            case D3DTOP_MODULATE2X: scale = 2.0f; break;
            case D3DTOP_MODULATE4X: scale = 4.0f; break;
            case D3DTOP_ADD:
            case D3DTOP_ADDSMOOTH: mode = GL_ADD; break;
            // Adds with an offset of minus one half: 0.75 + 0.5 - 0.5 is 0.75, so 0.5 leaves the
            // other argument unchanged.
            case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
            case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.0f; break;
            case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
            default: break;
            }
            glTexEnvi(GL_TEXTURE_ENV, combine, mode);
            glTexEnvi(GL_TEXTURE_ENV, src0, source(a));
            glTexEnvi(GL_TEXTURE_ENV, op0, operand(a));
            glTexEnvi(GL_TEXTURE_ENV, src1, source(b));
            glTexEnvi(GL_TEXTURE_ENV, op1, operand(b));
            // Sent even when it is 1, to undo a doubling left by an earlier operation on this
            // unit.
            glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
        };
        setup(false, colourOp, StageState(s, D3DTSS_COLORARG1), StageState(s, D3DTSS_COLORARG2));
        setup(true, StageState(s, D3DTSS_ALPHAOP), StageState(s, D3DTSS_ALPHAARG1), StageState(s, D3DTSS_ALPHAARG2));
        // Direct3D has one texture factor for the device, GL a constant per unit, so each enabled
        // stage is given the same value.
        float factor[4];
        ColourFloats(RenderState(D3DRS_TEXTUREFACTOR), factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);

        // Two-component texture transforms take (u, v, 1, 0) in Direct3D, so the offset sits in the
        // third row; GL takes (s, t, 0, 1) with the offset in the fourth. Only u and v come out,
        // undivided, so q stays 1.
        glMatrixMode(GL_TEXTURE);
        if (StageState(s, D3DTSS_TEXTURETRANSFORMFLAGS) == D3DTTFF_COUNT2) {
            const D3DMATRIX& m = Transform(s == 0 ? D3DTS_TEXTURE0 : D3DTS_TEXTURE1);
            // Written column by column for GL. With _31 at 0.25 and an otherwise unit matrix,
            // g[12] is 0.25 and u = 0.5 comes out as 0.75.
            float g[16] = {m._11, m._12, 0, 0, m._21, m._22, 0, 0, 0, 0, 1, 0, m._31, m._32, 0, 1};
            glLoadMatrixf(g);
        } else {
            // Clears a transform this unit may still hold from earlier.
            glLoadIdentity();
        }
    }
    // Leaves unit 0 selected. The matrix mode may stay on GL_TEXTURE, so code that loads a matrix
    // afterwards has to set its mode first.
    gl.ActiveTexture(GL_TEXTURE0);
}

// Runs with the view alone in the modelview, as ApplyState arranges. Lights are sent whole, and a
// slot may have held another type before, so each branch sets the values that type could have left
// behind.
void GlDevice::ApplyLights() {
    for (int i = 0; i < maxLights_ && i < D3D_MAX_LIGHTS; ++i) {
        GLenum L = GL_LIGHT0 + i;
        if (!LightEnabled(i)) {
            glDisable(L);
            continue;
        }
        glEnable(L);
        const D3DLIGHT8& l = Light(i);
        float c[4];
        ValueFloats(l.Diffuse, c);
        glLightfv(L, GL_DIFFUSE, c);
        ValueFloats(l.Specular, c);
        glLightfv(L, GL_SPECULAR, c);
        ValueFloats(l.Ambient, c);
        glLightfv(L, GL_AMBIENT, c);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the direction the light travels; GL the direction towards it.
            float p[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            // The fourth component of 0 marks a light without a position; the other branch passes
            // 1.
            glLightfv(L, GL_POSITION, p);
            // 180 degrees means no cone, and constant attenuation 1 with the others 0 means no
            // loss with distance.
            glLightf(L, GL_SPOT_CUTOFF, 180.0f);
            glLightf(L, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(L, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(L, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            float p[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            glLightfv(L, GL_POSITION, p);
            glLightf(L, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            glLightf(L, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(L, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT) {
                float d[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                glLightfv(L, GL_SPOT_DIRECTION, d);
                // Phi is the full cone in radians, GL wants half of it in degrees: a Phi of 1.5708
                // gives 45. Apart from the special 180, GL accepts 0 to 90.
                glLightf(L, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                // GL refuses an exponent outside 0 to 128 and would keep the old one.
                glLightf(L, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                glLightf(L, GL_SPOT_CUTOFF, 180.0f);
            }
        }
    }
}

// Bit i of the render state turns on plane i: 5 means planes 0 and 2. GL carries an equation
// through the modelview when it is set, so the view has to be loaded already.
void GlDevice::ApplyClipPlanes() {
    DWORD planes = RenderState(D3DRS_CLIPPLANEENABLE);
    for (int i = 0; i < maxClipPlanes_ && i < D3D_MAX_CLIP_PLANES; ++i) {
        if (planes & (1u << i)) {
            const float* p = ClipPlane(i);
            double eq[4] = {p[0], p[1], p[2], p[3]};
            glClipPlane(GL_CLIP_PLANE0 + i, eq);
            glEnable(GL_CLIP_PLANE0 + i);
        } else {
            glDisable(GL_CLIP_PLANE0 + i);
        }
    }
}

// Sends all that depends on lighting and on whether the vertices carry a diffuse colour.
// ApplyState calls it when either changes, and uses ApplyMaterialColours alone when just the
// material did.
void GlDevice::ApplyMaterial() {
    bool hasDiffuse = VertexFormat() & D3DFVF_DIFFUSE;
    // Cleared first, so that the early return for unlit drawing leaves it right.
    colourMaterial_ = false;
    if (!RenderState(D3DRS_LIGHTING)) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    float ambient[4];
    ColourFloats(RenderState(D3DRS_AMBIENT), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, RenderState(D3DRS_LOCALVIEWER) ? 1 : 0);
    // A material colour that follows the vertex colours ignores glMaterial on some drivers.
    glDisable(GL_COLOR_MATERIAL);
    ApplyMaterialColours();
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    // Without a diffuse colour in the vertices the current colour is the white set by SetupArrays;
    // letting the material follow that would replace the game's colours with white.
    bool colourVertex = RenderState(D3DRS_COLORVERTEX) && hasDiffuse;
    bool diffuseFromVertex = colourVertex && RenderState(D3DRS_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1;
    bool ambientFromVertex = colourVertex && RenderState(D3DRS_AMBIENTMATERIALSOURCE) == D3DMCS_COLOR1;
    if (diffuseFromVertex || ambientFromVertex) {
        // Chosen before the enable, because enabling copies the current colour into the selected
        // material colours at once.
        glColorMaterial(GL_FRONT_AND_BACK, diffuseFromVertex && ambientFromVertex ? GL_AMBIENT_AND_DIFFUSE
                                           : diffuseFromVertex               ? GL_DIFFUSE
                                                                             : GL_AMBIENT);
        glEnable(GL_COLOR_MATERIAL);
        colourMaterial_ = true;
    }
}

// Expects GL_COLOR_MATERIAL to be off, so that the values are not overridden by the vertex colour;
// both callers see to that.
void GlDevice::ApplyMaterialColours() {
    const D3DMATERIAL8& m = Material();
    float c[4];
    ValueFloats(m.Ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    ValueFloats(m.Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    if (RenderState(D3DRS_SPECULARENABLE)) {
        ValueFloats(m.Specular, c);
    } else {
        // GL has no switch for specular light, so a black material colour does the work.
        c[0] = c[1] = c[2] = c[3] = 0.0f;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    ValueFloats(m.Emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    // GL accepts a shininess of 0 to 128 and raises an error outside it.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
}

void GlDevice::ApplyRaster() {
    // GL shortens normals when the world matrix enlarges: a scale of 2 leaves them half as long
    // and the lighting darker, unless they are normalized.
    if (RenderState(D3DRS_NORMALIZENORMALS))
        glEnable(GL_NORMALIZE);
    else
        glDisable(GL_NORMALIZE);
    glShadeModel(RenderState(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    // The state names the winding to drop. Start made clockwise the front, so D3DCULL_CW culls
    // GL's front faces; the default, counter-clockwise, culls the back.
    switch (RenderState(D3DRS_CULLMODE)) {
    case D3DCULL_NONE: glDisable(GL_CULL_FACE); break;
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    }
    if (RenderState(D3DRS_ZENABLE))
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunc(RenderState(D3DRS_ZFUNC)));
    if (RenderState(D3DRS_ALPHABLENDENABLE))
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(BlendFactor(RenderState(D3DRS_SRCBLEND)), BlendFactor(RenderState(D3DRS_DESTBLEND)));
    if (RenderState(D3DRS_ALPHATESTENABLE))
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
    // The reference is a byte, compared by GL as a fraction: 0x80 becomes 0.502. Higher bits are
    // cut off.
    glAlphaFunc(CompareFunc(RenderState(D3DRS_ALPHAFUNC)), (RenderState(D3DRS_ALPHAREF) & 0xFF) / 255.0f);
    DWORD fill = RenderState(D3DRS_FILLMODE);
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    // GL raises an error for a point size of 0 or less, so the smallest sent is 1.
    glPointSize(std::max(1.0f, RenderStateFloat(D3DRS_POINTSIZE)));
}

void GlDevice::ApplyFog() {
    // The table mode wins, and the vertex mode counts only when there is none; either way GL gets
    // the same kind of fog.
    DWORD fogMode = RenderState(D3DRS_FOGTABLEMODE);
    if (fogMode == D3DFOG_NONE) fogMode = RenderState(D3DRS_FOGVERTEXMODE);
    if (RenderState(D3DRS_FOGENABLE) && fogMode != D3DFOG_NONE) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        glFogf(GL_FOG_START, RenderStateFloat(D3DRS_FOGSTART));
        glFogf(GL_FOG_END, RenderStateFloat(D3DRS_FOGEND));
        glFogf(GL_FOG_DENSITY, RenderStateFloat(D3DRS_FOGDENSITY));
        float fc[4];
        ColourFloats(RenderState(D3DRS_FOGCOLOR), fc);
        glFogfv(GL_FOG_COLOR, fc);
    } else {
        glDisable(GL_FOG);
    }
}

// Sends only the groups of state a Set* changed since the last draw, and what the switch between
// screen-space and transformed vertices changes.
void GlDevice::ApplyState(bool pretransformed) {
    const D3DVIEWPORT8& vp = Viewport();
    int bbh = (int)BackBufferHeight();
    // A local copy that grows as one group drags in another; dirty_ itself is rewritten at the
    // end.
    unsigned d = dirty_;
    if ((int)pretransformed != appliedPretransformed_) {
        // These groups are sent in a different form for each kind of vertex, so a switch sends
        // them again even if no setter touched them.
        d |= STATE_VIEWPORT | STATE_PROJECTION | STATE_WORLD | STATE_CLIP_PLANES | STATE_LIGHTING | STATE_MATERIAL |
             STATE_FOG;
        appliedPretransformed_ = pretransformed;
    }
    if (pretransformed) {
        if (d & STATE_VIEWPORT) {
            // Screen-space vertices address the whole back buffer; the viewport only clips them.
            glViewport(0, 0, BackBufferWidth(), BackBufferHeight());
            glDepthRange(0.0, 1.0);
            float w = (float)BackBufferWidth(), h = (float)BackBufferHeight();
            // Maps pixels to GL's clip space, column by column, with y turned over and depth 0..1
            // spread to -1..1. On 640 by 480, the point (320, 120, 0.5) lands at (0, 0.5, 0).
            float ortho[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2.0f, 0, -1.0f, 1.0f, -1.0f, 1.0f};
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(ortho);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
        }
        if (d & STATE_CLIP_PLANES)
            for (int i = 0; i < maxClipPlanes_ && i < D3D_MAX_CLIP_PLANES; ++i) glDisable(GL_CLIP_PLANE0 + i);
        // Screen-space vertices arrive lit and unfogged.
        if (d & STATE_LIGHTING) {
            glDisable(GL_LIGHTING);
            glDisable(GL_COLOR_MATERIAL);
            colourMaterial_ = false;
        }
        if (d & STATE_FOG) glDisable(GL_FOG);
    } else {
        if (d & STATE_VIEWPORT) {
            // Direct3D counts y from the top, GL from the bottom: Y 100 and height 200 in a 480
            // high buffer start at 480 - 300 = 180.
            glViewport(vp.X, bbh - (int)(vp.Y + vp.Height), vp.Width, vp.Height);
            glDepthRange(vp.MinZ, vp.MaxZ);
        }
        if (d & STATE_PROJECTION) {
            // Clip depth 0..1 onto GL's -1..1: z' = 2z - w.
            D3DXMATRIX remap(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1);
            // With row vectors the right-hand matrix applies last, so the remap works on clip
            // coordinates: z = 0.25 at w = 1 becomes -0.5.
            D3DXMATRIX proj = D3DXMATRIX(Transform(D3DTS_PROJECTION)) * remap;
            LoadMatrix(GL_PROJECTION, proj);
        }
        // GL takes light positions and clip planes through the modelview of the moment: they are
        // given in world space, so they go under the view alone, and again whenever it moves.
        if (d & (STATE_VIEW | STATE_LIGHTS | STATE_CLIP_PLANES)) {
            LoadMatrix(GL_MODELVIEW, Transform(D3DTS_VIEW));
            if (d & (STATE_VIEW | STATE_LIGHTS)) ApplyLights();
            if (d & (STATE_VIEW | STATE_CLIP_PLANES)) ApplyClipPlanes();
            // The modelview now holds the view without the world matrix, so the product must be
            // loaded again before vertices go through it.
            d |= STATE_WORLD;
        }
        if (d & STATE_WORLD)
            LoadMatrix(GL_MODELVIEW, D3DXMATRIX(Transform(D3DTS_WORLD)) * D3DXMATRIX(Transform(D3DTS_VIEW)));
        // The vertex format counts here because a diffuse colour in it decides whether the
        // material follows the vertices.
        if (d & (STATE_LIGHTING | STATE_FORMAT)) {
            ApplyMaterial();
        } else if ((d & STATE_MATERIAL) && RenderState(D3DRS_LIGHTING)) {
            // The material alone changed: the colours, the vertex colours kept following.
            if (colourMaterial_) glDisable(GL_COLOR_MATERIAL);
            ApplyMaterialColours();
            if (colourMaterial_) glEnable(GL_COLOR_MATERIAL);
        }
        if (d & STATE_FOG) ApplyFog();
    }
    // Needed for both kinds of vertices, and also puts back the box that Clear moved.
    if (d & STATE_VIEWPORT) glScissor(vp.X, bbh - (int)(vp.Y + vp.Height), vp.Width, vp.Height);
    if (d & STATE_RASTER) ApplyRaster();
    if (d & (STATE_STAGES | STATE_TEXTURE_TRANSFORM | STATE_TEXTURES))
        ApplyStages((d & (STATE_STAGES | STATE_TEXTURE_TRANSFORM)) != 0);
    // Screen-space draws leave the view and the lights for the next transformed draw; the rest
    // of what they skip the switch back sends anyway.
    dirty_ = pretransformed ? d & (STATE_VIEW | STATE_LIGHTS) : 0;
}

// GL keeps these addresses and reads them when the draw is issued, so the memory must last until
// then. Fields follow the fixed order of the vertex format: position, normal, point size, diffuse,
// specular, coordinates. Position, normal, diffuse and one coordinate set lie at 0, 12, 24 and 28
// in a stride of 36.
void GlDevice::SetupArrays(const uint8_t* v, UINT stride) {
    DWORD fvf = VertexFormat();
    bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    ArrayLayout layout{fvf, {}};
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES && s < (DWORD)textureUnits_; ++s) {
        // The upper half of this state holds the coordinate generation flags; the lower half is
        // the set number.
        UINT set = StageState(s, D3DTSS_TEXCOORDINDEX) & 0xFFFF;
        // A stage asking for a set the vertices do not have gets no array, instead of reading past
        // the vertex.
        layout.texCoordSet[s] = set < sets ? (int)set : -1;
    }
    // The same arrays as the draw before: only their addresses change.
    const bool same = arraysKnown_ && layout == arrays_;
    arrays_ = layout;
    arraysKnown_ = true;
    // Position takes three floats, or four when the reciprocal w is stored too.
    size_t offset = rhw ? 16 : 12;
    if (!same) glEnableClientState(GL_VERTEX_ARRAY);
    // Screen-space vertices are drawn with w = 1; the game gives rhw = 1 throughout.
    glVertexPointer(3, GL_FLOAT, stride, v);
    if (fvf & D3DFVF_NORMAL) {
        if (!same) glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, v + offset);
        offset += 12;
    } else if (!same) {
        glDisableClientState(GL_NORMAL_ARRAY);
        // A current value is undefined after a draw that used its array, so it is set again when
        // the array goes off. A zero normal gets no diffuse light.
        glNormal3f(0, 0, 0);
    }
    // The size stored in the vertex is stepped over; the later fields start after it.
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        if (!same) glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + offset);
        offset += 4;
    } else if (!same) {
        glDisableClientState(GL_COLOR_ARRAY);
        // White leaves a modulated texture unchanged.
        glColor4f(1, 1, 1, 1);
    }
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES && s < (DWORD)textureUnits_; ++s) {
        const int set = layout.texCoordSet[s];
        if (same && set < 0) continue;
        gl.ClientActiveTexture(GL_TEXTURE0 + s);
        if (set >= 0) {
            if (!same) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Each set is taken as two floats, so set 1 starts 8 bytes after set 0.
            glTexCoordPointer(2, GL_FLOAT, stride, v + offset + set * 8);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    gl.ClientActiveTexture(GL_TEXTURE0);
}

// Validates and queues; GL is not called for this draw until something flushes. The caller may
// reuse its memory at once.
HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    if (!ValidateDraw(type, primitiveCount, vertices, stride)) return D3DERR_INVALIDCALL;
    PendingDraws& p = pending_;
    // One multi-draw has a single primitive type and a single vertex size.
    if (!p.counts.empty() && (p.type != type || p.stride != stride)) FlushDraws();
    const UINT n = PrimitiveVertexCount(type, primitiveCount);
    p.type = type;
    p.stride = stride;
    // The whole batch shares one stride, so the division leaves no remainder: 144 bytes at stride
    // 24 make this draw start at vertex 6.
    p.firsts.push_back((GLint)(p.used / stride));
    p.counts.push_back((GLsizei)n);
    const size_t bytes = (size_t)n * stride;
    // At least doubles, so many small draws do not each cause a reallocation: with 1000 bytes
    // held, 900 used and 200 more needed, the size becomes 2000.
    if (p.vertices.size() < p.used + bytes) p.vertices.resize(std::max(p.used + bytes, 2 * p.vertices.size()));
    memcpy(p.vertices.data() + p.used, vertices, bytes);
    p.used += bytes;
    return D3D_OK;
}

// Sends the batch with the state as it reads now, which is right because StateChanging flushes
// before a change. Nothing called from here may lead back to StateChanging, as the batch is not
// emptied until the end.
void GlDevice::FlushDraws() {
    PendingDraws& p = pending_;
    if (p.counts.empty()) return;
    bool rhw = (VertexFormat() & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    ApplyState(rhw);
    SetupArrays(p.vertices.data(), p.stride);
    // A lone draw starts at vertex 0, as the batch was empty before it.
    if (p.counts.size() == 1)
        glDrawArrays(PrimitiveMode(p.type), 0, p.counts[0]);
    else
        gl.MultiDrawArrays(PrimitiveMode(p.type), p.firsts.data(), p.counts.data(), (GLsizei)p.counts.size());
    // Marks the buffer empty but keeps its memory for the next batch.
    p.used = 0;
    p.firsts.clear();
    p.counts.clear();
}

// The waiting draws go out with the state readable at this moment, so a setter has to call this
// before it stores the new value.
void GlDevice::StateChanging(unsigned groups) {
    FlushDraws();
    dirty_ |= groups;
}

HRESULT GlDevice::EndScene() {
    FlushDraws();
    return DeviceState::EndScene();
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                         UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, UINT stride) {
    // The false tells the validation that nobody has checked the indices yet.
    return DrawIndexed(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices, stride, false);
}

HRESULT GlDevice::DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                UINT primitiveCount, const WORD* indices, const void* vertices,
                                                UINT stride) {
    // The caller vouches for the indices, which their type fixes at 16 bits.
    return DrawIndexed(type, minIndex, vertexCount, primitiveCount, indices, D3DFMT_INDEX16, vertices, stride, true);
}

HRESULT GlDevice::DrawIndexed(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                              const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride,
                              bool indicesChecked) {
    if (!ValidateIndexedDraw(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices, stride,
                             indicesChecked))
        return D3DERR_INVALIDCALL;
    // Earlier draws go first, as blending and equal depths depend on the order.
    FlushDraws();
    UINT n = PrimitiveVertexCount(type, primitiveCount);
    bool rhw = (VertexFormat() & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    ApplyState(rhw);
    // Nothing is copied: GL reads the caller's vertices and indices during the call below. The
    // range given there includes both ends: minIndex 4 with 10 vertices is 4 to 13.
    SetupArrays((const uint8_t*)vertices, stride);
    // With the range given, GL takes just those vertices instead of searching the indices for it.
    gl.DrawRangeElements(PrimitiveMode(type), minIndex, minIndex + vertexCount - 1, (GLsizei)n, GL_UNSIGNED_SHORT,
                         indices);
    return D3D_OK;
}

// Confined to the viewport in all cases. No rectangles means the whole viewport; given ones are
// cut to it.
HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    FlushDraws();
    const D3DVIEWPORT8& vp = Viewport();
    int bbh = (int)BackBufferHeight();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColourFloats(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);  // the clear writes depth whatever the z-write state
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil((GLint)stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Without a flag there is nothing to clear, and the state sent before still holds.
    if (!bits) return D3D_OK;
    // The clear moves the scissor box and may write depth whatever the z-write state.
    dirty_ |= STATE_VIEWPORT | STATE_RASTER;
    if (count == 0 || !rects) {
        glScissor(vp.X, bbh - (int)(vp.Y + vp.Height), vp.Width, vp.Height);
        glClear(bits);
    } else {
        for (DWORD i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            // In a 640 by 480 viewport at the origin, a rectangle from (600, -10) to (700, 50) is
            // cut to (600, 0)-(640, 50). With a back buffer 480 high, the scissor box is then 40
            // by 50 at (600, 430).
            LONG x1 = std::max<LONG>(r.x1, vp.X), y1 = std::max<LONG>(r.y1, vp.Y);
            LONG x2 = std::min<LONG>(r.x2, vp.X + vp.Width), y2 = std::min<LONG>(r.y2, vp.Y + vp.Height);
            // A rectangle outside the viewport leaves no area; glScissor raises an error for a
            // negative size.
            if (x2 <= x1 || y2 <= y1) continue;
            glScissor(x1, bbh - y2, x2 - x1, y2 - y1);
            glClear(bits);
        }
    }
    return D3D_OK;
}

// The rectangles, window and region passed in are ignored: the whole back buffer goes to the
// device's own window.
HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    FlushDraws();
    int w = 0, h = 0;
    // Measured in pixels, which on high-density displays can be more than the window size SDL
    // reports.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    PictureRect r = LetterboxRect(w, h, (int)BackBufferWidth(), (int)BackBufferHeight());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor box belongs to the back buffer and would cut both the clear and the blit in the
    // window.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // Blackens the bars that the picture does not cover.
    glClear(GL_COLOR_BUFFER_BIT);
    // The picture's top row is the framebuffer's last; window y grows upwards in GL.
    int y0 = h - (r.y + r.height);
    // At its own size the picture is copied pixel for pixel; scaled, it is smoothed.
    bool exact = r.width == (int)BackBufferWidth() && r.height == (int)BackBufferHeight();
    gl.BlitFramebuffer(0, 0, BackBufferWidth(), BackBufferHeight(), r.x, y0, r.x + r.width, y0 + r.height,
                       GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    // Binds the back buffer for reading and drawing again; otherwise the next frame would go
    // straight to the window.
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glEnable(GL_SCISSOR_TEST);
    return D3D_OK;
}

void GlDevice::ReadPixels(std::vector<D3DCOLOR>* pixels) {
    FlushDraws();
    UINT w = BackBufferWidth(), h = BackBufferHeight();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // A pixel is four bytes, so rows come without padding at any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (packInvert_) {
        pixels->resize((size_t)w * h);
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
        // This packing yields 0xAARRGGBB in each 32-bit value, the layout of D3DCOLOR, whatever
        // the machine's byte order.
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels->data());
        // Put back at once, as the setting stays with the context and would turn later reads over.
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        return;
    }
    readBack_.resize((size_t)w * h);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBack_.data());
    pixels->resize(readBack_.size());
    // Turns the rows over: with h = 480, row 0 of the result is row 479 of what GL returned.
    for (UINT y = 0; y < h; ++y)
        memcpy(pixels->data() + (size_t)y * w, readBack_.data() + (size_t)(h - 1 - y) * w, w * sizeof(D3DCOLOR));
}

// False for a null device or one of another kind, with the vector left untouched.
bool ReadBackBufferPixels(IDirect3DDevice8* device, std::vector<D3DCOLOR>* pixels) {
    // Inside this function the name hides the table of GL functions.
    GlDevice* gl = dynamic_cast<GlDevice*>(device);
    if (!gl) return false;
    gl->ReadPixels(pixels);
    return true;
}

// Returns null when there is no window, no context or no usable framebuffer; otherwise the caller
// ends the device with Release.
IDirect3DDevice8* CreateGlDevice(SDL_Window* window, int display, const D3DPRESENT_PARAMETERS& params) {
    if (!window) return nullptr;
    // Another display than the first: the window moves there before it goes full screen.
    if (display > 0 && display < SDL_GetNumVideoDisplays()) {
        SDL_Rect bounds;
        // SDL returns 0 on success; if the bounds are unknown, the window stays where it is.
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            // Centred on that display: 1920 wide bounds and a 640 wide window give an offset of
            // 640. A window larger than the display starts at its edge.
            SDL_SetWindowPosition(window, bounds.x + std::max(0, (bounds.w - w) / 2),
                                  bounds.y + std::max(0, (bounds.h - h) / 2));
        }
    }
    // Attributes count only for contexts created after them. Version 2.1 still has the
    // fixed-function pipeline used throughout.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        PlatformLog("SDL_GL_CreateContext: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    auto* device = new GlDevice(window, context, params);
    if (!device->Start()) {
        // The destructor also deletes the context, so it must not be deleted here as well.
        device->Release();
        return nullptr;
    }
    return device;
}
