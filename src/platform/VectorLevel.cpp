/*
 * Works out which vector level is in force. The processor is probed once; on first use that result
 * is lowered by the environment variable and stored in one atomic, which UsedVectorLevel reads and
 * UseVectorLevel replaces. Neither path can go above what the processor has.
 */
#include "platform/VectorLevel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace flarvik {

namespace {

VectorLevel Detect()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt"))
        return VectorLevel::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi2"))
        return VectorLevel::Avx2;
#endif
    return VectorLevel::Scalar;
}

VectorLevel Lower(VectorLevel a, VectorLevel b)
{
    // The enum's numbers rise with the level, so Avx512 (2) against Avx2 (1) gives Avx2.
    return static_cast<int>(a) < static_cast<int>(b) ? a : b;
}

// The processor's level lowered by FLARVIK_VECTORS; any other value of the
// variable leaves it as it is.
VectorLevel FromEnvironment()
{
    const VectorLevel processor = ProcessorVectorLevel();
    const char* asked = std::getenv("FLARVIK_VECTORS");
    if (asked == nullptr)
        return processor;
    constexpr VectorLevel Levels[] = {VectorLevel::Scalar, VectorLevel::Avx2, VectorLevel::Avx512};
    for (const VectorLevel level : Levels) {
        if (std::strcmp(asked, VectorLevelName(level)) == 0)
            return Lower(level, processor);
    }
    return processor;
}

std::atomic<int>& Level()
{
    // Built on the first call, so the environment is read once then, even if that call comes from
    // UseVectorLevel, whose store follows and wins.
    static std::atomic<int> level{static_cast<int>(FromEnvironment())};
    return level;
}

}  // namespace

VectorLevel ProcessorVectorLevel()
{
    static const VectorLevel level = Detect();
    return level;
}

VectorLevel UsedVectorLevel()
{
    return static_cast<VectorLevel>(Level().load(std::memory_order_relaxed));
}

VectorLevel UseVectorLevel(VectorLevel level)
{
    const VectorLevel taken = Lower(level, ProcessorVectorLevel());
    Level().store(static_cast<int>(taken), std::memory_order_relaxed);
    return taken;
}

const char* VectorLevelName(VectorLevel level)
{
    switch (level) {
    case VectorLevel::Avx512: return "avx512";
    case VectorLevel::Avx2: return "avx2";
    case VectorLevel::Scalar: break;
    }
    // Scalar leaves the switch and ends here, as would a number outside the enum.
    return "scalar";
}

}  // namespace flarvik
