// The machine identity: the network adapter address that the helper "MacAddr\MacAddress.exe" writes into
// "MacAddr\MacAddress.ini", as 12 hexadecimal digits, or "NOTHING".
#pragma once

// How long the helper may run before the game goes on without it.
#define IDENTITY_HELPER_TIMEOUT_MS 5000

// Runs the helper and fills GameState::machineIdentity.
void ReadMachineIdentity();
