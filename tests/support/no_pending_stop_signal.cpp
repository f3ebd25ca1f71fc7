// A run loop free of stop signals noted by earlier tests.
#include "support/no_pending_stop_signal.h"

#include "engine/platform.h"

NoPendingStopSignal::NoPendingStopSignal() {
    sigaction(SIGTERM, nullptr, &savedTerminate);
    sigaction(SIGINT, nullptr, &savedInterrupt);
    platformCatchStopSignals();   // forgets any stop noted before
}

NoPendingStopSignal::~NoPendingStopSignal() {
    sigaction(SIGTERM, &savedTerminate, nullptr);
    sigaction(SIGINT, &savedInterrupt, nullptr);
}
