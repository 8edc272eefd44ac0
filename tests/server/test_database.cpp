/*
 * Gives a test its own database and removes it afterwards where needed. For SQLite, Create only
 * forms a URL to a file in the given folder; for PostgreSQL it creates a database over a short
 * administrative connection and points the configured URL at it. The destructor uses the same
 * administrative URL to drop it.
 */
#include "tests/server/test_database.hpp"

#include <atomic>
#include <cstdlib>
#include <libpq-fe.h>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace portal_test {

namespace {

// Opens a connection for this one statement. Only a result without rows counts as success, so a
// SELECT would throw.
void RunAdminStatement(const std::string& url, const std::string& sql)
{
    PGconn* connection = PQconnectdb(url.c_str());
    if (PQstatus(connection) != CONNECTION_OK)
    {
        // Copied before PQfinish, which frees the memory behind the message.
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot connect to the test PostgreSQL: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok) throw std::runtime_error("PostgreSQL refused " + sql + ": " + message);
}

/// The URL with its database name replaced.
std::string WithDatabase(const std::string& url, const std::string& name)
{
    const std::size_t hostStart = url.find("://") + 3;
    const std::size_t query = url.find('?', hostStart);
    const std::size_t slash = url.find('/', hostStart);
    const std::string base = url.substr(0, slash == std::string::npos || slash > query ? query : slash);
    return base + "/" + name + (query == std::string::npos ? "" : url.substr(query));
}

} // namespace

std::string BackendName(Backend backend)
{
    return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}

bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

std::unique_ptr<TestDatabase> TestDatabase::Create(Backend backend, const std::filesystem::path& folder,
                                                   std::string& why)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TestDatabase> database(new TestDatabase());
    if (backend == Backend::Sqlite)
    {
        database->url_ = "sqlite:" + (folder / "portal.db").string();
        return database;
    }
    const char* base = std::getenv("PORTAL_TEST_POSTGRES_URL");
    if (base == nullptr || *base == '\0')
    {
        why = "PORTAL_TEST_POSTGRES_URL is not set (source tools/test_env/postgres.sh)";
        return nullptr;
    }
    static std::atomic<int> counter{0};
    std::random_device seed;
    // Test programs run in parallel: the process id, a counter and a random part keep names apart.
    database->postgresName_ = "portal_t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                              std::to_string(seed() % 1000000);
    database->adminUrl_ = base;
    // Name and administrative URL are already set, so if this throws, the destructor still tries
    // the drop, and IF EXISTS tolerates a missing database.
    RunAdminStatement(database->adminUrl_, "CREATE DATABASE " + database->postgresName_);
    database->url_ = WithDatabase(base, database->postgresName_);
    return database;
}

TestDatabase::~TestDatabase()
{
    // An empty name means SQLite, with nothing to drop here.
    if (postgresName_.empty()) return;
    try
    {
        // FORCE ends sessions that are still connected, which would otherwise block the drop. An
        // exception must not leave a destructor, hence the catch.
        RunAdminStatement(adminUrl_, "DROP DATABASE IF EXISTS " + postgresName_ + " WITH (FORCE)");
    }
    catch (const std::exception&)
    {
        // A leftover test database is harmless; the next run uses new names.
    }
}

} // namespace portal_test
