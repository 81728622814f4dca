// The setup steps every kind's kit takes in the same order, driven by the kind's part table: load
// the parts, jets, bubble, emblems and weapon meshes from the kind's folder under the program
// folder, then link the part tree keeping every node where it stands, and copy the part offsets
// into the motions.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/billboard.h"
#include "kits/kit_table.h"

struct ParticleParams;

class Robot;

// Full path of a file in a folder under the program folder, matched without regard to case.
std::string KitFilePath(const char* folder, const char* file);

// Part count, roles, channel ranges, blade and shield part counts.
void KitWriteLayout(Robot& r, const KitPartTable& t);
// Each part's mesh (colour key black, one mip level), its node at the part scale and its offset.
void KitLoadParts(Robot& r, const KitPartTable& t);
// Jet count, rotations, and the jet nodes on the shared flame mesh at their offsets.
void KitLoadJets(Robot& r, const KitPartTable& t);
// The bubble-shield node on its shared mesh, for kinds with one.
void KitAttachBubble(Robot& r, const KitPartTable& t);
// The emblem plates, textured with the slot's emblem picture when there is one.
void KitLoadEmblems(Robot& r, const KitPartTable& t);
// The weapon, special and blade meshes with their nodes, in the table's order.
void KitLoadWeaponMeshes(Robot& r, const KitPartTable& t);
// The layout, parts, jets, bubble, emblems and weapon meshes, in the order every kit loads them.
void KitLoadModel(Robot& r, const KitPartTable& t);
// The root part under the body node at the part scale, every other part under its parent, the jets under
// the jet parent; each node keeps the position it had.
void KitBuildPartTree(Robot& r, const KitPartTable& t);
// Jets that hang on parts of their own instead of the table's jet parent, each keeping its position:
// jet j goes onto parts[j].
void KitMoveJetsToParts(Robot& r, const short* parts, int count);
// The part offsets into the positions of all fifty motions.
void KitCopyOffsets(Robot& r, const KitPartTable& t);
// One pose row of 24 rotations into a motion.
void KitCopyPose(Robot& r, short motion, const KitQuat rows[KIT_MAX_PARTS]);
// The knock-back, knock-down and get-up durations most kinds share.
void KitSharedDurations(Robot& r);
// A pose row's rotation from turns about X, Y and Z in degrees, as the kinds author their poses.
KitQuat KitRotationDegrees(float x, float y, float z);

// Pose groups in the order a setup copies them; a group's rows cover count consecutive motions
// from first, and copyTo (when not -1) receives the same rows again.
struct KitPoseGroup {
    short first;
    short count;
    short copyTo;
};
// The groups' rows (one after the other, 24 rotations each) into the motions, and each duration
// that is not -1.
void KitCopyPoseGroups(Robot& r, const KitPoseGroup* groups, int groupCount, const KitQuat (*rows)[KIT_MAX_PARTS]);
// Fills the groups' rows, one a motion in the groups' order, with fill(motion, row); every row starts
// as the identity.
void KitFillPoseRows(const KitPoseGroup* groups, int groupCount, KitQuat (*rows)[KIT_MAX_PARTS],
                     void (*fill)(short motion, KitQuat row[KIT_MAX_PARTS]));
// The row of one motion the groups cover; null for a motion none covers.
const KitQuat* KitPoseOfMotion(const KitPoseGroup* groups, int groupCount, const KitQuat (*rows)[KIT_MAX_PARTS],
                               short motion);
// Every motion's rotations the identity, so that the motions no table covers keep nothing of before.
void KitClearRotations(Robot& r);
void KitCopyDurations(Robot& r, const short durations[50]);

// The colour ranges of a particle set, each from min to max.
struct KitColourRange {
    uint8_t rMin, rMax, gMin, gMax, bMin, bMax;
};
void KitSetColourRange(ParticleParams& p, const KitColourRange& c);

