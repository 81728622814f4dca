// Movement physics: the bounds push and the bump sound, the wall rays, the swept move, two and
// three robots pushed apart, the hook, the hit reaction, and soft and hard landings.
#include <cmath>

#include "game/arena.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/computer_player.h"
#include "robot/robot_points.h"
#include "tests/robot/ground_fixture.h"

namespace {

// Puts a robot's two body spheres at fixed world points (restored when the test ends).
class SpherePins {
public:
    SpherePins(Robot& r, D3DXVECTOR3 s0, D3DXVECTOR3 s1, float radius) : r_(r), radius_(r.bodySphereRadius) {
        for (int i = 0; i < 2; ++i) {
            parent_[i] = r.bodySphereNodes[i].parent;
            local_[i] = r.bodySphereNodes[i].local;
            // Without a parent the local position is the world position, so the spheres stay where
            // they are pinned whatever pose the robot has.
            r.bodySphereNodes[i].parent = nullptr;
        }
        r.bodySphereNodes[0].SetLocalPosition(s0.x, s0.y, s0.z);
        r.bodySphereNodes[1].SetLocalPosition(s1.x, s1.y, s1.z);
        r.bodySphereRadius = radius;
    }
    // Runs when the test body ends, before TearDown. The robots live in global slots, so nodes
    // left without a parent would outlast the test.
    ~SpherePins() {
        for (int i = 0; i < 2; ++i) {
            r_.bodySphereNodes[i].parent = parent_[i];
            r_.bodySphereNodes[i].local = local_[i];
        }
        r_.bodySphereRadius = radius_;
    }

private:
    Robot& r_;
    float radius_;
    Object3D* parent_[2];
    D3DXMATRIX local_[2];
};

}  // namespace

using GroundMovement = GroundStage;

TEST_F(GroundMovement, TheBoundsPushARobotBackByItsOvershootOnEveryAxis) {
    struct Case {
        D3DXVECTOR3 at, push;
        bool touching;
    };
    const float w = 100.0f, h = 50.0f;
    // The fixture's half width serves both x and z, the half height y. At x 100.5 the overshoot is
    // 0.5, so the push is -0.5; exactly at 100 there is no push and no contact. The last case
    // leaves on all three axes at once, and each is corrected on its own.
    const Case cases[] = {
        {{w + 0.5f, 0, 0}, {-0.5f, 0, 0}, true},  {{w, 0, 0}, {0, 0, 0}, false},
        {{0, 0, -w - 2}, {0, 0, 2}, true},        {{0, h + 1, 0}, {0, -1, 0}, true},
        {{-w - 1, h + 1, w + 3}, {1, -1, -3}, true},
    };
    Robot& r = AddBacc(0, 0, 0, 0);
    short actions[4] = {0, 0, 0, 0};
    for (const Case& c : cases) {
        r.headingNode.SetLocalPosition(c.at.x, c.at.y, c.at.z);
        // Cleared for each case, so that the push and the wall mark read below come from this call
        // alone.
        r.pushVector = D3DXVECTOR3(0, 0, 0);
        g_AiStates[0].wallTouched = 0;
        r.ClampToArena(actions, false);
        EXPECT_NEAR(r.pushVector.x, c.push.x, 1e-4f) << c.at.x;
        EXPECT_NEAR(r.pushVector.y, c.push.y, 1e-4f) << c.at.y;
        EXPECT_NEAR(r.pushVector.z, c.push.z, 1e-4f) << c.at.z;
        EXPECT_EQ(r.touchingBounds, c.touching);
        EXPECT_EQ(g_AiStates[0].wallTouched, c.touching);
    }
}

