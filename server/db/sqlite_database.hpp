#pragma once

#include "server/db/database.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

struct sqlite3;

namespace portal_server {

class SqliteConnection;

/// The embedded store: one file in WAL mode with full syncs, so a write is on disk when Write
/// returns. Writes go through one connection (SQLite has one writer at a time anyway) with group
/// commit: the write transactions that queue up while one commit runs are applied together, each
/// in its own savepoint, and share the next commit and its sync. Reads use a pool of further
/// connections and never wait for a writer.
class SqliteDatabase final : public Database
{
  public:
    SqliteDatabase(const std::string& path, int readerCount);
    ~SqliteDatabase() override;

    DbDialect Dialect() const override { return DbDialect::Sqlite; }
    void Read(const std::function<void(DbSession&)>& work) override;
    void Write(const std::function<void(DbSession&)>& work) override;
    /// The readers' pool; `waiting` counts the writes queued for the writer.
    PoolFigures Pool() override;

  private:
    struct WriteJob
    {
        const std::function<void(DbSession&)>* work = nullptr;
        std::exception_ptr error;
        bool done = false;
    };

    /// Runs a batch in one transaction; a job that throws is rolled back alone.
    void CommitBatch(const std::vector<WriteJob*>& batch);

    std::string path_;
    std::size_t readerLimit_;
    std::mutex writeQueueMutex_;
    std::condition_variable writeDone_;
    std::deque<WriteJob*> writeQueue_;
    bool committing_ = false;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex readersMutex_;
    std::condition_variable readerReturned_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
    std::size_t openReaders_ = 0;
};

} // namespace portal_server
