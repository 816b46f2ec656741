/*
 * Stores and reads events over one libpq connection. Open checks the URL, connects, and creates
 * and stamps the schema in a single transaction before it hands out a store. StoreBatch,
 * ForEachEvent and CountEvents each call Connected first, which opens or resets the connection
 * when needed, and then run their SQL. Failures come back as text built by Error, which reads the
 * connection's latest message and so must be called before another statement runs.
 */
#include "platform/database/PostgresEventStore.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>

#include "engine/services/AnalyticsClient.h"

namespace tp {

namespace {

// The placeholder numbers must match the order of the values array in StoreBatch. A conflicting
// event_id still ends as a successful command, so a resent event leaves the first stored row
// unchanged and does not fail the batch.
constexpr const char* kInsert =
    "INSERT INTO events (event_id, install_id, build_id, level_hash, name, level, win, params,"
    " event_time, received_at) VALUES ($1, $2, $3, $4, $5, $6::integer, $7::integer, $8, $9, $10)"
    " ON CONFLICT (event_id) DO NOTHING";
// Any number both servers agree on, for the schema's set-up only.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(727362)";

// Owns one libpq result and frees it on every way out of a scope. PQclear accepts null. Construct
// it in place, since a copy would free the same result twice.
struct Result {
    PGresult* r;
    ~Result() { PQclear(r); }
};

void IgnoreNotice(void*, const char*) {}

// Connection settings: a bounded wait for an unreachable server. The server's notices ("already
// exists, skipping") are not for the user.
PGconn* Connect(const std::string& url) {
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {url.c_str(), "5", nullptr};
    // The final 1 makes libpq expand dbname as a full connection URI. Because connect_timeout
    // comes after it in the list, the 5 seconds override a timeout given in the URI.
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (conn) PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    return conn;
}

}  // namespace

// Only parses the text; no connection is made. `description` is filled in unless parsing fails,
// and it is built from the host and database name alone.
std::string CheckPostgresUrl(std::string_view url, std::string& description) {
    char* parseError = nullptr;
    const std::string text(url);
    PQconninfoOption* options = PQconninfoParse(text.c_str(), &parseError);
    if (!options) {
        // The message is copied first because libpq owns the buffer that is freed next.
        std::string why = parseError ? parseError : "cannot be parsed";
        PQfreemem(parseError);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return "the PostgreSQL URL is not valid: " + why;
    }
    std::string refused;
    std::string host = "local socket";
    std::string dbname;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // Options the URI does not set have a null value, so the defaults above stay in place,
        // such as "local socket" for a missing host.
        if (!o->val) continue;
        const std::string_view key = o->keyword;
        if (key == "password" && *o->val)
            refused =
                "the PostgreSQL URL carries a password: leave it out and put it in a password "
                "file (PGPASSFILE)";
        if (key == "host") host = o->val;
        if (key == "dbname") dbname = o->val;
    }
    PQconninfoFree(options);
    description = "PostgreSQL database \"" + dbname + "\" on " + host;
    return refused;
}

std::unique_ptr<PostgresEventStore> PostgresEventStore::Open(std::string_view url,
                                                             std::string& error) {
    std::string description;
    error = CheckPostgresUrl(url, description);
    if (!error.empty()) return nullptr;
    std::unique_ptr<PostgresEventStore> store(
        new PostgresEventStore(nullptr, std::string(url), description));
    // The store starts with a null connection, so Connected makes the first one here by the same
    // route as a later reconnect. On each early return the store's destructor closes it.
    if (!store->Connected(error) || !store->Exec("BEGIN", error)) return nullptr;
    // The lock is held until this transaction ends. Two programs starting on an empty database
    // thus take turns: the second finds the version row already there and does not insert another.
    bool ok = store->Exec(kSchemaLock, error);
    // After the first failure the remaining statements are skipped, which keeps `error` at the
    // original cause.
    for (const char* sql : event_schema::kCreate) ok = ok && store->Exec(sql, error);
    // Zero means that no version row was found, so the database is new and gets stamped below.
    int version = 0;
    if (ok) {
        Result read{PQexec(store->conn_, event_schema::kReadVersion)};
        ok = PQresultStatus(read.r) == PGRES_TUPLES_OK;
        if (!ok) error = store->Error();
        if (ok && PQntuples(read.r) > 0) version = std::atoi(PQgetvalue(read.r, 0, 0));
    }
    if (ok && version > kSchemaVersion) {
        error = description + ": " + NewerSchemaError(version);
        ok = false;
    }
    if (ok && version == 0)
        ok = store->Exec(("INSERT INTO trackpaint_schema (version) VALUES (" +
                          std::to_string(kSchemaVersion) + ")")
                             .c_str(),
                         error);
    if (!ok) {
        // The rollback's own error goes to a separate string so that it cannot replace the reason
        // for the failure.
        std::string ignored;
        store->Exec("ROLLBACK", ignored);
        return nullptr;
    }
    // PostgreSQL creates tables transactionally, so the tables, index and version row appear
    // together or not at all.
    if (!store->Exec("COMMIT", error)) return nullptr;
    return store;
}