TEST_F(GroundMovement, TheLocalRobotHearsTheBumpOnceOnTheFirstFrameAtTheBounds) {
    // SetUp leaves the beep null, so the test lends it a bench sound whose playing can be checked.
    g_BeepSound = &bench->sounds[RobotBench::SWORD0];
    Robot& r = AddBacc(0, 0, 0, 0);
    short actions[4] = {0, 0, 0, 0};
    r.headingNode.SetLocalPosition(101, 0, 0);
    const bool expected[] = {true, false, false};
    for (bool heard : expected) {
        // Silenced before each frame, so Playing reports only a sound started by this call. The
        // robot stays at x 101 throughout, and the second and third frames must be silent because
        // it was already touching.
        bench->StopSounds();
        r.ClampToArena(actions, false);
        EXPECT_EQ(bench->Playing(RobotBench::SWORD0), heard);
    }
}

TEST_F(GroundMovement, BelowTheWaterInFlightARobotIsLiftedButAZephOnlyStops) {
    g_Arena.hasWater = 1;
    Robot& r = AddBacc(0, 0, 0, 0);
    r.headingNode.SetLocalPosition(0, -0.4f, 0);
    // The sevens make a change visible: the lift must leave the first action at 7, while the
    // zeph's stop must overwrite all four with idle.
    short actions[4] = {7, 7, 7, 7};
    r.ClampToArena(actions, true);
    EXPECT_NEAR(r.pushVector.y, 0.4f, 1e-6f);
    EXPECT_EQ(actions[0], 7);
    r.pushVector = D3DXVECTOR3(0, 0, 0);
    // Only the kind is swapped, and only around the call; the body stays that of a bacc.
    r.kind = ROBOT_KIND_ZEPH;
    r.ClampToArena(actions, true);
    r.kind = ROBOT_KIND_BACC;
    EXPECT_EQ(r.pushVector.y, 0.0f);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_IDLE);
}

TEST_F(GroundMovement, AWallCloserThanTheRadiusPushesBackHalfThePenetration) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.bodySphereRadius = 0.5f;
    // A narrow wall 0.2 ahead: only the forward ray reaches it.
    AddQuad({-0.05f, -5, 0.2f}, {-0.05f, 10, 0.2f}, {0.05f, 10, 0.2f}, {0.05f, -5, 0.2f});
    r.PushOutOfWalls();
    // The wall is 0.2 away and the radius 0.5, so the penetration is 0.3. Half of it, 0.15, pushes
    // back along -Z.
    EXPECT_NEAR(r.pushVector.z, -0.15f, 1e-4f);
    EXPECT_NEAR(r.pushVector.x, 0.0f, 1e-5f);
    EXPECT_EQ(g_AiStates[0].wallTouched, 1);
}

TEST_F(GroundMovement, TheVerticalRaysPushOffCeilingsAndFloorsWithoutMarkingAWall) {
    struct Case {
        short space;
        float flatY;  // a level quad at this height
        float push;
    };
    // Ground: the up ray starts at 2r = 1.0 and reaches 2r; a ceiling at 1.5 is 0.5 in.
    // Space: rays up and down from the body's centre at y 10; a flat 0.6 away is 0.4 in.
    const Case cases[] = {{0, 1.5f, -0.25f}, {1, 9.4f, 0.2f}, {1, 10.6f, -0.2f}};
    float lane = 0.0f;
    for (const Case& c : cases) {
        // The lanes are 20 apart and the quads 6 wide, so a flat left by an earlier case is out of
        // the way of the next one.
        lane += 20.0f;
        g_GameState.spaceArena = c.space;
        Robot& r = AddBacc(0, 0, lane, 0, 0, c.space ? 10.0f : 0.0f);
        r.bodySphereRadius = 0.5f;
        AddQuad({lane - 3, c.flatY, -3}, {lane - 3, c.flatY, 3}, {lane + 3, c.flatY, 3}, {lane + 3, c.flatY, -3});
        g_AiStates[0].wallTouched = 0;
        r.PushOutOfWalls();
        // Reset straight after the call, so that the space setting does not carry over into later
        // tests.
        g_GameState.spaceArena = 0;
        EXPECT_NEAR(r.pushVector.y, c.push, 1e-4f) << c.space << " " << c.flatY;
        EXPECT_NEAR(r.pushVector.x, 0.0f, 1e-5f);
        EXPECT_NEAR(r.pushVector.z, 0.0f, 1e-5f);
        EXPECT_EQ(g_AiStates[0].wallTouched, 0);
    }
}

