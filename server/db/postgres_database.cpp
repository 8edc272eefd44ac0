#include "server/db/postgres_database.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <poll.h>
#include <thread>

namespace portal_server {

namespace {

// Type identifiers from PostgreSQL's catalogue (pg_type.h is a server header).
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;

// Replaces libpq's default, which prints server notices to stderr.
void IgnoreNotice(void*, const char*) {}

using Clock = std::chrono::steady_clock;

} // namespace

class PostgresConnection final : public DbSession
{
  public:
    /// Connects within the deadline: a server that accepts but never answers is given up on.
    PostgresConnection(const std::string& url, std::chrono::milliseconds deadline) : deadline_(deadline)
    {
        connection_ = PQconnectStart(url.c_str());
        if (connection_ == nullptr) throw DbError("cannot connect to postgresql: out of memory", true);
        const auto until = Clock::now() + deadline_;
        PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
        while (PQstatus(connection_) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
               polling != PGRES_POLLING_FAILED)
        {
            if (!WaitForSocket(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, until))
            {
                PQfinish(connection_);
                connection_ = nullptr;
                throw DbError("cannot connect to postgresql: no answer within " + std::to_string(deadline_.count()) +
                              " ms");
            }
            polling = PQconnectPoll(connection_);
        }
        if (PQstatus(connection_) != CONNECTION_OK)
        {
            // libpq's message names the host and the reason, never the password.
            const std::string message = PQerrorMessage(connection_);
            PQfinish(connection_);
            connection_ = nullptr;
            throw DbError("cannot connect to postgresql: " + Trim(message), true);
        }
        PQsetNoticeProcessor(connection_, IgnoreNotice, nullptr);
    }

    ~PostgresConnection() override { PQfinish(connection_); }

    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    bool Healthy() const { return !abandoned_ && PQstatus(connection_) == CONNECTION_OK; }

    /// For a pooled connection before it is lent: the server sends nothing to an idle session, so
    /// anything readable is its goodbye (a restart, an administrator's kill) or the closed socket.
    bool IdleAndAlive() const
    {
        if (!Healthy()) return false;
        // PQstatus only reflects what libpq has noticed so far, so the socket is asked too,
        // without waiting. Zero means open and silent; data, a hang-up or a poll error rejects the
        // connection.
        pollfd socket{PQsocket(connection_), POLLIN, 0};
        return ::poll(&socket, 1, 0) == 0;
    }

    void Command(const char* sql)
    {
        if (!PQsendQuery(connection_, sql)) Check(nullptr, PGRES_COMMAND_OK);
        Result result = Await();
        Check(result.get(), PGRES_COMMAND_OK);
    }

