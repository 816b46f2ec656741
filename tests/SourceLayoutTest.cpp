// The folders of src/ include one another in one direction only, as docs/architecture.md says:
// the engine knows nothing of the rest, the platform only the engine, and each game folder only
// those beneath it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace tp {
namespace {

namespace fs = std::filesystem;

TEST(SourceLayout, EachFolderIncludesOnlyTheFoldersBeneathIt) {
    const std::map<std::string, std::set<std::string>> allowed = {
        {"engine", {"engine"}},
        {"platform", {"engine", "platform"}},
        {"shared", {"engine", "shared"}},
        {"track", {"engine", "shared", "track"}},
        {"painters", {"engine", "shared", "track", "painters"}},
        {"pools", {"engine", "shared", "track", "painters", "pools"}},
        {"hud", {"engine", "platform", "shared", "hud"}},
        {"game", {"engine", "platform", "shared", "track", "painters", "pools", "hud", "game"}},
    };
    const fs::path src = fs::path(TP_SOURCE_DIR) / "src";
    const std::regex include(R"re(^\s*#\s*include\s+"([a-z]+)/)re");
    int files = 0;
    for (const auto& [folder, may] : allowed) {
        ASSERT_TRUE(fs::is_directory(src / folder)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (std::regex_search(line, m, include) && !may.count(m[1]))
                    ADD_FAILURE() << fs::relative(entry.path(), src).string() << ":" << n
                                  << " includes " << m[1] << "/, which " << folder
                                  << "/ may not use";
            }
        }
    }
    EXPECT_GT(files, 100);  // the tree was found
}

}  // namespace
}  // namespace tp