TEST_F(GroundMovement, TheSweptMoveScalesTheStepByTheWallDistanceEvenInsideTheRadius) {
    struct Case {
        float wall, factor;
    };
    // The low sweep starts at y 0.5 with length 0.3 + 0.5: the step is scaled by (d - 0.5) / 0.8.
    // A hit inside the radius makes the factor negative, and the robot steps back from the wall.
    const Case cases[] = {{0.6f, 0.125f}, {0.3f, -0.25f}, {5.0f, 1.0f}};
    // With the wall at 0.6 the factor is 0.1 / 0.8 = 0.125 and the robot advances 0.0375. At 0.3
    // it is -0.2 / 0.8 = -0.25 and the robot goes back 0.075. At 5.0 the wall is beyond the 0.8
    // sweep, so the whole 0.3 is walked.
    float lane = 0.0f;
    for (const Case& c : cases) {
        lane += 10.0f;  // each case its own stretch of wall
        Robot& r = AddBacc(0, 0, lane, 0);
        r.bodySphereRadius = 0.5f;
        r.walkSpeed = 0.3f;
        g_AiStates[0].wallTouched = 0;
        AddQuad({lane - 2, -5, c.wall}, {lane - 2, 10, c.wall}, {lane + 2, 10, c.wall}, {lane + 2, -5, c.wall});
        short actions[4] = {0, 0, 0, 0};
        const D3DXVECTOR3 forward(0, 0, 1);
        r.Move(&forward, actions);
        // Move shifts the heading node itself, so the result is read from the feet and not from
        // pushVector.
        EXPECT_NEAR(Feet(r).z, 0.3f * c.factor, 1e-5f) << c.wall;
        EXPECT_EQ(Feet(r).x, lane);
        EXPECT_EQ(g_AiStates[0].wallTouched, c.factor != 1.0f);
    }
}

TEST_F(GroundMovement, TheStepSpeedFollowsTheActionTheAirAndTheWater) {
    struct Case {
        short torsoAction, airState;
        float walk, air;
        uint8_t wading, water;
        float expected;
    };
    // Reading the rows: the first melee action slows 0.2 to 0.16, while the second leaves 0.1 as
    // it is. An air attack with air speed 0.25 moves 0.18, but plain flight at that air speed
    // keeps the walk speed of 0.1. Wading halves a walk and not a flight; being under water halves
    // the flight too.
    const Case cases[] = {
        {ROBOT_ACTION_WALK, 0, 0.2f, 0, 0, 0, 0.2f},         {ROBOT_ACTION_MELEE_1, 0, 0.2f, 0, 0, 0, 0.16f},
        {ROBOT_ACTION_MELEE_2, 0, 0.1f, 0, 0, 0, 0.1f},      {ROBOT_ACTION_AIR_ATTACK, 1, 0.1f, 0.25f, 0, 0, 0.18f},
        {ROBOT_ACTION_AIRBORNE, 1, 0.1f, 0.25f, 0, 0, 0.1f}, {ROBOT_ACTION_WALK, 0, 0.2f, 0, 1, 0, 0.1f},
        {ROBOT_ACTION_AIRBORNE, 1, 0.2f, 0, 1, 0, 0.2f},     {ROBOT_ACTION_AIRBORNE, 1, 0.2f, 0, 0, 1, 0.1f},
    };
    Robot& r = AddBacc(0, 0, 0, 0);
    for (const Case& c : cases) {
        // Water cases start at y -2, below the surface at 0; the others start 5 above the floor.
        Place(r, 0, c.water ? -2.0f : 5.0f, 0);
        r.channelAction[0] = c.torsoAction;
        r.airState = c.airState;
        r.walkSpeed = c.walk;
        r.airSpeed = c.air;
        r.verticalSpeed = 0.0f;
        r.underwaterSpeedFactor = 0.5f;
        g_Arena.wading = c.wading;
        g_Arena.hasWater = c.water;
        short actions[4] = {0, 0, 0, 0};
        const D3DXVECTOR3 before = Feet(r), forward(0, 0, 1);
        r.Move(&forward, actions);
        EXPECT_NEAR(Feet(r).z - before.z, c.expected, 1e-5f) << c.torsoAction << " " << c.airState;
    }
    // Cleared by hand, because TearDown writes back hasWater but not wading.
    g_Arena.wading = 0;
}

