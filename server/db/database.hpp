#pragma once

#include "server/db/db_value.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace portal_server {

enum class DbDialect
{
    Sqlite,
    Postgres,
};

/// One connection lent to a caller. SQL uses $1, $2, ... placeholders in both dialects; values are
/// always bound, never spliced into the text.
class DbSession
{
  public:
    virtual ~DbSession() = default;
    virtual DbRows Query(std::string_view sql, const DbParams& params = {}) = 0;
    /// Runs a statement and returns the number of rows it changed.
    virtual std::int64_t Execute(std::string_view sql, const DbParams& params = {}) = 0;
};

/// The storage the server shares with its other instances. Read work runs on a pooled connection
/// outside a transaction; write work runs as one transaction that is committed durably before
/// Write returns, and is run again from the start after a transient conflict.
class Database
{
  public:
    virtual ~Database() = default;
    virtual DbDialect Dialect() const = 0;
    virtual void Read(const std::function<void(DbSession&)>& work) = 0;
    virtual void Write(const std::function<void(DbSession&)>& work) = 0;

    /// For /metrics: the pool's connections, open and idle, and the calls waiting for one.
    struct PoolFigures
    {
        std::size_t open = 0;
        std::size_t idle = 0;
        std::size_t waiting = 0;
    };
    virtual PoolFigures Pool() = 0;
};

/// The default bound on a PostgreSQL connect, statement or pool wait.
constexpr int kDefaultDatabaseDeadlineMs = 2000;

/// Opens "sqlite:PATH" or a "postgresql://" (or "postgres://") URL and brings its schema up to date.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize,
                                       int deadlineMs = kDefaultDatabaseDeadlineMs);

/// The URL with any password and query removed, for log lines.
std::string RedactDatabaseUrl(const std::string& url);

} // namespace portal_server
