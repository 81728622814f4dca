/*
 * Writes the state of every running robot, frame by frame, into a binary trace, and compares a
 * later run of the same battle with it. One table of fields, built once from the first robot,
 * tells both sides which bytes to copy, in which order and how to print them. Capture packs those
 * bytes into a record; the writer stores the fields that changed since the robot's last record,
 * and the comparer patches them back into full records and compares bytes. Each side needs Open
 * first, then one Frame call per battle frame in order, then Close for the writer, or Finish and
 * Report for the comparer.
 */
#include "tools/battle_runner/robot_trace.h"

#include <cinttypes>
#include <cstring>
#include <optional>

#include "game/battle_drivers.h"
#include "platform/os/clock.h"
#include "robot/robot.h"
#include "tools/battle_runner/battle_runner.h"

namespace {

// Eight plain bytes without a closing zero, so they are written and compared by sizeof, not as a
// string. A change to the layout of the file needs a change here, or old traces would be misread.
const char kMagic[8] = {'T', 'V', 'T', 'R', 'A', 'C', 'E', '1'};
// Stands where a field index would stand and ends a robot's list of changed fields. Indices are 16
// bits wide, so the table must stay shorter than this value.
const uint16_t kEndOfRobot = 0xFFFF;

// Tells Add which scalar a C++ type is made of and how many of them it holds. The general template
// has no body, so tracing a member of a type not listed below fails to compile.
template <class T>
struct Scalars;
template <>
struct Scalars<uint8_t> {
    static constexpr TraceScalar type = TRACE_U8;
    static constexpr uint32_t count = 1;
};
template <>
struct Scalars<char> {
    // Plain char may be signed or unsigned depending on the platform; ScalarText casts to signed
    // char, so a byte of 0xFF prints as -1 everywhere.
    static constexpr TraceScalar type = TRACE_I8;
    static constexpr uint32_t count = 1;
};
template <>
struct Scalars<short> {
    static constexpr TraceScalar type = TRACE_I16;
    static constexpr uint32_t count = 1;
};
template <>
struct Scalars<uint32_t> {
    static constexpr TraceScalar type = TRACE_U32;
    static constexpr uint32_t count = 1;
};
template <>
struct Scalars<int> {
    static constexpr TraceScalar type = TRACE_I32;
    static constexpr uint32_t count = 1;
};
template <>
struct Scalars<float> {
    static constexpr TraceScalar type = TRACE_F32;
    static constexpr uint32_t count = 1;
};
template <>
struct Scalars<D3DXVECTOR3> {
    static constexpr TraceScalar type = TRACE_F32;
    // Indices in a report count floats, not vectors: in an array of vectors, [4] is the y of the
    // second one (4 = 1 * 3 + 1).
    static constexpr uint32_t count = 3;
};
template <>
struct Scalars<D3DXQUATERNION> {
    static constexpr TraceScalar type = TRACE_F32;
    static constexpr uint32_t count = 4;
};
template <>
struct Scalars<D3DXMATRIX> {
    static constexpr TraceScalar type = TRACE_F32;
    // Sixteen floats in memory order, row after row: a reported [13] is row 3, column 1 counted
    // from 0, the y of the translation.
    static constexpr uint32_t count = 16;
};
template <>
struct Scalars<ShotTarget> {
    static constexpr TraceScalar type = TRACE_I16;
    static constexpr uint32_t count = 3;
};
template <>
struct Scalars<ColorRGB> {
    static constexpr TraceScalar type = TRACE_U8;
    static constexpr uint32_t count = 3;
};

// Collects the fields of one record, by their offsets from its start.
struct FieldList {
    // The start that offsets are measured from. A value given to Add must be a member inside this
    // very object, or its offset means nothing for the other robots.
    const Robot& robot;
    std::vector<TraceField> fields;

