#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/database/EventStore.h"

struct pg_conn;

namespace tp {

// Events in PostgreSQL through libpq. Several servers may share one database: the schema is
// made under an advisory lock, and an event id already stored by any of them is skipped. A lost
// connection fails the batch and is re-opened on the next one.
class PostgresEventStore final : public EventStore {
public:
    // `url` is libpq's connection URI; it must not carry a password (libpq's password file,
    // PGPASSFILE, supplies one), so none reaches a command line, a log or an error.
    static std::unique_ptr<PostgresEventStore> Open(std::string_view url, std::string& error);
    ~PostgresEventStore() override;

    bool StoreBatch(std::span<const CollectedEvent> events, std::string& error) override;
    bool ForEachEvent(const std::function<void(const CollectedEvent&)>& each,
                      std::string& error) override;
    std::optional<long long> CountEvents(std::string& error) override;
    [[nodiscard]] std::string Describe() const override { return description_; }

private:
    PostgresEventStore(pg_conn* conn, std::string url, std::string description)
        : conn_(conn), url_(std::move(url)), description_(std::move(description)) {}
    bool Exec(const char* sql, std::string& error);
    bool Connected(std::string& error);
    std::string Error() const;

    pg_conn* conn_;
    std::string url_;
    std::string description_;
};

// Why a connection URI is refused ("" when it is fine): a password in it, or one libpq cannot
// parse. Never repeats the password.
std::string CheckPostgresUrl(std::string_view url, std::string& description);

}  // namespace tp
