#include "KestrinHelper/CaptureSound.h"

#include <canberra.h>

namespace {

CaptureSoundHook& Hook() {
    static CaptureSoundHook hook;
    return hook;
}

// One context for the process: a sound plays on after ca_context_play returns, as long as its
// context lives, so the context is never destroyed.
ca_context* SoundContext() {
    static ca_context* context = [] {
        ca_context* made = nullptr;
        return ca_context_create(&made) == CA_SUCCESS ? made : nullptr;
    }();
    return context;
}

} // namespace

void SetCaptureSoundHook(CaptureSoundHook hook) {
    Hook() = std::move(hook);
}

void PlayCaptureSound() {
    if (Hook()) {
        Hook()();
        return;
    }
    // No sound server or theme: the capture goes on silently.
    if (ca_context* context = SoundContext())
        ca_context_play(context, 0, CA_PROP_EVENT_ID, "screen-capture", CA_PROP_EVENT_DESCRIPTION,
                        "Screen captured", nullptr);
}