PostgresEventStore::~PostgresEventStore() {
    PQfinish(conn_);
}

std::string PostgresEventStore::Error() const {
    std::string message = conn_ ? PQerrorMessage(conn_) : "no connection";
    // libpq ends its messages with a newline, which would break up the caller's text.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return description_ + ": " + message;
}

bool PostgresEventStore::Connected(std::string& error) {
    // PQstatus reports the locally known state and does not ask the server. A dropped connection
    // is therefore noticed when a statement fails, and the call after that gets here and resets
    // it.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    if (conn_) {
        // Reconnects with the settings of the first attempt. If that fails, the connection object
        // is kept and the next call tries again.
        PQreset(conn_);
    } else {
        conn_ = Connect(url_);
    }
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    error = Error();
    return false;
}

bool PostgresEventStore::Exec(const char* sql, std::string& error) {
    Result r{PQexec(conn_, sql)};
    const ExecStatusType status = PQresultStatus(r.r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
    error = Error();
    return false;
}

// An empty batch just begins and commits. After a false result the whole batch may be sent again,
// since ids already stored are skipped.
bool PostgresEventStore::StoreBatch(std::span<const CollectedEvent> events, std::string& error) {
    if (!Connected(error) || !Exec("BEGIN", error)) return false;
    // Taken once, so all events of a batch share the same received_at.
    const std::string now = UtcTimestamp();
    for (const CollectedEvent& e : events) {
        const std::string level = std::to_string(e.level);
        // A null pointer is sent as SQL NULL, which keeps "no result" apart from a loss, stored as
        // 0.
        const char* win = !e.win ? nullptr : *e.win ? "1" : "0";
        // These pointers borrow from the event, `level` and `now`, which must stay alive until
        // PQexecParams returns.
        const std::array<const char*, 10> values = {e.eventId.c_str(),
                                                    e.installId.c_str(),
                                                    e.buildId.c_str(),
                                                    e.levelHash.c_str(),
                                                    e.name.c_str(),
                                                    level.c_str(),
                                                    win,
                                                    e.params.c_str(),
                                                    e.time.c_str(),
                                                    now.c_str()};
        Result r{PQexecParams(conn_, kInsert, 10, nullptr, values.data(), nullptr, nullptr, 0)};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            error = Error();
            std::string ignored;
            // After a failed statement PostgreSQL rejects further ones in the same transaction, so
            // it must be ended before the connection can serve another batch.
            Exec("ROLLBACK", ignored);
            return false;
        }
    }
    return Exec("COMMIT", error);
}

bool PostgresEventStore::ForEachEvent(const std::function<void(const CollectedEvent&)>& each,
                                      std::string& error) {
    if (!Connected(error)) return false;
    // PQexec fetches the whole result into memory before the first callback runs, so memory use
    // grows with the number of events.
    Result r{PQexec(conn_, event_schema::kSelectAll)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK) {
        error = Error();
        return false;
    }
    // One object is refilled for each row; a callback that keeps an event must copy it. The column
    // numbers below follow the order in kSelectAll.
    CollectedEvent e;
    const int rows = PQntuples(r.r);
    for (int i = 0; i < rows; ++i) {
        e.eventId = PQgetvalue(r.r, i, 0);
        e.installId = PQgetvalue(r.r, i, 1);
        e.buildId = PQgetvalue(r.r, i, 2);
        e.levelHash = PQgetvalue(r.r, i, 3);
        e.name = PQgetvalue(r.r, i, 4);
        e.level = std::atoi(PQgetvalue(r.r, i, 5));
        // PQgetvalue returns an empty string for NULL, which atoi would turn into 0, so the null
        // test has to come first.
        e.win = PQgetisnull(r.r, i, 6) ? std::nullopt
                                       : std::optional<bool>(std::atoi(PQgetvalue(r.r, i, 6)));
        e.params = PQgetvalue(r.r, i, 7);
        e.time = PQgetvalue(r.r, i, 8);
        each(e);
    }
    return true;
}

std::optional<long long> PostgresEventStore::CountEvents(std::string& error) {
    if (!Connected(error)) return std::nullopt;
    Result r{PQexec(conn_, event_schema::kCount)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1) {
        error = Error();
        return std::nullopt;
    }
    // The count arrives as text and is a 64-bit number in PostgreSQL, hence long long.
    return std::atoll(PQgetvalue(r.r, 0, 0));
}

}  // namespace tp
