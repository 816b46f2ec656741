#pragma once

#include <string>

namespace tp {

// The decimal separator of the device's current locale: natively that of the user's
// environment (LC_ALL, LC_NUMERIC, LANG), read without changing the process's own C locale;
// "." when the environment names no usable locale.
[[nodiscard]] std::string DeviceDecimalSeparator();

}  // namespace tp
