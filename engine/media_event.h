// The window's hook for media-graph events and its video-window sizing. The game never
// builds a media graph, so the hook finds nothing to do; it completes the window's message table.
#pragma once

void OnMediaEvent();
void StopMedia();
void ResizeVideoWindow();
