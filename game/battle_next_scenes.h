// The scenes around a battle that the battle setup and the battle scene install: the title, the
// single-play setup, intro and result, and the replay selection. The front end defines them; until
// it does, the stand-ins in battle_standin_*.cpp take their places.
#pragma once

void TitleScene();
void SingleSetupScene();
void SingleIntroScene();
void SingleResultScene();
void ReplayScene();
