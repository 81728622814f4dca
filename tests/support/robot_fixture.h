// A bench for robot and kit tests: a headless platform, a temporary program folder holding a
// mesh\bacc folder of marker-coloured boxes built to bacc's part table (joints at the origin, limbs
// down -Y, feet reaching the ground), loaded sounds in slot 0's sound arrays, and every global
// the robots touch saved and restored.
#pragma once

#include <memory>
#include <string>

#include "engine/sound.h"
#include "game/game_state.h"
#include "platform/render/d3dx_math.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

// A text .X box from lo to hi: top and bottom in marker red, the sides in marker white, front
// and back in marker green.
std::string MarkerBoxX(D3DXVECTOR3 lo, D3DXVECTOR3 hi);

// Writes every file bacc's kit opens into folder/mesh/bacc.
void WriteBaccFixtureFolder(const TempProgramFolder& folder);
// Writes every mesh icarus' kit opens into folder/mesh/icarus.
void WriteIcarusFixtureFolder(const TempProgramFolder& folder);
// Writes every file cerbe's kit opens into folder/mesh/cerbe (bacc's writer calls it too).
void WriteCerbeFixtureFolder(const TempProgramFolder& folder);

class RobotBench {
public:
    RobotBench();
    ~RobotBench();

    TempProgramFolder folder;
    HeadlessApp app;

    // The sounds slot 0 plays, each its own so a test can tell them apart.
    enum SoundId { FOOTSTEP, MAIN, SUB, SWORD0, SWORD1, CHANGE, CHARGE, SOUND_COUNT };
    Sound sounds[SOUND_COUNT];
    // Stops every bench sound, so that the next frame's plays can be seen.
    void StopSounds();
    bool Playing(SoundId id) { return sounds[id].IsPlaying() == 1; }
    // The debug log of the bench, read back.
    std::string Log() const;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// Lowest world y of any part's mesh box corners: where the robot's feet are.
class Robot;
float LowestPartY(Robot& r);

// The robot's heading and body nodes at (x, y, z), upright and facing heading degrees (0 = +Z,
// 90 = -X).
void PlaceUpright(Robot& r, float x, float y, float z, float heading);

// Robot::Setup's steps around a kind's own setup, for the tests that take them by hand so that
// they can mark the entries the kind must leave alone between the clear and the kind's setup.
// Before: slot 0 reset as the kind, its heading and body nodes (and the work node with workNode)
// at the origin facing +Z, and the kind block cleared.
void BeginSetupByHand(Robot& r, short kind, int battleRule, short team, bool workNode);
// After: the stocks and the boost filled and the robot active.
void FinishSetupByHand(Robot& r);
