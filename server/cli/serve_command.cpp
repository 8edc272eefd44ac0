#include "server/cli/serve_command.hpp"

#include "server/admin/admin_commands.hpp"
#include "server/crypto/secure_random.hpp"
#include "server/db/database.hpp"
#include "server/log/server_log.hpp"
#include "server/metrics/server_metrics.hpp"

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <ostream>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <thread>

namespace portal_server {

bool SplitListenAddress(const std::string& text, std::string& host, int& port)
{
    // The last colon separates the port, so "[::1]:8080" gives host "::1" and port 8080. Neither
    // side may be empty.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    // from_chars takes no leading space or plus sign, and "80x" fails because parsing stops before
    // the end. Port 0 passes.
    const auto [end, error] = std::from_chars(first, last, port);
    return !host.empty() && error == std::errc() && end == last && port >= 0 && port <= 65535;
}

bool IsLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

namespace {

/// Deletes ended and idle tokens now and then; any instance may do it, the work is idempotent.
class TokenJanitor
{
  public:
    TokenJanitor(AccountStore& accounts, std::int64_t idleMs) : accounts_(accounts), idleMs_(idleMs)
    {
        // Started in the body, when the mutex, the condition and the flag already exist for Loop
        // to use.
        thread_ = std::thread([this] { Loop(); });
    }
    ~TokenJanitor()
    {
        {
            // Without the mutex the flag could change between Loop's check and its wait, and the
            // wake-up would be lost.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    TokenJanitor(const TokenJanitor&) = delete;
    TokenJanitor& operator=(const TokenJanitor&) = delete;

  private:
    void Loop()
    {
        std::unique_lock lock(mutex_);
        // wait_for returns the flag: false after a minute without a stop starts a clean-up, true
        // ends the loop. The first clean-up therefore comes a minute after the start.
        while (!wake_.wait_for(lock, std::chrono::minutes(1), [this] { return stopping_; }))
        {
            // The lock is free during database work so that the destructor can set the flag; its
            // join still waits for a running deletion.
            lock.unlock();
            try
            {
                // With the clock at 10,000,000 ms and an idle limit of 3,600,000 ms, the cutoff is
                // 6,400,000.
                const std::int64_t removed = accounts_.DeleteStaleTokens(WallClockMs() - idleMs_);
                if (removed > 0) ServerLog::Info("removed " + std::to_string(removed) + " ended or idle tokens");
            }
            catch (const std::exception& error)
            {
                // An exception leaving the thread would terminate the process, so a failed pass is
                // logged and the next one comes a minute later.
                ServerLog::Warning(std::string("token clean-up failed: ") + error.what());
            }
            lock.lock();
        }
    }

    AccountStore& accounts_;
    std::int64_t idleMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace

int ServeCommand(ServeOptions options, std::ostream& out)
{
    if (options.quiet) ServerLog::SetMinimumLevel(LogLevel::Warning);
    if (!SplitListenAddress(options.listen, options.http.host, options.http.port))
    {
        ServerLog::Error("--listen must be HOST:PORT, not " + options.listen);
        return 2;
    }
    if (!options.metricsListen.empty() &&
        !SplitListenAddress(options.metricsListen, options.http.metricsHost, options.http.metricsPort))
    {
        ServerLog::Error("--metrics-listen must be HOST:PORT, not " + options.metricsListen);
        return 2;
    }
    if (options.http.tlsCertificate.empty() != options.http.tlsKey.empty())
    {
        ServerLog::Error("--tls-cert and --tls-key go together");
        return 2;
    }
    if (options.http.tlsCertificate.empty() && !IsLoopbackHost(options.http.host) && !options.allowPlainHttp)
    {
        ServerLog::Error("plain HTTP is served on loopback only; give --tls-cert and --tls-key, or"
                         " --allow-plain-http behind a TLS-terminating load balancer");
        return 2;
    }

    // Idle connections cost no thread but a descriptor each: allow as many as the system lets us,
    // and keep the connection cap below that.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0)
    {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        const std::size_t reserve = 64 + static_cast<std::size_t>(options.databasePool);
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur > reserve)
        {
            const std::size_t room = static_cast<std::size_t>(files.rlim_cur) - reserve;
            if (options.http.maxConnections == 0 || options.http.maxConnections > room)
            {
                ServerLog::Info("at most " + std::to_string(room) + " connections: the descriptor limit is " +
                                std::to_string(files.rlim_cur));
                options.http.maxConnections = room;
            }
        }
    }

    // Signals are taken by one thread with sigwait, so block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try
    {
        SecureRandom::Initialise();
        ServerLog::Info("opening database " + RedactDatabaseUrl(options.databaseUrl));
        std::unique_ptr<Database> database = OpenDatabase(options.databaseUrl, options.databasePool,
                                                          static_cast<int>(options.databaseDeadlineSeconds * 1000));
        const int hashSlots = options.hashSlots > 0
                                  ? options.hashSlots
                                  : static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
        PasswordHasher hasher(hashSlots);
        options.http.loginThreads = hashSlots;
        CallEnvironment environment(*database, hasher, options.service, WallClockMs);
        ServerMetrics::Get().AddGauges([&database](std::string& text) {
            const Database::PoolFigures pool = database->Pool();
            text += "# HELP portal_db_pool_connections Pooled database connections (SQLite: its readers).\n"
                    "# TYPE portal_db_pool_connections gauge\n";
            text += "portal_db_pool_connections{state=\"open\"} " + std::to_string(pool.open) + "\n";
            text += "portal_db_pool_connections{state=\"idle\"} " + std::to_string(pool.idle) + "\n";
            text += "# HELP portal_db_pool_waiting Calls waiting for a pooled connection (SQLite: writes queued).\n"
                    "# TYPE portal_db_pool_waiting gauge\n";
            text += "portal_db_pool_waiting " + std::to_string(pool.waiting) + "\n";
        });
        PortalService service(environment);
        PortalHttpServer server(service, options.http);
        const int port = server.Bind();
        if (!options.http.webRoot.empty()) ServerLog::Info("serving the files of " + options.http.webRoot);

        std::atomic<bool> finished{false};
        std::thread signalWaiter([&] {
            const timespec pause{0, 200 * 1000 * 1000};
            while (!finished)
            {
                const int received = sigtimedwait(&stopSignals, nullptr, &pause);
                if (received != SIGTERM && received != SIGINT) continue;
                ServerLog::Info(received == SIGTERM ? "stopping on SIGTERM" : "stopping on SIGINT");
                server.Stop();
                return;
            }
        });
        TokenJanitor janitor(environment.accounts, options.service.tokenIdleMs);

        const std::string url =
            std::string(server.UsesTls() ? "https://" : "http://") +
            (options.http.host.find(':') != std::string::npos ? "[" + options.http.host + "]" : options.http.host) +
            ":" + std::to_string(port);
        out << "portal-server ready on " << url << std::endl;
        const bool served = server.Run();
        finished = true;
        signalWaiter.join();
        ServerLog::Info("stopped");
        return served ? 0 : 1;
    }
    catch (const std::exception& error)
    {
        ServerLog::Error(error.what());
        return 1;
    }
}

} // namespace portal_server
