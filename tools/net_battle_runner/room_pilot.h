// The player at one machine of a room battle, as fake input: each frame it looks at the screen that
// is up and presses what a player would. From the title through the network menus (name, connection
// kind, host or join, players or the host's address or the lobby's list) to the match room; there
// it makes the settings its plan wants (its own robot and team; on the host the rule, the arena
// and the computer players), marks itself ready and waits for the battle; after each result it is
// back in the room, and once told to leave it leaves to the title.
#pragma once

#include <string>

#include "tools/net_battle_runner/net_battle.h"

struct FakeInput;

class RoomPilot {
public:
    RoomPilot(const NetBattlePlan& plan, FakeInput& input) : plan_(plan), input_(input) {}
    // This frame's keys and typed text; a key pressed in one frame is let go in the next.
    void Step();
    // From the next room on: back to the title instead of another battle.
    void Leave() { leaving_ = true; }
    bool Leaving() const { return leaving_; }
    // Empty until the pilot met what it cannot go on from (a failure notice, a room it cannot set).
    const std::string& Failure() const { return failure_; }

private:
    void Tap(int key);
    void Title();
    void Type();
    void Choose();
    void PickHost();
    void Notice();
    void Room();
    // The room's next change toward the plan: false when the settings are as wanted.
    bool NextChange(short* column, short* row);
    void Fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
    }

    const NetBattlePlan& plan_;
    FakeInput& input_;
    bool tapped_ = false;
    bool leaving_ = false;
    std::string failure_;
    // What the last frame showed, so that each screen's visit starts afresh.
    void* scene_ = nullptr;
    short state_ = -1;
    int frames_ = 0;   // frames in this visit
    int presses_ = 0;  // keys pressed in this visit
    bool typed_ = false;
};
