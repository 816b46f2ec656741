#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "support/EaseFrames.h"

namespace tp {
namespace {

std::map<std::string, std::string> ReadTable(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t second = line.find(' ', line.find(' ') + 1);
        rows[line.substr(0, second)] = line;
    }
    return rows;
}

// Every ease's value on every frame of a tween of every length up to ten seconds, bit for bit
// what the committed table holds: a change of the curves' arithmetic that moves one bit of one
// frame moves matches, and shows here by ease, length and frame.
TEST(EaseFrames, EveryFrameOfEveryEaseMatchesTheCommittedTable) {
    const auto table = ReadTable(std::string(TP_FIXTURES_DIR) + "/tween/ease-frames.txt");
    ASSERT_EQ(table.size(), std::size(test::kEaseNames) * test::kEaseTableFrames);
    for (const test::EaseName& e : test::kEaseNames) {
        for (int frames = 1; frames <= test::kEaseTableFrames; ++frames) {
            const std::vector<float> values = test::EaseFrameValues(e.ease, frames);
            ASSERT_EQ(values.size(), static_cast<std::size_t>(frames)) << e.name << " " << frames;
            EXPECT_EQ(values.back(), 1.0f) << e.name << " " << frames;
            const std::string key = std::string(e.name) + " " + std::to_string(frames);
            const auto row = table.find(key);
            ASSERT_NE(row, table.end()) << key;
            const std::string want = row->second;
            const std::string got = test::EaseTableRow(e, frames, values);
            if (got == want) continue;
            // Name the first frame that differs where the row lists values.
            std::size_t at = 0;
            while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
            const auto frame =
                std::count(got.begin(), got.begin() + static_cast<long>(at), ' ') - 1;
            ADD_FAILURE() << key << ": differs from frame " << frame << "\n got  " << got
                          << "\n want " << want;
        }
    }
}

}  // namespace
}  // namespace tp
