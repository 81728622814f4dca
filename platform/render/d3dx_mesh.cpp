/*
 * Keeps triangle meshes as plain vectors of vertex bytes, 16-bit indices and per-face attribute
 * ids, and hands them to the device at draw time. Callers fill the vectors through the lock calls,
 * and Optimize builds a second mesh, with a table of subsets if it sorts by attribute. Unlocking a
 * written index buffer or the attribute buffer reruns CheckIndices, whose result decides which
 * device call DrawRange makes. The subset draws use the table when there is one and otherwise
 * gather matching faces. The sphere builder takes the same create, lock and unlock path, while the
 * bounds functions read raw vertex memory.
 */
#include "platform/render/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <tuple>

// The new count is kept in a local because refs_ no longer exists after the delete.
ULONG ID3DXBuffer::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The buffer starts with one reference, which belongs to the caller. A size of zero still
// succeeds, but GetBufferPointer then gives null.
HRESULT D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new ID3DXBuffer(numBytes);
    return D3D_OK;
}

// The device pointer is stored without taking a reference. All indices start at zero, so the first
// check passes as soon as there is at least one vertex.
ID3DXMesh::ID3DXMesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice8* device)
    : options_(options),
      fvf_(fvf),
      stride_(D3DXGetFVFVertexSize(fvf)),
      vertexCount_(vertices),
      device_(device),
      vertices_((size_t)vertices * D3DXGetFVFVertexSize(fvf), 0),
      indices_((size_t)faces * 3, 0),
      attributes_(faces, 0) {
    CheckIndices();
}

// The flag is cleared first and set only at the end, so an early return leaves it false. A table
// range with VertexStart 10 and VertexCount 5 admits indices 10 to 14 only.
void ID3DXMesh::CheckIndices() {
    indicesChecked_ = false;
    for (WORD i : indices_)
        if (i >= vertexCount_) return;
    for (const D3DXATTRIBUTERANGE& r : attributeTable_) {
        // Has to come before the walk below, which would otherwise read past the end of indices_.
        if ((size_t)r.FaceStart + r.FaceCount > attributes_.size()) return;
        const WORD* first = indices_.data() + (size_t)r.FaceStart * 3;
        for (const WORD* i = first; i != first + (size_t)r.FaceCount * 3; ++i)
            if (*i < r.VertexStart || *i >= (size_t)r.VertexStart + r.VertexCount) return;
    }
    indicesChecked_ = true;
}

// The checked call is used only while the last check holds and no write lock is open, because the
// holder of such a lock can change indices without the flag knowing. The list passed in is either
// part of indices_ or copied from it, so one flag covers both.
HRESULT ID3DXMesh::DrawRange(UINT minIndex, UINT vertexCount, UINT faceCount, const WORD* indices) {
    if (indicesChecked_ && !indexWriteLock_)
        return device_->DrawCheckedIndexedPrimitiveUP(D3DPT_TRIANGLELIST, minIndex, vertexCount, faceCount, indices,
                                                      vertices_.data(), stride_);
    return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, minIndex, vertexCount, faceCount, indices,
                                           D3DFMT_INDEX16, vertices_.data(), stride_);
}

ULONG ID3DXMesh::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The caller gets a reference of its own to release, although the mesh holds none. A mesh without
// a device gives null and still succeeds.
HRESULT ID3DXMesh::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = device_;
    if (device_) device_->AddRef();
    return D3D_OK;
}

