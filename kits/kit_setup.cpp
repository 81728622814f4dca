/*
 * Builds a robot from its kind's tables, writing meshes, node tree, motions, spheres, tuning and
 * effect colours into the Robot it is given. KitSetup drives the steps, and their order matters:
 * the tree step reads back the positions the loaders set, the root overrides must follow the
 * offsets copied into each motion, and the scaling must follow both. Pose rows form one flat array
 * in the order of the pose groups, so filling, copying and looking up must all walk the groups the
 * same way.
 */
#include "kits/kit_setup.h"

#include <cstdio>

#include "engine/asset_folder.h"
#include "engine/debug_log.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "kits/kit_tuning.h"
#include "robot/robot.h"

namespace {

// A number out of range, KIT_NO_PARENT among them, gives null, which leaves the node without a
// parent.
Object3D* ParentPart(Robot& r, short part) {
    return part >= 0 && part < ROBOT_MAX_PARTS ? &r.partNodes[part] : nullptr;
}

}  // namespace

std::string KitFilePath(const char* folder, const char* file) { return AssetFolder(folder).Path(file); }

void KitWriteLayout(Robot& r, const KitPartTable& t) {
    r.partCount = t.partCount;
    // A role the table leaves out keeps the value the robot already had.
    for (int i = 0; i < KIT_ROLE_COUNT; ++i)
        if (t.roles[i] != KIT_NO_ROLE) r.partRole[i] = t.roles[i];
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        r.channelFirstPart[c] = t.channelFirstPart[c];
        r.channelPartCount[c] = t.channelPartCount[c];
    }
    r.bladePartCount = t.bladePartCount;
    r.shieldPartCount = t.shieldPartCount;
}

void KitLoadParts(Robot& r, const KitPartTable& t) {
    for (int i = 0; i < t.partCount && i < ROBOT_MAX_PARTS; ++i) {
        r.partMeshes[i].Load(KitFilePath(t.folder, t.partFiles[i]).c_str(), KIT_BLACK_KEY, 1);
        // The offset goes in through SetPosition in table units, unlike emblems and weapon meshes,
        // whose position goes through Attach. The parent is left to KitBuildPartTree, which reads
        // this position back.
        r.partNodes[i].Attach(&r.partMeshes[i], 0, 0, 0, t.partScale);
        const KitVec3& o = t.partOffsets[i];
        r.partNodes[i].SetPosition(o.x, o.y, o.z);
    }
}

void KitLoadJets(Robot& r, const KitPartTable& t) {
    r.jetCount = t.jetCount;
    // Only 1 picks the second flame mesh; any other value falls back to the first, so the index
    // stays within the two.
    Mesh* flame = &g_JetMeshes[t.jetMesh == 1 ? 1 : 0];
    for (int i = 0; i < t.jetCount && i < ROBOT_MAX_JETS; ++i) {
        const KitQuat& q = t.jetRotations[i];
        r.jetRotations[i] = D3DXQUATERNION(q.x, q.y, q.z, q.w);
        r.jetNodes[i].Attach(flame, 0, 0, 0, t.jetScale);
        const KitVec3& o = t.jetOffsets[i];
        r.jetNodes[i].SetPosition(o.x, o.y, o.z);
    }
}

void KitAttachBubble(Robot& r, const KitPartTable& t) {
    if (t.bubbleMesh < 0 || t.bubbleMesh > 1) return;
    r.shieldBubbleNode.Attach(&g_ShieldMeshes[t.bubbleMesh], 0, 0, 0, 1.0f);
}

void KitLoadEmblems(Robot& r, const KitPartTable& t) {
    r.emblemCount = t.emblemCount;
    char picture[32];
    snprintf(picture, sizeof picture, "user%d.bmp", r.slot);
    Texture* emblem = nullptr;
    // The check guards the index into g_EmblemTextures. All plates of the robot share this one
    // texture, and a null emblem means no override.
    if (r.slot >= 0 && r.slot < ROBOT_COUNT) {
        // A missing picture is logged by the load and the plates stay untextured.
        if (g_EmblemTextures[r.slot].Load(KitFilePath("temp", picture).c_str(), KIT_BLACK_KEY, 1))
            emblem = &g_EmblemTextures[r.slot];
    }
    for (int e = 0; e < t.emblemCount && e < KIT_MAX_EMBLEMS; ++e) {
        const KitEmblem& row = t.emblems[e];
        r.emblemMeshes[e].Load(KitFilePath(t.folder, row.file).c_str(), KIT_BLACK_KEY, 1);
        r.emblemNodes[e].Attach(&r.emblemMeshes[e], row.position.x, row.position.y, row.position.z, row.scale);
        r.emblemNodes[e].parent = ParentPart(r, row.parentPart);
        r.emblemNodes[e].overrideTexture = emblem;
    }
}

