/*
 * Writes a finished mesh as one string of .X text. Positions, faces, normals, texture coordinates
 * and materials go out in that order, each list led by its count, so a count and the loop after it
 * must change together. Numbers pass through F for a fixed form, and the mesh name through
 * Identifier.
 */
#include "tools/assetgen/x_writer.h"

#include <cctype>
#include <cstdio>

namespace assetgen {

static std::string F(float v) {
    char buf[32];
    if (v > -5e-7f && v < 5e-7f) v = 0;  // no "-0.000000"
    std::snprintf(buf, sizeof buf, "%.6f", double(v));
    return buf;
}

// Keeps the name to the characters an identifier may hold.
static std::string Identifier(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    // A name may not be empty or begin with a digit: "3d box" has become "3d_box" by now and ends
    // up as "m_3d_box".
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out = "m_" + out;
    return out;
}

std::string EncodeXText(const MeshBuilder& mesh, const std::string& name) {
    const auto& v = mesh.Vertices();
    const auto& f = mesh.Faces();
    const auto& mats = mesh.Materials();
    std::string s = "xof 0303txt 0032\n\n";
    s += "Mesh " + Identifier(name) + " {\n";
    s += " " + std::to_string(v.size()) + ";\n";
    for (size_t i = 0; i < v.size(); ++i)
        s += " " + F(v[i].position.x) + ";" + F(v[i].position.y) + ";" + F(v[i].position.z) +
             (i + 1 < v.size() ? ";,\n" : ";;\n");
    // Used for the mesh and again for its normals: each vertex has exactly one normal at the same
    // index, so both face lists are the same. Entries are parted by ";," and the last one closes
    // the list with ";;".
    auto faceList = [&](const std::string& indent) {
        std::string out = indent + std::to_string(f.size()) + ";\n";
        for (size_t i = 0; i < f.size(); ++i)
            out += indent + "3;" + std::to_string(f[i].a) + "," + std::to_string(f[i].b) + "," +
                   std::to_string(f[i].c) + (i + 1 < f.size() ? ";,\n" : ";;\n");
        return out;
    };
    s += faceList(" ");

    s += "\n MeshNormals {\n";
    s += "  " + std::to_string(v.size()) + ";\n";
    for (size_t i = 0; i < v.size(); ++i)
        s += "  " + F(v[i].normal.x) + ";" + F(v[i].normal.y) + ";" + F(v[i].normal.z) +
             (i + 1 < v.size() ? ";,\n" : ";;\n");
    s += faceList("  ");
    s += " }\n";

    s += "\n MeshTextureCoords {\n";
    s += "  " + std::to_string(v.size()) + ";\n";
    for (size_t i = 0; i < v.size(); ++i)
        s += "  " + F(v[i].uv.x) + ";" + F(v[i].uv.y) + (i + 1 < v.size() ? ";,\n" : ";;\n");
    s += " }\n";

    s += "\n MeshMaterialList {\n";
    s += "  " + std::to_string(mats.size()) + ";\n";
    s += "  " + std::to_string(f.size()) + ";\n";
    // One material index per face, in face order, counting into the Material blocks that follow in
    // the order of mats.
    for (size_t i = 0; i < f.size(); ++i)
        s += "  " + std::to_string(f[i].material) + (i + 1 < f.size() ? ",\n" : ";\n");
    for (const MeshMaterial& m : mats) {
        s += "\n  Material {\n";
        s += "   " + F(m.diffuse.r) + ";" + F(m.diffuse.g) + ";" + F(m.diffuse.b) + ";" + F(m.diffuse.a) + ";;\n";
        s += "   " + F(m.power) + ";\n";
        s += "   " + F(m.specular.x) + ";" + F(m.specular.y) + ";" + F(m.specular.z) + ";;\n";
        s += "   " + F(m.emissive.x) + ";" + F(m.emissive.y) + ";" + F(m.emissive.z) + ";;\n";
        if (!m.texture.empty()) s += "\n   TextureFilename {\n    \"" + m.texture + "\";\n   }\n";
        s += "  }\n";
    }
    s += " }\n}\n";
    return s;
}

}  // namespace assetgen
