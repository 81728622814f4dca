/*
 * Declare fixes which paths may be written. Each writing method then looks up its row, checks its
 * input, encodes it and passes the bytes to Store, and Finish compares the rows with what Store
 * completed. Problems are printed and counted rather than thrown, so one run can report several of
 * them. Declare has to come before the writes, since an undeclared path is refused, and Finish has
 * to come after them.
 */
#include "tools/assetgen/asset_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "tools/assetgen/bmp_writer.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/tga_writer.h"
#include "tools/assetgen/wav_writer.h"
#include "tools/assetgen/x_writer.h"

namespace assetgen {

AssetTree::AssetTree(std::filesystem::path root) : root_(std::move(root)) {}

// The index into manifest_ is kept rather than a pointer, because the vector may move its rows as
// it grows. For a path declared twice the first row stays in force, also across separate calls.
void AssetTree::Declare(const std::vector<ManifestEntry>& rows) {
    for (const ManifestEntry& e : ExpandManifest(rows)) {
        if (rowOf_.count(e.path)) {
            Fail("declared twice: " + e.path);
            continue;
        }
        rowOf_[e.path] = manifest_.size();
        manifest_.push_back(e);
    }
}

void AssetTree::Fail(const std::string& message) {
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    ++errors_;
}

// A second write of a path counts as an error but still gets its row, so the later content
// replaces the earlier file. The pointer holds only until Declare adds more rows.
const ManifestEntry* AssetTree::Row(const std::string& path) {
    auto it = rowOf_.find(path);
    if (it == rowOf_.end()) {
        Fail("not in the manifest: " + path);
        return nullptr;
    }
    if (written_.count(path)) Fail("written twice: " + path);
    return &manifest_[it->second];
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
// that test too, hence v > 0.
static bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The row is handed back through the pointer and is null for an undeclared path, so callers use it
// only after a true result.
bool AssetTree::CheckPicture(const std::string& path, const Image& image, const ManifestEntry** row) {
    *row = Row(path);
    if (!*row) return false;
    if (image.Width() != (*row)->width || image.Height() != (*row)->height) {
        Fail(path + ": picture is " + std::to_string(image.Width()) + "x" + std::to_string(image.Height()) +
             ", the manifest says " + std::to_string((*row)->width) + "x" + std::to_string((*row)->height));
        return false;
    }
    // Textures are padded to powers of two by the loader; artwork sized so keeps its layout.
    if (!PowerOfTwo(image.Width()) || !PowerOfTwo(image.Height())) {
        Fail(path + ": size is not a power of two");
        return false;
    }
    return true;
}

void AssetTree::Store(const std::string& path, const std::string& bytes, bool mayBeEmpty) {
    if (bytes.empty() && !mayBeEmpty) {
        Fail(path + ": encoding failed");
        return;
    }
    std::filesystem::path full = root_ / path;
    std::error_code ec;
    // The error code keeps a failure here from throwing. A folder that could not be made shows up
    // as a stream that did not open, which the test after the write reports.
    std::filesystem::create_directories(full.parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        Fail(path + ": cannot write " + full.string());
        return;
    }
    // Reached only after a good write, so a file that failed earlier is listed again by Finish as
    // not written.
    written_[path] = true;
}

static Rgba KeyColour(uint32_t key) { return FromArgb(key); }

void AssetTree::Bmp(const std::string& path, const Image& image) {
    const ManifestEntry* row;
    if (!CheckPicture(path, image, &row)) return;
    Image stored = image;
    if (row->colourKey != kNoKey) stored = FlattenForKey(image, KeyColour(row->colourKey), KeyColour(row->colourKey));
    Store(path, EncodeBmp24(stored));
    pictures_.push_back({path, stored, row->colourKey});
}

void AssetTree::Png(const std::string& path, const Image& image) {
    const ManifestEntry* row;
    if (!CheckPicture(path, image, &row)) return;
    Image stored = image;
    if (row->colourKey != kNoKey) {
        // The background is the exact key; soft edges keep their alpha.
        Rgba key = KeyColour(row->colourKey);
        stored.Map([&](Rgba p) {
            if (p.a == 0) return key;
            // A visible pixel equal to the key would read as background, so its red moves by one:
            // 255 becomes 254, 0 becomes 1, and the value stays within a byte.
            if (p == key) p.r = p.r < 255 ? p.r + 1 : p.r - 1;
            return p;
        });
    }
    Store(path, EncodePng(stored));
    pictures_.push_back({path, stored, row->colourKey});
}

void AssetTree::Tga(const std::string& path, const Image& image, bool withAlpha) {
    const ManifestEntry* row;
    if (!CheckPicture(path, image, &row)) return;
    Image stored = image;
    // With alpha stored, the transparency travels in the file itself, so the picture is kept
    // unflattened even when its row has a key.
    if (!withAlpha && row->colourKey != kNoKey)
        stored = FlattenForKey(image, KeyColour(row->colourKey), KeyColour(row->colourKey));
    Store(path, EncodeTga(stored, withAlpha));
    pictures_.push_back({path, stored, row->colourKey});
}

void AssetTree::Wav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    if (!Row(path)) return;
    // Multiplying out avoids a rounded division: at 22050 Hz, 3307 samples are refused and 3308
    // pass. At ordinary rates it also ensures the two or more samples that the level figures below
    // divide by.
    if (samples.size() * 1000 < size_t(sampleRate) * 150) {
        Fail(path + ": shorter than 150 ms");
        return;
    }
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i];
        // Written as a negation so that NaN is refused as well, since any comparison with NaN is
        // false.
        if (!(std::fabs(s) <= 1.0f)) {
            Fail(path + ": sample " + std::to_string(i) + " clips");
            return;
        }
        pcm[i] = int16_t(std::lround(s * 32767.0f));
    }
    Store(path, EncodeWav16Mono(pcm, sampleRate));

    SoundLevels lv{path, float(samples.size()) / float(sampleRate), 0, 0, 0, 0, 0};
    double sum = 0;
    size_t crossings = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        float a = std::fabs(samples[i]);
        if (a > lv.peak) lv.peak = a, lv.peakAt = float(i) / float(sampleRate);
        sum += double(samples[i]) * samples[i];
        if (i && (samples[i] >= 0) != (samples[i - 1] >= 0)) ++crossings;
    }
    // The floor of 1e-12 gives silence -120 dB instead of the logarithm of zero.
    lv.rmsDb = float(10 * std::log10(std::max(sum / double(samples.size()), 1e-12)));
    double steps = 0;
    for (size_t i = 1; i < samples.size(); ++i) steps += std::fabs(samples[i] - samples[i - 1]);
    steps /= double(samples.size() - 1);
    // About 1 means the loop point jumps no more than neighbouring samples do: 0, 0.1, 0.2, 0.1
    // gives 0.1 / 0.1. A constant signal has no steps and gets 0.
    lv.loopSeam = steps > 0 ? float(std::fabs(samples.back() - samples.front()) / steps) : 0;
    lv.crossingsPerSecond = float(crossings) / lv.seconds;
    sounds_.push_back(lv);
}

void AssetTree::Midi(const std::string& path, const MidiFile& midi, uint32_t endTick) {
    if (!Row(path)) return;
    Store(path, midi.Encode(endTick));
}

void AssetTree::Mesh(const std::string& path, const MeshBuilder& mesh) {
    if (!Row(path)) return;
    if (mesh.FaceCount() == 0) {
        Fail(path + ": mesh has no faces");
        return;
    }
    if (long f = mesh.FirstMisWoundFace(); f >= 0) {
        Fail(path + ": face " + std::to_string(f) + " is wound against its normals");
        return;
    }
    std::string name = std::filesystem::path(path).stem().string();
    Store(path, EncodeXText(mesh, name));
}

void AssetTree::Text(const std::string& path, const std::string& bytes) {
    if (!Row(path)) return;
    Store(path, bytes, true);
}

// The result covers the errors of the whole run, not just missing files. Calling it again would
// count the missing files again.
bool AssetTree::Finish() {
    for (const ManifestEntry& e : manifest_)
        if (!written_.count(e.path)) Fail("declared but not written: " + e.path);
    return errors_ == 0;
}

}  // namespace assetgen