// The second burst: the first's colours with its own sizes and lives.
struct KitSecondBurst {
    float sizeMin, sizeMax;
    float lifeMin = 0.5f, lifeMax = 0.7f;
};
// A kind's effect colours: the muzzle sprays, the launch flashes, the first burst and, where the
// kind has one, the second burst with the fourth burst's spread.
struct KitEffectColours {
    KitColourRange mainMuzzle;
    std::optional<KitColourRange> subMuzzle = {};  // without one the sub spray keeps the colours it has
    ColorRGB mainFlash, subFlash;
    KitColourRange burst;
    std::optional<KitSecondBurst> secondBurst = {};
};
// writesSpread false leaves the fourth burst's spread as it is.
void KitWriteEffectColours(Robot& r, const KitEffectColours& e, bool writesSpread = true);

// What the melee-only battle rule takes from a kind: always the main stock, the sub stock unless
// the kind keeps its sub weapon at a short range, the option stock and live cap where the kind has
// options, and the blade range where the kind shortens it; a kind that keeps its options may still
// have them capped and shortened.
struct KitMeleeOnly {
    bool clearsOptions;
    short bladeRange;      // -1 keeps the kind's own
    short optionCap;       // above 0: the option shots allowed live at once
    float optionRange;     // above 0: how far the option shots fly
    short subRange = -1;   // -1 takes the sub stock; else the sub weapon stays and reaches this far
    short mainRange = -1;  // -1 takes the main stock; else the main weapon stays and reaches this far
};
void KitApplyMeleeOnly(Robot& r, const KitMeleeOnly& m);

// The root part's position in a motion that moves it, table units.
struct KitRootPosition {
    short motion;
    KitVec3 root;
};
void KitSetRootPositions(Robot& r, const KitRootPosition* positions, int count);

// The motion tables a kind copies, in this order after its poses start as the identity (or as its
// stand pose): the pose groups, the durations (-1 leaves a motion's), the durations most kinds
// share, the part offsets into every motion, and the root-position overrides.
struct KitMotionTables {
    bool clearsRotations = false;  // every pose the identity first
    const KitQuat* (*standPose)() = nullptr;  // every pose this one first
    std::span<const KitPoseGroup> poseGroups = {};
    const KitQuat (*(*poseRows)())[KIT_MAX_PARTS] = nullptr;
    const short* durations = nullptr;  // one a motion, 50
    bool sharedDurations = false;
    std::span<const KitRootPosition> rootPositions = {};
};

struct KitTuning;
struct KitEffectColours;

// What makes a kind, for the setup every kind runs (KitSetup). The hooks are the kind's own steps,
// null where it has none.
struct KitKind {
    const KitPartTable* parts;
    const KitPartTable* blueParts = nullptr;  // the blue team's table, where it differs
    void (*loadExtras)(Robot&) = nullptr;     // after the model is loaded, before the part tree
    void (*afterPartTree)(Robot&) = nullptr;
    KitMotionTables motions;
    void (*moreMotions)(Robot&) = nullptr;    // after the motion tables
    bool scalesMotions = true;                // false: the parts never move from their offsets
    float bodySphereFactor = 1.2f;
    void (*weaponSpheres)(Robot&) = nullptr;  // the melee hit spheres
    const KitTuning* tuning = nullptr;
    const KitEffectColours* effects = nullptr;
    bool writesSpread = true;                 // the fourth burst's spread, for a second burst
    const KitMeleeOnly* meleeOnly = nullptr;  // null: the melee-only rule takes nothing
    void (*meshSizes)(Robot&) = nullptr;      // tuning values that come from a mesh's size
    void (*finish)(Robot&) = nullptr;         // last
};

// The setup of a kind in the order every kind takes: the model and the kind's extras, the part
// tree, the motions (scaled by the part scale), the body and melee spheres, the tuning table,
// the effect colours, what the melee-only rule takes, the mesh-derived tuning, the kind's finish.
void KitSetup(Robot& r, const KitKind& kind);