    template <class T>
    void Add(const std::string& name, const T& value, uint32_t elements = 1) {
        // Padding inside a type would be copied and compared too, and its bytes may differ between
        // runs that agree. The check demands, for a vector, 3 * 4 = 12 bytes. It keeps its own
        // table of widths, which must agree with ScalarSize.
        static_assert(sizeof(T) == Scalars<T>::count * (Scalars<T>::type == TRACE_U8 || Scalars<T>::type == TRACE_I8 ? 1
                                                        : Scalars<T>::type == TRACE_I16                              ? 2
                                                                                                                     : 4),
                      "a traced value is its scalars and nothing else");
        TraceField f;
        f.name = name;
        // Only the address of the value is used, never its content, so the table can be built
        // before any battle is set up.
        f.offset = (size_t)(reinterpret_cast<const char*>(&value) - reinterpret_cast<const char*>(&robot));
        f.type = Scalars<T>::type;
        f.count = Scalars<T>::count * elements;
        fields.push_back(f);
    }
    // A clock reading, or a row of them.
    void Clock(const std::string& name, const uint32_t& value, uint32_t elements = 1) {
        Add(name, value, elements);
        // Add has just pushed the field as a plain 32-bit number; retyping the last entry is what
        // makes Capture turn it into a time since the first frame.
        fields.back().type = TRACE_CLOCK;
    }
    template <size_t N>
    void Clock(const std::string& name, const uint32_t (&values)[N]) {
        Clock(name, values[0], (uint32_t)N);
    }
    template <class T, size_t N>
    void Add(const std::string& name, const T (&values)[N]) {
        Add(name, values[0], (uint32_t)N);
    }
    template <class T, size_t N, size_t M>
    void Add(const std::string& name, const T (&values)[N][M]) {
        // Rows are laid end to end, so element [i][j] is reported as i * M + j: with M = 3, index
        // 7 is [2][1].
        Add(name, values[0][0], (uint32_t)(N * M));
    }
    // A scene node as the game sees it: its local matrix and its scale.
    void Node(const std::string& name, const Object3D& node) {
        Add(name + ".local", node.local);
        Add(name + ".scale", node.scale);
    }
    template <size_t N>
    void Nodes(const std::string& name, const Object3D (&nodes)[N]) {
        // The index becomes part of the name, as in partNodes[3].local, so each node has fields of
        // its own and a report names the node directly.
        for (size_t i = 0; i < N; ++i) Node(name + "[" + std::to_string(i) + "]", nodes[i]);
    }
    void Shots(const std::string& name, const ShotTable& t) {
        Add(name + ".nextShot", t.nextShot);
        Add(name + ".live", t.live);
        Add(name + ".shotId", t.shotId);
        Add(name + ".target", t.target);
        Add(name + ".position", t.position);
        Add(name + ".direction", t.direction);
        Add(name + ".up", t.up);
        Add(name + ".launchPoint", t.launchPoint);
        Add(name + ".frames", t.frames);
        Add(name + ".span", t.span);
        Add(name + ".beamHitDistance", t.beamHitDistance);
        Add(name + ".beamEnd", t.beamEnd);
        Add(name + ".side", t.side);
        Add(name + ".state", t.state);
        Add(name + ".origin", t.origin);
        Add(name + ".variant", t.variant);
        Add(name + ".hitArmed", t.hitArmed);
        Add(name + ".bladeKind", t.bladeKind);
        Add(name + ".deflectedBy", t.deflectedBy);
        // The launch times go through Clock: as plain numbers, two runs begun at different clock
        // readings would differ in every shot.
        Clock(name + ".launchTime", t.launchTime);
    }
};

// The member's own name becomes the field's name in the file, so renaming a traced member makes
// Open refuse the traces written before.
#define TRACE(field) list.Add(#field, r.field)

// The order of the calls below fixes each field's index, and the frames of a trace carry nothing
// but that index. Adding, removing or moving a line therefore makes older traces unreadable, which
// the comparison of headers in Open catches.
std::vector<TraceField> BuildFields() {
    // Offsets are the same in every record: the first robot's serve.
    const Robot& r = g_Robots[0];
    FieldList list{r, {}};
    // The scene as hits and moves see it. The shot nodes and the scratch node are every step's
    // scratch, the special node the drawing's own.
    list.Node("headingNode", r.headingNode);
    list.Node("bodyNode", r.bodyNode);
    list.Nodes("partNodes", r.partNodes);
    list.Nodes("jetNodes", r.jetNodes);
    list.Nodes("bodySphereNodes", r.bodySphereNodes);
    list.Nodes("weaponSphereNodes", r.weaponSphereNodes);
    TRACE(bodySphereRadius);
    TRACE(weaponSphereEnabled);
    TRACE(weaponSphereRadii);
    // Motion channels and motions.
    TRACE(channelAction);
    TRACE(channelMotion);
    TRACE(channelFrame);
    TRACE(motionRotations);
    TRACE(motionPositions);
    TRACE(motionDurations);
    TRACE(blendStartRotations);
    TRACE(blendTargetRotations);
    TRACE(jetRotations);
    TRACE(blendStartPositions);
    TRACE(aimedTorsoMotion);
    TRACE(aimedArmMotion);
    // Identity and per-frame state.
    TRACE(slot);
    TRACE(isLocal);
    TRACE(kind);
    TRACE(partCount);
    TRACE(guarding);
    TRACE(actionLock);
    TRACE(attackLock);
    TRACE(holdPosition);
    TRACE(lockChanged);
    TRACE(rangedMode);
    TRACE(meleeActive);
    TRACE(rangedActive);
    TRACE(inHitReaction);
    TRACE(standingOnSlot);
    TRACE(messageCooldown);
    TRACE(heldDirectionBits);
    TRACE(verticalKeysLatched);
    TRACE(latchHeading);
    TRACE(inputDirection);
    TRACE(state);
    TRACE(team);
    TRACE(armour);
    TRACE(boost);
    TRACE(shield);
    TRACE(shieldBubbleScale);
    // A time traced with TRACE instead of Clock would still compile, as it is a plain 32-bit
    // number, but would be compared as an absolute reading.
    list.Clock("mainEmptyTime", r.mainEmptyTime);
    list.Clock("subEmptyTime", r.subEmptyTime);
    list.Clock("optionEmptyTime", r.optionEmptyTime);
    list.Clock("shieldEmptyTime", r.shieldEmptyTime);
    TRACE(touchingBounds);
    list.Clock("modeChangeTime", r.modeChangeTime);
    TRACE(lockTarget);
    TRACE(lockOnSubTargets);
    TRACE(manualLock);
    TRACE(subTargetKind);
    TRACE(subTargetSlot);
    TRACE(subTargetDistance);
    TRACE(triedTargets);
    TRACE(lockPressFrames);
    TRACE(lockCooldown);
    TRACE(lockHeld);
    TRACE(lockTapped);
    TRACE(lockSwitch);
    TRACE(lockDirHeld);
    TRACE(legAngle);
    TRACE(leanTarget);
    TRACE(leanAngle);
    TRACE(torsoTwist);
    TRACE(appliedTorsoTwist);
    TRACE(armTwist);
    TRACE(appliedArmTwist);
    TRACE(pushVector);
    TRACE(guardPushFrames);
    TRACE(guardPushVelocity);
    TRACE(clashPush);
    TRACE(airState);
    TRACE(verticalSpeed);
    TRACE(landingFrames);
    TRACE(boostTapTimer);
    TRACE(boostReleased);
    TRACE(quickBoostFrames);
    TRACE(boostLockout);
    TRACE(quickBoostHeld);
    TRACE(dashState);
    TRACE(dashFrame);
    TRACE(dashDirection);
    TRACE(dashReleased);
    TRACE(dashLength);
    TRACE(spaceBoostDash);
    TRACE(spaceStrafe);
    TRACE(flameSize);
    TRACE(flameIgnition);
    // The chase camera, but for its see-through flag, its view and its history.
    TRACE(cameraTransitionFrames);
    TRACE(cameraTransitionLength);
    TRACE(cameraTransitionEye);
    TRACE(cameraLastAt);
    TRACE(cameraTransitionRequest);
    TRACE(sideCameraFlag);
    TRACE(cameraFollowing);
    TRACE(sideCameraEye);
    TRACE(cameraDistance);
    // Shot tables and attack state.
    list.Shots("mainShots", r.mainShots);
    TRACE(mainAttackCounter);
    TRACE(mainVolleyCount);
    TRACE(mainTrailPoints);
    TRACE(mainSpreadBytes);
    TRACE(fineAim);
    list.Shots("subShots", r.subShots);
    TRACE(subAttackCounter);
    TRACE(subSegmentCounts);
    TRACE(subSpreadBytes);
    TRACE(specialState);
    list.Clock("specialStartTime", r.specialStartTime);
    TRACE(optionStock);
    list.Shots("optionShots", r.optionShots);
    TRACE(optionAttackCounter);
    TRACE(hookOwner);
    TRACE(hookSlot);
    TRACE(hookShot);
    TRACE(meleeComboButton);
    TRACE(specialCounter);
    TRACE(lungeActive);
    TRACE(meleeShotId);
    list.Shots("bladeShots", r.bladeShots);
    TRACE(explosionShotIds);
    TRACE(comboFromFirst);
    TRACE(subFiring);
    TRACE(rocketCount);
    // Combat.
    TRACE(hitCounted);
    TRACE(nextShotId);
    TRACE(recoveryFrames);
    TRACE(reactionPending);
    TRACE(reactionKind);
    TRACE(stunElapsed);
    TRACE(stunFrames);
    TRACE(knockBackVelocity);
    TRACE(wreckFrames);
    // The tuning block, which the kits change at run time too.
    TRACE(partRole);
    TRACE(channelFirstPart);
    TRACE(channelPartCount);
    TRACE(bladePartCount);
    TRACE(shieldPartCount);
    TRACE(flightRoll);
    TRACE(shotKindFlags);
    TRACE(height);
    TRACE(weightClass);
    TRACE(jetCount);
    TRACE(emblemCount);
    TRACE(bodySize);
    TRACE(fullSizeJets);
    TRACE(maxArmour);
    TRACE(maxBoost);
    TRACE(maxShield);
    TRACE(shieldBubbleSize);
    TRACE(damageTakenFactor);
    TRACE(walkSpeed);
    TRACE(underwaterSpeedFactor);
    TRACE(displayName);
    TRACE(mainStockMax);
    TRACE(subStockMax);
    TRACE(emblemOnShield);
    TRACE(guardToggle);
    TRACE(airSpeed);
    TRACE(maxRiseSpeed);
    TRACE(riseAcceleration);
    TRACE(gravity);
    TRACE(dashSpeed);
    TRACE(dashSpeedStep);
    TRACE(dashDuration);
    TRACE(mainShotKind);
    TRACE(mainRadius);
    TRACE(mainLength);
    TRACE(mainSpeed);
    TRACE(mainRange);
    TRACE(mainTurnRate);
    TRACE(mainStun);
    TRACE(mainDamage);
    TRACE(mainReaction);
    TRACE(mainSparkClass);
    TRACE(mainAttackFrames);
    TRACE(mainStock);
    TRACE(mainAimMode);
    TRACE(leftHandedMain);
    TRACE(subShotKind);
    TRACE(subRadius);
    TRACE(subLength);
    TRACE(subSpeed);
    TRACE(subRange);
    TRACE(subTurnRate);
    TRACE(subStun);
    TRACE(subDamage);
    TRACE(subReaction);
    TRACE(subSparkClass);
    TRACE(subLiveCap);
    TRACE(subAttackFrames);
    TRACE(subStock);
    TRACE(subAimMode);
    TRACE(subSegmentFrames);
    TRACE(subSegmentSpawnFrame);
    TRACE(subSegmentLimit);
    TRACE(subSegmentHeight);
    TRACE(optionShotKind);
    TRACE(optionStockMax);
    TRACE(optionRadius);
    TRACE(optionLength);
    TRACE(optionSpeed);
    TRACE(optionRange);
    TRACE(optionTurnRate);
    TRACE(optionStun);
    TRACE(optionDamage);
    TRACE(optionReaction);
    TRACE(optionSparkClass);
    TRACE(optionLiveCap);
    TRACE(optionShotsHit);
    TRACE(explosionScale);
    TRACE(explosionGrowth);
    TRACE(explosionDuration);
    TRACE(meleeSubButton);
    TRACE(meleeSubContinues);
    TRACE(meleeDamage);
    TRACE(meleeReaction);
    TRACE(hasThrownBlades);
    TRACE(bladeSpeed);
    TRACE(bladeRange);
    TRACE(bladeTurnRate);
    TRACE(bladeDamage);
    TRACE(knockdownFrames);
    TRACE(hardKnockdownFrames);
    TRACE(canFly);
    TRACE(flightSpeed);
    TRACE(maxFlightSpeed);
    TRACE(flightCruiseSpeed);
    TRACE(flightAcceleration);
    TRACE(flightYawRate);
    TRACE(flightYawAcceleration);
    TRACE(maxFlightYawRate);
    TRACE(flightPitchRate);
    TRACE(flightPitchAcceleration);
    TRACE(maxFlightPitchRate);
    TRACE(flightCameraHeight);
    TRACE(mouseDriven);
    return list.fields;
}

#undef TRACE

// Bytes of one scalar; the default covers the 32-bit numbers, floats and clock readings. A new
// scalar of another width needs its own case, since packing, file records and comparison all step
// by this size.
size_t ScalarSize(uint8_t type) {
    switch (type) {
    case TRACE_U8:
    case TRACE_I8: return 1;
    case TRACE_I16: return 2;
    default: return 4;
    }
}

// Clock readings are kept from the clock at the end of the first frame: the battle's last frame
// may end before its frame's wait, where the others end after it.
void Capture(const Robot& r, uint32_t firstFrameClock, std::vector<uint8_t>* out) {
    // The record holds the fields packed in table order, without the robot's untraced bytes
    // between them. Two records can so be compared with one memcmp.
    const auto& fields = RobotTraceFields();
    out->clear();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(&r);
    const uint32_t now = firstFrameClock;
    for (const TraceField& f : fields) {
        const size_t at = out->size();
        out->insert(out->end(), base + f.offset, base + f.offset + f.Size());
        if (f.type != TRACE_CLOCK) continue;
        for (uint32_t i = 0; i < f.count; ++i) {
            uint32_t v;
            // Fields are packed without alignment, so a reading may start at an odd address;
            // memcpy reads and writes it where a cast pointer might not.
            memcpy(&v, &(*out)[at + 4 * i], 4);
            // Zero stays zero instead of turning into a huge number. With the first frame's clock
            // at 5000, a reading of 5033 becomes 33, and one of 4967, before that frame, wraps to
            // 4294967263; both runs wrap alike, so they still compare equal.
            if (v != 0) v -= now;
            memcpy(&(*out)[at + 4 * i], &v, 4);
        }
    }
}

// Prints the single scalar at p, which need not be aligned. The longest text is a float's, such as
// "-1.17549435e-38 (80800000)" with 26 characters, well within the buffer.
std::string ScalarText(uint8_t type, const uint8_t* p) {
    char text[48];
    switch (type) {
    case TRACE_U8: snprintf(text, sizeof text, "%u", (unsigned)*p); break;
    case TRACE_I8: snprintf(text, sizeof text, "%d", (int)(signed char)*p); break;
    case TRACE_I16: {
        int16_t v;
        memcpy(&v, p, 2);
        snprintf(text, sizeof text, "%d", (int)v);
        break;
    }
    case TRACE_CLOCK:
    case TRACE_U32: {
        uint32_t v;
        memcpy(&v, p, 4);
        snprintf(text, sizeof text, "%" PRIu32, v);
        break;
    }
    case TRACE_I32: {
        int32_t v;
        memcpy(&v, p, 4);
        snprintf(text, sizeof text, "%" PRId32, v);
        break;
    }
    default: {
        float v;
        memcpy(&v, p, 4);
        uint32_t bits;
        memcpy(&bits, p, 4);
        // Nine significant digits tell any two different finite floats apart. The bits show what
        // digits cannot: fields are compared by bytes, so two NaNs may differ in their bits alone.
        snprintf(text, sizeof text, "%.9g (%08" PRIx32 ")", (double)v, bits);
        break;
    }
    }
    return text;
}

bool WriteAll(FILE* f, const void* p, size_t n) { return fwrite(p, 1, n, f) == n; }
bool ReadAll(FILE* f, void* p, size_t n) { return fread(p, 1, n, f) == n; }

uint32_t FirstFrameClock(std::optional<uint32_t>* kept) {
    // The first capture after Open sets the reading and the later ones reuse it, so all robots and
    // frames of one trace share the same zero point. The writer and the comparer each keep their
    // own.
    if (!*kept) *kept = timeGetTime();
    return **kept;
}

}  // namespace

