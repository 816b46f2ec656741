/*
 * Sets LC_ALL around each call and checks that the decimal separator is a point, both under the C
 * locale and under a locale name that is not installed.
 */
#include "platform/locale/DecimalSeparator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tp {
namespace {

// Restores LC_ALL however the test ends.
class ScopedLcAll {
public:
    explicit ScopedLcAll(const char* value) {
        // The old value is copied before setenv runs, which may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("LC_ALL")) old_ = old;
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLcAll() {
        if (old_) {
            setenv("LC_ALL", old_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }

private:
    std::optional<std::string> old_;
};

TEST(DecimalSeparator, ComesFromTheEnvironmentAndFallsBackToAPoint) {
    {
        ScopedLcAll c("C");
        EXPECT_EQ(DeviceDecimalSeparator(), ".");
    }
    {
        ScopedLcAll missing("xx_NOWHERE.UTF-8");  // not installed: no exception escapes
        EXPECT_EQ(DeviceDecimalSeparator(), ".");
    }
}

}  // namespace
}  // namespace tp
