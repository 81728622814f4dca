// The service thread of a session: the only code that calls ENet.
#pragma once

#include "platform/session/session_state.h"

// Runs until the state says stopping; reports through state->started whether it came up.
void RunSessionService(SessionState* state);
