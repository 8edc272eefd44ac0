// Three portal-server instances on one PostgreSQL behind Debian's nginx, all on loopback, set up
// with the files we ship in server/deploy/: the instances read portal.toml (with the database and
// listen address given on the command line), nginx runs nginx-portal.conf with its upstream servers
// and listen line made local.
#include "tests/server/nginx_process.hpp"
#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace portal_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInstances = 3;
constexpr int kSaveSlots = 40;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

double UnixSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// The failed_logins column of `user list` for the nick: each one is a password that was checked.
int FailedLogins(const std::string& databaseUrl, const std::string& nick)
{
    const ToolResult users = RunTool({"user", "list", "--db", databaseUrl});
    std::istringstream lines(users.out);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string id, name, gender, failed;
        std::getline(fields, id, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, gender, '\t');
        std::getline(fields, failed, '\t');
        if (name == nick) return std::stoi(failed);
    }
    return -1;
}

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

std::string StateFor(int writer, long sequence)
{
    std::string text = "writer " + std::to_string(writer) + " save " + std::to_string(sequence) + ": ";
    for (int k = 0; k < 12; ++k)
        text += "Příliš žluťoučký kůň úpěl ďábelské ódy " + std::to_string(sequence * 31 + k) + "; ";
    return text;
}

/// A transaction of the test's own that holds the row of one save slot, so that a save to that slot
/// waits in the database: a request kept in flight for as long as the test wants.
class SlotRowLock
{
  public:
    SlotRowLock(const std::string& url, int slot)
        : holder_(PQconnectdb(url.c_str())), watcher_(PQconnectdb(url.c_str()))
    {
        if (PQstatus(holder_) != CONNECTION_OK || PQstatus(watcher_) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(holder_));
        Run(holder_, "BEGIN");
        if (Run(holder_, "SELECT 1 FROM app_slots WHERE slot = " + std::to_string(slot) + " FOR UPDATE") != "1")
            throw std::runtime_error("slot " + std::to_string(slot) + " has no row to hold");
    }
    ~SlotRowLock()
    {
        Release();
        PQfinish(watcher_);
    }
    SlotRowLock(const SlotRowLock&) = delete;
    SlotRowLock& operator=(const SlotRowLock&) = delete;

