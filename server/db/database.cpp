#include "server/db/database.hpp"

#include "server/db/postgres_database.hpp"
#include "server/db/schema_migrator.hpp"
#include "server/db/sqlite_database.hpp"

namespace portal_server {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize, int deadlineMs)
{
    std::unique_ptr<Database> database;
    if (StartsWith(url, "sqlite:"))
    {
        const std::string path = url.substr(std::string_view("sqlite:").size());
        if (path.empty()) throw DbError("sqlite URL has no file path");
        database = std::make_unique<SqliteDatabase>(path, poolSize);
    }
    else if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://"))
    {
        database = std::make_unique<PostgresDatabase>(url, poolSize, std::chrono::milliseconds(deadlineMs));
    }
    else
    {
        throw DbError("database URL must start with sqlite: or postgresql://");
    }
    MigrateSchema(*database);
    return database;
}

std::string RedactDatabaseUrl(const std::string& url)
{
    if (StartsWith(url, "sqlite:")) return url;
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "(unrecognised database URL)";
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find('?'));
    // The last @ ends the user part, so a password containing one is still covered.
    const std::size_t at = rest.rfind('@');
    if (at != std::string::npos)
    {
        const std::string userInfo = rest.substr(0, at);
        const std::string user = userInfo.substr(0, userInfo.find(':'));
        // With user "ann", password "pw" and host "db", ann:pw@db/app?x=1 becomes ann:***@db/app.
        // Without a password no stars appear.
        rest = user + (userInfo.find(':') != std::string::npos ? ":***" : "") + rest.substr(at);
    }
    return url.substr(0, scheme + 3) + rest;
}

} // namespace portal_server
