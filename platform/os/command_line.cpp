#include "platform/os/command_line.h"

// Never destroyed: options are still asked for by teardown code in global destructors.
static std::vector<std::string>& g_args = *new std::vector<std::string>();

void SetCommandLineArgs(int argc, char** argv) {
    g_args.clear();
    for (int i = 0; i < argc; ++i) g_args.emplace_back(argv[i] ? argv[i] : "");
}

void SetCommandLineArgs(const std::vector<std::string>& args) { g_args = args; }

const std::vector<std::string>& CommandLineArgs() { return g_args; }
