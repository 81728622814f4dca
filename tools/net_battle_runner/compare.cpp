// The checks of a network battle across its processes, on what each runner wrote into its folder.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/net_battle_runner/net_battle.h"

namespace {

const int kSlots = 6;
const float kMargin = 0.5f;
const float kWreckTolerance = 1.0f;

struct RobotSummary {
    bool present = false;
    std::string kind, state;
    int armour = 0, shield = 0, kills = 0, deaths = 0;
};

struct Summary {
    std::string folder;
    int slot = -1;
    std::set<int> runs;
    int frames = 0;
    std::string winner;
    RobotSummary robots[kSlots];
    unsigned dropped = 0, timedOut = 0, relayed = 0, sent = 0;
};

struct Sample {
    int state = 0;
    float x = 0, y = 0, z = 0;
    int interval[kSlots] = {};
    long long time = 0;  // when the frame ended, ms of the machine's steady clock
};

// frame -> slot -> sample
using Track = std::map<int, std::map<int, Sample>>;

int g_Failures = 0;

void Fail(const std::string& what) {
    printf("FAIL: %s\n", what.c_str());
    ++g_Failures;
}

bool ReadSummary(const std::string& folder, Summary* out) {
    std::ifstream in(folder + "/summary.txt");
    if (!in) {
        Fail(folder + ": no summary.txt");
        return false;
    }
    out->folder = folder;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string head;
        w >> head;
        if (head == "slot") {
            w >> out->slot;
            std::string word;
            w >> word;  // "runs"
            int s;
            while (w >> s) out->runs.insert(s);
        } else if (head == "battle") {
            std::string k;
            w >> k >> out->frames >> k >> out->winner;
        } else if (head == "robot") {
            int s;
            std::string k;
            w >> s;
            if (s < 0 || s >= kSlots) continue;
            RobotSummary& r = out->robots[s];
            r.present = true;
            w >> k >> r.kind >> k >> r.state >> k >> r.armour >> k >> r.shield >> k >> r.kills >> k >> r.deaths;
        } else if (head == "traffic") {
            std::string k;
            w >> k >> out->dropped >> k >> out->timedOut >> k >> out->relayed >> k >> out->sent;
        }
    }
    return true;
}

Track ReadTrack(const std::string& folder) {
    Track t;
    std::ifstream in(folder + "/positions.txt");
    if (!in) Fail(folder + ": no positions.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        int frame, slot;
        Sample s;
        if (!(w >> frame >> slot >> s.state >> s.x >> s.y >> s.z)) continue;
        for (int& i : s.interval) w >> i;
        float tx, ty, tz;
        int frames, since;
        w >> tx >> ty >> tz >> frames >> since >> s.time;
        if (slot >= 0 && slot < kSlots) t[frame][slot] = s;
    }
    return t;
}

float Distance(const Sample& a, const Sample& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const Sample* At(const Track& t, int frame, int slot) {
    auto f = t.find(frame);
    if (f == t.end()) return nullptr;
    auto s = f->second.find(slot);
    return s == f->second.end() ? nullptr : &s->second;
}

// The owner's fastest move of the robot in one frame over the frames from..to.
float Speed(const Track& owner, int slot, int from, int to) {
    float fastest = 0;
    for (int f = from; f <= to; ++f) {
        const Sample* a = At(owner, f - 1, slot);
        const Sample* b = At(owner, f, slot);
        if (a && b && a->state == 1 && b->state == 1) fastest = std::max(fastest, Distance(*a, *b));
    }
    return fastest;
}

std::string Normalised(const std::string& state) { return state == "active" ? state : "down"; }

// The real time of one frame: the most common step between the frames of a log.
double FrameMs(const Track& t) {
    std::map<long long, int> steps;
    long long last = -1;
    for (const auto& [frame, slots] : t) {
        const long long now = slots.begin()->second.time;
        if (last >= 0) ++steps[now - last];
        last = now;
    }
    long long best = 10;
    int seen = 0;
    for (const auto& [step, n] : steps)
        if (n > seen && step > 0) best = step, seen = n;
    return (double)best;
}

// Frames by which the sender ran the frames from..to later than the receiver ran them (a process the
// loaded machine did not run for a while sent that much late), and earlier (a machine whose battle
// began a few frames before the other's: the intro's handshake lets one start before the other has
// loaded). Within one frame is the normal delay.
struct Skew {
    int late = 0, ahead = 0;
    Skew& operator+=(const Skew& o) {
        late += o.late;
        ahead += o.ahead;
        return *this;
    }
};

Skew FrameSkew(const Track& sender, const Track& receiver, int slot, int from, int to, double frameMs) {
    Skew skew;
    for (int f = from; f <= to; ++f) {
        const Sample* a = At(sender, f, slot);
        const Sample* b = At(receiver, f, slot);
        if (!a || !b) continue;
        const int frames = (int)std::floor((double)(a->time - b->time) / frameMs);
        if (frames > skew.late) skew.late = frames;
        // One frame earlier is the normal offset of two processes' frames.
        if (-frames - 1 > skew.ahead) skew.ahead = -frames - 1;
    }
    return skew;
}

}  // namespace

