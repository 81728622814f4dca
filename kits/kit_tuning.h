// A kind's tuning block as one constant table: the values its setup writes into the robot, in the
// order the kit pattern lists them. The kinds fill it with designated initialisers, one line a
// value; a value a kind leaves out is not written, so it stays 0 from the battle setup's clearing
// of the block (or what it held, for the few values a kind's description leaves alone). The
// values that come from a weapon mesh's size are the kind's own hook, written after this table.
#pragma once

#include <cstdint>
#include <optional>

#define KIT_EXPLOSION_ROWS 4
#define KIT_MELEE_DAMAGE_COUNT 13
#define KIT_MELEE_REACTION_COUNT 7

class Robot;

// The blast of one explosion source (0 main, 1 sub, 2 option, 3 blade, 6 melee and special); the
// sources without a row are not written.
struct KitExplosion {
    short source = -1;
    float scale = 0, growth = 0;
    short frames = 0;
};

struct KitTuning {
    std::optional<float> height{};
    std::optional<short> weightClass{};
    std::optional<uint8_t> canFly{};
    std::optional<short> maxArmour{}, maxBoost{}, maxShield{};
    std::optional<float> shieldBubbleSize{};
    std::optional<float> damageTakenFactor{};
    std::optional<float> walkSpeed{}, airSpeed{}, underwaterSpeedFactor{};
    std::optional<short> mainStockMax{}, subStockMax{}, optionStockMax{};
    std::optional<uint8_t> emblemOnShield{};
    std::optional<float> maxRiseSpeed{}, riseAcceleration{}, gravity{};
    std::optional<float> dashSpeed{}, dashSpeedStep{};
    std::optional<short> dashDuration{};
    std::optional<short> mainShotKind{}, subShotKind{}, optionShotKind{};
    std::optional<float> mainRadius{}, mainLength{}, subRadius{}, subLength{}, optionRadius{}, optionLength{};
    std::optional<float> mainSpeed{}, mainRange{}, mainTurnRate{};
    std::optional<float> subSpeed{}, subRange{}, subTurnRate{};
    std::optional<float> optionSpeed{}, optionRange{}, optionTurnRate{};
    std::optional<short> mainAttackFrames{}, subAttackFrames{};
    std::optional<short> mainAimMode{}, subAimMode{};
    std::optional<uint8_t> leftHandedMain{};
    std::optional<short> mainStun{}, mainDamage{}, mainReaction{}, mainSparkClass{};
    std::optional<short> subStun{}, subDamage{}, subReaction{}, subSparkClass{};
    std::optional<short> optionStun{}, optionDamage{}, optionReaction{}, optionSparkClass{};
    std::optional<short> subSegmentFrames{}, subSegmentSpawnFrame{}, subSegmentLimit{};
    std::optional<float> subSegmentHeight{};
    std::optional<short> subLiveCap{}, optionLiveCap{};
    std::optional<uint8_t> optionShotsHit{};
    KitExplosion explosions[KIT_EXPLOSION_ROWS]{};
    std::optional<uint8_t> meleeSubButton{}, meleeSubContinues{};
    // Written whole, an entry of -1 keeping what the robot held (the strikes a kind never makes).
    short meleeDamage[KIT_MELEE_DAMAGE_COUNT]{};
    short meleeReaction[KIT_MELEE_REACTION_COUNT]{};
    std::optional<uint8_t> hasThrownBlades{};
    std::optional<float> bladeSpeed{}, bladeRange{}, bladeTurnRate{}, bladeDamage{};
    std::optional<short> knockdownFrames{}, hardKnockdownFrames{};
    // The flying kinds' values.
    std::optional<float> maxFlightSpeed{}, flightCruiseSpeed{}, flightAcceleration{};
    std::optional<float> flightYawAcceleration{}, maxFlightYawRate{};
    std::optional<float> flightPitchAcceleration{}, maxFlightPitchRate{};
    std::optional<float> flightCameraHeight{};
};

// Every value of the table into the robot, and the kind's name from the language file.
void KitWriteTuning(Robot& r, const KitTuning& t);
