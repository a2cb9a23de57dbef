#include "database/EngineSignals.h"

#include <ibase.h>

namespace {

// Asked before the client shuts down; anything but 0 refuses.
int refuseSignalShutdown(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void KeepEngineThroughSignals()
{
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
}
