// Stand-ins until the battle scenes land: the battle setup returns to the setup screen.
#include "frontend/single_scene_links.h"

#include "engine/app.h"
#include "frontend/single_setup.h"

void BattleSetupScene() {
    g_SceneInit = 1;
    g_App.scene = SingleSetupScene;
}
void BattleScene() {}
void ReleaseBattleResources() {}
void ResetEmblems() {}
void InstallOwnEmblem(short) {}
