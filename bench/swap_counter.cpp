// Preloaded into the game by bench/run: counts buffer swaps, the frames the run loop draws, in a
// shared file the benchmark reads while the game runs. The file is named by GLOAMRUSH_SWAP_COUNTER.
#include <GLFW/glfw3.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using SwapBuffers = void (*)(GLFWwindow*);

// The counter lives in the first 8 bytes of the file, mapped shared; null when there is no file.
std::atomic<unsigned long long>* mapCounter() {
    const char* path = getenv("GLOAMRUSH_SWAP_COUNTER");
    if (path == nullptr) {
        return nullptr;
    }
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        return nullptr;
    }
    void* memory = nullptr;
    if (ftruncate(fd, sizeof(unsigned long long)) == 0) {
        memory = mmap(nullptr, sizeof(unsigned long long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    close(fd);
    return memory != MAP_FAILED && memory != nullptr ? static_cast<std::atomic<unsigned long long>*>(memory)
                                                     : nullptr;
}

} // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const SwapBuffers real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    static std::atomic<unsigned long long>* const counter = mapCounter();
    real(window);
    if (counter != nullptr) {
        counter->fetch_add(1, std::memory_order_relaxed);
    }
}
