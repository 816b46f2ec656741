#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace tp::test {

// A database of its own on the throwaway PostgreSQL cluster scripts/test.sh starts (its socket
// folder in TP_PG_HOST, its user in TP_PG_USER, the password in the file PGPASSFILE names),
// dropped at the end. Without the cluster the test fails: these tests are never skipped.
class PostgresTestDatabase {
public:
    PostgresTestDatabase() {
        const char* host = std::getenv("TP_PG_HOST");
        const char* user = std::getenv("TP_PG_USER");
        if (!host || !*host || !user || !*user) {
            ADD_FAILURE() << "no PostgreSQL test cluster: scripts/test.sh starts one and sets "
                             "TP_PG_HOST, TP_PG_USER and PGPASSFILE";
            return;
        }
        host_ = host;
        user_ = user;
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        name_ = "tp_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        if (info) name_ += std::string("_") + info->name();
        for (char& c : name_)
            c = std::isalnum(static_cast<unsigned char>(c)) ? std::tolower(c) : '_';
        name_ = name_.substr(0, 60);
        ok_ = Admin("CREATE DATABASE " + name_);
    }
    ~PostgresTestDatabase() {
        if (ok_) Admin("DROP DATABASE " + name_ + " WITH (FORCE)");
    }
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    // The URL `serve --db` takes: no password in it.
    [[nodiscard]] std::string Url() const { return UrlOf(name_); }
    [[nodiscard]] std::string UrlOf(const std::string& db) const {
        return "postgresql:///" + db + "?host=" + host_ + "&user=" + user_;
    }
    // Runs one statement on the cluster's maintenance database.
    bool Admin(const std::string& sql) const { return Run(UrlOf("postgres"), sql); }
    // Runs one statement on this test's database.
    bool Sql(const std::string& sql) const { return Run(Url(), sql); }

private:
    static bool Run(const std::string& url, const std::string& sql) {
        PGconn* conn = PQconnectdb(url.c_str());
        bool done = PQstatus(conn) == CONNECTION_OK;
        if (!done) ADD_FAILURE() << PQerrorMessage(conn);
        if (done) {
            PGresult* r = PQexec(conn, sql.c_str());
            done = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            if (!done) ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
            PQclear(r);
        }
        PQfinish(conn);
        return done;
    }

    std::string host_;
    std::string user_;
    std::string name_;
    bool ok_ = false;
};

}  // namespace tp::test
