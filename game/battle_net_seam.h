// What network play does inside the battle setup and the battle frame. Network play sits above
// the battle scenes and fills this seam when it starts; unfilled, the battle behaves as in single
// play: no session, nothing relayed, nothing to dispatch.
#pragma once

#include <cstdint>

class BattleNetService {
public:
    virtual ~BattleNetService() = default;
    // The session's local slot, or -1 when there is no session (the setup keeps the old slot).
    virtual short SessionLocalSlot() = 0;
    // The timing records of the state messages, cleared and given their intervals; with a live
    // session (not a replay) their timed-out baselines are read from the connections.
    virtual void ResetSyncTiming(bool replayPlaying) = 0;
    // The setup is done: the network front end moves on to its battle intro.
    virtual void EnterBattleIntro() = 0;
    // The frame's start in a network game: the lobby refresh every 200 frames on the host and the
    // receive counters of the timing records.
    virtual void BeginNetworkFrame(short frameCounter) = 0;
    // This machine hosts a client/server session of more than two players: it forwards the
    // clients' states.
    virtual bool RelaysStates() = 0;
    // A game message read from the replay being played, as if it had arrived from the sender.
    virtual void DispatchGameMessage(uint32_t sender, const uint8_t* payload, uint16_t length) = 0;
    // The local player left the battle with Escape: back to the match room.
    virtual void LeaveBattleToRoom(short localSlot) = 0;
    // The battle ended by potential: scores (on the host) and the result screen.
    virtual void EndBattleToResult(short localSlot) = 0;
    // The network lines of the Tab overlay and the chat entry of a drawn frame.
    virtual void DrawDebugLines() = 0;
    virtual void RunChatEntry() = 0;
};

// Installs the service (null removes it); the caller keeps the object alive.
void SetBattleNetService(BattleNetService* service);
// The installed service, or null.
BattleNetService* GetBattleNetService();
