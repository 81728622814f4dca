// The scenes around a battle that the battle setup and the battle scene install: the title, the
// single-play setup, intro and result, and the replay selection. The front end defines them.
#pragma once

void TitleScene();
void SingleSetupScene();
void SingleIntroScene();
void SingleResultScene();
void ReplayScene();
