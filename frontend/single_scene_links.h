// The battle's side of single play, which the setup, the intro and the result scenes hand over to.
#pragma once

void BattleSetupScene();
void BattleScene();
void ReleaseBattleResources();
void ResetEmblems();
void InstallOwnEmblem(short slot);
