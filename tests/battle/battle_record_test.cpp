// A battle played after another ends in the same state, byte for byte, as the same battle played
// first in the process (alone, when ctest runs the test by itself): every field the battle record
// holds (the robots, the computer players, the network view of the slots, the drivers, markers,
// message log, this battle's statistics, the potential, the pools and explosions, the HUD blocks,
// the game state's counters) is set up afresh by the battle setup. Addresses on the heap (mesh
// and texture handles, particle arrays, names) are compared by what they hold, not by where they
// are.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle_drivers.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/computer_player.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"
#include "weapons/direction_markers.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

namespace {

// The bytes of the record's objects, with the heap addresses inside blanked and what they point
// at appended, and where each named part starts (to say what differs).
class Image {
public:
    template <class T>
    size_t Add(const std::string& what, const T& object) {
        const size_t at = bytes_.size();
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&object);
        bytes_.insert(bytes_.end(), p, p + sizeof object);
        parts_.push_back({at, what});
        base_ = &object;
        at_ = at;
        return at;
    }
    // The member of the object last added, given by address, is blanked.
    template <class M>
    void Blank(const M& member) {
        const size_t offset = size_t(reinterpret_cast<const uint8_t*>(&member) - static_cast<const uint8_t*>(base_));
        memset(bytes_.data() + at_ + offset, 0, sizeof member);
    }
    void Append(const char* what, const void* data, size_t size) {
        parts_.push_back({bytes_.size(), what});
        if (data && size) bytes_.insert(bytes_.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    void Append(const std::string& text) { Append("a name", text.data(), text.size() + 1); }

    void Mesh_(const Mesh& m) {
        Blank(m.d3dxMesh);
        Blank(m.materials);
        Blank(m.textures);
        Blank(m.name);
        pending_.push_back(m.name);
    }
    void Node(const Object3D& n) {
        Blank(n.faceCentres);
        Blank(n.faceRadii);
        faces_.push_back(&n);
    }
    void Texture_(const Texture& t) {
        Blank(t.texture);
        Blank(t.name);
        pending_.push_back(t.name);
    }
    void Burst(const ParticleBurst& b) {
        Blank(b.particles);
        Blank(b.vertices);
        bursts_.push_back(&b);
    }
    void Spray(const ParticleSpray& s) {
        Blank(s.particles);
        Blank(s.vertices);
        sprays_.push_back(&s);
    }
    // What the blanked addresses held, after the objects.
    void Finish() {
        for (const std::string& name : pending_) Append(name);
        for (const Object3D* n : faces_) {
            Append("face centres", n->faceCentres, n->faceCentres ? n->faceSphereCount * sizeof *n->faceCentres : 0);
            Append("face radii", n->faceRadii, n->faceRadii ? n->faceSphereCount * sizeof *n->faceRadii : 0);
        }
        for (const ParticleBurst* b : bursts_)
            Append("burst particles", b->particles, b->particles ? b->capacity * sizeof *b->particles : 0);
        for (const ParticleSpray* s : sprays_)
            Append("spray particles", s->particles, s->particles ? s->capacity * sizeof *s->particles : 0);
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The named part a byte lies in.
    std::string PartOf(size_t byte) const {
        std::string what = "?";
        for (const Part& p : parts_)
            if (p.at <= byte) what = p.what + (" +" + std::to_string(byte - p.at));
        return what;
    }

private:
    struct Part {
        size_t at;
        std::string what;
    };
    std::vector<uint8_t> bytes_;
    std::vector<Part> parts_;
    const void* base_ = nullptr;
    size_t at_ = 0;
    std::vector<std::string> pending_;
    std::vector<const Object3D*> faces_;
    std::vector<const ParticleBurst*> bursts_;
    std::vector<const ParticleSpray*> sprays_;
};

void AddRobot(Image& image, const Robot& r, const std::string& name) {
    image.Add(name, r);
    image.Mesh_(r.nodeSphereMesh);
    image.Node(r.headingNode);
    image.Node(r.bodyNode);
    for (int i = 0; i < ROBOT_MAX_PARTS; ++i) image.Mesh_(r.partMeshes[i]), image.Node(r.partNodes[i]);
    for (int i = 0; i < ROBOT_EMBLEMS; ++i) image.Mesh_(r.emblemMeshes[i]), image.Node(r.emblemNodes[i]);
    for (const Object3D& n : r.jetNodes) image.Node(n);
    image.Node(r.shieldBubbleNode);
    image.Mesh_(r.workSphereMesh);
    image.Node(r.workNode);
    for (int i = 0; i < 4; ++i) {
        image.Mesh_(r.mainMeshes[i]), image.Node(r.mainNodes[i]);
        image.Mesh_(r.subMeshes[i]), image.Node(r.subNodes[i]);
        image.Mesh_(r.optionMeshes[i]), image.Node(r.optionNodes[i]);
    }
    image.Mesh_(r.specialMesh);
    image.Node(r.specialNode);
    for (const Texture& t : r.effectTextures) image.Texture_(t);
    image.Mesh_(r.bladeMesh);
    image.Node(r.bladeNode);
    image.Mesh_(r.bodySphereMesh);
    for (const Object3D& n : r.bodySphereNodes) image.Node(n);
    for (const Object3D& n : r.weaponSphereNodes) image.Node(n);
    image.Spray(r.dustSpray);
    for (const ParticleSpray& s : r.muzzleSprays) image.Spray(s);
    for (const ParticleBurst& b : r.effectBursts) image.Burst(b);
    image.Node(r.trails.node);
    for (const Texture& t : r.nameTextures) image.Texture_(t);
}

// The battle record as the last frame left it.
Image RecordImage() {
    Image image;
    for (short s = 0; s < ROBOT_COUNT; ++s) AddRobot(image, g_Robots[s], "robot " + std::to_string(s));
    image.Add("computer players", g_AiStates);
    image.Add("network view of the slots", g_NetInterp);
    image.Add("slot drivers", g_SlotDrivers);
    image.Add("direction markers", g_DirectionMarkers);
    image.Add("message slots", g_MessageSlots);
    image.Add("message ids", g_MessageIds);
    for (const BattleStats& b : g_BattleStats) {
        // The totals span battles; this battle's counters do not.
        image.Add("this battle's statistics", b.kills);
        image.Add("", b.deaths);
        image.Add("", b.sameTeamKills);
        image.Add("", b.shots);
        image.Add("", b.hits);
        image.Add("", b.timesTargeted);
        image.Add("", b.hitsTaken);
        image.Add("", b.totalsAdded);
    }
    image.Add("team potential", g_TeamPotential);
    // The pools' battle parts; their meshes, nodes and parameters are the program's.
    for (const ParticleSpray& s : g_SparkEmitter.sprays) image.Add("spark spray", s), image.Spray(s);
    image.Add("spark emitter's next", g_SparkEmitter.next);
    for (const ParticleSpray& s : g_SplashEmitters.sprays) image.Add("splash spray", s), image.Spray(s);
    image.Add("splash emitters' next", g_SplashEmitters.next);
    image.Add("smoke puffs", g_SmokePuffs);
    image.Add("flakes", g_FlakeDebris.flakes);
    image.Add("flakes aged", g_FlakeDebris.aged);
    image.Add("flakes' next", g_FlakeDebris.next);
    image.Add("explosions", g_Explosions.records);
    image.Add("explosions' next", g_Explosions.next);
    image.Add("explosions aged", g_Explosions.aged);
    for (const HudBlock& h : g_HudBlocks) {
        image.Add("hud block", h);
        for (const Texture& t : h.messageTextures) image.Texture_(t);
    }
    image.Add("chat box open", g_ChatOpen);
    image.Add("game state", g_GameState);
    image.Finish();
    return image;
}

// The first byte in which b differs from a, or -1.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return (long)i;
    return a.size() == b.size() ? -1 : (long)n;
}

class BattleRecord : public BattleStage {
protected:
    // Runs the plan from the same clock every time and keeps the record as its last frame left it.
    std::vector<uint8_t> Play(const BattlePlan& plan, Image* kept = nullptr) {
        ManualClock clock(500000);
        SetTestClock(&clock);
        Image image;
        runner->Run(plan, [&](int frame) {
            if (frame == plan.frameCap) image = RecordImage();
        });
        SetTestClock(&runnerClock_);
        if (kept) *kept = image;
        return image.Bytes();
    }
    ManualClock runnerClock_{100000};
};

}  // namespace

TEST_F(BattleRecord, ABattleAfterAnotherEndsByteForByteAsItDidBefore) {
    BattlePlan b;
    b.seed = 21;
    b.arena = 3;
    b.kinds = {ROBOT_KIND_GIGA, ROBOT_KIND_SHIRA};
    b.frameCap = 240;
    // Another battle in between: six other kinds, another arena and rule, water, longer.
    BattlePlan a;
    a.seed = 5;
    a.arena = 8;
    a.rule = 1;
    a.level = 1;
    a.kinds = {ROBOT_KIND_JOKER, ROBOT_KIND_MASA, ROBOT_KIND_MAIKA, ROBOT_KIND_GYGES, ROBOT_KIND_ZEPH,
               ROBOT_KIND_TARTA};
    a.frameCap = 900;

    Image before;
    const std::vector<uint8_t> first = Play(b, &before);
    ASSERT_FALSE(first.empty()) << "the battle ended before its last frame";
    Play(a);
    const std::vector<uint8_t> again = Play(b);
    const long at = FirstDifference(first, again);
    EXPECT_EQ(at, -1) << "first difference in " << before.PartOf((size_t)at);
}
