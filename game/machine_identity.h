// The machine identity: the network adapter address that the helper "MacAddr\MacAddress.exe" writes into
// "MacAddr\MacAddress.ini", as 12 hexadecimal digits, or "NOTHING".
#pragma once

// How long the helper may run before the game goes on without it.
#define IDENTITY_HELPER_TIMEOUT_MS 5000

// Runs the helper and fills GameState::machineIdentity.
void ReadMachineIdentity();
// The same in two halves, so that start-up loads its artwork meanwhile: the first starts the
// steps (the old file's removal, the wait, the helper's run) on a thread of their own, the second
// waits for them and fills GameState::machineIdentity. Under a test clock, whose time moves only
// on the thread that drives it, the first does all of it in place.
void StartMachineIdentity();
void FinishMachineIdentity();