TEST_F(GroundMovement, TwoOverlappingRobotsPushThisOneAwayByTheOverlap) {
    Robot& me = AddBacc(0, 0, 0, 0);
    Robot& other = AddBacc(1, 1, 3, 0);
    // The pinned spheres decide the overlap here, not the places 3 apart where the robots were set
    // up.
    SpherePins a(me, {0, 2, 0}, {0, 1, 0}, 0.5f);
    SpherePins b(other, {1, 2, 0}, {1, 1, 0}, 0.5f);  // reach 1.5 + 1.5, 1.0 apart
    short actions[4] = {0, 0, 0, 0};
    me.PushApartRobots(actions);
    // The reach is 3.0 and the distance 1.0, so this robot takes the whole overlap of 2.0, away
    // from the other along -X. Being level with it, it does not count as standing on it.
    EXPECT_NEAR(me.pushVector.x, -2.0f, 1e-5f);
    EXPECT_NEAR(me.pushVector.y, 0.0f, 1e-6f);
    EXPECT_EQ(me.standingOnSlot, -1);
}

TEST_F(GroundMovement, ARobotAboveAnotherStandsOnItAndTheVerticalPushIsDamped) {
    Robot& me = AddBacc(0, 0, 0, 0);
    Robot& other = AddBacc(1, 1, 3, 0);
    SpherePins a(me, {0, 3, 0}, {0, 2, 0}, 0.5f);
    SpherePins b(other, {1, 2, 0}, {1, 1, 0}, 0.5f);
    me.airState = 2;
    me.channelMotion[0] = 38;  // lying after a knock-down: it gets up
    me.actionLock = me.inHitReaction = 1;
    short actions[4] = {0, 0, 0, 0};
    me.PushApartRobots(actions);
    // The spheres are 1 across and 1 up from the other's, so the overlap is 3 - 1.414 = 1.586. The
    // vertical part of the direction is cut to 0.3 before it is brought to unit length, so k is
    // 1.586 / 1.044, about 1.52: the push is -1.52 on x and only 0.46 on y.
    const float dist = sqrtf(2.0f), k = (3.0f - dist) / sqrtf(1.0f + 0.09f);
    EXPECT_NEAR(me.pushVector.x, -k, 1e-5f);
    EXPECT_NEAR(me.pushVector.y, 0.3f * k, 1e-5f);
    EXPECT_EQ(me.airState, 0);
    EXPECT_EQ(me.standingOnSlot, 1);
    for (short act : actions) EXPECT_EQ(act, ROBOT_ACTION_GET_UP);
    EXPECT_EQ(me.actionLock, 0);
}

