#pragma once

#include "server/db/database.hpp"

#include <condition_variable>
#include <mutex>
#include <vector>

struct sqlite3;

namespace portal_server
{

class SqliteConnection;

/// The embedded store: one file in WAL mode with full syncs, so a write is on disk when Write
/// returns. Writes go through one connection in turn (SQLite has one writer at a time anyway);
/// reads use a pool of further connections and never wait for a writer.
class SqliteDatabase final : public Database
{
  public:
    SqliteDatabase(const std::string &path, int readerCount);
    ~SqliteDatabase() override;

    DbDialect Dialect() const override
    {
        return DbDialect::Sqlite;
    }
    void Read(const std::function<void(DbSession &)> &work) override;
    void Write(const std::function<void(DbSession &)> &work) override;

  private:
    std::string path_;
    std::size_t readerLimit_;
    std::mutex writerMutex_;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex readersMutex_;
    std::condition_variable readerReturned_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
    std::size_t openReaders_ = 0;
};

} // namespace portal_server
