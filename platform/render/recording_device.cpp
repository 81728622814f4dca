/*
 * Keeps a record of what is asked of the device so that it can be inspected afterwards. Each
 * overridden call passes a line of text to Note; state calls then go on to DeviceState, which
 * holds the current state. A draw that passes validation copies that state through Snapshot, adds
 * its own vertices and indices, and joins the draws list. RecordedDraw can then decode single
 * vertices from the copied bytes, using the vertex format and stride stored with them.
 */
#include "platform/render/recording_device.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static RecordingDevice* g_currentRecording = nullptr;

RecordingDevice* RecordingDevice::Current() { return g_currentRecording; }
// Only the pointer is stored; ownership stays with the caller, and null means that no device is
// current.
void SetCurrentRecordingDevice(RecordingDevice* device) { g_currentRecording = device; }

RecordingDevice::~RecordingDevice() {
    // The check matters when another device has been made current since: destroying this one must
    // not unset that one.
    if (g_currentRecording == this) g_currentRecording = nullptr;
}

// The attribute lets the compiler check the arguments against the format string, which is
// parameter 1, with the values starting at parameter 2.
static std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static std::string Format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts longer text at 255 characters and still terminates it.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

D3DXVECTOR3 RecordedDraw::Position(UINT i) const {
    D3DXVECTOR3 p(0, 0, 0);
    // The whole vertex must lie within the copied bytes; an index past the end yields the zero
    // vector. The bytes are copied out because the array gives no alignment for floats.
    if ((size_t)(i + 1) * stride <= vertices.size()) std::memcpy(&p, vertices.data() + (size_t)i * stride, 12);
    return p;
}

static size_t DiffuseOffset(DWORD fvf) {
    // Direct3D lays vertex fields out in a fixed order: position, normal, point size, diffuse,
    // specular, texture coordinates. A transformed position has a fourth float, hence 16 bytes
    // instead of 12. With an untransformed position and a normal, diffuse sits at byte 24.
    size_t off = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) off += 12;
    if (fvf & D3DFVF_PSIZE) off += 4;
    return off;
}

D3DCOLOR RecordedDraw::Diffuse(UINT i) const {
    // Zero stands both for a vertex without a diffuse colour and for an index out of range, so it
    // cannot be told apart from a recorded colour of 0.
    if (!(fvf & D3DFVF_DIFFUSE) || (size_t)(i + 1) * stride > vertices.size()) return 0;
    D3DCOLOR c;
    std::memcpy(&c, vertices.data() + (size_t)i * stride + DiffuseOffset(fvf), 4);
    return c;
}

D3DXVECTOR2 RecordedDraw::TexCoord(UINT i) const {
    D3DXVECTOR2 t(0, 0);
    if ((fvf & D3DFVF_TEXCOUNT_MASK) == 0 || (size_t)(i + 1) * stride > vertices.size()) return t;
    // Starts from where diffuse would be and steps over the colours that are present: position,
    // normal and diffuse put the first coordinate pair at 12 + 12 + 4 = 28.
    size_t off = DiffuseOffset(fvf);
    if (fvf & D3DFVF_DIFFUSE) off += 4;
    if (fvf & D3DFVF_SPECULAR) off += 4;
    std::memcpy(&t, vertices.data() + (size_t)i * stride + off, 8);
    return t;
}

RecordedDraw RecordingDevice::Snapshot(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT stride) const {
    // Starts zeroed, with the vertex and index arrays empty for the caller to fill; an unindexed
    // draw leaves indices empty. State is copied at the time of the draw, so later state changes
    // do not alter what was recorded.
    RecordedDraw d{};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.fvf = VertexFormat();
    d.stride = stride;
    d.world = Transform(D3DTS_WORLD);
    d.view = Transform(D3DTS_VIEW);
    d.projection = Transform(D3DTS_PROJECTION);
    // Only stage 0 is recorded; textures bound to other stages do not appear in the draw.
    d.texture = BoundTexture(0);
    d.material = Material();
    d.lighting = RenderState(D3DRS_LIGHTING);
    d.zEnable = RenderState(D3DRS_ZENABLE);
    d.zWrite = RenderState(D3DRS_ZWRITEENABLE);
    d.alphaBlend = RenderState(D3DRS_ALPHABLENDENABLE);
    d.srcBlend = RenderState(D3DRS_SRCBLEND);
    d.destBlend = RenderState(D3DRS_DESTBLEND);
    d.cullMode = RenderState(D3DRS_CULLMODE);
    d.fogEnable = RenderState(D3DRS_FOGENABLE);
    d.alphaTest = RenderState(D3DRS_ALPHATESTENABLE);
    return d;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    Note("Present");
    ++presents;
    return D3D_OK;
}

