// The version text that peers compare when they connect and that replay headers carry in their
// magic: a peer or a replay of another version is refused.
#pragma once

#define NET_VERSION "0.05D"
