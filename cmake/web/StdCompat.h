// Included first in every file of the browser build: what its C++ library (emscripten 3.1.6's
// libc++) lacks of C++20 and the native build has.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
