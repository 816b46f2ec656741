#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/server/CollectEnvelope.h"

namespace tp {

// The events' database: one schema for SQLite and PostgreSQL, made by the first program that
// opens it and stamped with a version. A database of a newer version is refused.
class EventStore {
public:
    static constexpr int kSchemaVersion = 1;

    virtual ~EventStore() = default;
    // Stores the events in one transaction; an event whose id is already stored is skipped.
    // True once committed. False with `error` when the database is unreachable or the commit
    // failed: then none of them counts as stored (the next call tries to reconnect).
    virtual bool StoreBatch(std::span<const CollectedEvent> events, std::string& error) = 0;
    // Every stored event, ordered by install, event time, then event id.
    virtual bool ForEachEvent(const std::function<void(const CollectedEvent&)>& each,
                              std::string& error) = 0;
    // How many events are stored.
    virtual std::optional<long long> CountEvents(std::string& error) = 0;
    // What the store is, for messages (never a password).
    [[nodiscard]] virtual std::string Describe() const = 0;
};

// Opens (and if need be creates) the store `url` names: "postgresql://..." or "postgres://..."
// for PostgreSQL (libpq's connection URI; a password is refused: libpq reads it from its
// password file, PGPASSFILE), "sqlite:PATH" or a plain PATH for SQLite. Empty with `error` on
// failure.
std::unique_ptr<EventStore> OpenEventStore(std::string_view url, std::string& error);

// The SQLite file used when no database is given: in the data folder, beside the preferences.
std::string DefaultEventDatabase();

[[nodiscard]] bool IsPostgresUrl(std::string_view url);

// The statements both databases run, with their own placeholders filled in.
namespace event_schema {
inline constexpr const char* kCreate[] = {
    "CREATE TABLE IF NOT EXISTS trackpaint_schema (version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS events ("
    " event_id TEXT PRIMARY KEY,"
    " install_id TEXT NOT NULL,"
    " build_id TEXT NOT NULL,"
    " level_hash TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " level INTEGER NOT NULL,"
    " win INTEGER,"
    " params TEXT NOT NULL,"
    " event_time TEXT NOT NULL,"
    " received_at TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS events_by_install ON events (install_id, event_time)",
};
inline constexpr const char* kReadVersion = "SELECT version FROM trackpaint_schema";
inline constexpr const char* kSelectAll =
    "SELECT event_id, install_id, build_id, level_hash, name, level, win, params, event_time"
    " FROM events ORDER BY install_id, event_time, event_id";
inline constexpr const char* kCount = "SELECT COUNT(*) FROM events";
}  // namespace event_schema

std::string NewerSchemaError(int found);

}  // namespace tp
