#include "platform/database/SqliteEventStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/TempFolder.h"

namespace tp {
namespace {

TEST(SqliteEventStore, MakesItsSchemaOnceInWalModeAndRefusesANewerOne) {
    const test::TempFolder dir;
    const std::string path = (dir / "data/events.sqlite").string();
    std::string error;
    ASSERT_TRUE(OpenEventStore(path, error)) << error;
    ASSERT_TRUE(OpenEventStore("sqlite:" + path, error)) << error;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    auto one = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        std::string out = s && sqlite3_step(s) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                              : "";
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(one("SELECT COUNT(*) FROM trackpaint_schema"), "1");
    EXPECT_EQ(one("SELECT version FROM trackpaint_schema"), "1");
    sqlite3_exec(db, "UPDATE trackpaint_schema SET version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_FALSE(OpenEventStore(path, error));
    EXPECT_NE(error.find("schema version 7, newer than this trackpaint's version 1"),
              std::string::npos)
        << error;
}

TEST(SqliteEventStore, AFileThatIsNotADatabaseIsAnError) {
    const test::TempFolder dir;
    const std::string path = (dir / "events.sqlite").string();
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("this is not a database, but long enough to look at its header page", f);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(OpenEventStore(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace tp