// Hands out the live storage, not a copy. Vertex contents play no part in CheckIndices, so the
// matching unlock has nothing to do.
HRESULT ID3DXMesh::LockVertexBuffer(DWORD, BYTE** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = vertices_.data();
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockVertexBuffer() { return D3D_OK; }

HRESULT ID3DXMesh::LockIndexBuffer(DWORD flags, BYTE** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = reinterpret_cast<BYTE*>(indices_.data());
    ++indexLocks_;
    // Stays set until the outermost unlock. With a write lock and then a read-only lock inside it,
    // the first unlock leaves the count at 1 and the second runs the check.
    if (!(flags & D3DLOCK_READONLY)) indexWriteLock_ = true;
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockIndexBuffer() {
    // An unlock without a lock leaves the count at zero instead of making it negative.
    if (indexLocks_ > 0) --indexLocks_;
    // Filled anew: checked once here rather than on every draw.
    if (indexLocks_ == 0 && indexWriteLock_) {
        indexWriteLock_ = false;
        CheckIndices();
    }
    return D3D_OK;
}

HRESULT ID3DXMesh::LockAttributeBuffer(DWORD, DWORD** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = attributes_.data();
    return D3D_OK;
}

HRESULT ID3DXMesh::UnlockAttributeBuffer() {
    // The ranges no longer describe the faces once the ids may have changed.
    attributeTable_.clear();
    // With the table gone, only the test against the vertex count remains. DrawSubset then gathers
    // faces until a sorted mesh is made by Optimize again.
    CheckIndices();
    return D3D_OK;
}

// Call with a null table to learn the count, then again with room for that many entries. The size
// is only written, never read as a capacity.
HRESULT ID3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) {
    if (!size) return D3DERR_INVALIDCALL;
    if (table) std::copy(attributeTable_.begin(), attributeTable_.end(), table);
    *size = (DWORD)attributeTable_.size();
    return D3D_OK;
}

// Tries the attribute table first and falls back to scanning every face when there is none.
// Direct3D 8 takes a vertex format code in place of a shader handle for fixed-function drawing.
HRESULT ID3DXMesh::DrawSubset(DWORD attribId) {
    if (!device_) return D3DERR_INVALIDCALL;
    device_->SetVertexShader(fvf_);
    for (const D3DXATTRIBUTERANGE& r : attributeTable_) {
        if (r.AttribId != attribId) continue;
        if (r.FaceCount == 0 || r.VertexCount == 0) return D3D_OK;
        // Indices count from the start of the whole vertex array. VertexStart only tells the
        // device the lowest one used and does not shift them.
        return DrawRange(r.VertexStart, r.VertexCount, r.FaceCount, indices_.data() + (size_t)r.FaceStart * 3);
    }
    // A table without this id means that no face carries it, since the table is dropped whenever
    // the ids may have changed.
    if (!attributeTable_.empty()) return D3D_OK;
    // Not attribute-sorted: gather the subset's faces into one list.
    std::vector<WORD> gathered;
    // Starting at the opposite extremes lets the first index replace both. Indices 7, 4 and 9 give
    // lo 4 and hi 9, a span of 6 vertices.
    WORD lo = 0xFFFF, hi = 0;
    for (size_t f = 0; f < attributes_.size(); ++f) {
        if (attributes_[f] != attribId) continue;
        for (int k = 0; k < 3; ++k) {
            WORD i = indices_[f * 3 + k];
            gathered.push_back(i);
            lo = std::min(lo, i);
            hi = std::max(hi, i);
        }
    }
    if (gathered.empty()) return D3D_OK;
    // Gathered between their own least and greatest: within range whenever they name vertices.
    return DrawRange(lo, (UINT)hi - lo + 1, (UINT)gathered.size() / 3, gathered.data());
}

// Merges the wanted ranges into one draw if their faces are contiguous, and otherwise calls
// DrawSubset for each id in turn.
HRESULT ID3DXMesh::DrawSubsets(DWORD firstAttribId, DWORD lastAttribId) {
    if (!device_) return D3DERR_INVALIDCALL;
    device_->SetVertexShader(fvf_);
    // The loop below ends only on meeting lastAttribId, so a reversed range must be turned away
    // here.
    if (firstAttribId > lastAttribId) return D3D_OK;
    auto eachAlone = [&] {
        for (DWORD id = firstAttribId;; ++id) {
            HRESULT hr = DrawSubset(id);
            // Tested after the draw rather than as a loop condition, so that a last id of
            // 0xFFFFFFFF ends the loop instead of wrapping to zero.
            if (FAILED(hr) || id == lastAttribId) return hr;
        }
    };
    if (attributeTable_.empty()) return eachAlone();
    // The table lists the ids ascending, each subset's faces right after the one before.
    DWORD faceStart = 0, faceEnd = 0, lo = 0xFFFFFFFFu, hi = 0;
    bool any = false;
    for (const D3DXATTRIBUTERANGE& r : attributeTable_) {
        if (r.AttribId < firstAttribId || r.AttribId > lastAttribId || r.FaceCount == 0 || r.VertexCount == 0)
            continue;
        // The first range that counts sets both ends, so it passes the contiguity test below.
        // Ranges of faces 0 to 9 and 10 to 14 then move faceEnd to 10 and 15, giving one draw of
        // 15 faces.
        if (!any) faceStart = faceEnd = r.FaceStart;
        if (r.FaceStart != faceEnd) {
            // Not together after all: one draw per subset keeps the order.
            return eachAlone();
        }
        any = true;
        faceEnd = r.FaceStart + r.FaceCount;
        lo = std::min(lo, r.VertexStart);
        hi = std::max(hi, r.VertexStart + r.VertexCount);
    }
    if (!any) return D3D_OK;
    // Here hi is one past the last vertex, so no extra 1 is added as in DrawSubset. Vertices 10 to
    // 14 and 12 to 19 give lo 10, hi 20 and a count of 10.
    return DrawRange(lo, hi - lo, faceEnd - faceStart, indices_.data() + (size_t)faceStart * 3);
}

// Welds vertices by position first, so that faces meeting at a seam of duplicated vertices still
// count as neighbours. The output needs room for three entries per face, and every index must be
// below the vertex count because it subscripts rep directly.
HRESULT ID3DXMesh::GenerateAdjacency(float epsilon, DWORD* adjacency) {
    if (!adjacency) return D3DERR_INVALIDCALL;
    DWORD faces = GetNumFaces();
    // Weld vertices to one representative per position (within epsilon, by sorting along x).
    std::vector<DWORD> rep(vertexCount_);
    std::iota(rep.begin(), rep.end(), 0);
    std::vector<DWORD> order(vertexCount_);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](DWORD a, DWORD b) { return Position(a).x < Position(b).x; });
    for (size_t i = 0; i < order.size(); ++i) {
        DWORD a = order[i];
        // A vertex already welded never becomes a representative, so rep needs one lookup and no
        // chain. With epsilon 0.1 and x at 0, 0.08 and 0.16, the second joins the first and the
        // third stays apart.
        if (rep[a] != a) continue;
        for (size_t j = i + 1; j < order.size(); ++j) {
            DWORD b = order[j];
            const D3DXVECTOR3 &pa = Position(a), &pb = Position(b);
            // The order is ascending in x, so every later vertex is at least this far away.
            if (pb.x - pa.x > epsilon) break;
            if (rep[b] == b && std::fabs(pb.y - pa.y) <= epsilon && std::fabs(pb.z - pa.z) <= epsilon) rep[b] = a;
        }
    }
    // Each directed edge (a, b) meets its twin (b, a) on the neighbouring face.
    std::map<std::pair<DWORD, DWORD>, DWORD> edges;
    for (DWORD f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            DWORD a = rep[indices_[f * 3 + k]], b = rep[indices_[f * 3 + (k + 1) % 3]];
            // emplace keeps the first entry, so if several faces run an edge in the same
            // direction, the lowest face number is the one found.
            edges.emplace(std::make_pair(a, b), f);
        }
    for (DWORD f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            DWORD a = rep[indices_[f * 3 + k]], b = rep[indices_[f * 3 + (k + 1) % 3]];
            auto it = edges.find(std::make_pair(b, a));
            // A face with two welded corners has an edge (a, a), which is its own twin. The test
            // against f keeps such a face from being its own neighbour.
            adjacency[f * 3 + k] = (it != edges.end() && it->second != f) ? it->second : 0xFFFFFFFFu;
        }
    return D3D_OK;
}