int CompareNetBattle(const std::vector<std::string>& folders, bool expectRelay) {
    g_Failures = 0;
    std::vector<Summary> sums(folders.size());
    std::vector<Track> tracks;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (!ReadSummary(folders[i], &sums[i])) return 1;
        tracks.push_back(ReadTrack(folders[i]));
    }
    int owner[kSlots];
    int host = -1;
    for (int s = 0; s < kSlots; ++s) {
        owner[s] = -1;
        for (size_t i = 0; i < sums.size(); ++i)
            if (sums[i].runs.count(s)) owner[s] = (int)i;
    }
    for (size_t i = 0; i < sums.size(); ++i)
        if (sums[i].slot == 0) host = (int)i;

    const Summary& first = sums[0];
    for (const Summary& m : sums) {
        if (m.winner != first.winner) Fail(m.folder + ": winner " + m.winner + ", " + first.folder + ": " + first.winner);
        if (m.dropped || m.timedOut) Fail(m.folder + ": dropped " + std::to_string(m.dropped) + " timed out " +
                                          std::to_string(m.timedOut));
        for (int s = 0; s < kSlots; ++s) {
            const RobotSummary &a = m.robots[s], &b = first.robots[s];
            if (a.present != b.present || a.kills != b.kills || a.deaths != b.deaths)
                Fail(m.folder + ": slot " + std::to_string(s) + " kills/deaths " + std::to_string(a.kills) + "/" +
                     std::to_string(a.deaths) + ", " + first.folder + ": " + std::to_string(b.kills) + "/" +
                     std::to_string(b.deaths));
            if (owner[s] >= 0 && a.present && a.armour != sums[owner[s]].robots[s].armour)
                Fail(m.folder + ": slot " + std::to_string(s) + " armour " + std::to_string(a.armour) + ", its owner " +
                     std::to_string(sums[owner[s]].robots[s].armour));
        }
    }
    if (expectRelay && (host < 0 || sums[host].relayed == 0)) Fail("the server relayed nothing");

    float worst = -1e9f;
    int checked = 0, delayed = 0;
    const double frameMs = FrameMs(tracks[0]);
    for (size_t i = 0; i < sums.size(); ++i) {
        for (int s = 0; s < kSlots; ++s) {
            const int o = owner[s];
            if (o < 0 || o == (int)i) continue;
            const Track& mine = tracks[i];
            const Track& theirs = tracks[o];
            // Through the server a state waits for the sender's interval and then the server's.
            const bool relayed = expectRelay && o != host && (int)i != host;
            for (const auto& [frame, slots] : mine) {
                auto it = slots.find(s);
                if (it == slots.end()) continue;
                const Sample& copy = it->second;
                const Sample* real = At(theirs, frame, s);
                if (!real) continue;
                if (copy.state == 2 && real->state == 2) {
                    // Wrecks lie still: where they stop is compared at the end below.
                    continue;
                }
                if (copy.state != 1 || real->state != 1) continue;
                int interval = real->interval[sums[i].slot];
                Skew skew;
                if (relayed) {
                    const Sample* atServer = At(tracks[host], frame, s);
                    interval = real->interval[sums[host].slot] + (atServer ? atServer->interval[sums[i].slot] : 0);
                    skew = FrameSkew(theirs, tracks[host], s, frame - interval - 1, frame, frameMs);
                    skew += FrameSkew(tracks[host], mine, s, frame - interval - 1, frame, frameMs);
                } else {
                    skew = FrameSkew(theirs, mine, s, frame - interval - 1, frame, frameMs);
                }
                const int late = skew.late;
                // A sender ahead shows its later places: the copy may lead the owner's place at this frame.
                // One frame more for a receive the scheduler put off past a frame's edge: the clocks of a
                // loaded machine only show delays of a whole frame or more.
                const int lag = interval + 2 + skew.late + skew.ahead;
                const float bound =
                    Speed(theirs, s, frame - interval - 1 - skew.late, frame + skew.ahead) * (float)lag + kMargin;
                if (late || skew.ahead) ++delayed;
                const float d = Distance(copy, *real);
                ++checked;
                if (d - bound > worst) worst = d - bound;
                if (d > bound) {
                    char why[200];
                    snprintf(why, sizeof why,
                             "%s: slot %d at frame %d is %.2f from its owner (bound %.2f, interval %d, %d frames late, "
                             "%d ahead)",
                             sums[i].folder.c_str(), s, frame, d, bound, interval, late, skew.ahead);
                    Fail(why);
                    if (g_Failures > 20) return 1;
                }
            }
            // The last wreck of each robot.
            const Sample* lastMine = nullptr;
            const Sample* lastTheirs = nullptr;
            for (auto f = mine.rbegin(); f != mine.rend() && !lastMine; ++f)
                if (f->second.count(s) && f->second.at(s).state == 2) lastMine = &f->second.at(s);
            for (auto f = theirs.rbegin(); f != theirs.rend() && !lastTheirs; ++f)
                if (f->second.count(s) && f->second.at(s).state == 2) lastTheirs = &f->second.at(s);
            if (lastMine && lastTheirs)
                printf("%s: the wreck of slot %d lies %.2f from its owner's\n", sums[i].folder.c_str(), s,
                       Distance(*lastMine, *lastTheirs));
            if (lastMine && lastTheirs && Distance(*lastMine, *lastTheirs) > kWreckTolerance) {
                char why[160];
                snprintf(why, sizeof why, "%s: the wreck of slot %d lies %.2f from its owner's", sums[i].folder.c_str(), s,
                         Distance(*lastMine, *lastTheirs));
                Fail(why);
            }
        }
    }
    printf("compared %d positions (%d of them sent late by a process the machine did not run at once, or by one whose "
           "battle ran ahead); the closest came %.2f inside the bound\n",
           checked, delayed, -worst);
    if (checked == 0) Fail("no remote robot was compared");
    return g_Failures ? 1 : 0;
}

