#include "Quorbel/catalogue/AppServices.h"

#include <atomic>

namespace {
std::atomic<AppServices*> g_services{nullptr};
}

void SetAppServices(AppServices* services) {
    g_services.store(services);
}

AppServices* GetAppServices() {
    return g_services.load();
}