void KitLoadWeaponMeshes(Robot& r, const KitPartTable& t) {
    for (int k = 0; k < t.weaponMeshCount && k < KIT_MAX_WEAPON_MESHES; ++k) {
        const KitWeaponMesh& w = t.weaponMeshes[k];
        // One limit serves the main, sub and option arrays. Special and blade rows do not use the
        // index but must pass the check too, which their 0 does.
        if (w.index < 0 || w.index > 3) continue;
        Mesh* mesh = nullptr;
        Object3D* node = nullptr;
        switch (w.slot) {
        case KIT_MESH_SPECIAL: mesh = &r.specialMesh; node = &r.specialNode; break;
        case KIT_MESH_MAIN: mesh = &r.mainMeshes[w.index]; node = &r.mainNodes[w.index]; break;
        case KIT_MESH_SUB: mesh = &r.subMeshes[w.index]; node = &r.subNodes[w.index]; break;
        case KIT_MESH_OPTION: mesh = &r.optionMeshes[w.index]; node = &r.optionNodes[w.index]; break;
        case KIT_MESH_BLADE: mesh = &r.bladeMesh; node = &r.bladeNode; break;
        }
        // A slot value outside the enum leaves both pointers null, and the row is skipped.
        if (!mesh) continue;
        mesh->Load(KitFilePath(t.folder, w.file).c_str(), w.colorKey, 1);
        node->parent = ParentPart(r, w.parentPart);
        node->Attach(mesh, w.position.x, w.position.y, w.position.z, w.scale);
        if (w.hasRotation) node->SetQuaternion(D3DXQUATERNION(w.rotation.x, w.rotation.y, w.rotation.z, w.rotation.w));
    }
}

void KitLoadModel(Robot& r, const KitPartTable& t) {
    KitWriteLayout(r, t);
    KitLoadParts(r, t);
    KitLoadJets(r, t);
    KitAttachBubble(r, t);  // none for a table without one
    KitLoadEmblems(r, t);
    KitLoadWeaponMeshes(r, t);
}

void KitBuildPartTree(Robot& r, const KitPartTable& t) {
    D3DXVECTOR3 p;
    for (int i = 0; i < t.partCount && i < ROBOT_MAX_PARTS; ++i) {
        Object3D& n = r.partNodes[i];
        // Read before the parent and scale change, because Attach below places the node at zero;
        // the saved position is then put back.
        n.GetScaledPosition(&p);
        short parent = t.parents[i];
        // Part 0 never counts as linked, whatever its entry holds. A part whose parent is out of
        // range or is itself also falls back to the body node.
        bool linked = i > 0 && parent >= 0 && parent < t.partCount && parent != i;
        n.parent = linked ? &r.partNodes[parent] : &r.bodyNode;
        // Only parts directly under the body node carry the part scale. A linked part takes 1,
        // since it already gets the scale through its parent: at 0.02, a second factor would
        // shrink it to 0.0004.
        n.Attach(&r.partMeshes[i], 0, 0, 0, linked ? 1.0f : t.partScale);
        n.SetPosition(p.x, p.y, p.z);
    }
    Object3D* jetParent = ParentPart(r, t.jetParent);
    for (int j = 0; j < t.jetCount && j < ROBOT_MAX_JETS; ++j) {
        Object3D& n = r.jetNodes[j];
        n.GetScaledPosition(&p);
        n.parent = jetParent;
        n.Attach(n.mesh ? n.mesh : &g_JetMeshes[0], 0, 0, 0, 1.0f);
        n.SetPosition(p.x, p.y, p.z);
    }
}

void KitMoveJetsToParts(Robot& r, const short* parts, int count) {
    D3DXVECTOR3 p;
    // Needs the jet count KitLoadJets wrote, and has to run after KitBuildPartTree, which puts
    // every jet on the table's jet parent. The parts array must hold count entries.
    for (int j = 0; j < count && j < r.jetCount && j < ROBOT_MAX_JETS; ++j) {
        Object3D& n = r.jetNodes[j];
        n.GetScaledPosition(&p);
        n.parent = ParentPart(r, parts[j]);
        n.Attach(n.mesh ? n.mesh : &g_JetMeshes[0], 0, 0, 0, 1.0f);
        n.SetPosition(p.x, p.y, p.z);
    }
}

void KitCopyOffsets(Robot& r, const KitPartTable& t) {
    // Overwrites part 0 as well, so root positions of single motions have to be set afterwards.
    for (auto& motion : r.motionPositions)
        for (int i = 0; i < ROBOT_MAX_PARTS; ++i) {
            const KitVec3& o = t.partOffsets[i];
            motion[i] = D3DXVECTOR3(o.x, o.y, o.z);
        }
}

