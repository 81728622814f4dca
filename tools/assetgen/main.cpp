// assetgen: writes the default asset tree into the program folder.
//   assetgen <program folder> [--contact-sheet <file.png>] [--only <module>[,<module>...]] [--report]
// --report prints the level, length and brightness of every sound, which stands in for listening.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/asset_tree.h"
#include "tools/assetgen/contact_sheet.h"
#include "tools/assetgen/png_writer.h"

using namespace assetgen;

// Returns 2, so that a calling script can tell bad arguments from a run that ended with errors,
// which returns 1.
static int Usage() {
    std::fprintf(stderr, "usage: assetgen <program folder> [--contact-sheet <file.png>] [--only <module>] [--report]\n");
    return 2;
}

// Errors after parsing do not stop the run: they clear ok, and the remaining outputs are still
// attempted before the exit code is chosen.
int main(int argc, char** argv) {
    std::string root, sheet, only;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--report")) {
            report = true;
            continue;
        }
        // An option that needs a value but stands last fails the i + 1 test, falls through to the
        // '-' check and ends in the usage text.
        if (!std::strcmp(argv[i], "--contact-sheet") && i + 1 < argc) sheet = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (argv[i][0] == '-') return Usage();
        else if (root.empty()) root = argv[i];
        else return Usage();
    }
    if (root.empty()) return Usage();

    auto start = std::chrono::steady_clock::now();
    AssetTree tree(root);
    auto modules = RegisteredModules();
    auto chosen = [&](const AssetModule* m) {
        // Commas round both strings make whole names match: with only = "a,bc" the search text is
        // ",a,bc,", which holds ",bc," but not ",b,". A space after a comma would count as part of
        // the name.
        return only.empty() || ("," + only + ",").find("," + std::string(m->Name()) + ",") != std::string::npos;
    };
    // The chosen modules declare their rows before any of them generates, because the tree refuses
    // files without a row. Skipped modules declare nothing, so their absent files are not reported
    // as unwritten.
    for (const AssetModule* m : modules)
        if (chosen(m)) tree.Declare(m->Rows());
    for (const AssetModule* m : modules)
        if (chosen(m)) m->Generate(tree);
    bool ok = tree.Finish();
    // The game records replays into this folder but never makes it: without it nothing is recorded.
    std::error_code folderError;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(tree.Root() / "replay", folderError);
    if (folderError) {
        std::fprintf(stderr, "assetgen: cannot make the replay folder: %s\n", folderError.message().c_str());
        ok = false;
    }

    std::ofstream(tree.Root() / "assetgen-manifest.txt") << FormatManifest(tree.Manifest());
    if (!sheet.empty()) {
        std::string png = EncodePng(BuildContactSheet(tree.Pictures()));
        // Binary mode keeps newline bytes inside the PNG from being translated on Windows.
        std::ofstream out(sheet, std::ios::binary);
        out.write(png.data(), std::streamsize(png.size()));
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", sheet.c_str());
            ok = false;
        }
    }
    if (report) {
        std::printf("%-22s %7s %7s %8s %8s %9s %8s\n", "sound", "seconds", "peak", "rms dB", "peak at", "seam", "zc/s");
        for (const SoundLevels& s : tree.Sounds())
            std::printf("%-22s %7.3f %7.3f %8.1f %8.3f %9.4f %8.0f\n", s.path.c_str(), s.seconds, s.peak, s.rmsDb,
                        s.peakAt, s.loopSeam, s.crossingsPerSecond);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu files from %zu modules in %.1f s%s\n", tree.FilesWritten(), modules.size(), seconds,
                ok ? "" : " (with errors)");
    return ok ? 0 : 1;
}
