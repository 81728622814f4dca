// A network battle without the menus: a host or a client of a real session on this machine, each in
// a program folder of its own, that sets the battle up as the match room's game start would and
// fights it through the real battle setup, network intro and battle scene, headless, on the driven
// clock and paced in real time so that every process plays its frames together. Or a recording of
// such a battle played back through the same scenes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum NetBattleRole {
    NET_BATTLE_HOST,
    NET_BATTLE_JOIN,
    NET_BATTLE_REPLAY,
};

struct NetBattlePlan {
    NetBattleRole role = NET_BATTLE_HOST;
    uint16_t port = 0;          // host: 0 picks a free one (printed as "port N")
    std::string address;        // join: the host's address
    std::string replayFile;     // replay
    uint8_t connection = 2;     // ConnectionType of the host (1 server, 2 peer); a client follows it
    int players = 2;            // host: the machines it waits for, itself included
    std::vector<short> kinds;   // host: the robot of each slot, -1 an empty slot
    std::vector<short> teams;   // host: empty for red and blue in turn
    unsigned seed = 1;
    short arena = 0;
    short rule = 0;
    short level = 3;
    int frameCap = 9000;
    bool record = false;
    bool bot = false;           // the computer player drives the local robot
    std::string folder;         // the program folder of this process
    std::string name = "player";
    int paceMs = 33;            // real time per frame
    int lingerFrames = 150;     // frames the result stays up after the battle, for the others to end
    bool log = false;
    // Through the game's own front end and match room, with fake input at the keys: the title, the
    // network menus, the room's settings and ready; the battles one after the other, each back to
    // the room; then leaving to the title.
    bool room = false;
    int battles = 1;
    std::string lobby;          // host[:port] of the lobby: the host registers, a client picks from its list
    int timeoutSeconds = 120;   // the whole run, room mode
    std::string bindAddress = "127.0.0.1";  // room mode: the address the host's session is bound to
    // Room mode: the session's end (its host gone) ends the run at the title instead of failing it.
    bool sessionEndExpected = false;
};

// Runs the plan; the process's exit code. Writes "positions.txt" (every robot every battle frame)
// and "summary.txt" (what stdout shows at the end) into the program folder.
int RunNetBattle(const NetBattlePlan& plan);
// The plan in room mode: 0 once every battle was fought and the title reached, 1 on a failure or
// at the time-out (stderr says where). Each battle leaves "battle-N/positions.txt" and
// "battle-N/summary.txt" (as RunNetBattle's files) in the program folder, and prints the line
// "battle N winner W frames F"; "summary.txt" gathers those lines. What happens to the session is
// printed with the wall clock's milliseconds: "battle N started at MS", "left at MS players P" (a
// player gone), "session ended at MS" (its notice shown) and "title at MS" (back at the title after it).
int RunRoomBattles(const NetBattlePlan& plan);

// Compares the folders of the processes of one battle (or of a battle and its playbacks); prints
// every disagreement and returns the exit code.
//   same winner and kill and death table everywhere; each robot's final armour on every machine as
//   on its owner; no message dropped by the checks or timed out; every remote robot within its
//   speed x (send interval + 1) + 0.5 of its owner's position at the same frame (through the server:
//   both intervals), a wreck within 1; with relay, the server forwarded messages.
int CompareNetBattle(const std::vector<std::string>& folders, bool expectRelay);
// A playback's folder against the folder of the battle it recorded: the same winner, battle frames,
// kill and death table and final armour, and nothing sent.
int ComparePlayback(const std::string& fought, const std::string& played);

// The figures of a run of battles on the network test bed, over each machine's folder (its battles'
// folders and its output in "out.txt"), printed as rows with their verdicts; the exit code. Every
// battle fought to its end with the same winner, kills, deaths and armour everywhere; no player seen
// leaving; under 1 % of the messages with a
// time-out timed out; every MotionSync interval the rule's for the round trip read at its send;
// each remote robot's distance to its owner's place at the same moment (median, 95th percentile);
// resident memory from the first battle to the last within 2 MB.
int NetBedReport(const std::vector<std::string>& machines, int battles, bool relay);
