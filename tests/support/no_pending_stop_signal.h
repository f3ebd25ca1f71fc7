// For tests that run the real loop: a SIGTERM or SIGINT noted by an earlier test in the same
// process would end the loop before its first frame.
#pragma once

#include <csignal>

// While alive, no stop asked for by a signal is pending; the process's handling of SIGTERM and
// SIGINT is put back as it was on destruction.
class NoPendingStopSignal {
public:
    NoPendingStopSignal();
    ~NoPendingStopSignal();
    NoPendingStopSignal(const NoPendingStopSignal&) = delete;
    NoPendingStopSignal& operator=(const NoPendingStopSignal&) = delete;

private:
    struct sigaction savedTerminate{};
    struct sigaction savedInterrupt{};
};
