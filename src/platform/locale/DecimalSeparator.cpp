#include "platform/locale/DecimalSeparator.h"

#include <locale>
#include <stdexcept>

namespace tp {

std::string DeviceDecimalSeparator() {
    try {
        const std::locale user("");
        const char c = std::use_facet<std::numpunct<char>>(user).decimal_point();
        if (c != '\0') return std::string(1, c);
    } catch (const std::runtime_error&) {
        // An environment naming a locale that is not installed.
    }
    return ".";
}

}  // namespace tp
