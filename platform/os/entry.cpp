// The program's entry point: keeps the arguments and hands over to the game's WinMain.
#include <string>

#include "platform/os/command_line.h"
#include "platform/os/os_types.h"

// The game's own entry point.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);

int main(int argc, char** argv) {
    SetCommandLineArgs(argc, argv);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.data(), 1);
}
