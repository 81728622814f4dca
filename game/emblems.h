// The players' emblems on this machine: the files "temp\user%d.bmp" the robots' emblem parts are
// textured from, one per slot, and the six emblem textures loaded from them. The own emblem is
// "emblem.bmp" in the program folder, the blank one "png\black.bmp".
#pragma once

#include <string>

// A 64 x 64 picture stored as a 24-bit BMP file.
#define EMBLEM_FILE_SIZE 12342

// Every slot gets the blank emblem.
void ResetEmblems();
// The own emblem becomes the emblem of the slot (0-5; another slot changes nothing).
void InstallOwnEmblem(short slot);

// The file "temp\user%d.bmp" of the slot (0-5), from the program folder.
std::string EmblemSlotFile(short slot);
// The slot's emblem texture loaded again from its file.
void ReloadEmblemTexture(short slot);
