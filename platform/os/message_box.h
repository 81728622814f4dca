// The system-modal error box of start-up failures. Without a display it is only logged.
#pragma once

#include "platform/os/os_types.h"

#define MB_OK 0x00000000L
#define MB_ICONERROR 0x00000010L
#define MB_ICONWARNING 0x00000030L
#define MB_SYSTEMMODAL 0x00001000L
#define IDOK 1

// Text and caption are CP932.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Tests keep boxes from opening and read what would have been shown.
void SetMessageBoxSuppressed(bool suppressed);
int MessageBoxCount();
const char* LastMessageBoxText();
