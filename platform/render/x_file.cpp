/*
 * Reads .X meshes, text or binary, from memory or a file, and turns them into one D3DX mesh.
 * ReadXFile checks the 16-byte header and picks a lexer; both lexers give the same kinds of token,
 * from which Parser builds a tree of XObject. MeshBuilder then indexes the named materials, walks
 * the frames and adds the triangles of the meshes it meets to one XMeshData. CreateMeshFromXData
 * copies that into the mesh's buffers and relies on the array lengths and index ranges being
 * consistent. Counts in the file are compared with the data present before memory is reserved for
 * them.
 */
#include "platform/render/x_file.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/os/byte_stream.h"
#include "platform/os/paths.h"
#include "platform/os/platform_log.h"

namespace {

// Objects nest no deeper than this; a deeper file is refused rather than exhausting the stack.
const int kMaxDepth = 64;

// End is a clean end of input and Error is damage, which the parser treats differently. Other
// stands for input with no meaning to the parser, such as separators and GUIDs, and is skipped
// where it may occur.
enum class Tok { End, Error, Name, String, Number, OpenBrace, CloseBrace, Template, Other };

// text is filled for names and strings, number for numbers. A default token is End, so a lexer at
// the end of its input can return one unchanged.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0.0;
};

// The seam that keeps Parser unaware of the file's form: a binary number list and a row of text
// numbers both arrive as single Number tokens.
class Lexer {
public:
    virtual ~Lexer() = default;
    virtual Token Next() = 0;
};