// Works out a face order and a vertex order, copies the data into a new mesh by them, then fills
// whichever remap outputs were asked for. This mesh is left unchanged, and the caller owns the
// reference to the new one. Every index must be below the vertex count.
HRESULT ID3DXMesh::Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                            LPD3DXBUFFER* vertexRemap, ID3DXMesh** optMesh) {
    if (!optMesh) return D3DERR_INVALIDCALL;
    *optMesh = nullptr;
    if (vertexRemap) *vertexRemap = nullptr;
    DWORD faces = GetNumFaces();

    // Entry n is the old face that goes to place n. Without an attribute sort it stays the
    // identity.
    std::vector<DWORD> faceOrder(faces);
    std::iota(faceOrder.begin(), faceOrder.end(), 0);
    if (flags & D3DXMESHOPT_ATTRSORT)
        std::stable_sort(faceOrder.begin(), faceOrder.end(),
                         [this](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });

    // newOfOld maps old vertex numbers to new ones; vertexOrder lists old vertices in new order.
    std::vector<DWORD> vertexOrder;
    std::vector<DWORD> newOfOld(vertexCount_, 0xFFFFFFFFu);
    if (flags & D3DXMESHOPT_COMPACT) {
        // Vertices in order of first use, so that each subset's vertices lie close together.
        for (DWORD f : faceOrder)
            for (int k = 0; k < 3; ++k) {
                DWORD v = indices_[(size_t)f * 3 + k];
                // The all-ones value marks a vertex not met yet. Faces (5, 2, 7) and (2, 7, 9)
                // give the order 5, 2, 7, 9, so old vertex 9 becomes 3.
                if (newOfOld[v] == 0xFFFFFFFFu) {
                    newOfOld[v] = (DWORD)vertexOrder.size();
                    vertexOrder.push_back(v);
                }
            }
    } else {
        vertexOrder.resize(vertexCount_);
        std::iota(vertexOrder.begin(), vertexOrder.end(), 0);
        std::iota(newOfOld.begin(), newOfOld.end(), 0);
    }
    // Reached by a mesh without vertices, or by a compacted one without faces. Leaving before the
    // allocation means there is nothing to free.
    if (vertexOrder.empty()) return D3DXERR_INVALIDMESH;

    auto* out = new ID3DXMesh(faces, (DWORD)vertexOrder.size(), options_, fvf_, device_);
    for (size_t n = 0; n < vertexOrder.size(); ++n)
        std::memcpy(out->vertices_.data() + n * stride_, vertices_.data() + (size_t)vertexOrder[n] * stride_,
                    stride_);
    // The inverse of faceOrder, needed below to translate the face numbers stored in the
    // adjacency.
    std::vector<DWORD> newFaceOfOld(faces);
    for (DWORD n = 0; n < faces; ++n) {
        DWORD f = faceOrder[n];
        newFaceOfOld[f] = n;
        // New numbers stay below the old vertex count, so the narrowing is lossless within
        // D3DX_MAX_MESH_VERTICES.
        for (int k = 0; k < 3; ++k) out->indices_[(size_t)n * 3 + k] = (WORD)newOfOld[indices_[(size_t)f * 3 + k]];
        out->attributes_[n] = attributes_[f];
    }

    if (flags & D3DXMESHOPT_ATTRSORT) {
        // Opens an entry whenever the id changes, which gives one entry per id only because the
        // faces are sorted. Ids 0, 0, 2 give id 0 with faces from 0, count 2, and id 2 with faces
        // from 2, count 1.
        for (DWORD n = 0; n < faces; ++n) {
            if (out->attributeTable_.empty() || out->attributeTable_.back().AttribId != out->attributes_[n])
                out->attributeTable_.push_back({out->attributes_[n], n, 0, 0, 0});
            out->attributeTable_.back().FaceCount++;
        }
        for (D3DXATTRIBUTERANGE& r : out->attributeTable_) {
            const WORD* first = out->indices_.data() + (size_t)r.FaceStart * 3;
            auto [lo, hi] = std::minmax_element(first, first + (size_t)r.FaceCount * 3);
            r.VertexStart = *lo;
            // Lowest index 4 and highest 9 give a count of 6. Vertices between them that belong to
            // other subsets are included.
            r.VertexCount = (DWORD)*hi - *lo + 1;
        }
    }

    // The constructor checked only zeroed indices. These were written directly, without a lock, so
    // no unlock will repeat the check.
    out->CheckIndices();
    if (faceRemap)
        for (DWORD n = 0; n < faces; ++n) faceRemap[n] = faceOrder[n];
    if (adjacencyOut) {
        for (DWORD n = 0; n < faces; ++n)
            for (int k = 0; k < 3; ++k) {
                // Both the row and its value are old face numbers: the row is found through
                // faceOrder and the value mapped through newFaceOfOld. The comparison with faces
                // also lets the "no neighbour" mark through as itself.
                DWORD a = adjacencyIn ? adjacencyIn[(size_t)faceOrder[n] * 3 + k] : 0xFFFFFFFFu;
                adjacencyOut[(size_t)n * 3 + k] = a < faces ? newFaceOfOld[a] : 0xFFFFFFFFu;
            }
    }
    // Lists the old vertex number for each new vertex, in a buffer that the caller releases.
    if (vertexRemap) {
        D3DXCreateBuffer((DWORD)(vertexOrder.size() * sizeof(DWORD)), vertexRemap);
        std::memcpy((*vertexRemap)->GetBufferPointer(), vertexOrder.data(), vertexOrder.size() * sizeof(DWORD));
    }
    *optMesh = out;
    return D3D_OK;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice8* device,
                          LPD3DXMESH* mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // The position must be exactly XYZ, because Position reads three floats at the start of each
    // vertex. The face limit keeps three indices per face countable in 32 bits.
    if (!device || numFaces == 0 || numVertices == 0 || numVertices > D3DX_MAX_MESH_VERTICES ||
        (options & D3DXMESH_32BIT) || (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ ||
        numFaces > 0xFFFFFFFFu / 3)
        return D3DERR_INVALIDCALL;
    *mesh = new ID3DXMesh(numFaces, numVertices, options, fvf, device);
    return D3D_OK;
}

HRESULT D3DXCreateSphere(IDirect3DDevice8* device, float radius, UINT slices, UINT stacks, LPD3DXMESH* mesh,
                         LPD3DXBUFFER* adjacency) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    // The negated comparison also refuses a NaN radius, which "radius < 0" would let through. Zero
    // is accepted.
    if (!device || !(radius >= 0.0f) || slices < 3 || stacks < 2) return D3DERR_INVALIDCALL;
    // Two poles plus one ring between each pair of stacks, computed in 64 bits so that the product
    // cannot wrap before the limit test. 8 slices and 4 stacks give 26 vertices and 48 faces.
    unsigned long long vertexCount = 2ull + (unsigned long long)(stacks - 1) * slices;
    if (vertexCount > D3DX_MAX_MESH_VERTICES) return D3DERR_INVALIDCALL;
    DWORD faceCount = 2 * slices * (stacks - 1);
    LPD3DXMESH m = nullptr;
    HRESULT hr = D3DXCreateMeshFVF(faceCount, (DWORD)vertexCount, D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL,
                                   device, &m);
    if (FAILED(hr)) return hr;

    // Must match the layout of XYZ | NORMAL, position first, as the locked bytes are written
    // through it.
    struct Vertex {
        D3DXVECTOR3 p, n;
    };
    BYTE* vb = nullptr;
    BYTE* ib = nullptr;
    m->LockVertexBuffer(0, &vb);
    m->LockIndexBuffer(0, &ib);
    Vertex* v = reinterpret_cast<Vertex*>(vb);
    WORD* idx = reinterpret_cast<WORD*>(ib);
    // The unit direction serves as the normal and, scaled, as the position, so normals need no
    // normalizing.
    auto put = [&](DWORD i, float x, float y, float z) {
        v[i].n = D3DXVECTOR3(x, y, z);
        v[i].p = D3DXVECTOR3(x * radius, y * radius, z * radius);
    };
    put(0, 0, 0, 1);
    DWORD n = 1;
    for (UINT st = 1; st < stacks; ++st) {
        float phi = D3DX_PI * (float)st / (float)stacks;
        for (UINT sl = 0; sl < slices; ++sl) {
            float theta = 2.0f * D3DX_PI * (float)sl / (float)slices;
            put(n++, std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi));
        }
    }
    DWORD bottom = n;
    put(bottom, 0, 0, -1);

    // Listed counter-clockwise seen from outside; stored the other way round, as front faces wind.
    DWORD f = 0;
    auto tri = [&](DWORD a, DWORD b, DWORD c) {
        idx[f * 3] = (WORD)a;
        idx[f * 3 + 1] = (WORD)c;
        idx[f * 3 + 2] = (WORD)b;
        ++f;
    };
    // Vertex number on ring st, where vertex 0 is the top pole. The modulo closes the ring: with 8
    // slices, slice 8 of ring 1 is vertex 1 again.
    auto ring = [slices](UINT st, UINT sl) { return (DWORD)(1 + (st - 1) * slices + sl % slices); };
    for (UINT sl = 0; sl < slices; ++sl) tri(0, ring(1, sl + 1), ring(1, sl));
    // Two triangles for each quad between neighbouring rings. With 2 stacks there is one ring and
    // this loop does nothing.
    for (UINT st = 1; st + 1 < stacks; ++st)
        for (UINT sl = 0; sl < slices; ++sl) {
            tri(ring(st, sl), ring(st, sl + 1), ring(st + 1, sl));
            tri(ring(st, sl + 1), ring(st + 1, sl + 1), ring(st + 1, sl));
        }
    for (UINT sl = 0; sl < slices; ++sl) tri(bottom, ring(stacks - 1, sl), ring(stacks - 1, sl + 1));
    // Ends the write lock, which runs the index check on the finished list.
    m->UnlockIndexBuffer();
    m->UnlockVertexBuffer();

    if (adjacency) {
        D3DXCreateBuffer(faceCount * 3 * sizeof(DWORD), adjacency);
        // An epsilon of zero is enough, because the rings close on shared vertices and leave no
        // seam to weld.
        m->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    *mesh = m;
    return D3D_OK;
}

