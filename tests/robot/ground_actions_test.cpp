// Guard, mode change, weapons and combos under scripted input: the bubble's drain and its refill
// on the driven clock, cerbe's gauge, the change distances, the combo starts and the combo button,
// and the direction code.
#include "game/game_state.h"
#include "robot/robot_points.h"
#include "tests/robot/ground_fixture.h"

using GroundActions = GroundStage;

// ControlGuard is called directly here, so the test plays the part of the rest of the frame: the
// actions array collects what is requested, and guarding has to be set by hand before the drain
// can start.
TEST_F(GroundActions, TheBubbleDrainsWhileGuardingAndRefillsWholeThirtySecondsAfterItEmptied) {
    Robot& r = AddBacc(0, 0, 0, 0);
    ASSERT_GT(r.shieldBubbleSize, 0.0f);
    r.shield = 5;
    short actions[4] = {0, 0, 0, 0};
    uint32_t w = INPUT_GUARD;
    r.ControlGuard(&w, actions);
    EXPECT_EQ(actions[MOTION_CHANNEL_RIGHT_ARM], ROBOT_ACTION_GUARD);  // bacc guards with both arms
    EXPECT_EQ(actions[MOTION_CHANNEL_LEFT_ARM], ROBOT_ACTION_GUARD);
    EXPECT_EQ(actions[MOTION_CHANNEL_TORSO], ROBOT_ACTION_IDLE);
    r.guarding = 1;  // the kind's update raised the pose
    // Each call takes 2: 5 becomes 3, then 1, and the last step stops at 0 instead of -1. The
    // earlier call, made before guarding was set, only requested the pose and cost nothing;
    // otherwise this run would begin at 1.
    const short expected[] = {3, 1, 0};
    for (short s : expected) {
        r.ControlGuard(&w, actions);
        EXPECT_EQ(r.shield, s);
    }
    // The driven clock stands still between the calls, so the stamp can be compared exactly. It is
    // the start of the 30 second wait below.
    const DWORD emptied = clock.Now();
    EXPECT_EQ(r.shieldEmptyTime, emptied);
    short none[4] = {0, 0, 0, 0};
    r.ControlGuard(&w, none);  // an empty bubble gives no guard
    EXPECT_EQ(none[MOTION_CHANNEL_LEFT_ARM], ROBOT_ACTION_IDLE);

    // The wait must be exceeded, not just reached: 30000 ms after the stamp the bubble is still
    // empty, and at 30001 one call restores it to maxShield in a single step.
    clock.Advance(30000);
    r.RefillStocks();
    EXPECT_EQ(r.shield, 0);
    clock.Advance(1);
    r.RefillStocks();
    EXPECT_EQ(r.shield, r.maxShield);
}

TEST_F(GroundActions, StocksRefillAfterMoreThanThirtySecondsOnlyWhereTheyCan) {
    // Member pointers let one loop run the same check on different stocks, each paired with the
    // stamp that times it. maxValue is the amount expected back; in the rows that don't refill it
    // is 0 and is not compared.
    struct Case {
        const char* name;
        short Robot::*stock;
        short maxValue;
        uint32_t Robot::*emptyTime;
        bool refills;
    };
    const Case cases[] = {
        {"main", &Robot::mainStock, 3, &Robot::mainEmptyTime, true},
        {"sub", &Robot::subStock, 2, &Robot::subEmptyTime, true},
        {"option", &Robot::optionStock, 4, &Robot::optionEmptyTime, true},
        {"option without refills", &Robot::optionStock, 0, &Robot::optionEmptyTime, false},
        {"shield without a bubble", &Robot::shield, 0, &Robot::shieldEmptyTime, false},
    };
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        r.mainStockMax = 3;
        r.subStockMax = 2;
        // Two different things prevent a refill: a zero maximum for the option, and a zero bubble
        // size for the shield. The other rows keep an option maximum of 4, so a zero here belongs
        // to the one row that tests it.
        r.optionStockMax = c.maxValue == 0 && c.stock == &Robot::optionStock ? 0 : 4;
        if (c.stock == &Robot::shield) r.shieldBubbleSize = 0.0f;
        r.*c.stock = 0;
        // Stamping from the current time keeps the cases independent, since the clock runs on from
        // one case to the next.
        r.*c.emptyTime = clock.Now();
        clock.Advance(30000);
        r.RefillStocks();
        EXPECT_EQ(r.*c.stock, 0) << c.name;
        clock.Advance(1);
        r.RefillStocks();
        EXPECT_EQ(r.*c.stock != 0, c.refills) << c.name;
        if (c.refills) EXPECT_EQ(r.*c.stock, c.maxValue) << c.name;
    }
}

