#pragma once

#include "server/db/database.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace portal_server {

class PostgresConnection;

/// PostgreSQL (or a database that speaks its protocol) through libpq, with a pool of connections.
/// Every statement is prepared once per connection and run with bound parameters.
class PostgresDatabase final : public Database
{
  public:
    /// `deadline` bounds every connect, every statement's answer and every wait for a pooled
    /// connection: past it the call fails with a DbError (and the client gets a 500).
    PostgresDatabase(const std::string& url, int poolSize, std::chrono::milliseconds deadline);
    ~PostgresDatabase() override;

    DbDialect Dialect() const override { return DbDialect::Postgres; }
    void Read(const std::function<void(DbSession&)>& work) override;
    void Write(const std::function<void(DbSession&)>& work) override;
    PoolFigures Pool() override;

  private:
    std::unique_ptr<PostgresConnection> Borrow();
    void GiveBack(std::unique_ptr<PostgresConnection> connection);
    void Run(bool transaction, const std::function<void(DbSession&)>& work);

    std::string url_;
    std::size_t poolLimit_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::size_t open_ = 0;
    std::size_t waiting_ = 0;
    std::chrono::milliseconds deadline_;
};

} // namespace portal_server
