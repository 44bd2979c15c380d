#pragma once
// std::bit_cast where the standard library has it; the compiler's own
// builtin where it does not (emscripten's libc++ of Debian 12 lacks it).
// Both give the same bits: the object representation of `from` as a `To`.

#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace flarvik {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace flarvik
