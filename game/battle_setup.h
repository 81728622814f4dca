// The battle setup scene: one frame that turns the menus' choices (the player slots, the arena,
// the rule, the settings) into a battle ready to start, then hands over to the intro.
#pragma once

// Lifetime: program. Which battle track plays next: the kind's own, then "battle01" to "battle03"
// and "destiny" in turn; above 4 it starts again at the kind's track.
extern short g_MusicRotation;

void BattleSetupScene();

// The computer player's flight handling factor by GameState::gameLevel: 0.1, 0.3, 0.5 for the
// levels 1, 2 and 3 (below 1 as 1, above 3 as 3).
float ComputerSkillFactor(short gameLevel);
// Both teams' potential at the start of a battle of the rule, from the robots in play.
void ResetTeamPotential(short battleRule);
// The name of the next battle track for a local robot of the kind; moves the rotation on.
const char* NextBattleTrack(short localKind);