void KitCopyPose(Robot& r, short motion, const KitQuat rows[KIT_MAX_PARTS]) {
    // Rows of a group that runs past the last motion are dropped here.
    if (motion < 0 || motion >= MOTIONS_PER_ROBOT) return;
    for (int i = 0; i < KIT_MAX_PARTS; ++i)
        r.motionRotations[motion][i] = D3DXQUATERNION(rows[i].x, rows[i].y, rows[i].z, rows[i].w);
}

void KitSharedDurations(Robot& r) {
    // CopyMotionTables calls this after the kind's own durations, so these values replace whatever
    // that table gave for motions 35 to 39.
    r.motionDurations[35] = r.motionDurations[36] = 3;
    r.motionDurations[37] = r.motionDurations[38] = 0;  // set at hit time
    r.motionDurations[39] = 15;
}

KitQuat KitRotationDegrees(float x, float y, float z) {
    const float k = 0.017453293f;
    D3DXQUATERNION q;
    // The call takes yaw, pitch and roll, that is the turns about Y, X and Z, so y goes before x.
    // It applies Z first, then X, then Y. For x = 90 alone, the result has x and w at about 0.7071
    // and the rest 0.
    D3DXQuaternionRotationYawPitchRoll(&q, y * k, x * k, z * k);
    return {q.x, q.y, q.z, q.w};
}

void KitCopyPoseGroups(Robot& r, const KitPoseGroup* groups, int groupCount, const KitQuat (*rows)[KIT_MAX_PARTS]) {
    // The row number runs on across groups. With groups {0, 2, -1} and {8, 1, 20}, rows 0 and 1 go
    // to motions 0 and 1, and row 2 goes to motion 8 and again to motion 20. Where groups overlap,
    // the later one stands.
    int row = 0;
    for (int gi = 0; gi < groupCount; ++gi) {
        const KitPoseGroup& g = groups[gi];
        for (int k = 0; k < g.count; ++k, ++row) {
            KitCopyPose(r, g.first + k, rows[row]);
            if (g.copyTo >= 0) KitCopyPose(r, g.copyTo + k, rows[row]);
        }
    }
}

void KitFillPoseRows(const KitPoseGroup* groups, int groupCount, KitQuat (*rows)[KIT_MAX_PARTS],
                     void (*fill)(short motion, KitQuat row[KIT_MAX_PARTS])) {
    int row = 0;
    for (int gi = 0; gi < groupCount; ++gi)
        for (int k = 0; k < groups[gi].count; ++k, ++row) {
            // Starting from the identity lets fill write only the parts that turn. The copyTo
            // motions get no rows of their own; KitCopyPoseGroups reuses these.
            for (int i = 0; i < KIT_MAX_PARTS; ++i) rows[row][i] = {0, 0, 0, 1};
            fill((short)(groups[gi].first + k), rows[row]);
        }
}

const KitQuat* KitPoseOfMotion(const KitPoseGroup* groups, int groupCount, const KitQuat (*rows)[KIT_MAX_PARTS],
                               short motion) {
    int row = 0;
    for (int gi = 0; gi < groupCount; ++gi) {
        const KitPoseGroup& g = groups[gi];
        // With groups {0, 2, -1} and {8, 1, 20}, motion 8 is found after row has grown to 2,
        // giving rows[2 + 8 - 8]. Motion 20 gives null, because copyTo is not searched.
        if (motion >= g.first && motion < g.first + g.count) return rows[row + motion - g.first];
        row += g.count;
    }
    return nullptr;
}

void KitClearRotations(Robot& r) {
    for (auto& motion : r.motionRotations)
        for (D3DXQUATERNION& q : motion) q = D3DXQUATERNION(0, 0, 0, 1);
}

void KitCopyDurations(Robot& r, const short durations[50]) {
    // Only negative entries are skipped; a 0 is written as a duration.
    for (int m = 0; m < MOTIONS_PER_ROBOT && m < 50; ++m)
        if (durations[m] >= 0) r.motionDurations[m] = durations[m];
}

void KitSetColourRange(ParticleParams& p, const KitColourRange& c) {
    p.rMin = c.rMin, p.rMax = c.rMax;
    p.gMin = c.gMin, p.gMax = c.gMax;
    p.bMin = c.bMin, p.bMax = c.bMax;
}