// Starts from the first point, so no artificial extremes are needed, and count must be at least 1.
// Copying with memcpy puts no alignment demand on the caller's data.
HRESULT D3DXComputeBoundingBox(const void* points, DWORD count, DWORD fvf, D3DXVECTOR3* min, D3DXVECTOR3* max) {
    UINT stride = D3DXGetFVFVertexSize(fvf);
    if (!points || !min || !max || count == 0 || stride < 12) return D3DERR_INVALIDCALL;
    const BYTE* p = static_cast<const BYTE*>(points);
    D3DXVECTOR3 lo, hi;
    std::memcpy(&lo, p, 12);
    hi = lo;
    for (DWORD i = 1; i < count; ++i) {
        D3DXVECTOR3 v;
        std::memcpy(&v, p + (size_t)i * stride, 12);
        lo = D3DXVECTOR3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = D3DXVECTOR3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    *min = lo;
    *max = hi;
    return D3D_OK;
}

HRESULT D3DXComputeBoundingSphere(const void* points, DWORD count, DWORD fvf, D3DXVECTOR3* centre, float* radius) {
    UINT stride = D3DXGetFVFVertexSize(fvf);
    if (!points || !centre || !radius || count == 0 || stride < 12) return D3DERR_INVALIDCALL;
    const BYTE* p = static_cast<const BYTE*>(points);
    D3DXVECTOR3 sum(0, 0, 0);
    for (DWORD i = 0; i < count; ++i) {
        D3DXVECTOR3 v;
        std::memcpy(&v, p + (size_t)i * stride, 12);
        sum += v;
    }
    D3DXVECTOR3 c = sum / (float)count;
    float best = 0.0f;
    for (DWORD i = 0; i < count; ++i) {
        D3DXVECTOR3 v;
        std::memcpy(&v, p + (size_t)i * stride, 12);
        D3DXVECTOR3 d = v - c;
        // Compares squared lengths, so that a single square root at the end suffices.
        best = std::max(best, D3DXVec3LengthSq(&d));
    }
    *centre = c;
    *radius = std::sqrt(best);
    return D3D_OK;
}