    /// True once a statement of another session waits for a lock in this database.
    bool SomeoneWaits(std::chrono::seconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline)
        {
            if (Run(watcher_, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                              " AND wait_event_type = 'Lock'") != "0")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Release()
    {
        if (holder_ == nullptr) return;
        Run(holder_, "COMMIT");
        PQfinish(holder_);
        holder_ = nullptr;
    }

  private:
    /// The first value of the answer ("" for none).
    static std::string Run(PGconn* connection, const std::string& sql)
    {
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        const std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw std::runtime_error(sql + ": " + PQerrorMessage(connection));
        return value;
    }

    PGconn* holder_;
    PGconn* watcher_;
};

class BalancedPortalTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string why;
        database_ = TestDatabase::Create(Backend::Postgres, folder_.Path(), why);
        PORTAL_REQUIRE_DATABASE(database_, why);
        nginx_ = NginxExecutable(why);
        if (nginx_.empty())
        {
            if (InCi()) FAIL() << why;
            GTEST_SKIP() << why;
        }
        const std::filesystem::path signingFile = folder_.Path() / "signing-value";
        std::ofstream(signingFile) << kSigningValue << "\n";
        const ToolResult app =
            RunTool({"app", "add", "--db", Url(), "--uuid", kAppUuid, "--name", "Kalich", "--max-slots",
                     std::to_string(kSaveSlots), "--signing-value-file", signingFile.string()});
        ASSERT_EQ(app.exitCode, 0) << app.err;
        const ToolResult user = RunTool({"user", "add", "--db", Url(), "--nick", kNick}, std::string(kPassword) + "\n");
        ASSERT_EQ(user.exitCode, 0) << user.err;
        for (int index = 0; index < kInstances; ++index)
        {
            instances_.push_back(StartInstance(index, 0));
            ports_.push_back(instances_.back()->Port());
        }
        StartBalancer();
        client_ = std::make_unique<PortalClient>(balancer_->Port());
    }

    const std::string& Url() const { return database_->Url(); }

    /// An instance from the shipped configuration; port 0 picks a free one.
    std::unique_ptr<ServerProcess> StartInstance(int index, int port)
    {
        const std::filesystem::path log =
            folder_.Path() / ("instance-" + std::to_string(index) + "-" + std::to_string(++generation_) + ".log");
        // A small pool: other tests share the PostgreSQL server and its max_connections.
        return std::make_unique<ServerProcess>(
            std::vector<std::string>{"--config", (std::filesystem::path(PORTAL_DEPLOY_DIR) / "portal.toml").string(),
                                     "serve", "--db", Url(), "--listen", "127.0.0.1:" + std::to_string(port),
                                     "--threads", "16", "--db-pool", "4"},
            log);
    }

    void StartBalancer()
    {
        const std::string shipped = ReadText(std::filesystem::path(PORTAL_DEPLOY_DIR) / "nginx-portal.conf");
        // The free port may be taken before nginx binds it: try another.
        for (int attempt = 1;; ++attempt)
        {
            const int port = FreePort();
            try
            {
                balancer_ =
                    std::make_unique<NginxProcess>(nginx_, folder_.Path() / ("nginx-" + std::to_string(attempt)),
                                                   LoopbackSite(shipped, ports_, port), port);
                return;
            }
            catch (const std::exception&)
            {
                if (attempt == 3) throw;
            }
        }
    }

    std::string InstanceLogs() const
    {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
            if (entry.path().filename().string().rfind("instance-", 0) == 0) all += ReadText(entry.path());
        return all;
    }

    /// What nginx logged about the instances, for failure messages.
    std::string UpstreamErrors() const
    {
        std::istringstream lines(balancer_->ErrorLog());
        std::string line, found = "nginx:\n";
        while (std::getline(lines, line))
            if (line.find("upstream") != std::string::npos) found += "  " + line + "\n";
        return found;
    }

    /// A token, made through nginx, with kNick logged in.
    std::string LoggedInToken()
    {
        const std::string token = client_->CreateToken(kAppUuid);
        EXPECT_EQ(client_->Login(token, kNick, kPassword), "success");
        return token;
    }

    /// The access log's answers to saves logged after `since` (Unix seconds).
    std::vector<AccessEntry> SavesAfter(double since) const
    {
        std::vector<AccessEntry> saves;
        for (AccessEntry& entry : balancer_->AccessLog())
            if (entry.seconds >= since && entry.uri == "/rest/AppState/amfJson") saves.push_back(std::move(entry));
        return saves;
    }

    /// Waits until nginx has had a save answered by the instance on `port` after `since`.
    bool ServesAgain(int port, double since, std::chrono::seconds limit) const
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline)
        {
            for (const AccessEntry& entry : SavesAfter(since))
                if (entry.status == 200 && !entry.upstreamPorts.empty() && entry.upstreamPorts.back() == port)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempFolder folder_;
    std::unique_ptr<TestDatabase> database_;
    std::filesystem::path nginx_;
    int generation_ = 0;
    std::vector<std::unique_ptr<ServerProcess>> instances_;
    std::vector<int> ports_;
    std::unique_ptr<NginxProcess> balancer_;
    std::unique_ptr<PortalClient> client_;
};

/// Writers that save through nginx without pause, each ever higher sequence numbers into a slot of
/// its own, remembering the last sequence acknowledged and every save that was not.
class SaveLoad
{
  public:
    SaveLoad(int port, std::string token, int writers) : token_(std::move(token)), acknowledged_(writers)
    {
        for (int writer = 0; writer < writers; ++writer)
            threads_.emplace_back([this, port, writer] { Write(port, writer); });
    }
    ~SaveLoad() { Stop(); }

