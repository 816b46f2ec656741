#pragma once

#include <memory>
#include <string>

#include "platform/database/EventStore.h"

struct sqlite3;

namespace tp {

// Events in one SQLite file, in WAL mode with full syncs: a commit has reached the disk before
// StoreBatch returns, and readers (the report) never block the writer. Several processes may
// share the file; a writer waits up to 5 s for another's lock.
class SqliteEventStore final : public EventStore {
public:
    static std::unique_ptr<SqliteEventStore> Open(const std::string& path, std::string& error);
    ~SqliteEventStore() override;

    bool StoreBatch(std::span<const CollectedEvent> events, std::string& error) override;
    bool ForEachEvent(const std::function<void(const CollectedEvent&)>& each,
                      std::string& error) override;
    std::optional<long long> CountEvents(std::string& error) override;
    [[nodiscard]] std::string Describe() const override { return "SQLite " + path_; }

private:
    SqliteEventStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool Exec(const char* sql, std::string& error);

    sqlite3* db_;
    std::string path_;
};

}  // namespace tp
