// The program's arguments, kept from main for the option tests.
#pragma once

#include <string>
#include <vector>

void SetCommandLineArgs(int argc, char** argv);
void SetCommandLineArgs(const std::vector<std::string>& args);
// Argument 0 is the program itself.
const std::vector<std::string>& CommandLineArgs();