// A bacc with its kind switched stands in for cerbe. Its gauge works unlike the bubble above: it
// must be full to start a guard, drains by 4 a call while the guard runs, and climbs back as soon
// as the guard is over.
TEST_F(GroundActions, CerbeStartsItsGuardOnlyWithAFullGaugeAndDrainsItWhileHeld) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.kind = ROBOT_KIND_CERBE;
    r.maxShield = 100;
    // One point short is enough to refuse the guard. The same call, with GUARD still held, lifts
    // the gauge to 100 and stops there, so the next call can start it.
    r.shield = 99;
    short actions[4] = {0, 0, 0, 0};
    uint32_t w = INPUT_GUARD;
    r.ControlGuard(&w, actions);
    EXPECT_EQ(actions[0], ROBOT_ACTION_IDLE);  // not full: no guard, the gauge refills instead
    EXPECT_EQ(r.shield, 100);
    r.ControlGuard(&w, actions);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_GUARD);
    // The running guard is recognised by the right arm's action, which the test sets itself
    // because only ControlGuard is run. The drain begins from here: 96, 92, 88. The call that
    // merely requested the guard left the gauge at 100.
    r.channelAction[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_GUARD;
    for (int f = 1; f <= 3; ++f) {
        short held[4] = {0, 0, 0, 0};
        r.ControlGuard(&w, held);
        EXPECT_EQ(r.shield, 100 - 4 * f);
        EXPECT_EQ(held[0], ROBOT_ACTION_GUARD);
    }
    // With the arm idle and the key released the gauge gains 3 a call: 88 becomes 91.
    r.channelAction[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_IDLE;
    w = 0;
    r.ControlGuard(&w, actions);
    EXPECT_EQ(r.shield, 91);
    r.kind = ROBOT_KIND_BACC;
}

TEST_F(GroundActions, TheGuardPushBackSetsThePushAndCountsDown) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.guardPushFrames = 2;
    r.guardPushVelocity = D3DXVECTOR3(0, 0, -0.2f);
    short actions[4] = {0, 0, 0, 0};
    // No key is held, so the push depends on guardPushFrames alone. One call copies the velocity
    // into pushVector and uses up one of the two frames.
    uint32_t w = 0;
    r.ControlGuard(&w, actions);
    EXPECT_EQ(r.pushVector, D3DXVECTOR3(0, 0, -0.2f));
    EXPECT_EQ(r.guardPushFrames, 1);
}

TEST_F(GroundActions, TheWeaponChangeIsAskedForByTheDistanceToTheTarget) {
    struct Case {
        uint8_t rangedMode;
        float distance;
        bool change;
    };
    // The two thresholds differ, which leaves a band where neither mode changes: at 11.5 both
    // melee and ranged stay as they are. Melee gives way to ranged by 12.5 and ranged to melee by
    // 10.5, so a target hovering around one distance can't make the robot swap back and forth.
    const Case cases[] = {{0, 12.5f, true}, {0, 11.5f, false}, {1, 11.5f, false},
                          {1, 10.5f, true}, {1, 12.5f, false}, {0, 10.5f, false}};
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        AddBacc(1, 1, 0, c.distance);
        r.lockTarget = 1;
        r.rangedMode = c.rangedMode;
        short actions[4] = {0, 0, 0, 0};
        uint32_t w = 0;
        r.AutoWeaponChange(&w, actions);
        EXPECT_EQ(actions[MOTION_CHANNEL_RIGHT_ARM] == ROBOT_ACTION_WEAPON_CHANGE, c.change)
            << int(c.rangedMode) << " at " << c.distance;
    }
    // Without a target a melee robot goes back to ranged mode; a busy arm changes nothing.
    Robot& r = AddBacc(0, 0, 0, 0);
    r.rangedMode = 0;
    short actions[4] = {0, 0, 0, 0};
    uint32_t w = 0;
    r.AutoWeaponChange(&w, actions);
    EXPECT_EQ(actions[MOTION_CHANNEL_RIGHT_ARM], ROBOT_ACTION_WEAPON_CHANGE);
    short busy[4] = {0, 0, 0, 0};
    // Nothing but the arm's action differs from the call that just asked for the change, so the
    // running main weapon must be what holds it back.
    r.channelAction[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_MAIN_WEAPON;
    r.AutoWeaponChange(&w, busy);
    EXPECT_EQ(busy[MOTION_CHANNEL_RIGHT_ARM], ROBOT_ACTION_IDLE);
}

