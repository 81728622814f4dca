#include "game/game_main.h"

#include "engine/app.h"
#include "engine/input.h"

void NullScene() {}

void InitGame() {
    SetWindowTitle("Tessor Vorlans - Version 0.05");
    SetQuitKey(DIK_F12);
    EnableJoysticks(1);
}

void ShutdownGame() {}
