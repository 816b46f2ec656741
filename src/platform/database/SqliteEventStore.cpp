/*
 * Stores collected events in a SQLite file and reads them back through prepared statements. Open
 * creates the tables and checks the schema version inside one transaction, and hands out a store
 * only once that has committed. StoreBatch writes a whole batch in a transaction of its own, while
 * ForEachEvent and CountEvents read without opening one explicitly. All of them share the one
 * connection, which the store owns and closes, and the error texts they report start with the
 * file's path.
 */
#include "platform/database/SqliteEventStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/services/AnalyticsClient.h"

namespace tp {

namespace {

// An event whose event_id is already stored is skipped and its step still ends in SQLITE_DONE, so
// sending a batch twice neither fails nor duplicates rows.
constexpr const char* kInsert =
    "INSERT INTO events (event_id, install_id, build_id, level_hash, name, level, win, params,"
    " event_time, received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"
    " ON CONFLICT (event_id) DO NOTHING";

// Finalizes on every way out of a scope. A statement left open would make sqlite3_close refuse to
// close the connection. Finalizing null does nothing, so a failed prepare needs no special case.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
// Passing the size keeps any zero bytes inside the text.
void BindText(sqlite3_stmt* s, int at, const std::string& text) {
    sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A NULL column comes back as an empty string. The text is fetched before its byte count, because
// fetching may convert the value and change the size.
std::string Column(sqlite3_stmt* s, int at) {
    const unsigned char* text = sqlite3_column_text(s, at);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(s, at)))
                : std::string();
}

}  // namespace

std::unique_ptr<SqliteEventStore> SqliteEventStore::Open(const std::string& path,
                                                         std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. It carries the message and
        // must still be closed; closing null does nothing.
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so each early return below closes it, which also
    // rolls back a transaction still open.
    std::unique_ptr<SqliteEventStore> store(new SqliteEventStore(db, path));
    // Set first, so that the statements below already wait for another process's lock.
    sqlite3_busy_timeout(db, 5000);
    if (!store->Exec("PRAGMA journal_mode=WAL", error) ||
        !store->Exec("PRAGMA synchronous=FULL", error) || !store->Exec("BEGIN IMMEDIATE", error))
        return nullptr;
    for (const char* sql : event_schema::kCreate)
        if (!store->Exec(sql, error)) return nullptr;
    int version = 0;
    {
        // The inner scope finalizes the read before the transaction ends or the store is closed.
        Statement read;
        sqlite3_prepare_v2(db, event_schema::kReadVersion, -1, &read.stmt, nullptr);
        if (read.stmt && sqlite3_step(read.stmt) == SQLITE_ROW)
            version = sqlite3_column_int(read.stmt, 0);
    }
    if (version > kSchemaVersion) {
        error = path + ": " + NewerSchemaError(version);
        std::string ignored;
        // The rollback also undoes the create statements above. Its own error goes to a separate
        // string, so the schema message survives.
        store->Exec("ROLLBACK", ignored);
        return nullptr;
    }
    if (version == 0 && !store->Exec(("INSERT INTO trackpaint_schema (version) VALUES (" +
                                      std::to_string(kSchemaVersion) + ")")
                                         .c_str(),
                                     error))
        return nullptr;
    if (!store->Exec("COMMIT", error)) return nullptr;
    return store;
}

SqliteEventStore::~SqliteEventStore() {
    sqlite3_close(db_);
}

bool SqliteEventStore::Exec(const char* sql, std::string& error) {
    // SQLite allocates this message, so it is released with sqlite3_free once copied.
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = path_ + ": " + (message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
}

// Either the whole batch is committed or, when an insert fails, none of it. An empty batch commits
// an empty transaction and succeeds.
bool SqliteEventStore::StoreBatch(std::span<const CollectedEvent> events, std::string& error) {
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    Statement insert;
    bool ok = sqlite3_prepare_v2(db_, kInsert, -1, &insert.stmt, nullptr) == SQLITE_OK;
    // Taken once, so all rows of a batch carry the same received_at.
    const std::string now = UtcTimestamp();
    for (std::size_t i = 0; ok && i < events.size(); ++i) {
        const CollectedEvent& e = events[i];
        sqlite3_stmt* s = insert.stmt;
        // A statement that has been stepped accepts no new bindings until it is reset.
        sqlite3_reset(s);
        BindText(s, 1, e.eventId);
        BindText(s, 2, e.installId);
        BindText(s, 3, e.buildId);
        BindText(s, 4, e.levelHash);
        BindText(s, 5, e.name);
        sqlite3_bind_int(s, 6, e.level);
        if (e.win)
            sqlite3_bind_int(s, 7, *e.win ? 1 : 0);
        else
            sqlite3_bind_null(s, 7);
        BindText(s, 8, e.params);
        BindText(s, 9, e.time);
        BindText(s, 10, now);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (!ok) {
        // Read before the rollback, which would replace the connection's last error.
        error = path_ + ": " + sqlite3_errmsg(db_);
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return false;
    }
    return Exec("COMMIT", error);
}

bool SqliteEventStore::ForEachEvent(const std::function<void(const CollectedEvent&)>& each,
                                    std::string& error) {
    Statement select;
    if (sqlite3_prepare_v2(db_, event_schema::kSelectAll, -1, &select.stmt, nullptr) != SQLITE_OK) {
        error = path_ + ": " + sqlite3_errmsg(db_);
        return false;
    }
    // One object is refilled for each row, so a callback that wants to keep an event must copy it.
    CollectedEvent e;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        sqlite3_stmt* s = select.stmt;
        e.eventId = Column(s, 0);
        e.installId = Column(s, 1);
        e.buildId = Column(s, 2);
        e.levelHash = Column(s, 3);
        e.name = Column(s, 4);
        e.level = sqlite3_column_int(s, 5);
        // The type is tested first because sqlite3_column_int turns NULL into 0, which would make
        // an event without a result look like a loss.
        e.win = sqlite3_column_type(s, 6) == SQLITE_NULL
                    ? std::nullopt
                    : std::optional<bool>(sqlite3_column_int(s, 6) != 0);
        e.params = Column(s, 7);
        e.time = Column(s, 8);
        each(e);
    }
    // The loop also ends on an error. Rows already handed to the callback are not taken back, so a
    // false result can follow a partial read.
    if (rc != SQLITE_DONE) {
        error = path_ + ": " + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::optional<long long> SqliteEventStore::CountEvents(std::string& error) {
    Statement count;
    if (sqlite3_prepare_v2(db_, event_schema::kCount, -1, &count.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(count.stmt) != SQLITE_ROW) {
        error = path_ + ": " + sqlite3_errmsg(db_);
        return std::nullopt;
    }
    return sqlite3_column_int64(count.stmt, 0);
}

}  // namespace tp
