#pragma once
// The sound after a capture: the freedesktop sound theme's "screen-capture" event, played without
// waiting for it to end.
#include <functional>

void PlayCaptureSound();

// For tests: called instead of playing. An empty hook plays again.
using CaptureSoundHook = std::function<void()>;
void SetCaptureSoundHook(CaptureSoundHook hook);