size_t TraceField::Size() const { return ScalarSize(type) * count; }

const std::vector<TraceField>& RobotTraceFields() {
    static const std::vector<TraceField> fields = BuildFields();
    return fields;
}

namespace {

// Where each field starts in a captured record; the last entry is the record's size.
const std::vector<size_t>& FieldOffsets() {
    // Running sums of the field sizes: fields of 4, 2 and 12 bytes give 0, 4, 6, 18. These are
    // places in a packed record, not the offsets inside Robot that TraceField holds.
    static const std::vector<size_t> offsets = [] {
        std::vector<size_t> o{0};
        for (const TraceField& f : RobotTraceFields()) o.push_back(o.back() + f.Size());
        return o;
    }();
    return offsets;
}

}  // namespace

// The result of Close is lost here; a caller who must know whether the trace reached the disk
// calls Close itself.
RobotTraceWriter::~RobotTraceWriter() { Close(); }

// Starts a new trace, ending one still open. The header lists every field's name, type and count,
// but not its offset in Robot, so a trace stays readable when members merely move in memory.
// Numbers are written in the machine's own byte order.
bool RobotTraceWriter::Open(const std::string& path) {
    Close();
    failed_ = false;
    clock_.reset();
    // An empty last record makes the first frame write every field of a robot, which gives the
    // comparer a full state to patch from.
    for (auto& l : last_) l.clear();
    file_ = fopen(path.c_str(), "wb");
    if (!file_) return false;
    const auto& fields = RobotTraceFields();
    bool ok = WriteAll(file_, kMagic, sizeof kMagic);
    const uint32_t n = (uint32_t)fields.size();
    ok = ok && WriteAll(file_, &n, 4);
    for (const TraceField& f : fields) {
        const uint16_t length = (uint16_t)f.name.size();
        ok = ok && WriteAll(file_, &length, 2) && WriteAll(file_, f.name.data(), length) && WriteAll(file_, &f.type, 1) &&
             WriteAll(file_, &f.count, 4);
    }
    failed_ = !ok;
    return ok;
}

