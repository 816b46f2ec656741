/*
 * Chooses the event database from a URL or path: the two PostgreSQL schemes go to
 * PostgresEventStore, and everything else is taken as an SQLite file path.
 */
#include "platform/database/EventStore.h"

#include "platform/database/PostgresEventStore.h"
#include "platform/database/SqliteEventStore.h"
#include "platform/storage/FilePreferenceStore.h"

namespace tp {

bool IsPostgresUrl(std::string_view url) {
    // The match is case-sensitive, so a scheme in capitals would be taken for a file path.
    return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

std::unique_ptr<EventStore> OpenEventStore(std::string_view url, std::string& error) {
    if (IsPostgresUrl(url)) return PostgresEventStore::Open(url, error);
    std::string_view path = url;
    // Seven is the length of "sqlite:"; "sqlite:a.db" opens "a.db", and "sqlite:" alone leaves
    // nothing and is refused below.
    if (path.starts_with("sqlite:")) path.remove_prefix(7);
    if (path.empty()) {
        error = "no database file given";
        return nullptr;
    }
    return SqliteEventStore::Open(std::string(path), error);
}

std::string DefaultEventDatabase() {
    return (FilePreferenceStore::DefaultDirectory() / "events.sqlite").string();
}

std::string NewerSchemaError(int found) {
    return "the database holds events of schema version " + std::to_string(found) +
           ", newer than this trackpaint's version " + std::to_string(EventStore::kSchemaVersion) +
           ": use a newer trackpaint";
}

}  // namespace tp
