// The browser's implementation of DeviceDecimalSeparator (DecimalSeparator.cpp is the native
// one): the separator of the page's language, as the browser formats numbers.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/locale/DecimalSeparator.h"

namespace tp {

namespace {

// clang-format off: JavaScript inside. (No triple equals in it: the macro splits them.)

EM_JS(char*, tp_decimal_separator, (), {
    var separator = ".";
    try {
        var parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
        for (var i = 0; i < parts.length; ++i)
            if (parts[i].type == "decimal") separator = parts[i].value;
    } catch (e) {
    }
    var size = lengthBytesUTF8(separator) + 1;
    var copy = _malloc(size);
    stringToUTF8(separator, copy, size);
    return copy;
});

// clang-format on

}  // namespace

std::string DeviceDecimalSeparator() {
    char* text = tp_decimal_separator();
    std::string out = text;
    std::free(text);
    return out;
}

}  // namespace tp