// Appends the frame number, the number of robots, and for each robot its slot, pairs of field
// index and new bytes, and the end mark. Two robots in which nothing changed take 4 + 1 + 2 * (1 +
// 2) = 11 bytes.
void RobotTraceWriter::Frame(int frame) {
    if (!file_) return;
    const auto& fields = RobotTraceFields();
    // The robots are counted in a pass of their own because the count stands before them in the
    // file.
    uint8_t slots = 0;
    for (short s = 0; s < ROBOT_COUNT; ++s)
        if (RunsHere(s)) ++slots;
    const uint32_t number = (uint32_t)frame;
    bool ok = WriteAll(file_, &number, 4) && WriteAll(file_, &slots, 1);
    std::vector<uint8_t> now;
    for (short s = 0; s < ROBOT_COUNT && ok; ++s) {
        if (!RunsHere(s)) continue;
        Capture(g_Robots[s], FirstFrameClock(&clock_), &now);
        const uint8_t slot = (uint8_t)s;
        ok = WriteAll(file_, &slot, 1);
        std::vector<uint8_t>& last = last_[s];
        size_t at = 0;
        for (size_t i = 0; i < fields.size() && ok; ++i) {
            const size_t size = fields[i].Size();
            // The sizes differ only while the robot has no earlier record; testing them first also
            // keeps the empty vector from being indexed.
            if (last.size() != now.size() || memcmp(&last[at], &now[at], size) != 0) {
                const uint16_t index = (uint16_t)i;
                ok = WriteAll(file_, &index, 2) && WriteAll(file_, &now[at], size);
            }
            at += size;
        }
        ok = ok && WriteAll(file_, &kEndOfRobot, 2);
        // The new record becomes the one to compare with next, and the old buffer is refilled by
        // the next Capture. A robot that sits out some frames keeps its record, as the comparer
        // does, so both resume from the same state.
        last.swap(now);
    }
    // The failure is only remembered here, since Frame returns nothing; Close reports it.
    if (!ok) failed_ = true;
}

