#include "platform/UsableCores.h"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace flarvik {

unsigned UsableCores()
{
    // Linux tells the cores this process may use; elsewhere (emscripten,
    // where a study runs on one thread) the machine's count is all there is.
#if defined(__linux__)
    // The mask may be wider than cpu_set_t on very large machines: grow it
    // until the kernel takes it.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            break;
        }
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool read = ::sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read) {
            return count > 0 ? static_cast<unsigned>(count) : 1U;
        }
        if (errno != EINVAL) {
            break;
        }
    }
#endif
    const unsigned machine = std::thread::hardware_concurrency();
    return machine == 0 ? 1 : machine;
}

}  // namespace flarvik