// Works directly on the caller's bytes without copying or owning them, so they must outlive the
// lexer. The bytes need no terminator, because p_ is compared with end_ before it is read.
class TextLexer : public Lexer {
public:
    TextLexer(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    Token Next() override {
        SkipSpace();
        Token t;
        if (p_ >= end_) return t;
        unsigned char c = *p_;
        if (c == '{' || c == '}') {
            ++p_;
            t.kind = c == '{' ? Tok::OpenBrace : Tok::CloseBrace;
            return t;
        }
        if (c == '<') {
            // A GUID: nothing the reader needs.
            while (p_ < end_ && *p_ != '>') ++p_;
            // An unclosed GUID or string would swallow the rest of the file, so it is reported as
            // damage rather than as the end.
            if (p_ >= end_) return Error();
            ++p_;
            t.kind = Tok::Other;
            return t;
        }
        if (c == '"') {
            const uint8_t* start = ++p_;
            while (p_ < end_ && *p_ != '"') ++p_;
            if (p_ >= end_) return Error();
            t.kind = Tok::String;
            // The bytes between the quotes are taken as they are: a backslash has no special
            // meaning and stays in the text.
            t.text.assign((const char*)start, (size_t)(p_ - start));
            ++p_;
            return t;
        }
        if (IsNameChar(c) || c == '+') {
            // Names and numbers share their characters; a run that reads whole as a number is one.
            const uint8_t* start = p_;
            ++p_;
            while (p_ < end_ && IsNameChar(*p_)) ++p_;
            // from_chars does not accept a leading plus, so it is stepped over: "+5" reads as 5.
            const char* first = (const char*)start + (c == '+' ? 1 : 0);
            auto result = std::from_chars(first, (const char*)p_, t.number);
            // The number must use up the whole run. "-0.5" does and becomes a Number; in "2x" the
            // conversion stops at the x, so the run is a Name.
            if (result.ec == std::errc() && result.ptr == (const char*)p_ && first < (const char*)p_) {
                t.kind = Tok::Number;
                return t;
            }
            if (c == '+') {
                t.kind = Tok::Other;
                return t;
            }
            t.text.assign((const char*)start, (size_t)(p_ - start));
            t.kind = t.text == "template" ? Tok::Template : Tok::Name;
            return t;
        }
        // Separators and the brackets of template declarations.
        ++p_;
        t.kind = Tok::Other;
        return t;
    }

private:
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    static bool IsNameChar(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '-' || c == '.' ||
               c >= 0x80;
    }
    void SkipSpace() {
        while (p_ < end_) {
            if (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n') {
                ++p_;
            } else if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else {
                break;
            }
        }
    }
    Token Error() {
        // Moving to the end means that a further call to Next returns End instead of resuming
        // inside the damaged part.
        p_ = end_;
        Token t;
        t.kind = Tok::Error;
        return t;
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

// Reads little records that start with a 16-bit id. A number list is not returned whole: its
// header gives one Other token and sets listLeft_, and the following calls hand out the values one
// at a time.
class BinaryLexer : public Lexer {
public:
    BinaryLexer(const uint8_t* data, size_t size, bool doubles) : r_(data, size), doubles_(doubles) {}

    Token Next() override {
        Token t;
        // While a list is open the next bytes are raw values, so this must come before an id is
        // read. A list of 3 gives Other, Number, Number, Number.
        if (listLeft_ > 0) {
            --listLeft_;
            t.kind = Tok::Number;
            if (listIsFloat_)
                t.number = doubles_ ? F64() : (double)r_.F32();
            else
                t.number = (double)r_.U32();
            return r_.Ok() ? t : Error();
        }
        if (r_.Remaining() == 0) return t;
        uint16_t id = r_.U16();
        switch (id) {
        case 1:  // name
        case 2: {  // string (its terminator follows as a token of its own)
            uint32_t n = r_.U32();
            // The length is compared with the bytes left before the string is resized, so a
            // damaged length cannot ask for gigabytes.
            if (!r_.Ok() || n > r_.Remaining()) return Error();
            t.text.resize(n);
            r_.Bytes(t.text.data(), n);
            t.kind = id == 1 ? Tok::Name : Tok::String;
            // Names and strings may carry their C terminator.
            while (!t.text.empty() && t.text.back() == 0) t.text.pop_back();
            return t;
        }
        case 3:
            t.kind = Tok::Number;
            t.number = (double)r_.U32();
            return r_.Ok() ? t : Error();
        case 5:
            r_.Skip(16);
            t.kind = Tok::Other;
            return r_.Ok() ? t : Error();
        case 6:
        case 7: {
            uint32_t n = r_.U32();
            listIsFloat_ = id == 7;
            // The header's float size affects float lists alone; integers stay at 4 bytes. The
            // product below is taken in 64 bits because a count near 2^32 times 8 would wrap in
            // 32.
            size_t each = listIsFloat_ ? (doubles_ ? 8 : 4) : 4;
            // The whole list must be in the file before any of it is taken.
            if (!r_.Ok() || (uint64_t)n * each > r_.Remaining()) return Error();
            listLeft_ = n;
            t.kind = Tok::Other;
            return t;
        }
        case 10: t.kind = Tok::OpenBrace; return t;
        case 11: t.kind = Tok::CloseBrace; return t;
        case 31: t.kind = Tok::Template; return t;
        default:
            // Punctuation and the type keywords of template declarations.
            if ((id >= 12 && id <= 20) || (id >= 40 && id <= 53)) {
                t.kind = Tok::Other;
                return t;
            }
            return Error();
        }
    }

private:
    double F64() {
        // The low half comes first in the file. Two separate statements' worth of order is
        // guaranteed here because declarators in one declaration are evaluated left to right.
        // memcpy then reinterprets the bits without breaking aliasing rules.
        uint64_t lo = r_.U32(), hi = r_.U32();
        uint64_t bits = lo | (hi << 32);
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }
    Token Error() {
        Token t;
        t.kind = Tok::Error;
        // Closes an open list, so that a later call does not go on handing out its values.
        listLeft_ = 0;
        return t;
    }

    ByteReader r_;
    bool doubles_;
    uint32_t listLeft_ = 0;
    bool listIsFloat_ = false;
};

// One data object: its numbers and strings in file order, and its nested objects and references.
struct XObject {
    std::string type;  // empty for a reference to a named object
    std::string name;
    // Separators are gone by now, so the numbers are one flat run. Where one field ends and the
    // next begins follows only from the counts stored among them.
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<std::unique_ptr<XObject>> children;
};

// A recursive-descent parser with one token of lookahead. It does not know what the types mean; it
// only sorts tokens into numbers, strings and children. The lexer is borrowed and must outlive it.
class Parser {
public:
    explicit Parser(Lexer* lexer) : lexer_(lexer) {}

    // The end of input is accepted here, between objects, and nowhere else. On failure error holds
    // the reason, and the objects finished so far stay in the list.
    bool ParseFile(std::vector<std::unique_ptr<XObject>>* objects) {
        for (;;) {
            Token t = Take();
            switch (t.kind) {
            case Tok::End: return true;
            case Tok::Template:
                if (!SkipTemplate()) return Fail("damaged template");
                break;
            case Tok::Name: {
                auto o = std::make_unique<XObject>();
                o->type = t.text;
                if (!ParseObject(o.get(), 1)) return false;
                objects->push_back(std::move(o));
                break;
            }
            case Tok::Other: break;
            default: return Fail("unexpected token at top level");
            }
        }
    }

    const char* error = nullptr;

private:
    Token Take() {
        if (hasPeek_) {
            hasPeek_ = false;
            return peek_;
        }
        return lexer_->Next();
    }
    // Keeps the token back for the next Take, so peeking twice reads the lexer once. The returned
    // reference is to peek_, which a later Peek may overwrite.
    const Token& Peek() {
        if (!hasPeek_) {
            peek_ = lexer_->Next();
            hasPeek_ = true;
        }
        return peek_;
    }
    bool Fail(const char* why) {
        // The first reason is kept, since it is the one closest to the damage.
        if (!error) error = why;
        return false;
    }

    // Skips from after the keyword to the brace that closes the template, counting nested braces.
    // A closing brace with no opening one takes depth to -1 and is reported as damage.
    bool SkipTemplate() {
        int depth = 0;
        for (;;) {
            Token t = Take();
            if (t.kind == Tok::End || t.kind == Tok::Error) return false;
            if (t.kind == Tok::OpenBrace) ++depth;
            if (t.kind == Tok::CloseBrace && --depth <= 0) return depth == 0;
        }
    }

    // The type name has been read; an optional object name and the opening brace follow.
    bool ParseObject(XObject* o, int depth) {
        // Objects at the top level have depth 1, so 64 levels are accepted and the 65th is
        // refused.
        if (depth > kMaxDepth) return Fail("objects nested too deeply");
        Token t = Take();
        if (t.kind == Tok::Name) {
            o->name = t.text;
            t = Take();
        }
        if (t.kind != Tok::OpenBrace) return Fail("object without its opening brace");
        for (;;) {
            t = Take();
            switch (t.kind) {
            case Tok::Number:
                // Text "nan" and "inf" read as numbers and binary floats can hold them; one such
                // coordinate would spread through every query on the mesh.
                if (!std::isfinite(t.number)) return Fail("number that is not finite");
                o->numbers.push_back(t.number);
                break;
            case Tok::String: o->strings.push_back(std::move(t.text)); break;
            case Tok::Other: break;
            case Tok::CloseBrace: return true;
            case Tok::Name: {
                // A name within data is taken as the type of a nested object, which must go on as
                // "Mesh {" or "Mesh body {". The peeked token is left in place for ParseObject to
                // take.
                if (Peek().kind != Tok::Name && Peek().kind != Tok::OpenBrace) return Fail("stray name in data");
                auto child = std::make_unique<XObject>();
                child->type = t.text;
                if (!ParseObject(child.get(), depth + 1)) return false;
                o->children.push_back(std::move(child));
                break;
            }
            case Tok::OpenBrace: {
                // A reference: { name }, possibly with a GUID.
                auto ref = std::make_unique<XObject>();
                // The first name is the target and type stays empty, which marks the child as a
                // reference. A second name, a number or the end of the file makes it damaged.
                for (t = Take(); t.kind != Tok::CloseBrace; t = Take()) {
                    if (t.kind == Tok::Name && ref->name.empty()) ref->name = t.text;
                    else if (t.kind != Tok::Other) return Fail("damaged reference");
                }
                o->children.push_back(std::move(ref));
                break;
            }
            case Tok::End: return Fail("file ends inside an object");
            default: return Fail("damaged data");
            }
        }
    }

    Lexer* lexer_;
    Token peek_;
    bool hasPeek_ = false;
};

// Reads numbers of one object in order, checking each count against what is left.
class NumberCursor {
public:
    // Keeps a reference to the object's numbers, so the object must outlive the cursor.
    explicit NumberCursor(const XObject& o) : n_(o.numbers) {}

    size_t Left() const { return n_.size() - i_; }
    // The count is 64 bits wide so that callers can pass a product: the largest value from Whole
    // times 3 still fits.
    bool Has(uint64_t count) const { return count <= Left(); }
    // Past the end this gives 0.0 rather than failing, so callers use Has first to tell missing
    // data from real zeros.
    double Next() { return i_ < n_.size() ? n_[i_++] : 0.0; }
    // A count or an index: a whole number from 0 to 2^32 - 1.
    bool Whole(uint64_t* out) {
        if (!Has(1)) return false;
        double d = Next();
        // The range is tested before the cast, because converting a double outside the target's
        // range is undefined. The negated form also turns away a value that is not a number. 3
        // passes; 3.5 and -1 fail.
        if (!(d >= 0.0 && d <= 4294967295.0) || d != (double)(uint64_t)d) return false;
        *out = (uint64_t)d;
        return true;
    }

private:
    const std::vector<double>& n_;
    size_t i_ = 0;
};

// Type names are compared without regard to case, so "mesh" and "Mesh" are the same type.
bool SameType(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Adds the meshes of the whole tree to one XMeshData. Index must run before Walk, because a mesh
// may refer to a material that stands later in the file. Positions, normals and texture
// coordinates grow in step, one entry each per vertex, even for a mesh that lacks some of them.
class MeshBuilder {
public:
    explicit MeshBuilder(XMeshData* out) : out_(out) {}

    void Index(const std::vector<std::unique_ptr<XObject>>& objects) {
        for (const auto& o : objects) {
            // emplace leaves an existing entry alone, so the first material of a given name wins.
            if (SameType(o->type, "Material") && !o->name.empty()) named_.emplace(o->name, o.get());
            Index(o->children);
        }
    }

    // Carries the combined transform down the frame tree, so meshes receive their full placement.
    // Objects other than frames and meshes are passed over without an error.
    bool Walk(const XObject& o, const D3DXMATRIX& parent) {
        if (SameType(o.type, "Frame")) {
            D3DXMATRIX local;
            D3DXMatrixIdentity(&local);
            // The matrix is looked up in a pass of its own before the children are walked, so it
            // applies to a mesh that stands ahead of it in the frame. Without a matrix the frame
            // keeps its parent's placement.
            for (const auto& c : o.children) {
                if (!SameType(c->type, "FrameTransformMatrix")) continue;
                if (c->numbers.size() < 16) return Fail("frame transform with fewer than 16 numbers");
                for (int k = 0; k < 16; ++k) (&local._11)[k] = (float)c->numbers[k];
            }
            // With row vectors the left matrix acts first. If local moves by 5 along x and parent
            // scales by 2, a point at x = 1 goes to 6 and then to 12; the other order would give
            // 7.
            D3DXMATRIX combined = local * parent;
            for (const auto& c : o.children)
                if (!Walk(*c, combined)) return false;
            return true;
        }
        if (SameType(o.type, "Mesh")) return AddMesh(o, parent);
        return true;
    }

    const char* error = nullptr;

private:
    bool Fail(const char* why) {
        if (!error) error = why;
        return false;
    }

    bool ReadMaterial(const XObject& o, XMaterial* m) {
        // The numbers are four of diffuse, one of power, three of specular and three of emissive.
        // The file gives no alpha for the last two, so it is set to 1; ambient stays at zero.
        if (o.numbers.size() < 11) return Fail("material with fewer than 11 numbers");
        const std::vector<double>& n = o.numbers;
        m->material = D3DMATERIAL8{};
        m->material.Diffuse = {(float)n[0], (float)n[1], (float)n[2], (float)n[3]};
        m->material.Power = (float)n[4];
        m->material.Specular = {(float)n[5], (float)n[6], (float)n[7], 1.0f};
        m->material.Emissive = {(float)n[8], (float)n[9], (float)n[10], 1.0f};
        m->textureFile.clear();
        for (const auto& c : o.children) {
            if (!SameType(c->type, "TextureFilename") || c->strings.empty()) continue;
            // A refused name does not fail the load: the material is kept without that texture.
            const std::string& file = c->strings[0];
            if (IsSafeRelativePath(file.c_str()))
                m->textureFile = file;
            else
                PlatformLog(".X: texture name \"%s\" refused: it leaves the mesh's folder\n", file.c_str());
        }
        return true;
    }

    // Checks the mesh's faces and its optional normals, coordinates and materials in full, then
    // makes vertices and triangles. It appends to out_ along the way, so a failure can leave it
    // partly filled; ReadXFile resets it in that case.
    bool AddMesh(const XObject& o, const D3DXMATRIX& world) {
        NumberCursor n(o);
        uint64_t vertexCount, faceCount;
        if (!n.Whole(&vertexCount) || !n.Has(vertexCount * 3)) return Fail("vertex count beyond the data");
        // The total less what is left is the number already consumed, here the vertex count
        // itself, so the positions start at number 1. vertexOf reads them from there later, and
        // the loop below just steps over them.
        size_t firstNumber = o.numbers.size() - n.Left();
        for (uint64_t i = 0; i < vertexCount * 3; ++i) n.Next();
        // Each face needs at least its corner count.
        if (!n.Whole(&faceCount) || !n.Has(faceCount)) return Fail("face count beyond the data");
        std::vector<std::vector<uint32_t>> faces;
        // Has bounds faceCount by the numbers actually present, and the same holds for the corner
        // counts below, so these reservations cannot outgrow the file's data.
        faces.reserve((size_t)faceCount);
        for (uint64_t f = 0; f < faceCount; ++f) {
            uint64_t corners;
            if (!n.Whole(&corners) || !n.Has(corners)) return Fail("face corner count beyond the data");
            std::vector<uint32_t> face;
            face.reserve((size_t)corners);
            for (uint64_t k = 0; k < corners; ++k) {
                uint64_t index;
                if (!n.Whole(&index) || index >= vertexCount) return Fail("face index beyond the vertices");
                face.push_back((uint32_t)index);
            }
            faces.push_back(std::move(face));
        }

        const XObject* normalsObject = nullptr;
        const XObject* coordsObject = nullptr;
        const XObject* listObject = nullptr;
        // If a kind of child occurs more than once, the first one is used.
        for (const auto& c : o.children) {
            if (SameType(c->type, "MeshNormals") && !normalsObject) normalsObject = c.get();
            if (SameType(c->type, "MeshTextureCoords") && !coordsObject) coordsObject = c.get();
            if (SameType(c->type, "MeshMaterialList") && !listObject) listObject = c.get();
        }

        // Normals: their own list and their own faces, corner for corner with the mesh's.
        std::vector<D3DXVECTOR3> normals;
        std::vector<std::vector<uint32_t>> normalFaces;
        if (normalsObject) {
            NumberCursor m(*normalsObject);
            uint64_t normalCount, normalFaceCount;
            // Normals are indexed separately from positions: a cube can have 8 positions and 6
            // normals, and a corner then pairs one of each.
            if (!m.Whole(&normalCount) || !m.Has(normalCount * 3)) return Fail("normal count beyond the data");
            normals.reserve((size_t)normalCount);
            for (uint64_t i = 0; i < normalCount; ++i) {
                float x = (float)m.Next(), y = (float)m.Next(), z = (float)m.Next();
                normals.emplace_back(x, y, z);
            }
            if (!m.Whole(&normalFaceCount) || normalFaceCount != faceCount) return Fail("normal faces do not match");
            for (uint64_t f = 0; f < faceCount; ++f) {
                uint64_t corners;
                // vertexOf's caller uses the same face and corner numbers for both lists, so a
                // face with a different corner count would read outside normalFaces.
                if (!m.Whole(&corners) || corners != faces[f].size()) return Fail("normal face does not match");
                std::vector<uint32_t> face;
                for (uint64_t k = 0; k < corners; ++k) {
                    uint64_t index;
                    if (!m.Whole(&index) || index >= normalCount) return Fail("normal index beyond the normals");
                    face.push_back((uint32_t)index);
                }
                normalFaces.push_back(std::move(face));
            }
            out_->hasNormals = true;
        }

        std::vector<D3DXVECTOR2> coords;
        if (coordsObject) {
            NumberCursor m(*coordsObject);
            uint64_t coordCount;
            // Coordinates belong to positions, one pair for each, so they need no faces of their
            // own and are later looked up by position index.
            if (!m.Whole(&coordCount) || coordCount != vertexCount || !m.Has(coordCount * 2))
                return Fail("texture coordinates do not match the vertices");
            coords.reserve((size_t)coordCount);
            for (uint64_t i = 0; i < coordCount; ++i) {
                float u = (float)m.Next(), v = (float)m.Next();
                coords.emplace_back(u, v);
            }
            out_->hasTexCoords = true;
        }

        // Materials: the list's own, or references to named ones; faces past the list's end take
        // its last entry. A mesh without a list gets one plain white material.
        DWORD materialBase = (DWORD)out_->materials.size();
        // Zero is the default, so a list that gives no face indices puts the faces on its first
        // material.
        std::vector<uint32_t> faceMaterials((size_t)faceCount, 0);
        if (listObject) {
            NumberCursor m(*listObject);
            uint64_t materialCount, indexCount;
            if (!m.Whole(&materialCount) || !m.Whole(&indexCount) || !m.Has(indexCount) || indexCount > faceCount)
                return Fail("material list counts beyond the data");
            for (uint64_t f = 0; f < indexCount; ++f) {
                uint64_t index;
                if (!m.Whole(&index) || index >= materialCount) return Fail("material index beyond the list");
                faceMaterials[(size_t)f] = (uint32_t)index;
            }
            // With 5 faces and the entries 0 and 2, the faces get 0, 2, 2, 2, 2. The test for an
            // empty list keeps indexCount - 1 from wrapping below zero.
            if (indexCount > 0)
                for (uint64_t f = indexCount; f < faceCount; ++f) faceMaterials[(size_t)f] = faceMaterials[indexCount - 1];
            uint64_t found = 0;
            for (const auto& c : listObject->children) {
                // Children after the stated number of materials are ignored, which keeps the count
                // added to out_ equal to materialCount.
                if (found == materialCount) break;
                const XObject* material = c.get();
                // An empty type marks a reference, which is looked up by name among the materials
                // gathered by Index.
                if (c->type.empty()) {
                    auto it = named_.find(c->name);
                    if (it == named_.end()) return Fail("reference to an unknown material");
                    material = it->second;
                } else if (!SameType(c->type, "Material")) {
                    continue;
                }
                XMaterial xm;
                if (!ReadMaterial(*material, &xm)) return false;
                out_->materials.push_back(std::move(xm));
                ++found;
            }
            // Face indices were checked against materialCount alone. With fewer materials present,
            // some would point past the list or into the next mesh's materials.
            if (found < materialCount) return Fail("material list names more materials than it holds");
            // The default index 0 would otherwise refer to an entry that does not exist.
            if (materialCount == 0 && faceCount > 0) return Fail("material list without materials");
        } else {
            XMaterial plain;
            plain.material = D3DMATERIAL8{};
            plain.material.Diffuse = {1, 1, 1, 1};
            out_->materials.push_back(plain);
        }

        // Vertices: one per distinct position and normal pair, moved into place by the frames.
        D3DXMATRIX normalMatrix, inverse;
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: if x is
        // scaled by 2, a normal's x part is halved. A matrix that flattens space has no inverse,
        // so the world matrix itself is used.
        if (D3DXMatrixInverse(&inverse, nullptr, &world))
            D3DXMatrixTranspose(&normalMatrix, &inverse);
        else
            normalMatrix = world;
        // Local to this mesh, since position and normal numbers start again at 0 in the next one.
        std::unordered_map<uint64_t, uint16_t> made;
        auto vertexOf = [&](uint32_t position, uint32_t normal) -> int {
            // Position 3 with normal 5 gives 0x300000005. Two faces that meet at a position with
            // different normals thus get two vertices, which keeps the edge between them sharp.
            uint64_t key = ((uint64_t)position << 32) | normal;
            auto it = made.find(key);
            if (it != made.end()) return it->second;
            // The limit covers the vertices of the meshes so far together, because they share one
            // set of 16-bit indices. Existing vertices are returned above, so they can still be
            // used once the limit is reached.
            if (out_->positions.size() >= D3DX_MAX_MESH_VERTICES) return -1;
            const double* p = o.numbers.data() + firstNumber + (size_t)position * 3;
            D3DXVECTOR3 local((float)p[0], (float)p[1], (float)p[2]), placed;
            D3DXVec3TransformCoord(&placed, &local, &world);
            out_->positions.push_back(placed);
            D3DXVECTOR3 nrm(0, 0, 0);
            if (!normals.empty()) {
                D3DXVECTOR3 turned;
                D3DXVec3TransformNormal(&turned, &normals[normal], &normalMatrix);
                D3DXVec3Normalize(&nrm, &turned);
            }
            // Pushed even when this mesh has no normals, and likewise for coordinates below; the
            // zeros keep the arrays in step when another mesh in the file does have them.
            out_->normals.push_back(nrm);
            out_->texCoords.push_back(coords.empty() ? D3DXVECTOR2(0, 0) : coords[position]);
            uint16_t index = (uint16_t)(out_->positions.size() - 1);
            made.emplace(key, index);
            return index;
        };
        for (size_t f = 0; f < faces.size(); ++f) {
            const std::vector<uint32_t>& face = faces[f];
            // Splits the face into a fan around its first corner: five corners give 0 1 2, 0 2 3
            // and 0 3 4. A face with fewer than three corners gives no triangle.
            for (size_t k = 2; k < face.size(); ++k) {
                size_t corners[3] = {0, k - 1, k};
                for (size_t c : corners) {
                    int v = vertexOf(face[c], normals.empty() ? 0 : normalFaces[f][c]);
                    if (v < 0) return Fail("more than 65535 vertices");
                    out_->indices.push_back((uint16_t)v);
                }
                // Shifts the mesh's own material number past those of earlier meshes: with 2
                // materials already stored, its material 1 becomes 3. One attribute goes with
                // three indices.
                out_->attributes.push_back(materialBase + faceMaterials[f]);
            }
        }
        return true;
    }

    XMeshData* out_;
    // Points into the object tree without owning it, so the tree must stay alive while the builder
    // is used.
    std::map<std::string, const XObject*> named_;
};

}  // namespace

// Returns true only with at least one triangle in out; on failure out is empty and the reason has
// been logged.
bool ReadXFile(const uint8_t* data, size_t size, XMeshData* out) {
    *out = XMeshData();
    // The size test comes first: it keeps the reads of the header in bounds and size - 16 below
    // from wrapping.
    if (size < 16 || memcmp(data, "xof ", 4) != 0) {
        PlatformLog(".X: not an .X file\n");
        return false;
    }
    // Bytes 4 to 7, between the signature and the format, are not checked. The float size must be
    // valid in both forms but changes the reading of binary files alone.
    std::string format((const char*)data + 8, 4), floatSize((const char*)data + 12, 4);
    if (floatSize != "0032" && floatSize != "0064") {
        PlatformLog(".X: unknown float size\n");
        return false;
    }
    std::unique_ptr<Lexer> lexer;
    if (format == "txt ")
        lexer = std::make_unique<TextLexer>(data + 16, size - 16);
    else if (format == "bin ")
        lexer = std::make_unique<BinaryLexer>(data + 16, size - 16, floatSize == "0064");
    else {
        PlatformLog(".X: format \"%s\" is not read (only txt and bin)\n", format.c_str());
        return false;
    }
    Parser parser(lexer.get());
    std::vector<std::unique_ptr<XObject>> objects;
    if (!parser.ParseFile(&objects)) {
        PlatformLog(".X: %s\n", parser.error ? parser.error : "damaged file");
        return false;
    }
    MeshBuilder builder(out);
    builder.Index(objects);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const auto& o : objects) {
        if (!builder.Walk(*o, identity)) {
            PlatformLog(".X: %s\n", builder.error ? builder.error : "bad mesh");
            *out = XMeshData();
            return false;
        }
    }
    // Reached when the file has no mesh outside a reference, or when its faces have fewer than
    // three corners.
    if (out->indices.empty()) {
        PlatformLog(".X: no faces\n");
        *out = XMeshData();
        return false;
    }
    // If no mesh had normals the array holds only filler zeros, so it is emptied to agree with its
    // flag; the same goes for coordinates.
    if (!out->hasNormals) out->normals.clear();
    if (!out->hasTexCoords) out->texCoords.clear();
    return true;
}

// Clears the outputs the caller asked for before anything can fail, so an error leaves null
// pointers and a zero count. The parsed data is temporary; the mesh and buffers hold copies.
HRESULT D3DXLoadMeshFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice8* device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, DWORD* numMaterials,
                                  LPD3DXMESH* mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (numMaterials) *numMaterials = 0;
    if (!data || !device) return D3DERR_INVALIDCALL;
    XMeshData x;
    if (!ReadXFile(static_cast<const uint8_t*>(data), size, &x)) return D3DXERR_INVALIDDATA;
    return CreateMeshFromXData(x, options, device, adjacency, materials, numMaterials, mesh);
}

// Expects data as ReadXFile leaves it: three indices per attribute, and normals and coordinates as
// long as positions when their flags are set. The three optional outputs may be null.
HRESULT CreateMeshFromXData(const XMeshData& x, DWORD options, IDirect3DDevice8* device, LPD3DXBUFFER* adjacency,
                            LPD3DXBUFFER* materials, DWORD* numMaterials, LPD3DXMESH* mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (numMaterials) *numMaterials = 0;
    if (!device) return D3DERR_INVALIDCALL;
    DWORD fvf = D3DFVF_XYZ | (x.hasNormals ? D3DFVF_NORMAL : 0) | (x.hasTexCoords ? D3DFVF_TEX1 : 0);
    DWORD faces = (DWORD)x.attributes.size();
    LPD3DXMESH m = nullptr;
    // The 32-bit option is removed because the indices are copied below as 16-bit values; a wider
    // index buffer would be filled wrongly.
    HRESULT hr = D3DXCreateMeshFVF(faces, (DWORD)x.positions.size(), options & ~(DWORD)D3DXMESH_32BIT, fvf, device, &m);
    if (FAILED(hr)) return hr;
    BYTE* vb = nullptr;
    BYTE* ib = nullptr;
    DWORD* ab = nullptr;
    m->LockVertexBuffer(0, &vb);
    DWORD stride = m->GetNumBytesPerVertex();
    for (size_t i = 0; i < x.positions.size(); ++i) {
        BYTE* v = vb + i * stride;
        memcpy(v, &x.positions[i], 12);
        // The parts must lie in the order the vertex format implies: position, normal,
        // coordinates. Coordinates start at byte 24 with a normal and at byte 12 without one.
        size_t off = 12;
        if (x.hasNormals) {
            memcpy(v + off, &x.normals[i], 12);
            off += 12;
        }
        if (x.hasTexCoords) memcpy(v + off, &x.texCoords[i], 8);
    }
    m->UnlockVertexBuffer();
    m->LockIndexBuffer(0, &ib);
    memcpy(ib, x.indices.data(), x.indices.size() * sizeof(uint16_t));
    m->UnlockIndexBuffer();
    m->LockAttributeBuffer(0, &ab);
    memcpy(ab, x.attributes.data(), x.attributes.size() * sizeof(DWORD));
    m->UnlockAttributeBuffer();

    if (adjacency) {
        // Three entries per face, one for each edge. They are computed from the mesh, so its
        // vertices and indices must be filled in first.
        D3DXCreateBuffer(faces * 3 * sizeof(DWORD), adjacency);
        m->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    if (materials) {
        // The materials first, then their texture names, which the materials point at.
        size_t bytes = x.materials.size() * sizeof(D3DXMATERIAL);
        for (const XMaterial& xm : x.materials)
            if (!xm.textureFile.empty()) bytes += xm.textureFile.size() + 1;
        // One buffer holds both the array and the names, so releasing it also ends the life of the
        // texture name pointers. Two materials, one of them with "a.bmp", need two D3DXMATERIAL
        // and 6 bytes.
        D3DXCreateBuffer((DWORD)bytes, materials);
        BYTE* base = static_cast<BYTE*>((*materials)->GetBufferPointer());
        D3DXMATERIAL* list = reinterpret_cast<D3DXMATERIAL*>(base);
        char* names = reinterpret_cast<char*>(base + x.materials.size() * sizeof(D3DXMATERIAL));
        for (size_t i = 0; i < x.materials.size(); ++i) {
            list[i].MatD3D = x.materials[i].material;
            list[i].pTextureFilename = nullptr;
            const std::string& file = x.materials[i].textureFile;
            if (file.empty()) continue;
            // Copies the terminator too, matching the extra byte counted above; a material without
            // a texture keeps a null name and takes no space.
            memcpy(names, file.c_str(), file.size() + 1);
            list[i].pTextureFilename = names;
            names += file.size() + 1;
        }
    }
    if (numMaterials) *numMaterials = (DWORD)x.materials.size();
    *mesh = m;
    return D3D_OK;
}

// A file that cannot be read within kMaxXFileBytes and an empty file both give D3DERR_NOTFOUND,
// while a file with damaged content gives D3DXERR_INVALIDDATA from the call below.
HRESULT D3DXLoadMeshFromX(const char* fileName, DWORD options, IDirect3DDevice8* device, LPD3DXBUFFER* adjacency,
                          LPD3DXBUFFER* materials, DWORD* numMaterials, LPD3DXMESH* mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (!fileName) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, &bytes, kMaxXFileBytes) || bytes.empty()) return D3DERR_NOTFOUND;
    return D3DXLoadMeshFromXInMemory(bytes.data(), (DWORD)bytes.size(), options, device, adjacency, materials,
                                     numMaterials, mesh);
}
