// The join handshake before the match room: a client knocks at the host every sixth frame until the
// host answers with its go, which the host sends once it has heard every client five times; then
// every machine opens the room. Escape leaves network play.
#pragma once

// A client knocks on this frame of every JOIN_WAIT_KNOCK_FRAMES; the host waits for this many knocks.
#define JOIN_WAIT_KNOCK_FRAMES 6
#define JOIN_WAIT_KNOCKS_NEEDED 5

void JoinWaitScene();