    DbRows Query(std::string_view sql, const DbParams& params) override
    {
        Result result = Run(sql, params);
        DbRows rows;
        const int count = PQntuples(result.get());
        const int columns = PQnfields(result.get());
        rows.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
        {
            std::vector<DbValue> values;
            values.reserve(static_cast<std::size_t>(columns));
            for (int column = 0; column < columns; ++column)
            {
                // Asked first because PQgetvalue returns an empty string for NULL as well.
                if (PQgetisnull(result.get(), row, column))
                {
                    values.emplace_back(std::monostate{});
                    continue;
                }
                const char* text = PQgetvalue(result.get(), row, column);
                const Oid type = PQftype(result.get(), column);
                // Results arrive in text format. Other types stay text, such as the numeric that
                // sum() yields over bigint, which DbRow::Integer can still parse.
                if (type == kInt8Oid || type == kInt4Oid || type == kInt2Oid)
                    values.emplace_back(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)));
                else
                    values.emplace_back(
                        std::string(text, static_cast<std::size_t>(PQgetlength(result.get(), row, column))));
            }
            rows.emplace_back(std::move(values));
        }
        return rows;
    }

    std::int64_t Execute(std::string_view sql, const DbParams& params) override
    {
        Result result = Run(sql, params);
        const char* changed = PQcmdTuples(result.get());
        // The count is text, and empty for statements that report none, such as CREATE TABLE.
        return changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
    }

  private:
    struct ClearResult
    {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, ClearResult>;

    static std::string Trim(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    // Accepts either success status, whichever was expected: Run names PGRES_COMMAND_OK but also
    // serves SELECT, which yields PGRES_TUPLES_OK. A null result counts as a fatal error.
    void Check(PGresult* result, ExecStatusType expected)
    {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == expected || status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return;
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const std::string code = state ? state : "";
        // Serialization failures, deadlocks and lost connections are worth another try.
        const bool transient = code == "40001" || code == "40P01" || code.rfind("08", 0) == 0 || !Healthy();
        // The separate detail field, which can quote column values, is left out of the error.
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        throw DbError("postgresql " + code + ": " + Trim(primary ? primary : PQerrorMessage(connection_)), transient);
    }

    Result Run(std::string_view sql, const DbParams& params)
    {
        std::string key(sql);
        std::vector<Oid> types;
        types.reserve(params.size());
        for (const DbValue& value : params)
        {
            const Oid type = std::holds_alternative<std::int64_t>(value)  ? kInt8Oid
                             : std::holds_alternative<std::string>(value) ? kTextOid
                                                                          : Oid{0};
            types.push_back(type);
            // One letter per parameter type: the same text may be prepared for different types.
            key += type == kInt8Oid ? "\x1fi" : type == kTextOid ? "\x1ft" : "\x1fn";
        }
        auto found = statements_.find(key);
        if (found == statements_.end())
        {
            std::string name = std::to_string(statements_.size() + 1);
            name.insert(name.begin(), 's');
            if (!PQsendPrepare(connection_, name.c_str(), std::string(sql).c_str(), static_cast<int>(params.size()),
                               types.data()))
                Check(nullptr, PGRES_COMMAND_OK);
            Result prepared = Await();
            Check(prepared.get(), PGRES_COMMAND_OK);
            found = statements_.emplace(std::move(key), name).first;
        }
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        std::vector<int> lengths(params.size(), 0);
        for (std::size_t index = 0; index < params.size(); ++index)
        {
            if (const auto* integer = std::get_if<std::int64_t>(&params[index]))
                texts[index] = std::to_string(*integer);
            else if (const auto* text = std::get_if<std::string>(&params[index]))
                texts[index] = *text;
            else
                continue;
            values[index] = texts[index].c_str();
            lengths[index] = static_cast<int>(texts[index].size());
        }
        if (!PQsendQueryPrepared(connection_, found->second.c_str(), static_cast<int>(params.size()), values.data(),
                                 lengths.data(), nullptr, 0))
            Check(nullptr, PGRES_COMMAND_OK);
        Result result = Await();
        Check(result.get(), PGRES_COMMAND_OK);
        return result;
    }

    /// Waits at most the deadline for the socket; false when the time ran out.
    bool WaitForSocket(short events, Clock::time_point until) const
    {
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd socket{PQsocket(connection_), events, 0};
            const int ready = ::poll(&socket, 1, static_cast<int>(left));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return true; // let libpq report the fault
        }
    }

    /// The result of the statement just sent, waiting at most the deadline. A server that does not
    /// answer in time (stalled, or a lock held elsewhere) gets a cancel request, and the connection
    /// is given up, so that its late answer cannot be taken for the next statement's.
    Result Await()
    {
        const auto until = Clock::now() + deadline_;
        while (PQflush(connection_) == 1)
            if (!WaitForSocket(POLLOUT, until)) Abandon();
        for (;;)
        {
            if (!PQconsumeInput(connection_)) break; // the fault shows in the result below
            if (!PQisBusy(connection_)) break;
            if (!WaitForSocket(POLLIN, until)) Abandon();
        }
        // A statement gives one result, then none; anything else is drained.
        Result first(PQgetResult(connection_));
        while (PGresult* more = PQgetResult(connection_))
            PQclear(more);
        return first;
    }

    [[noreturn]] void Abandon()
    {
        abandoned_ = true;
        if (PGcancel* cancel = PQgetCancel(connection_))
        {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        throw DbError("postgresql did not answer within " + std::to_string(deadline_.count()) + " ms");
    }

    PGconn* connection_ = nullptr;
    std::chrono::milliseconds deadline_;
    bool abandoned_ = false;
    std::map<std::string, std::string> statements_;
};

PostgresDatabase::PostgresDatabase(const std::string& url, int poolSize, std::chrono::milliseconds deadline)
    : url_(url), poolLimit_(static_cast<std::size_t>(poolSize < 1 ? 1 : poolSize)), deadline_(deadline)
{
    // Connect once now so that a wrong URL or a server that is down fails at start-up.
    GiveBack(Borrow());
}

// Defined here, where PostgresConnection is complete, because destroying the idle connections
// needs its destructor.
PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<PostgresConnection> PostgresDatabase::Borrow()
{
    {
        std::unique_lock lock(mutex_);
        // With the database stalled every pooled connection is busy until its deadline: a call does
        // not wait for one longer than that either.
        ++waiting_;
        const bool free = returned_.wait_for(lock, deadline_, [&] { return !idle_.empty() || open_ < poolLimit_; });
        --waiting_;
        if (!free)
            throw DbError("no postgresql connection came free within " + std::to_string(deadline_.count()) + " ms");
        if (!idle_.empty())
        {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            if (connection->IdleAndAlive()) return connection;
            // Its place in the pool goes to a fresh connection below.
        }
        else
        {
            ++open_;
        }
    }
    try
    {
        return std::make_unique<PostgresConnection>(url_, deadline_);
    }
    catch (...)
    {
        std::lock_guard lock(mutex_);
        --open_;
        returned_.notify_one();
        throw;
    }
}

void PostgresDatabase::GiveBack(std::unique_ptr<PostgresConnection> connection)
{
    std::lock_guard lock(mutex_);
    // A broken connection is dropped and its place freed, so one waiter can go on in either case.
    if (connection && connection->Healthy())
        idle_.push_back(std::move(connection));
    else
        --open_;
    returned_.notify_one();
}

// Makes up to five attempts. Exceptions other than DbError roll back and pass through without a
// retry.
void PostgresDatabase::Run(bool transaction, const std::function<void(DbSession&)>& work)
{
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt)
    {
        std::unique_ptr<PostgresConnection> connection;
        bool commitSent = false;
        try
        {
            connection = Borrow();
            if (transaction) connection->Command("BEGIN");
            try
            {
                work(*connection);
                if (transaction)
                {
                    // Set before sending, because from here on a lost connection leaves the
                    // outcome open.
                    commitSent = true;
                    connection->Command("COMMIT");
                }
            }
            catch (...)
            {
                // On a dead connection the server drops the transaction itself. A failing ROLLBACK
                // is swallowed so that the caller sees the first error.
                if (transaction && connection->Healthy())
                {
                    try
                    {
                        connection->Command("ROLLBACK");
                    }
                    catch (const DbError&)
                    {
                    }
                }
                throw;
            }
            GiveBack(std::move(connection));
            return;
        }
        catch (const DbError& error)
        {
            // Worked out before GiveBack empties the pointer. A null here means that Borrow itself
            // failed.
            const bool lost = connection == nullptr || !connection->Healthy();
            if (connection) GiveBack(std::move(connection));
            // A transaction whose connection died before its COMMIT was sent never took effect, and
            // reads change nothing: both may run again. A COMMIT that was sent may have been applied,
            // so it is never repeated: an increment must not count twice.
            if (commitSent && lost)
                throw DbError("the connection to postgresql was lost during a commit; its outcome is unknown");
            // A COMMIT refused over a live connection, say for a serialization failure, did not
            // take effect and may run again. After lost connections the pauses grow: 100, 200,
            // 300, then 400 ms.
            if (!error.Transient() || attempt >= kAttempts) throw;
            // A server that is restarting needs a moment before it takes connections again.
            if (lost) std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
        }
        catch (...)
        {
            if (connection) GiveBack(std::move(connection));
            throw;
        }
    }
}

Database::PoolFigures PostgresDatabase::Pool()
{
    std::lock_guard lock(mutex_);
    return {open_, idle_.size(), waiting_};
}

// Without a transaction each statement stands alone, so two queries in one callback may see
// different states of the data.
void PostgresDatabase::Read(const std::function<void(DbSession&)>& work)
{
    Run(false, work);
}

void PostgresDatabase::Write(const std::function<void(DbSession&)>& work)
{
    Run(true, work);
}

} // namespace portal_server