    /// Waits until every writer has `more` acknowledged saves beyond `from` (or the limit passes).
    bool WaitForAcknowledged(const std::vector<long>& from, long more, std::chrono::seconds limit) const
    {
        const auto deadline = Clock::now() + limit;
        for (;;)
        {
            bool all = true;
            for (std::size_t writer = 0; writer < acknowledged_.size(); ++writer)
                all = all && acknowledged_[writer] >= from[writer] + more;
            if (all) return true;
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::vector<long> Acknowledged() const
    {
        std::vector<long> counts;
        for (const auto& count : acknowledged_)
            counts.push_back(count);
        return counts;
    }
    /// Each writer stops after its next acknowledged save, so that none is left in flight.
    void Stop()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    bool AllEndedAcknowledged() const { return endedAcknowledged_ == static_cast<int>(acknowledged_.size()); }
    std::vector<std::string> Failures() const
    {
        std::lock_guard lock(mutex_);
        return failures_;
    }

  private:
    void Write(int port, int writer)
    {
        PortalClient own(port);
        const auto hardStop = Clock::now() + std::chrono::seconds(100);
        for (long sequence = 1; Clock::now() < hardStop; ++sequence)
        {
            std::string failure;
            try
            {
                const CallReply reply =
                    own.Call("AppState", "saveAppState",
                             {{"token", token_},
                              {"slotNumber", writer},
                              {"metaData", std::to_string(sequence)},
                              {"data", {{{"name", "state name"}, {"state", StateFor(writer, sequence)}}}}});
                if (reply.httpStatus == 200 && reply.data["status"] == "OK")
                {
                    acknowledged_[static_cast<std::size_t>(writer)] = sequence;
                    if (stop_)
                    {
                        ++endedAcknowledged_;
                        return;
                    }
                    continue;
                }
                // nginx's own error pages are HTML; the instances answer JSON.
                failure = "HTTP " + std::to_string(reply.httpStatus) +
                          (reply.body.rfind("{", 0) == 0 ? " " + reply.body.substr(0, 120) : "");
            }
            catch (const std::exception& error)
            {
                failure = error.what();
            }
            std::lock_guard lock(mutex_);
            failures_.push_back("writer " + std::to_string(writer) + " save " + std::to_string(sequence) + ": " +
                                failure);
        }
    }

    const std::string token_;
    std::vector<std::atomic<long>> acknowledged_;
    std::atomic<bool> stop_{false};
    std::atomic<int> endedAcknowledged_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> failures_;
    std::vector<std::thread> threads_;
};

/// Every writer's slot holds its last acknowledged save, state and metadata alike.
void ExpectLastAcknowledgedSaves(PortalClient& client, const std::string& token, const std::vector<long>& acknowledged)
{
    const nlohmann::json slots = client.Call("AppState", "getAppStates", {{"token", token}}).data["slots"];
    for (std::size_t writer = 0; writer < acknowledged.size(); ++writer)
    {
        SCOPED_TRACE("writer " + std::to_string(writer) + ", acknowledged " + std::to_string(acknowledged[writer]));
        const nlohmann::json loaded =
            client
                .Call("AppState", "loadAppState",
                      {{"token", token}, {"slotNumber", writer}, {"resourceName", "state name"}})
                .data;
        ASSERT_EQ(loaded["status"], "OK");
        const std::string state = DecodeBase64(loaded["state"]);
        EXPECT_EQ(state, StateFor(static_cast<int>(writer), acknowledged[writer])) << state.substr(0, 40);
        std::string metadata;
        for (const auto& slot : slots)
            if (slot["slotNumber"] == writer) metadata = slot["metadata"];
        EXPECT_EQ(metadata, std::to_string(acknowledged[writer]));
    }
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

/// One call as one HTTP/1.1 request with Connection: close on a connection of the caller's (made
/// from a chosen loopback address).
CallReply RawCall(RawConnection& connection, const std::string& service, const std::string& target,
                  const nlohmann::json& data)
{
    const std::string body = ClientEnvelope(target, data.dump());
    if (!connection.Send("POST /rest/" + service +
                         "/amfJson HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         "Content-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body))
        throw std::runtime_error("the connection was closed before the request");
    const std::string answer = connection.ReadUntilClosed(std::chrono::seconds(30));
    CallReply reply;
    const std::vector<int> statuses = AnswerStatuses(answer);
    reply.httpStatus = statuses.empty() ? 0 : statuses.front();
    const std::size_t head = answer.find("\r\n\r\n");
    reply.body = head == std::string::npos ? "" : answer.substr(head + 4);
    const nlohmann::json envelope = nlohmann::json::parse(reply.body, nullptr, false);
    if (envelope.is_object() && envelope.contains("bodies") && !envelope["bodies"].empty() &&
        envelope["bodies"][0].contains("data") && !envelope["bodies"][0]["data"].empty())
        reply.data = envelope["bodies"][0]["data"][0];
    return reply;
}

TEST_F(BalancedPortalTest, ATokenMadeOnOneInstanceWorksOnTheOthers)
{
    std::vector<std::unique_ptr<PortalClient>> direct;
    for (const int port : ports_)
        direct.push_back(std::make_unique<PortalClient>(port));
    const std::string token = direct[0]->CreateToken(kAppUuid);
    const std::string state = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    const nlohmann::json tokenOnly = {{"token", token}};

    // Each step goes straight to one instance, past nginx; -1 goes through nginx.
    struct Step
    {
        int instance;
        const char* service;
        const char* call;
        nlohmann::json data;
        const char* field; ///< a JSON pointer into the answer's data
        std::string expected;
    };
    const std::vector<Step> steps = {
        {1, "Token", "getStatus", tokenOnly, "/tokenStatus", "alive"},
        {2, "Token", "login", {{"token", token}, {"login", kNick}, {"password", kPassword}}, "/status", "success"},
        {0, "AppConfig", "getAppConfig", tokenOnly, "/player/logged", "true"},
        {1,
         "AppState",
         "saveAppState",
         {{"token", token},
          {"slotNumber", 2},
          {"metaData", "saved on 1"},
          {"data", {{{"name", "s"}, {"state", state}}}}},
         "/status",
         "OK"},
        {2, "AppState", "getAppStates", tokenOnly, "/slots/0/metadata", "saved on 1"},
        {-1, "AppState", "getAppStates", tokenOnly, "/slots/0/metadata", "saved on 1"},
        {0, "Ranking", "saveRank", {{"token", token}, {"slotNumber", 1}, {"score", 1419}}, "/credit", "1419"},
        {2, "Token", "killToken", tokenOnly, "/tokenStatus", "killed"},
        {0, "Token", "getStatus", tokenOnly, "/tokenStatus", "dead"},
        {1, "AppState", "getAppStates", tokenOnly, "/status", "ERROR"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.call) + " on instance " + std::to_string(step.instance));
        PortalClient& through = step.instance < 0 ? *client_ : *direct[static_cast<std::size_t>(step.instance)];
        const CallReply reply = through.Call(step.service, step.call, step.data);
        ASSERT_EQ(reply.httpStatus, 200) << reply.body;
        const nlohmann::json& value = reply.data.value(nlohmann::json::json_pointer(step.field), nlohmann::json());
        EXPECT_EQ(value.is_string() ? value.get<std::string>() : value.dump(), step.expected) << reply.body;
    }
    const nlohmann::json loaded =
        direct[0]
            ->Call("AppState", "loadAppState", {{"token", LoggedInToken()}, {"slotNumber", 2}, {"resourceName", "s"}})
            .data;
    ASSERT_EQ(loaded["status"], "OK");
    EXPECT_EQ(DecodeBase64(loaded["state"]), state);
}

TEST_F(BalancedPortalTest, WrongLoginsSpreadOverTheInstancesCheckAtMostTenPasswords)
{
    constexpr int kAttempts = 200;
    const std::string token = client_->CreateToken(kAppUuid);
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    std::atomic<int> failed{0};
    std::atomic<int> refused{0};
    std::vector<std::string> others;
    std::vector<std::thread> guessers;
    // Each guess from an address of its own, as from many machines: nginx holds back only what comes
    // from one address.
    for (int index = 0; index < kAttempts; ++index)
        guessers.emplace_back([&, index] {
            try
            {
                RawConnection connection(balancer_->Port(), "127.0.1." + std::to_string(index + 1));
                {
                    std::unique_lock lock(mutex);
                    go.wait(lock, [&] { return started; });
                }
                const CallReply reply =
                    RawCall(connection, "Token", "login",
                            {{"token", token}, {"login", kNick}, {"password", "guess" + std::to_string(index)}});
                if (reply.httpStatus == 200 && reply.data["status"] == "fail") return void(++failed);
                // A full login queue refuses a login outright (503), and so does the database
                // deadline when the guesses queue too long for the nick's row (500); neither checks
                // a password.
                if (reply.httpStatus == 503 ||
                    (reply.httpStatus == 500 && reply.body.find("internal storage error") != std::string::npos))
                    return void(++refused);
                std::lock_guard lock(mutex);
                others.push_back("HTTP " + std::to_string(reply.httpStatus) + " " + reply.body.substr(0, 120));
            }
            catch (const std::exception& error)
            {
                std::lock_guard lock(mutex);
                others.push_back(error.what());
            }
        });
    {
        std::lock_guard lock(mutex);
        started = true;
    }
    go.notify_all();
    for (std::thread& guesser : guessers)
        guesser.join();
    EXPECT_TRUE(others.empty()) << Joined(others);

    // nginx spread them: every instance answered a good share.
    std::map<int, int> answeredBy;
    for (const AccessEntry& entry : balancer_->AccessLog())
        if (entry.uri == "/rest/Token/amfJson" && !entry.upstreamPorts.empty())
            ++answeredBy[entry.upstreamPorts.back()];
    for (const int port : ports_)
        EXPECT_GE(answeredBy[port], kAttempts / 10) << "instance on port " << port;

    // Each checked password was counted before it was checked, in the one database; the rest met
    // the lock, whichever instance they reached.
    const int checked = FailedLogins(Url(), kNick);
    EXPECT_LE(checked, 10);
    // A "fail" beyond the tenth can only come from the lock, which the tenth check set.
    if (failed > 10)
    {
        EXPECT_EQ(checked, 10) << failed << " answered fail, " << refused << " refused";
    }
    if (checked == 10)
    {
        EXPECT_EQ(Occurrences(InstanceLogs(), " locked out for "), 1u) << "one instance locked the nick, once";
    }
    for (std::size_t index = 0; index < ports_.size(); ++index)
    {
        PortalClient direct(ports_[index]);
        EXPECT_EQ(direct.Login(direct.CreateToken(kAppUuid), kNick, kPassword), "fail")
            << "the nick is locked on instance " << index;
    }
    EXPECT_LE(FailedLogins(Url(), kNick), 10) << "a locked nick checks no password";
}

TEST_F(BalancedPortalTest, NginxHoldsBackTokenCallsFromOneAddressBeyondItsBurst)
{
    // The instances see only nginx's address and have their own per-address rates off; the site
    // allows 10 token calls a second per player address after a burst of 50.
    constexpr int kClients = 20;
    constexpr int kCallsEach = 10;
    constexpr int kCalls = kClients * kCallsEach;
    // At once, so that the refill of 10 a second stays small beside the burst even on a slow machine.
    std::mutex mutex;
    std::map<int, int> statuses;
    std::vector<std::thread> clients;
    for (int index = 0; index < kClients; ++index)
        clients.emplace_back([&] {
            PortalClient client(balancer_->Port());
            for (int call = 0; call < kCallsEach; ++call)
            {
                const int status =
                    client
                        .Post("Token",
                              ClientEnvelope("createToken", R"({"appUuid":")" + std::string(kAppUuid) + R"("})"))
                        .httpStatus;
                std::lock_guard lock(mutex);
                ++statuses[status];
            }
        });
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(statuses[200] + statuses[429], kCalls) << "only answers and refusals";
    EXPECT_GE(statuses[200], 50) << "the burst";
    EXPECT_GE(statuses[429], 1) << "200 calls at once from one address were all let through";
    // nginx refused them itself, and another address is served meanwhile.
    int answeredByAnInstance = 0;
    for (const AccessEntry& entry : balancer_->AccessLog())
        if (entry.status == 429 && !entry.upstreamPorts.empty()) ++answeredByAnInstance;
    EXPECT_EQ(answeredByAnInstance, 0) << "an instance answered 429";
    RawConnection other(balancer_->Port(), "127.0.2.1");
    const CallReply reply = RawCall(other, "Token", "createToken", {{"appUuid", kAppUuid}});
    EXPECT_EQ(reply.httpStatus, 200) << reply.body;
    EXPECT_TRUE(reply.data["flashvars"].contains("token")) << reply.body;
}

TEST_F(BalancedPortalTest, AKilledInstanceLosesNoAcknowledgedSaveAndNginxMovesOn)
{
    constexpr int kWriters = 12;
    const std::string token = LoggedInToken();
    SaveLoad load(balancer_->Port(), token, kWriters);
    const std::vector<long> none(kWriters, 0);
    ASSERT_TRUE(load.WaitForAcknowledged(none, 10, std::chrono::seconds(30))) << Joined(load.Failures());

    const double killedAt = UnixSeconds();
    instances_[1]->Kill();
    const std::vector<long> atKill = load.Acknowledged();
    EXPECT_TRUE(load.WaitForAcknowledged(atKill, 20, std::chrono::seconds(30))) << "the saves stopped after the kill";
    // The access log counts in whole seconds: the load runs on well past the kill's second, so the
    // survivors' answers can be told from those before it however fast the saves are.
    while (UnixSeconds() < killedAt + 2.5)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    load.Stop();
    ASSERT_TRUE(load.AllEndedAcknowledged());

    // Only a save in flight on the killed instance may fail (nginx never sends a POST twice): at
    // most one per writer.
    const std::vector<std::string> failures = load.Failures();
    EXPECT_LE(failures.size(), static_cast<std::size_t>(kWriters)) << Joined(failures) << UpstreamErrors();
    std::set<int> servedAfter;
    for (const AccessEntry& entry : SavesAfter(killedAt + 1))
        if (entry.status == 200) servedAfter.insert(entry.upstreamPorts.back());
    EXPECT_EQ(servedAfter, (std::set<int>{ports_[0], ports_[2]})) << "the survivors took over";

    PortalClient survivor(ports_[2]);
    ExpectLastAcknowledgedSaves(survivor, token, load.Acknowledged());
}

// Each instance in turn gets SIGTERM while saves keep coming through nginx, and is started again on
// its port. A stopping instance must stop accepting (nginx then picks another), answer every request
// it holds, the first one's slow save included, and exit.
TEST_F(BalancedPortalTest, ARollingRestartLosesNoRequest)
{
    constexpr int kWriters = 32;
    constexpr int kSlowSlot = kSaveSlots - 1;
    // Held in the database past SIGTERM, yet within the instances' database deadline
    // (--db-timeout-seconds, 2 s), past which the call would get 500 whatever the drain does.
    constexpr auto kSlowSave = std::chrono::milliseconds(1200);
    const std::string token = LoggedInToken();
    const nlohmann::json slowSave = {{"token", token},
                                     {"slotNumber", kSlowSlot},
                                     {"metaData", "slow"},
                                     {"data", {{{"name", "state name"}, {"state", "slow"}}}}};
    ASSERT_EQ(client_->Call("AppState", "saveAppState", slowSave).data["status"], "OK");
    SaveLoad load(balancer_->Port(), token, kWriters);
    ASSERT_TRUE(load.WaitForAcknowledged(std::vector<long>(kWriters, 0), 10, std::chrono::seconds(30)))
        << Joined(load.Failures());

    for (int index = 0; index < kInstances; ++index)
    {
        SCOPED_TRACE("instance " + std::to_string(index));
        const std::size_t at = static_cast<std::size_t>(index);
        // The first instance goes down with a slow save in flight, sent to it directly.
        std::unique_ptr<SlotRowLock> rowLock;
        CallReply slowReply;
        std::thread slowClient;
        if (index == 0)
        {
            rowLock = std::make_unique<SlotRowLock>(Url(), kSlowSlot);
            slowClient = std::thread([&] {
                try
                {
                    slowReply = PortalClient(ports_[at]).Call("AppState", "saveAppState", slowSave);
                }
                catch (const std::exception& error)
                {
                    slowReply.body = error.what();
                }
            });
            ASSERT_TRUE(rowLock->SomeoneWaits(std::chrono::seconds(10)));
        }
        std::thread releaser;
        if (rowLock)
            releaser = std::thread([&] {
                std::this_thread::sleep_for(kSlowSave);
                rowLock->Release();
            });
        const auto stopping = Clock::now();
        EXPECT_EQ(instances_[at]->Terminate(), 0);
        const double stoppedAt = UnixSeconds();
        EXPECT_LT(Clock::now() - stopping, kSlowSave + std::chrono::seconds(10)) << "the drain took too long";
        if (releaser.joinable()) releaser.join();
        if (slowClient.joinable())
        {
            slowClient.join();
            EXPECT_EQ(slowReply.httpStatus, 200) << "the save in flight was answered: " << slowReply.body;
            EXPECT_EQ(slowReply.data["status"], "OK") << slowReply.body;
        }
        instances_[at] = StartInstance(index, ports_[at]);
        // Back in nginx's rotation before the next one goes.
        EXPECT_TRUE(ServesAgain(ports_[at], stoppedAt, std::chrono::seconds(20)));
    }
    EXPECT_TRUE(load.WaitForAcknowledged(load.Acknowledged(), 10, std::chrono::seconds(30)));
    load.Stop();
    ASSERT_TRUE(load.AllEndedAcknowledged());
    EXPECT_TRUE(load.Failures().empty()) << Joined(load.Failures()) << UpstreamErrors();
    ExpectLastAcknowledgedSaves(*client_, token, load.Acknowledged());
}

} // namespace
} // namespace portal_test