bool RobotTraceWriter::Close() {
    // With no file open this returns the remembered result, so main can call it after every
    // battle, with or without a trace.
    if (!file_) return !failed_;
    // Writes are buffered, so a full disk may show up only when the rest is flushed here.
    if (fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

RobotTraceComparer::~RobotTraceComparer() {
    if (file_) fclose(file_);
}

bool RobotTraceComparer::Open(const std::string& path) {
    if (file_) fclose(file_);
    clock_.reset();
    file_ = fopen(path.c_str(), "rb");
    if (!file_) {
        openError_ = "cannot open " + path;
        return false;
    }
    char magic[sizeof kMagic];
    uint32_t n = 0;
    const auto& fields = RobotTraceFields();
    // The number of fields must match before the loop runs, because the loop indexes this build's
    // table by the file's count.
    bool ok = ReadAll(file_, magic, sizeof magic) && memcmp(magic, kMagic, sizeof kMagic) == 0 && ReadAll(file_, &n, 4) &&
              n == fields.size();
    for (uint32_t i = 0; i < n && ok; ++i) {
        uint16_t length = 0;
        uint8_t type = 0;
        uint32_t count = 0;
        std::string name;
        ok = ReadAll(file_, &length, 2);
        if (ok) {
            name.resize(length);
            ok = ReadAll(file_, &name[0], length) && ReadAll(file_, &type, 1) && ReadAll(file_, &count, 4);
        }
        // Name, type and count must agree at every position: frames hold bare indices, and a
        // shifted table would put bytes into the wrong fields.
        ok = ok && name == fields[i].name && type == fields[i].type && count == fields[i].count;
    }
    if (!ok) {
        // With the file closed again, Frame and Finish do nothing and Report gives this message.
        openError_ = path + " is not a trace of this build's robot fields";
        fclose(file_);
        file_ = nullptr;
    }
    return ok;
}

// Reads the next frame and patches its changes into the full records in fought_, listing the
// robots it holds. False means the end of the file or data that does not fit; the records may then
// be half patched, so callers stop reading.
bool RobotTraceComparer::ReadFrame(int* frame, std::vector<int>* slots) {
    const auto& fields = RobotTraceFields();
    uint32_t number = 0;
    uint8_t count = 0;
    if (!ReadAll(file_, &number, 4) || !ReadAll(file_, &count, 1) || count > ROBOT_COUNT) return false;
    *frame = (int)number;
    slots->clear();
    const std::vector<size_t>& offsets = FieldOffsets();
    for (uint8_t k = 0; k < count; ++k) {
        uint8_t slot = 0;
        if (!ReadAll(file_, &slot, 1) || slot >= ROBOT_COUNT) return false;
        std::vector<uint8_t>& state = fought_[slot];
        // Sizes the record on the robot's first appearance, when the writer stores every field;
        // later it changes nothing and the values of earlier frames stay.
        state.resize(offsets.back());
        for (;;) {
            uint16_t index = 0;
            if (!ReadAll(file_, &index, 2)) return false;
            if (index == kEndOfRobot) break;
            // The index is checked before it is used, so a damaged file ends the reading instead
            // of writing outside the record.
            if (index >= fields.size() || !ReadAll(file_, &state[offsets[index]], fields[index].Size())) return false;
        }
        slots->push_back(slot);
    }
    return true;
}

// Takes one frame from the trace per call and holds it against the robots as they stand now. Only
// the first difference of the whole run is put into words; later ones are counted.
void RobotTraceComparer::Frame(int frame) {
    if (!file_ || ended_) return;
    int traced = 0;
    std::vector<int> slots;
    if (!ReadFrame(&traced, &slots)) {
        ended_ = true;
        if (first_.empty()) first_ = "frame " + std::to_string(frame) + ": the trace has no more frames";
        return;
    }
    ++frames_;
    std::string difference;
    // A wrong frame number counts as a difference, but the robots are still compared, so the
    // counts go on.
    if (traced != frame) difference = "the trace holds frame " + std::to_string(traced);
    bool frameDiffers = !difference.empty();
    // Compares the two sets of robots both ways: one that is only in the trace and one that only
    // runs here each make the frame differ. ReadFrame has already refused slots beyond the array.
    bool runs[ROBOT_COUNT] = {};
    for (int s : slots) runs[s] = true;
    for (short s = 0; s < ROBOT_COUNT; ++s)
        if (RunsHere(s) != runs[s]) {
            frameDiffers = true;
            if (difference.empty())
                difference = "robot " + std::to_string(s) + (runs[s] ? " is not run here" : " is not in the trace");
        }
    const auto& fields = RobotTraceFields();
    std::vector<uint8_t> now;
    for (int s : slots) {
        if (!RunsHere((short)s)) continue;
        Capture(g_Robots[s], FirstFrameClock(&clock_), &now);
        const std::vector<uint8_t>& fought = fought_[s];
        // One comparison of the whole record settles the usual case of equal robots; the search
        // through the fields runs only after it fails.
        if (fought.size() == now.size() && memcmp(fought.data(), now.data(), now.size()) == 0) continue;
        frameDiffers = true;
        // Counts robots, where framesDiffering_ counts frames: two robots that differ in one frame
        // add 2 here and 1 there.
        ++robotFramesDiffering_;
        // The frame already has its description, so the search is skipped, while the remaining
        // robots are still counted.
        if (!difference.empty()) continue;
        size_t at = 0;
        for (const TraceField& f : fields) {
            const size_t size = f.Size(), scalar = ScalarSize(f.type);
            if (memcmp(&fought[at], &now[at], size) != 0) {
                // The search needs no upper bound, since the field is known to differ somewhere.
                // If only the y of a vector differs, it stops at 1 and the report says [1].
                size_t i = 0;
                while (memcmp(&fought[at + i * scalar], &now[at + i * scalar], scalar) == 0) ++i;
                difference = "robot " + std::to_string(s) + " (" + KindName(g_Robots[s].kind) + ") " + f.name;
                if (f.count > 1) difference += "[" + std::to_string(i) + "]";
                difference += ": fought " + ScalarText(f.type, &fought[at + i * scalar]) + ", played " +
                              ScalarText(f.type, &now[at + i * scalar]);
                break;
            }
            at += size;
        }
    }
    if (frameDiffers) ++framesDiffering_;
    if (!difference.empty() && first_.empty()) first_ = "frame " + std::to_string(frame) + ": " + difference;
}

// Tries to read one frame more: if the trace still has one, this battle ended sooner than the
// traced one. The counters stay as they are. main leaves this call out when a playback has a given
// cap, as the trace may then rightly go on.
void RobotTraceComparer::Finish(int lastFrame) {
    if (!file_ || ended_) return;
    int traced = 0;
    std::vector<int> slots;
    if (ReadFrame(&traced, &slots) && first_.empty())
        first_ = "frame " + std::to_string(lastFrame) + ": the battle ended, the trace goes on to frame " +
                 std::to_string(traced);
    ended_ = true;
}

// A refused trace gives its reason alone. Otherwise a line may read "first difference at frame 12:
// robot 1 is not in the trace (300 frames compared, 5 differ, in 0 robot-frames)"; the last count
// is 0 there because a robot on one side only has no record to compare.
std::string RobotTraceComparer::Report() const {
    if (!openError_.empty()) return openError_;
    std::string line = first_.empty() ? "no difference" : "first difference at " + first_;
    line += " (" + std::to_string(frames_) + " frames compared, " + std::to_string(framesDiffering_) +
            " differ, in " + std::to_string(robotFramesDiffering_) + " robot-frames)";
    return line;
}
