// The output tree: writes each file through its writer below the program folder, checks it against
// the manifest rows, and keeps the pictures for the contact sheet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/midi_writer.h"

namespace assetgen {

struct WrittenPicture {
    std::string path;
    Image image;  // as stored (keyed pictures flattened onto their key)
    uint32_t colourKey;
};

// Levels of a written sound, for the report that stands in for listening.
struct SoundLevels {
    std::string path;
    float seconds, peak, rmsDb, peakAt;
    float loopSeam;  // the step from the last sample to the first, over the mean step between samples
    float crossingsPerSecond;  // a rough measure of brightness
};

class AssetTree {
public:
    explicit AssetTree(std::filesystem::path root);

    void Declare(const std::vector<ManifestEntry>& rows);

    // Pictures. Bmp and 24-bit Tga drop alpha: a keyed picture is flattened onto the key of its row.
    void Bmp(const std::string& path, const Image& image);
    void Png(const std::string& path, const Image& image);
    void Tga(const std::string& path, const Image& image, bool withAlpha);
    // Samples in -1..1; refused when shorter than 150 ms or when they would clip.
    void Wav(const std::string& path, const std::vector<float>& samples, int sampleRate);
    void Midi(const std::string& path, const MidiFile& midi, uint32_t endTick);
    void Mesh(const std::string& path, const MeshBuilder& mesh);
    // Any other file written as it is (an INI file, for example).
    void Text(const std::string& path, const std::string& bytes);

    // Reports the declared files that were never written; true when everything is in order.
    bool Finish();
    int Errors() const { return errors_; }
    size_t FilesWritten() const { return written_.size(); }
    const std::vector<WrittenPicture>& Pictures() const { return pictures_; }
    const std::vector<SoundLevels>& Sounds() const { return sounds_; }
    const std::vector<ManifestEntry>& Manifest() const { return manifest_; }
    const std::filesystem::path& Root() const { return root_; }

private:
    const ManifestEntry* Row(const std::string& path);
    bool CheckPicture(const std::string& path, const Image& image, const ManifestEntry** row);
    // An empty result means an encoder failed, except for files written as they are.
    void Store(const std::string& path, const std::string& bytes, bool mayBeEmpty = false);
    void Fail(const std::string& message);

    std::filesystem::path root_;
    std::vector<ManifestEntry> manifest_;
    std::map<std::string, size_t> rowOf_;
    std::map<std::string, bool> written_;
    std::vector<WrittenPicture> pictures_;
    std::vector<SoundLevels> sounds_;
    int errors_ = 0;
};

}  // namespace assetgen