int ComparePlayback(const std::string& fought, const std::string& played) {
    g_Failures = 0;
    Summary a, b;
    if (!ReadSummary(fought, &a) || !ReadSummary(played, &b)) return 1;
    if (a.winner != b.winner) Fail(played + ": winner " + b.winner + ", fought " + a.winner);
    if (a.frames != b.frames)
        Fail(played + ": " + std::to_string(b.frames) + " battle frames, fought " + std::to_string(a.frames));
    if (b.sent) Fail(played + ": sent " + std::to_string(b.sent) + " messages");
    for (int s = 0; s < kSlots; ++s) {
        const RobotSummary &x = a.robots[s], &y = b.robots[s];
        if (x.present != y.present || x.kind != y.kind || x.kills != y.kills || x.deaths != y.deaths ||
            x.armour != y.armour || Normalised(x.state) != Normalised(y.state)) {
            char why[200];
            snprintf(why, sizeof why, "%s: slot %d %s %s armour %d %d/%d, fought %s %s armour %d %d/%d", played.c_str(), s,
                     y.kind.c_str(), y.state.c_str(), y.armour, y.kills, y.deaths, x.kind.c_str(), x.state.c_str(),
                     x.armour, x.kills, x.deaths);
            Fail(why);
        }
    }
    return g_Failures ? 1 : 0;
}
