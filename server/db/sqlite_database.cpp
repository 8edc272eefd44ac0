#include "server/db/sqlite_database.hpp"

#include <charconv>
#include <map>
#include <sqlite3.h>

namespace portal_server {

class SqliteConnection final : public DbSession
{
  public:
    SqliteConnection(const std::string& path, bool readOnly)
    {
        // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it
        // at once.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        {
            // A failed open usually still yields a handle, and its message has to be copied before
            // the handle is closed.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DbError("cannot open sqlite database: " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Set first, so that the switch to WAL already waits up to 10 seconds for a lock instead
        // of failing at once.
        RunScript("PRAGMA busy_timeout = 10000");
        RunScript("PRAGMA journal_mode = WAL");
        // FULL makes each commit sync the log, so an acknowledged write survives a crash or power loss.
        RunScript("PRAGMA synchronous = FULL");
        if (readOnly) RunScript("PRAGMA query_only = 1");
    }

    ~SqliteConnection() override
    {
        // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
        for (auto& entry : statements_)
            sqlite3_finalize(entry.second);
        sqlite3_close(db_);
    }

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void RunScript(const char* sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
        {
            const std::string message = error ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            throw DbError("sqlite: " + message, IsTransient(rc));
        }
    }

    // Autocommit is off between BEGIN and COMMIT or ROLLBACK. SQLite may also roll back by itself
    // after errors such as a full disk, and this then turns false.
    bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

    DbRows Query(std::string_view sql, const DbParams& params) override
    {
        DbRows rows;
        Run(sql, params, &rows);
        return rows;
    }

    std::int64_t Execute(std::string_view sql, const DbParams& params) override
    {
        Run(sql, params, nullptr);
        return sqlite3_changes64(db_);
    }

  private:
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    static bool IsTransient(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

    // Statements stay cached until the connection closes, so values belong in parameters: SQL text
    // with values written into it would add an entry for each new value. The key is an owned copy
    // because the caller's view may not outlive the call.
    sqlite3_stmt* Prepare(std::string_view sql)
    {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
        if (rc != SQLITE_OK) throw DbError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_), IsTransient(rc));
        statements_.emplace(std::string(sql), statement);
        return statement;
    }

    void Bind(sqlite3_stmt* statement, const DbParams& params)
    {
        const int count = sqlite3_bind_parameter_count(statement);
        for (int index = 1; index <= count; ++index)
        {
            // The number in the name picks the value, not the position: in "a = $2 AND b = $1"
            // index 1 is named "$2" and gets params[1]. Plain "?" parameters have no name and are
            // refused.
            const char* name = sqlite3_bind_parameter_name(statement, index);
            std::size_t number = 0;
            if (name == nullptr || name[0] != '$' ||
                std::from_chars(name + 1, name + std::char_traits<char>::length(name), number).ec != std::errc() ||
                number == 0 || number > params.size())
                throw DbError("statement parameter without a value");
            const DbValue& value = params[number - 1];
            int rc = SQLITE_OK;
            if (const auto* integer = std::get_if<std::int64_t>(&value))
                rc = sqlite3_bind_int64(statement, index, *integer);
            else if (const auto* text = std::get_if<std::string>(&value))
                rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                rc = sqlite3_bind_null(statement, index);
            if (rc != SQLITE_OK) throw DbError(std::string("sqlite bind: ") + sqlite3_errstr(rc));
        }
    }