void KitWriteEffectColours(Robot& r, const KitEffectColours& e, bool writesSpread) {
    KitSetColourRange(r.mainMuzzleParams, e.mainMuzzle);
    if (e.subMuzzle) KitSetColourRange(r.subMuzzleParams, *e.subMuzzle);
    r.mainFlashColour = e.mainFlash;
    r.subFlashColour = e.subFlash;
    KitSetColourRange(r.burstParams[0], e.burst);
    // The spread below depends on a second burst too, so writesSpread changes nothing for a kind
    // without one.
    if (!e.secondBurst) return;
    const KitSecondBurst& b = *e.secondBurst;
    ParticleParams& c2 = r.burstParams[1];
    // Copies the whole first burst, colours included, so this must come after its colours are set.
    // Only lives, sizes, size rates and speeds are then replaced.
    c2 = r.burstParams[0];
    c2.lifeMin = b.lifeMin, c2.lifeMax = b.lifeMax;
    c2.sizeMin = b.sizeMin, c2.sizeMax = b.sizeMax;
    c2.sizeRateMin = 0.4f, c2.sizeRateMax = 0.6f;
    c2.speedMin = 50, c2.speedMax = 60;
    if (writesSpread) r.effectBursts[3].velocityBox = {-0.1f, 0.1f, -0.1f, 0.1f, -0.1f, 0.1f};
}

void KitApplyMeleeOnly(Robot& r, const KitMeleeOnly& m) {
    // KitSetup calls this after the tuning table, so the limits below are laid over the tuned
    // values.
    if (g_GameState.battleRule != 2) return;
    // A range of 0 or more keeps the weapon's stock and changes its reach; a negative one leaves
    // the range alone and takes the stock.
    if (m.mainRange >= 0)
        r.mainRange = m.mainRange;
    else
        r.mainStockMax = 0;
    if (m.subRange >= 0)
        r.subRange = m.subRange;
    else
        r.subStockMax = 0;
    if (m.clearsOptions) {
        r.optionStockMax = 0;
        r.optionLiveCap = 0;
    }
    if (m.bladeRange >= 0) r.bladeRange = m.bladeRange;
    // Comes after the clearing above, so a kind with clearsOptions and a cap of 3 ends with no
    // option stock but a live cap of 3.
    if (m.optionCap > 0) r.optionLiveCap = m.optionCap;
    if (m.optionRange > 0) r.optionRange = m.optionRange;
}

void KitSetRootPositions(Robot& r, const KitRootPosition* positions, int count) {
    for (int i = 0; i < count; ++i) {
        const KitRootPosition& o = positions[i];
        // Moves part 0 only; the other parts keep their offsets. The motion is used directly as an
        // index, so it must be one of the robot's motions.
        r.motionPositions[o.motion][0] = D3DXVECTOR3(o.root.x, o.root.y, o.root.z);
    }
}

namespace {

void CopyMotionTables(Robot& r, const KitPartTable& parts, const KitMotionTables& m) {
    if (m.clearsRotations) KitClearRotations(r);
    if (m.standPose) {
        // Fills every motion, so those that no pose group covers keep the stand pose. It replaces
        // identities written just before.
        const KitQuat* stand = m.standPose();
        for (short motion = 0; motion < MOTIONS_PER_ROBOT; ++motion) KitCopyPose(r, motion, stand);
    }
    // The rows are asked for only when there are groups, so a kind that sets poseGroups must set
    // poseRows too.
    if (!m.poseGroups.empty()) KitCopyPoseGroups(r, m.poseGroups.data(), (int)m.poseGroups.size(), m.poseRows());
    if (m.durations) KitCopyDurations(r, m.durations);
    if (m.sharedDurations) KitSharedDurations(r);
    KitCopyOffsets(r, parts);
    if (!m.rootPositions.empty()) KitSetRootPositions(r, m.rootPositions.data(), (int)m.rootPositions.size());
}

}  // namespace

void KitSetup(Robot& r, const KitKind& k) {
    // The chosen table serves every step below, so the model, the tree and the motion offsets
    // agree. Team 1 without a table of its own takes the common one.
    const KitPartTable& parts = r.team == 1 && k.blueParts ? *k.blueParts : *k.parts;
    KitLoadModel(r, parts);
    if (k.loadExtras) k.loadExtras(r);
    KitBuildPartTree(r, parts);
    if (k.afterPartTree) k.afterPartTree(r);
    CopyMotionTables(r, parts, k.motions);
    if (k.moreMotions) k.moreMotions(r);
    // Comes after moreMotions, so positions that hook adds are scaled along with the table's and
    // must be in table units.
    if (k.scalesMotions) r.ScaleMotions(parts.partScale);
    r.BuildBodySpheres(k.bodySphereFactor);
    if (k.weaponSpheres) k.weaponSpheres(r);
    if (k.tuning) KitWriteTuning(r, *k.tuning);
    if (k.effects) KitWriteEffectColours(r, *k.effects, k.writesSpread);
    if (k.meleeOnly) KitApplyMeleeOnly(r, *k.meleeOnly);
    // These last two hooks follow the tuning and the melee-only rule, so what they write is not
    // overwritten by either.
    if (k.meshSizes) k.meshSizes(r);
    if (k.finish) k.finish(r);
}