TEST_F(GroundMovement, AMasaSpinningAmongThreeIsSkippedAndTheOthersStillPush) {
    Robot& me = AddBacc(0, 0, 0, 0);
    Robot& masa = AddBacc(1, 1, 3, 0);
    Robot& third = AddBacc(2, 1, -3, 0);
    SpherePins a(me, {0, 2, 0}, {0, 1, 0}, 0.5f);
    SpherePins b(masa, {1, 2, 0}, {1, 1, 0}, 0.5f);
    SpherePins c(third, {0, 2, 1}, {0, 1, 1}, 0.5f);
    masa.kind = ROBOT_KIND_MASA;
    // The spin is recognised by kind and torso motion together, so both have to be set.
    masa.channelMotion[0] = 34;
    short actions[4] = {0, 0, 0, 0};
    me.PushApartRobots(actions);
    masa.kind = ROBOT_KIND_BACC;
    EXPECT_NEAR(me.pushVector.x, 0.0f, 1e-5f);   // nothing from the masa
    // The third robot sits in a later slot than the masa, so this fails if the skip ends the loop
    // instead of moving on. It is 1.0 away on z, which gives 3.0 - 1.0 = 2.0.
    EXPECT_NEAR(me.pushVector.z, -2.0f, 1e-5f);  // the robot after it still pushes
    // A spinning masa itself takes no part at all.
    masa.kind = ROBOT_KIND_MASA;
    masa.PushApartRobots(actions);
    masa.kind = ROBOT_KIND_BACC;
    EXPECT_EQ(masa.pushVector, D3DXVECTOR3(0, 0, 0));
}

TEST_F(GroundMovement, AHookedRobotIsDraggedOntoTheShotUntilItIsTooFarOrPulledIn) {
    struct Case {
        float shotX, ownerX;
        bool released;
    };
    // The hook holds with the shot 2.0 away and the owner 5.0 away. It lets go when the shot is
    // 3.5 away, or when the owner is as near as 2.5.
    const Case cases[] = {{2.0f, 5.0f, false}, {3.5f, 5.0f, true}, {2.0f, 2.5f, true}};
    for (const Case& c : cases) {
        Robot& me = AddBacc(0, 0, 0, 0);
        Robot& owner = AddBacc(1, 1, c.ownerX, 0);
        const D3DXVECTOR3 core = RootPartPosition(me);
        owner.headingNode.SetLocalPosition(c.ownerX, 0, 0);
        // Raises the owner until its root part is level with this robot's, so the distance between
        // the two is ownerX alone.
        Place(owner, c.ownerX, core.y - RootPartPosition(owner).y, 0);
        owner.mainShots.live[3] = 1;
        owner.mainShots.position[3] = core + D3DXVECTOR3(c.shotX, 0, 0);
        // These three fields name the shot together: the owner's robot slot, the weapon slot (0
        // for the main shots) and the index of the shot within it.
        me.hookOwner = 1;
        me.hookSlot = 0;
        me.hookShot = 3;
        me.attackLock = 1;
        me.FollowHook();
        EXPECT_EQ(me.hookOwner == -1, c.released) << c.shotX << " " << c.ownerX;
        EXPECT_EQ(me.attackLock == 0, c.released);
        // While the hook holds, the push is the full offset to the shot, so the robot lands on it
        // in one frame.
        EXPECT_NEAR(me.pushVector.x, c.released ? 0.0f : c.shotX, 1e-4f);
    }
}

TEST_F(GroundMovement, AKnockBackTurnsTheLegsAwayAndKnockDownsStartLying) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.reactionPending = 1;
    r.reactionKind = 1;
    r.knockBackVelocity = D3DXVECTOR3(0.1f, 0, 0);  // pushed toward +X, heading 270
    r.dashState = 2;
    short actions[4] = {0, 0, 0, 0};
    r.UpdateHitReaction(actions);
    // Headings run 0 = +Z and 90 = -X, so +X is 270; the legs face the opposite way, 270 - 180 =
    // 90.
    EXPECT_NEAR(r.legAngle, 90.0f, 1e-3f);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_KNOCK_BACK);
    EXPECT_EQ(r.dashState, 0);
    EXPECT_EQ(r.actionLock, 1);
    EXPECT_EQ(r.inHitReaction, 1);
    EXPECT_NEAR(r.pushVector.x, 0.1f, 1e-6f);

    // The second hit arrives while the first reaction still holds the action lock, and it must
    // take over all the same.
    r.reactionPending = 1;
    r.reactionKind = 2;
    r.pushVector = D3DXVECTOR3(0, 0, 0);
    r.UpdateHitReaction(actions);
    for (short c = 0; c < 4; ++c) {
        EXPECT_EQ(actions[c], ROBOT_ACTION_KNOCKED_DOWN);
        // A knock-down also writes the motion and its first frame straight into the channels,
        // besides requesting the action.
        EXPECT_EQ(r.channelMotion[c], 37);
        EXPECT_EQ(r.channelFrame[c], 0);
    }
}