TEST_F(GroundActions, TheAttackButtonsStartTheWeaponsInRangedModeAndTheCombosInMelee) {
    // torso and legs are the requests expected in actions[0] and actions[3]. The main weapon
    // leaves the legs free, while the sub weapon and both combos claim them too. An empty stock
    // blocks only its own weapon.
    struct Case {
        uint8_t rangedMode;
        uint32_t key;
        short mainStock, subStock;
        short torso, legs;
    };
    const Case cases[] = {
        {1, INPUT_ATTACK1, 3, 3, ROBOT_ACTION_MAIN_WEAPON, ROBOT_ACTION_IDLE},
        {1, INPUT_ATTACK1, 0, 3, ROBOT_ACTION_IDLE, ROBOT_ACTION_IDLE},
        {1, INPUT_ATTACK2, 3, 3, ROBOT_ACTION_SUB_WEAPON, ROBOT_ACTION_SUB_WEAPON},
        {1, INPUT_ATTACK2, 3, 0, ROBOT_ACTION_IDLE, ROBOT_ACTION_IDLE},
        {0, INPUT_ATTACK1, 3, 3, ROBOT_ACTION_MELEE_1, ROBOT_ACTION_MELEE_1},
        {0, INPUT_ATTACK2, 3, 3, ROBOT_ACTION_MELEE_2, ROBOT_ACTION_MELEE_2},
    };
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        r.rangedMode = c.rangedMode;
        r.mainStock = c.mainStock;
        r.subStock = c.subStock;
        D3DXVECTOR3 move(0, 0, 0);
        short actions[4] = {0, 0, 0, 0};
        // UP and RIGHT are added so that a fired weapon has a direction to record: together they
        // give code 2, which is checked below.
        uint32_t w = c.key | INPUT_UP | INPUT_RIGHT;
        r.ControlWeaponButtons(&w, &move, actions);
        EXPECT_EQ(actions[0], c.torso) << int(c.rangedMode) << " " << c.key;
        EXPECT_EQ(actions[3], c.legs);
        if (c.torso == ROBOT_ACTION_MAIN_WEAPON) {
            EXPECT_EQ(r.rangedActive, 1);
            EXPECT_EQ(r.attackLock, 1);  // on the ground the shot roots the robot
        }
        if (c.torso == ROBOT_ACTION_MAIN_WEAPON || c.torso == ROBOT_ACTION_SUB_WEAPON) EXPECT_EQ(r.inputDirection, 2);
        if (c.torso == ROBOT_ACTION_MELEE_1 || c.torso == ROBOT_ACTION_MELEE_2) {
            EXPECT_EQ(r.meleeActive, 1);
            EXPECT_EQ(r.attackLock, 1);
        }
    }
}

// meleeComboButton starts at -1, meaning nothing is decided yet. A button pressed before the
// strike's last frame is stored as 1 or 2, with ATTACK1 winning when both are down. Once the frame
// reaches the duration a press is no longer taken and leaves -1, while having no button down
// settles the value to 0.
TEST_F(GroundActions, TheComboButtonIsTakenOnlyBeforeTheStrikesLastFrame) {
    struct Case {
        short frame;
        uint32_t keys;
        short button;
    };
    // The duration comes from a real bacc before the table is built, because the cases sit right
    // on its edge: duration - 1 still accepts a button, duration does not.
    Robot& probe = AddBacc(0, 0, 0, 0);
    const short duration = probe.motionDurations[12];
    ASSERT_GT(duration, 0);
    const Case cases[] = {
        {0, INPUT_ATTACK1, 1},
        {short(duration - 1), INPUT_ATTACK2, 2},
        {0, INPUT_ATTACK1 | INPUT_ATTACK2, 1},
        {0, 0, -1},
        {duration, INPUT_ATTACK1, -1},
        {duration, 0, 0},
    };
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        r.rangedMode = 0;
        r.meleeActive = 1;
        // The strike is set up by hand as already running: the action, its motion 12 and the frame
        // within it together decide whether the button still counts.
        r.channelAction[0] = ROBOT_ACTION_MELEE_1;
        r.channelMotion[0] = 12;
        r.channelFrame[0] = c.frame;
        r.meleeComboButton = -1;
        D3DXVECTOR3 move(0, 0, 0);
        short actions[4] = {0, 0, 0, 0};
        uint32_t w = c.keys;
        r.ControlWeaponButtons(&w, &move, actions);
        EXPECT_EQ(r.meleeComboButton, c.button) << c.frame << " " << c.keys;
        EXPECT_EQ(actions[0], ROBOT_ACTION_MELEE_1);  // the chain goes on
        EXPECT_EQ(move.z, 1.0f);                      // stepping forward
    }
}

