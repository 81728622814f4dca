#include "engine/media_event.h"

// No media graph and no video window are ever made, so there is never an event to take,
// a media control to stop or a video window to place.
void OnMediaEvent() {}

void StopMedia() {}

void ResizeVideoWindow() {}
