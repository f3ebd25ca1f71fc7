// Preloaded into the game by bench/run: counts buffer swaps, the frames the run loop draws, and the
// frame brake's sleeps, in a shared file the benchmark reads while the game runs; and, for the
// benchmark's unbraked row, lets the brake's sleeps return at once. The file is named by
// GLOAMRUSH_SWAP_COUNTER; GLOAMRUSH_BENCH_NO_BRAKE (set, not empty) lifts the brake. The game
// itself reads neither.
#include <GLFW/glfw3.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using SwapBuffers = void (*)(GLFWwindow*);
using ClockNanosleep = int (*)(clockid_t, int, const timespec*, timespec*);

// The file's two counters, little-endian 8 bytes each: swaps, then brake sleeps (taken or lifted).
struct Counters {
    std::atomic<unsigned long long> swaps;
    std::atomic<unsigned long long> brakeSleeps;
};

// Null when there is no file.
Counters* mapCounters() {
    const char* path = getenv("GLOAMRUSH_SWAP_COUNTER");
    if (path == nullptr) {
        return nullptr;
    }
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        return nullptr;
    }
    void* memory = nullptr;
    if (ftruncate(fd, sizeof(Counters)) == 0) {
        memory = mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    close(fd);
    return memory != MAP_FAILED && memory != nullptr ? static_cast<Counters*>(memory) : nullptr;
}

Counters* counters() {
    static Counters* const mapped = mapCounters();
    return mapped;
}

bool brakeLifted() {
    static const bool lifted = [] {
        const char* off = getenv("GLOAMRUSH_BENCH_NO_BRAKE");
        return off != nullptr && off[0] != '\0';
    }();
    return lifted;
}

} // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const SwapBuffers real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    real(window);
    if (counters() != nullptr) {
        counters()->swaps.fetch_add(1, std::memory_order_relaxed);
    }
}

// The brake is the one sleep of the game's main thread to an absolute time on the monotonic clock.
extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* until, timespec* left) {
    static const ClockNanosleep real = reinterpret_cast<ClockNanosleep>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    const bool brake = clock == CLOCK_MONOTONIC && (flags & TIMER_ABSTIME) != 0 && gettid() == getpid();
    if (brake && counters() != nullptr) {
        counters()->brakeSleeps.fetch_add(1, std::memory_order_relaxed);
    }
    if (brake && brakeLifted()) {
        return 0;
    }
    return real(clock, flags, until, left);
}
