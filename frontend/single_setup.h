// The single-play setup screen: six player slots in two columns (kind, control, team, leader), the
// arena and the battle rule; F3 starts the battle once both teams have a player, F2 switches the
// recording of a replay.
#pragma once

// Columns of the setup grid and their rows.
enum SetupColumn : short {
    SETUP_COLUMN_RED_KINDS = 0,    // rows 0-2: the kind of slots 0-2
    SETUP_COLUMN_RED_FIELDS = 1,   // rows 0-8: slot row / 3, field row % 3
    SETUP_COLUMN_BLUE_KINDS = 2,   // rows 0-2: slots 3-5
    SETUP_COLUMN_BLUE_FIELDS = 3,  // rows 0-8: slots 3-5
    SETUP_COLUMN_MATCH = 4,        // row 0 arena, row 1 rule
    SETUP_COLUMN_COUNT = 5,
};

enum SetupField : short {
    SETUP_FIELD_CONTROL = 0,
    SETUP_FIELD_TEAM = 1,
    SETUP_FIELD_LEADER = 2,
};

void SingleSetupScene();

// What every decision of the setup ends with: the team count, one leader per team (the first marked,
// or the first used slot), and each used slot's kind made valid for the rule.
void SettleSetupSlots();

// The start of a battle from the setup (F3 with two teams): the random arena and kinds resolved,
// the choices kept for the next visit, the camera chosen by whether slot 0 plays.
void ResolveBattleChoices();
// The choices kept for the next visit (GameState::arenaChoice, each PlayerSlot::kindChoice), then the
// random arena drawn among 0-15 and every random kind among the first ten.
void ResolveRandomChoices();