HRESULT RecordingDevice::Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    Note(Format("Clear %lu %08lX", (unsigned long)flags, (unsigned long)colour));
    clears.push_back({flags, colour, z, stencil});
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                         UINT stride) {
    Note(Format("DrawPrimitiveUP %d %u", (int)type, primitiveCount));
    // A refused draw has already been noted by name but adds nothing to draws, so the two records
    // can differ in number. Validation comes before the copy below, which reads as many bytes as
    // the counts ask for.
    if (!ValidateDraw(type, primitiveCount, vertices, stride)) return D3DERR_INVALIDCALL;
    RecordedDraw d = Snapshot(type, primitiveCount, stride);
    // A triangle list of 2 primitives has 6 vertices; at a stride of 32 that copies 192 bytes.
    size_t bytes = (size_t)PrimitiveVertexCount(type, primitiveCount) * stride;
    d.vertices.assign((const uint8_t*)vertices, (const uint8_t*)vertices + bytes);
    draws.push_back(std::move(d));
    return D3D_OK;
}

HRESULT RecordingDevice::DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                       UINT primitiveCount, const WORD* indices, const void* vertices,
                                                       UINT stride) {
    // Noted under its own name, so the two indexed entries can be told apart in the call record
    // although they share RecordIndexed.
    Note(Format("DrawCheckedIndexedPrimitiveUP %d %u", (int)type, primitiveCount));
    return RecordIndexed(type, minIndex, vertexCount, primitiveCount, indices, D3DFMT_INDEX16, vertices, stride);
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                const void* vertices, UINT stride) {
    Note(Format("DrawIndexedPrimitiveUP %d %u", (int)type, primitiveCount));
    return RecordIndexed(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices, stride);
}

HRESULT RecordingDevice::RecordIndexed(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                       const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                       UINT stride) {
    if (!ValidateIndexedDraw(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices, stride))
        return D3DERR_INVALIDCALL;
    RecordedDraw d = Snapshot(type, primitiveCount, stride);
    const uint16_t* idx = (const uint16_t*)indices;
    // The number of indices follows from the primitive type and count; vertexCount only describes
    // the range of vertices they refer to.
    d.indices.assign(idx, idx + PrimitiveVertexCount(type, primitiveCount));
    // Vertices are kept from index 0 so that the recorded indices stay valid.
    size_t bytes = (size_t)(minIndex + vertexCount) * stride;
    // With minIndex 4, vertexCount 8 and a stride of 32 this copies 12 vertices, or 384 bytes, and
    // a recorded index can be given to Position as it is.
    d.vertices.assign((const uint8_t*)vertices, (const uint8_t*)vertices + bytes);
    draws.push_back(std::move(d));
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    Note(Format("SetRenderState %d %lu", (int)state, (unsigned long)value));
    // The call must reach the base class, since Snapshot reads the state back from there. Noting
    // comes first, so a call is noted whatever result the base returns. The setters below follow
    // the same pattern.
    return DeviceState::SetRenderState(state, value);
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Note(Format("SetTextureStageState %lu %d %lu", (unsigned long)stage, (int)type, (unsigned long)value));
    return DeviceState::SetTextureStageState(stage, type, value);
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Note(Format("SetTransform %d", (int)state));
    return DeviceState::SetTransform(state, matrix);
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    // Notes only whether a texture was given, not its address, which keeps the text the same from
    // run to run.
    Note(Format("SetTexture %lu %s", (unsigned long)stage, texture ? "texture" : "null"));
    return DeviceState::SetTexture(stage, texture);
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
    Note("SetMaterial");
    return DeviceState::SetMaterial(material);
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    Note(Format("SetLight %lu", (unsigned long)index));
    return DeviceState::SetLight(index, light);
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    Note(Format("LightEnable %lu %d", (unsigned long)index, (int)enable));
    return DeviceState::LightEnable(index, enable);
}

HRESULT RecordingDevice::SetClipPlane(DWORD index, const float* plane) {
    Note(Format("SetClipPlane %lu", (unsigned long)index));
    return DeviceState::SetClipPlane(index, plane);
}

HRESULT RecordingDevice::SetClipStatus(const D3DCLIPSTATUS8* status) {
    // The status is read only when it is not null; otherwise the bare name is noted.
    Note(status ? Format("SetClipStatus %lX %lX", (unsigned long)status->ClipUnion,
                         (unsigned long)status->ClipIntersection)
                : std::string("SetClipStatus"));
    return DeviceState::SetClipStatus(status);
}

HRESULT RecordingDevice::SetVertexShader(DWORD fvf) {
    Note(Format("SetVertexShader %lX", (unsigned long)fvf));
    return DeviceState::SetVertexShader(fvf);
}

HRESULT RecordingDevice::BeginScene() {
    Note("BeginScene");
    return DeviceState::BeginScene();
}

HRESULT RecordingDevice::EndScene() {
    Note("EndScene");
    return DeviceState::EndScene();
}

// Empties the record but leaves the device state alone, so the next draw still captures states and
// transforms set before this call.
void RecordingDevice::ClearRecord() {
    calls.clear();
    draws.clear();
    clears.clear();
    presents = 0;
}

int RecordingDevice::CountCalls(const std::string& prefix) const {
    int n = 0;
    // Matches by prefix, so "SetTexture" also counts SetTextureStageState calls, while "SetTexture
    // " with a trailing space does not. Arguments can narrow the match, as in "SetTexture 0 null";
    // an empty prefix counts every entry.
    for (const auto& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}
