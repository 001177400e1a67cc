/*
 * Decides from environment variables alone and tries no connection, so a DISPLAY naming a dead
 * server still passes.
 */
#include "platform/Startup.h"

#include <cstdio>
#include <cstdlib>

namespace {
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty text counts as unset.
    return value && *value;
}
} // namespace

bool EnsureDisplayAvailable(const char* program) {
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return true;
    std::fprintf(stderr,
                 "%s: no display to open a window on. Start it from a desktop session, under Xvfb "
                 "(xvfb-run %s), or with QT_QPA_PLATFORM=offscreen.\n",
                 program, program);
    return false;
}
