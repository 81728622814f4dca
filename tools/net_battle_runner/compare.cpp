// The checks of a network battle across its processes, on what each runner wrote into its folder.
#include <algorithm>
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
    unsigned dropped = 0, timedOut = 0, relayed = 0, sent = 0, timedSent = 0;
    long memory = -1;  // resident KB at the battle's end
};

struct Sample {
    int state = 0;
    float x = 0, y = 0, z = 0;
    int interval[kSlots] = {};
    long long time = 0;  // when the frame ended, ms of the machine's steady clock
    float tx = 0, ty = 0, tz = 0;  // the place last reported by its owner
    int sinceReport = 0;           // frames since that report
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
            w >> k >> out->dropped >> k >> out->timedOut >> k >> out->relayed >> k >> out->sent >> k >> out->timedSent;
        } else if (head == "memory") {
            w >> out->memory;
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
        int frames;
        w >> s.tx >> s.ty >> s.tz >> frames >> s.sinceReport >> s.time;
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

// The robot's last wreck on one machine: its frames, and whether the battle ended during it.
struct LastWreck {
    int frames = 0;
    bool endedDown = false;
};

LastWreck LastWreckOf(const Track& t, int slot) {
    LastWreck w;
    int run = 0;
    for (const auto& [frame, slots] : t) {
        auto it = slots.find(slot);
        const bool down = it != slots.end() && it->second.state == 2;
        if (down) ++run;
        else if (run) w.frames = run, run = 0;
        w.endedDown = down;
    }
    if (run) w.frames = run;
    return w;
}

// A copy's armour at the end against its owner's. Every machine starts a wreck when it hears of the
// kill and brings the robot back a fixed count of its own frames later, so an end that reaches one
// machine during the wreck leaves the robot down there while another, told of the kill sooner, has
// it back: they agree when the one still down had had fewer wreck frames than the other's whole wreck.
bool ArmourAgrees(const RobotSummary& a, const Track& ta, const RobotSummary& b, const Track& tb, int slot) {
    if (a.armour == b.armour) return true;
    if (a.deaths != b.deaths || (a.state == "destroyed") == (b.state == "destroyed")) return false;
    const bool aDown = a.state == "destroyed";
    if ((aDown ? b : a).state != "active") return false;
    const LastWreck down = LastWreckOf(aDown ? ta : tb, slot), up = LastWreckOf(aDown ? tb : ta, slot);
    return down.endedDown && !up.endedDown && down.frames < up.frames;
}

// Which machine runs each slot's robot (-1: none); returns the host's index (-1: none).
int Owners(const std::vector<Summary>& sums, int owner[kSlots]) {
    for (int s = 0; s < kSlots; ++s) {
        owner[s] = -1;
        for (size_t i = 0; i < sums.size(); ++i)
            if (sums[i].runs.count(s)) owner[s] = (int)i;
    }
    int host = -1;
    for (size_t i = 0; i < sums.size(); ++i)
        if (sums[i].slot == 0) host = (int)i;
    return host;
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
    const int host = Owners(sums, owner);

    const Summary& first = sums[0];
    for (size_t i = 0; i < sums.size(); ++i) {
        const Summary& m = sums[i];
        if (m.winner != first.winner) Fail(m.folder + ": winner " + m.winner + ", " + first.folder + ": " + first.winner);
        if (m.dropped || m.timedOut) Fail(m.folder + ": dropped " + std::to_string(m.dropped) + " timed out " +
                                          std::to_string(m.timedOut));
        for (int s = 0; s < kSlots; ++s) {
            const RobotSummary &a = m.robots[s], &b = first.robots[s];
            if (a.present != b.present || a.kills != b.kills || a.deaths != b.deaths)
                Fail(m.folder + ": slot " + std::to_string(s) + " kills/deaths " + std::to_string(a.kills) + "/" +
                     std::to_string(a.deaths) + ", " + first.folder + ": " + std::to_string(b.kills) + "/" +
                     std::to_string(b.deaths));
            if (owner[s] >= 0 && a.present &&
                !ArmourAgrees(a, tracks[i], sums[owner[s]].robots[s], tracks[owner[s]], s))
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

namespace {

// The owner's place of the robot at a moment, between the two frames around it (its samples in the
// order of their times); false where the robot was not active on both.
bool OwnerPlaceAt(const std::vector<Sample>& track, long long time, Sample* out) {
    auto after = std::lower_bound(track.begin(), track.end(), time,
                                  [](const Sample& t, long long at) { return t.time < at; });
    if (after == track.end() || after == track.begin()) return false;
    const Sample& b = *after;
    const Sample& a = *(after - 1);
    if (a.state != 1 || b.state != 1) return false;
    const float k = b.time == a.time ? 1.0f : (float)(time - a.time) / (float)(b.time - a.time);
    out->x = a.x + (b.x - a.x) * k;
    out->y = a.y + (b.y - a.y) * k;
    out->z = a.z + (b.z - a.z) * k;
    return true;
}

// The interval the senders' rule gives for a round trip and the messages timed out since the battle began.
int RuleInterval(unsigned roundTripMs, unsigned timedOut, unsigned baseline) {
    static const unsigned kLimits[] = {100, 120, 140, 160, 180, 200};
    int frames = 4;
    for (unsigned limit : kLimits)
        if (roundTripMs >= limit) ++frames;
    const int late = timedOut > baseline ? (int)((timedOut - baseline) / 10) : 0;
    return frames + std::min(late, 30);
}

// A copy is left behind when the place its owner reports stays the same and this far from where the
// owner has the robot for this long (twice through the server, whose relay adds its own interval and
// the second link's delay), while the reports keep coming (at most this many frames apart): the
// reports reach it, but do not move it. A report's normal lag is its interval and the link's delay:
// a third of a second at 100 ms round trip.
const float kBehindDistance = 4.0f;
const long long kBehindMs = 1000;
const int kBehindSilence = 6;

double Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, (size_t)(p * (double)(v.size() - 1) + 0.5));
    return v[at];
}

void Row(const std::string& what, const std::string& value, bool ok) {
    printf("  %-56s %-52s %s\n", what.c_str(), value.c_str(), ok ? "ok" : "FAIL");
    if (!ok) ++g_Failures;
}

void Figure(const std::string& what, const std::string& value) { printf("  %-56s %s\n", what.c_str(), value.c_str()); }

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The "left at" lines of a machine's output: players it saw go.
int LeavesSeen(const std::string& folder) {
    std::ifstream in(folder + "/out.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.rfind("left at ", 0) == 0) ++n;
    return n;
}

}  // namespace

int NetBedReport(const std::vector<std::string>& machines, int battles, bool relay) {
    g_Failures = 0;
    const size_t m = machines.size();
    int agreeing = 0, fought = 0, cappedBattles = 0, endsInWreck = 0;
    unsigned long long timedSent = 0;
    std::vector<unsigned> timedOut(m, 0);
    std::vector<long> firstMemory(m, -1), lastMemory(m, -1);
    long long intervals = 0, intervalsAsRule = 0;
    std::vector<float> roundTrips;
    // Position errors by row: the host's copies of the clients' robots, the clients' of the host's,
    // the clients' of each other's (through the server).
    std::map<std::string, std::vector<float>> errors;
    std::string firstDisagreement, firstLeftBehind;
    int leftBehind = 0;
    for (int b = 1; b <= battles; ++b) {
        std::vector<Summary> sums(m);
        std::vector<Track> tracks(m);
        bool complete = true;
        for (size_t i = 0; i < m; ++i) {
            const std::string folder = machines[i] + "/battle-" + std::to_string(b);
            if (!ReadSummary(folder, &sums[i])) {
                complete = false;
                continue;
            }
            tracks[i] = ReadTrack(folder);
            timedSent += sums[i].timedSent;
            timedOut[i] = std::max(timedOut[i], sums[i].timedOut);
            if (firstMemory[i] < 0) firstMemory[i] = sums[i].memory;
            lastMemory[i] = sums[i].memory;
            std::ifstream in(folder + "/intervals.txt");
            int frame, slot, dest, interval;
            unsigned rtt, to, base;
            while (in >> frame >> slot >> dest >> rtt >> to >> base >> interval) {
                ++intervals;
                if (interval == RuleInterval(rtt, to, base)) ++intervalsAsRule;
                roundTrips.push_back((float)rtt);
            }
        }
        if (!complete) continue;
        ++fought;
        int owner[kSlots];
        const int host = Owners(sums, owner);
        // A battle one machine stopped at the cap ends on the others by its match end, each naming
        // the winner of its own last frame: there the kills and deaths must agree.
        bool capped = false;
        for (const Summary& s : sums) capped = capped || s.winner == "capped";
        if (capped) ++cappedBattles;
        bool agree = capped || sums[0].winner == "red" || sums[0].winner == "blue";
        std::string why = agree ? "" : "winner " + sums[0].winner;
        for (size_t i = 0; i < m; ++i) {
            const Summary& s = sums[i];
            if (!capped && s.winner != sums[0].winner) agree = false, why = s.folder + " winner " + s.winner;
            if (s.dropped) agree = false, why = s.folder + " dropped " + std::to_string(s.dropped);
            for (int k = 0; k < kSlots; ++k) {
                const RobotSummary &a = s.robots[k], &c = sums[0].robots[k];
                if (a.present != c.present || a.kills != c.kills || a.deaths != c.deaths)
                    agree = false, why = s.folder + " slot " + std::to_string(k) + " kills/deaths";
                if (capped || owner[k] < 0 || !a.present) continue;
                const RobotSummary& real = sums[owner[k]].robots[k];
                if (!ArmourAgrees(a, tracks[i], real, tracks[owner[k]], k))
                    agree = false, why = s.folder + " slot " + std::to_string(k) + " armour";
                else if (a.armour != real.armour)
                    ++endsInWreck;
            }
        }
        if (agree) ++agreeing;
        else if (firstDisagreement.empty()) firstDisagreement = "battle " + std::to_string(b) + ": " + why;

        for (int s = 0; s < kSlots; ++s) {
            const int o = owner[s];
            if (o < 0) continue;
            std::vector<Sample> real;
            for (const auto& [frame, slots] : tracks[o]) {
                auto it = slots.find(s);
                if (it != slots.end()) real.push_back(it->second);
            }
            std::sort(real.begin(), real.end(), [](const Sample& a, const Sample& c) { return a.time < c.time; });
            for (size_t i = 0; i < m; ++i) {
                if ((int)i == o) continue;
                const std::string row = (int)i == host ? "the host's copy of a client's robot"
                                        : o == host    ? "a client's copy of the host's robots"
                                        : relay        ? "a client's copy of another client's (relayed)"
                                                       : "a client's copy of another client's";
                std::vector<float>& e = errors[row];
                int behind = 0;
                long long behindSince = -1;
                const bool viaServer = relay && (int)i != host && o != host;
                Sample lastTarget;
                for (const auto& [frame, slots] : tracks[i]) {
                    auto it = slots.find(s);
                    if (it == slots.end() || it->second.state != 1) {
                        behind = 0;
                        continue;
                    }
                    const Sample& copy = it->second;
                    Sample at;
                    if (!OwnerPlaceAt(real, copy.time, &at)) {
                        behind = 0;
                        continue;
                    }
                    e.push_back(Distance(copy, at));
                    // Left behind: reports keep coming, yet the place they give neither changes nor comes near
                    // the owner's.
                    Sample target = copy;
                    target.x = copy.tx, target.y = copy.ty, target.z = copy.tz;
                    const bool still = target.x == lastTarget.x && target.y == lastTarget.y && target.z == lastTarget.z;
                    lastTarget = target;
                    const bool far = still && Distance(target, at) > kBehindDistance && copy.sinceReport <= kBehindSilence;
                    if (!far) behindSince = -1;
                    else if (behindSince < 0) behindSince = copy.time;
                    const int wasBehind = behind;
                    behind = far && copy.time - behindSince >= (viaServer ? 2 : 1) * kBehindMs ? 1 : 0;
                    if (behind && !wasBehind) {
                        ++leftBehind;
                        if (firstLeftBehind.empty())
                            firstLeftBehind = machines[i] + " battle " + std::to_string(b) + " slot " +
                                              std::to_string(s) + " frame " + std::to_string(frame);
                    }
                }
            }
        }
    }

    Row("battles fought to their end on every machine",
        std::to_string(fought) + " of " + std::to_string(battles) +
            (cappedBattles ? ", " + std::to_string(cappedBattles) + " of them stopped at the cap" : ""),
        fought == battles);
    Row("same winner, kills, deaths and armour", std::to_string(agreeing) + " of " + std::to_string(fought) +
                                                     (firstDisagreement.empty() ? "" : " (" + firstDisagreement + ")"),
        agreeing == fought && fought > 0);
    Figure("robots an end caught in their wreck on one machine only", std::to_string(endsInWreck));
    int leaves = 0;
    for (const std::string& machine : machines) leaves += LeavesSeen(machine);
    Row("players seen leaving", std::to_string(leaves), leaves == 0);
    unsigned lost = 0;
    for (unsigned t : timedOut) lost += t;
    const double share = timedSent ? 100.0 * lost / (double)timedSent : 0;
    Row("timed-out messages of those with a time-out",
        Format("%.0f of %.0f (%.3f %%)", lost, (double)timedSent, share), share < 1.0 && timedSent > 0);
    Row("MotionSync intervals as the rule for the round trip",
        Format("%.0f of %.0f", (double)intervalsAsRule, (double)intervals), intervals > 0 && intervalsAsRule == intervals);
    if (!roundTrips.empty()) {
        std::vector<float> r = roundTrips;
        Figure("round trip read by the senders (ms)",
               Format("min %.0f median %.0f p95 %.0f max %.0f", Percentile(r, 0), Percentile(r, 0.5),
                      Percentile(r, 0.95), Percentile(r, 1.0)));
    }
    Row("copies left behind by the reports of their owner", std::to_string(leftBehind) +
        (firstLeftBehind.empty() ? "" : " (first: " + firstLeftBehind.substr(firstLeftBehind.find_last_of('/') + 1) + ")"),
        leftBehind == 0);
    for (auto& [row, e] : errors) {
        const size_t n = e.size();
        const double median = Percentile(e, 0.5), p95 = Percentile(e, 0.95), worst = Percentile(e, 1.0);
        Figure("position error, " + row,
               Format("median %.2f p95 %.2f max %.2f units", median, p95, worst) + " (" + std::to_string(n) +
                   " frames)" + (p95 <= 2.0 ? "" : "  above the 2-unit target"));
    }
    for (size_t i = 0; i < m; ++i) {
        if (firstMemory[i] < 0) continue;
        const long growth = lastMemory[i] - firstMemory[i];
        const std::string name = machines[i].substr(machines[i].find_last_of('/') + 1);
        Row("resident memory of " + name + ", battle 1 to the last (KB)",
            std::to_string(firstMemory[i]) + " -> " + std::to_string(lastMemory[i]) + " (" +
                (growth >= 0 ? "+" : "") + std::to_string(growth) + ")",
            growth <= 2048);
    }
    return g_Failures ? 1 : 0;
}