    void Run(std::string_view sql, const DbParams& params, DbRows* rows)
    {
        sqlite3_stmt* statement = Prepare(sql);
        // Runs on return and on a throw. A cached statement must be reset before it can be bound
        // again, and one left in mid-result would keep its read transaction open.
        struct Reset
        {
            sqlite3_stmt* statement;
            ~Reset()
            {
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        } reset{statement};
        Bind(statement, params);
        for (;;)
        {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) return;
            if (rc != SQLITE_ROW) throw DbError(std::string("sqlite: ") + sqlite3_errmsg(db_), IsTransient(rc));
            if (rows == nullptr) continue;
            const int columns = sqlite3_column_count(statement);
            std::vector<DbValue> values;
            values.reserve(static_cast<std::size_t>(columns));
            for (int column = 0; column < columns; ++column)
            {
                switch (sqlite3_column_type(statement, column))
                {
                case SQLITE_NULL:
                    values.emplace_back(std::monostate{});
                    break;
                case SQLITE_INTEGER:
                    values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
                    break;
                // Text, floating-point and blob columns all come back as strings. The text call
                // comes before the byte count because it may convert the value, and the count must
                // be that of the converted form.
                default:
                {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                    const int length = sqlite3_column_bytes(statement, column);
                    values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(length)));
                }
                }
            }
            rows->emplace_back(std::move(values));
        }
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// At least one reader is allowed, since with a limit of 0 Read would wait forever. The writer is
// opened here, readers only when a Read needs one.
SqliteDatabase::SqliteDatabase(const std::string& path, int readerCount)
    : path_(path), readerLimit_(static_cast<std::size_t>(readerCount < 1 ? 1 : readerCount))
{
    if (sqlite3_threadsafe() == 0) throw DbError("sqlite was built without thread support");
    writer_ = std::make_unique<SqliteConnection>(path_, false);
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::Read(const std::function<void(DbSession&)>& work)
{
    std::unique_ptr<SqliteConnection> connection;
    {
        std::unique_lock lock(readersMutex_);
        // openReaders_ counts idle connections, those in use and those being opened, so the limit
        // holds for their sum.
        readerReturned_.wait(lock, [&] { return !idleReaders_.empty() || openReaders_ < readerLimit_; });
        if (!idleReaders_.empty())
        {
            connection = std::move(idleReaders_.back());
            idleReaders_.pop_back();
        }
        else
        {
            // The place is taken under the lock, but the file is opened after it is released, so a
            // slow open does not hold up other readers.
            ++openReaders_;
        }
    }
    if (!connection)
    {
        try
        {
            connection = std::make_unique<SqliteConnection>(path_, true);
        }
        catch (...)
        {
            // The failed open gives its place back and wakes a waiter, which may now try to open
            // one itself.
            std::lock_guard lock(readersMutex_);
            --openReaders_;
            readerReturned_.notify_one();
            throw;
        }
    }
    // Returns the connection even when work throws; otherwise its place in the pool would be lost
    // for good.
    struct GiveBack
    {
        SqliteDatabase& owner;
        std::unique_ptr<SqliteConnection>& connection;
        ~GiveBack()
        {
            std::lock_guard lock(owner.readersMutex_);
            owner.idleReaders_.push_back(std::move(connection));
            owner.readerReturned_.notify_one();
        }
    } giveBack{*this, connection};
    work(*connection);
}

Database::PoolFigures SqliteDatabase::Pool()
{
    PoolFigures figures;
    {
        std::lock_guard lock(readersMutex_);
        figures.open = openReaders_;
        figures.idle = idleReaders_.size();
    }
    std::lock_guard lock(writeQueueMutex_);
    figures.waiting = writeQueue_.size();
    return figures;
}

void SqliteDatabase::Write(const std::function<void(DbSession&)>& work)
{
    // The job lives on this thread's stack and the queue holds only a pointer, so this function
    // must not return before done is set.
    WriteJob job;
    job.work = &work;
    std::unique_lock lock(writeQueueMutex_);
    writeQueue_.push_back(&job);
    while (!job.done)
    {
        if (committing_)
        {
            writeDone_.wait(lock);
            continue;
        }
        // Nobody commits: this thread takes everything queued so far, its own job included.
        committing_ = true;
        // If B and C queue up while A commits, whichever of them gets the lock first takes both
        // jobs. The other waits and finds its own job done.
        std::vector<WriteJob*> batch(writeQueue_.begin(), writeQueue_.end());
        writeQueue_.clear();
        lock.unlock();
        // The mutex is free during the commit so that new jobs can queue; committing_ alone keeps
        // other threads off writer_.
        CommitBatch(batch);
        lock.lock();
        for (WriteJob* done : batch)
            done->done = true;
        committing_ = false;
        writeDone_.notify_all();
    }
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteDatabase::CommitBatch(const std::vector<WriteJob*>& batch)
{
    for (int attempt = 1;; ++attempt)
    {
        try
        {
            // IMMEDIATE takes the write lock now, so a busy database shows up before a job has
            // run.
            writer_->RunScript("BEGIN IMMEDIATE");
            for (WriteJob* job : batch)
            {
                // A retry runs each job again, so its earlier error is cleared, and callbacks must
                // give the same result when run more than once.
                job->error = nullptr;
                writer_->RunScript("SAVEPOINT job");
                try
                {
                    (*job->work)(*writer_);
                    writer_->RunScript("RELEASE job");
                }
                catch (...)
                {
                    job->error = std::current_exception();
                    // With the transaction gone, the earlier jobs of the batch are undone too, so
                    // the whole attempt has to fail, not just this job.
                    if (!writer_->InTransaction()) throw DbError("sqlite rolled back the whole transaction");
                    writer_->RunScript("ROLLBACK TO job");
                    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE
                    // removes it.
                    writer_->RunScript("RELEASE job");
                }
            }
            writer_->RunScript("COMMIT");
            return;
        }
        catch (const DbError& error)
        {
            if (writer_->InTransaction())
            {
                try
                {
                    writer_->RunScript("ROLLBACK");
                }
                catch (const DbError&)
                {
                }
            }
            // Only failures of the batch itself get here. An error thrown by a job is kept for its
            // caller and not retried. The fifth attempt is the last.
            if (!error.Transient() || attempt >= 5)
            {
                // Nothing was committed, so every caller gets the error, including those whose job
                // had succeeded.
                for (WriteJob* job : batch)
                    job->error = std::make_exception_ptr(error);
                return;
            }
        }
    }
}

} // namespace portal_server
