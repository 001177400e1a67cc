/*
 * Keeps two atomic pointers, the installed services and the default behind them; a read falls
 * through to the default, which is never stored as null.
 */
#include "Quorbel/catalogue/AppServices.h"

#include <atomic>

namespace {
AppServices g_none;
std::atomic<AppServices*> g_default{&g_none};
std::atomic<AppServices*> g_services{nullptr};
} // namespace

void SetAppServices(AppServices* services) {
    g_services.store(services);
}

void SetDefaultAppServices(AppServices* services) {
    g_default.store(services ? services : &g_none);
}

AppServices* GetAppServices() {
    AppServices* services = g_services.load();
    return services ? services : g_default.load();
}