TEST_F(GroundActions, TheDirectionCodeTestsUpBeforeDownAndLeftBeforeRight) {
    struct Case {
        uint32_t keys;
        uint8_t code;
    };
    // Codes run clockwise from UP as 1 to LEFT with UP as 8, and 0 means no direction. With all
    // four keys down, UP beats DOWN and LEFT beats RIGHT, which leaves up-left, 8.
    const Case cases[] = {{0, 0},
                          {INPUT_UP, 1},
                          {INPUT_UP | INPUT_RIGHT, 2},
                          {INPUT_RIGHT, 3},
                          {INPUT_DOWN | INPUT_RIGHT, 4},
                          {INPUT_DOWN, 5},
                          {INPUT_DOWN | INPUT_LEFT, 6},
                          {INPUT_LEFT, 7},
                          {INPUT_UP | INPUT_LEFT, 8},
                          {INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT, 8}};
    Robot& r = AddBacc(0, 0, 0, 0);
    for (const Case& c : cases) {
        r.InputDirectionCode(c.keys);
        EXPECT_EQ(r.inputDirection, c.code) << c.keys;
    }
}

// Take-off has two stages: the key press checks and pays the boost, then the special's first frame
// sets the starting speeds. The 69 and 70 cases pin the price, and a refused press must leave the
// actions idle.
TEST_F(GroundActions, ZephsTakeOffCostsSeventyBoostAndStartsAtItsFlightAcceleration) {
    Robot& r = AddBacc(0, 0, 0, 0);
    r.kind = ROBOT_KIND_ZEPH;
    r.boost = 69;
    short actions[4] = {0, 0, 0, 0};
    uint32_t w = INPUT_SUPPORT;
    r.ControlSpecialButton(&w, actions);
    EXPECT_EQ(actions[0], ROBOT_ACTION_IDLE);
    r.boost = 70;
    r.ControlSpecialButton(&w, actions);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_SPECIAL);
    EXPECT_EQ(r.boost, 0);

    r.channelAction[0] = ROBOT_ACTION_SPECIAL;
    r.channelFrame[0] = 0;
    // The 5 here and the dashState of 2 are planted values that the call has to overwrite. The key
    // is released by then, so the take-off carries on without it.
    r.motionDurations[40] = 5;
    r.flightAcceleration = 0.02f;
    r.dashState = 2;
    r.rangedMode = 0;
    w = 0;
    short held[4] = {0, 0, 0, 0};
    r.ControlSpecialButton(&w, held);
    r.kind = ROBOT_KIND_BACC;
    EXPECT_EQ(held[3], ROBOT_ACTION_SPECIAL);
    EXPECT_FLOAT_EQ(r.flightSpeed, 0.02f);
    EXPECT_FLOAT_EQ(r.verticalSpeed, r.riseAcceleration + r.gravity);
    EXPECT_EQ(r.dashState, 0);
    EXPECT_EQ(r.motionDurations[40], 16);  // melee mode
}

TEST_F(GroundActions, AnAirborneMeleeRobotLungesAtADistantTargetAndStrikesANearOne) {
    struct Case {
        float distance, height;
        short torso;
        bool lunge;
    };
    // Height counts as well as distance: a target 3 away at the same level gets a strike, but
    // raised by 2 it gets a lunge. The robot itself hangs at 1, so height is measured from there.
    const Case cases[] = {{10.0f, 0.0f, ROBOT_ACTION_AIR_ATTACK, true},
                          {3.0f, 0.0f, ROBOT_ACTION_MELEE_1, false},
                          {3.0f, 2.0f, ROBOT_ACTION_AIR_ATTACK, true}};
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0, 0, 1.0f);
        AddBacc(1, 1, 0, c.distance, 180, 1.0f + c.height);
        r.lockTarget = 1;
        r.rangedMode = 0;
        r.airState = 1;
        D3DXVECTOR3 move(0, 0, 0);
        short actions[4] = {0, 0, 0, 0};
        uint32_t w = INPUT_ATTACK1;
        r.ControlWeaponButtons(&w, &move, actions);
        EXPECT_EQ(actions[0], c.torso) << c.distance << " " << c.height;
        EXPECT_EQ(r.lungeActive, c.lunge);
        // A lunge is carried by a dash, so the two must start together; a plain strike must start
        // neither.
        EXPECT_EQ(r.dashState > 0, c.lunge);
    }
}
