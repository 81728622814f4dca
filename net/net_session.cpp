#include "net/net_session.h"

NetSession g_NetSession;
