#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tp::test {

// A folder of its own under the system's temporary folder, made fresh (mkdtemp) for every
// instance and removed with it, so runs of the same test side by side never share a file.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "") {
        std::string name = "trackpaint-" + (prefix.empty() ? CurrentTestName() : prefix);
        for (char& c : name)
            if (c == '/' || c == ' ') c = '_';
        std::string pattern =
            (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a folder like " << pattern;
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& p) const {
        return path_ / p;
    }

private:
    static std::string CurrentTestName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
    }
    std::filesystem::path path_;
};

}  // namespace tp::test
