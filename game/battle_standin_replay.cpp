// Stand-in for the replay selection, which the battle scene returns to after a replay: until the
// replays' own scene replaces this file, the title follows.
#include "engine/app.h"
#include "game/battle_next_scenes.h"

void ReplayScene() {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
}