TEST_F(GroundMovement, LandingSoftOrHardByTheFallSpeed) {
    struct Case {
        float verticalSpeed;
        bool hard;
    };
    // The line between soft and hard lies somewhere from 0.27 to 0.3 of fall speed; a change to it
    // must keep both of these cases on their sides.
    const Case cases[] = {{-0.2f, false}, {-0.27f, false}, {-0.3f, true}, {-0.4f, true}};
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0, 0, 0.1f);
        r.airState = 2;
        r.verticalSpeed = c.verticalSpeed;
        // Silences the landing of the case before, which would otherwise still count as heard.
        bench->StopSounds();
        short actions[4] = {0, 0, 0, 0};
        r.CheckGround(actions);
        EXPECT_NEAR(r.pushVector.y, -0.1f, 1e-4f);  // feet put on the floor
        EXPECT_EQ(r.airState, 0);
        EXPECT_EQ(r.verticalSpeed, 0.0f);
        EXPECT_EQ(r.actionLock, c.hard) << c.verticalSpeed;
        EXPECT_EQ(actions[0], c.hard ? ROBOT_ACTION_LAND : ROBOT_ACTION_IDLE);
        EXPECT_EQ(r.ringFlashIndex, c.hard ? 1 : 0);
        EXPECT_EQ(bench->Playing(RobotBench::CHARGE), c.hard);  // the touch sound
        EXPECT_EQ(bench->Playing(RobotBench::FOOTSTEP), !c.hard);
    }
}

TEST_F(GroundMovement, WithoutGroundBelowAStandingRobotFallsAndARisingOneIsNotSnapped) {
    // The floor is 5 below, too far to count as ground, so a standing robot goes from air state 0
    // to 2, falling.
    Robot& r = AddBacc(0, 0, 0, 0, 0, 5.0f);
    short actions[4] = {0, 0, 0, 0};
    r.CheckGround(actions);
    EXPECT_EQ(r.airState, 2);

    // Only 0.1 above the floor but rising: a snap here would pull a robot down again just as it
    // takes off.
    Place(r, 0, 0.1f, 0);
    r.airState = 1;
    r.verticalSpeed = 0.05f;
    r.pushVector = D3DXVECTOR3(0, 0, 0);
    r.CheckGround(actions);
    EXPECT_EQ(r.pushVector.y, 0.0f);
    r.lungeActive = 1;  // during a lunge it is
    r.CheckGround(actions);
    // The lunge overrides the rising state, so the feet are put down by the full 0.1.
    EXPECT_NEAR(r.pushVector.y, -0.1f, 1e-4f);
}

TEST_F(GroundMovement, ARemoteRobotLandsSoftOrHardAsItsPeerSaysOnTheGroundBelow) {
    struct Case {
        short mode;
        bool hard;
    };
    // Mode 1 is the soft landing and mode 2 the hard one. Both start 2.0 above the floor, so
    // neither depends on the small gap used in the local landing test.
    const Case cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0, 0, 2.0f);
        r.airState = 2;
        r.verticalSpeed = -0.01f;  // the speed does not decide a remote landing
        bench->StopSounds();
        short actions[4] = {0, 0, 0, 0};
        r.Land(actions, c.mode);
        EXPECT_EQ(r.airState, 0);
        EXPECT_EQ(r.actionLock, c.hard) << c.mode;
        EXPECT_EQ(actions[0], ROBOT_ACTION_IDLE);  // the peer's own requests stand
        EXPECT_EQ(r.ringFlashIndex, c.hard ? 1 : 0);
        EXPECT_EQ(bench->Playing(RobotBench::CHARGE), c.hard);
    }
}
