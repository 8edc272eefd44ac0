#include "tests/server/portal_fixture.hpp"
#include "tests/server/raw_http.hpp"

#include <chrono>
#include <thread>

namespace portal_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// The HTTP layer does not depend on the database kind: these run on SQLite only.
#define PORTAL_INSTANTIATE_SQLITE(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Sqlite, Suite, ::testing::Values(::portal_test::Backend::Sqlite), ::portal_test::ParamName)

using HttpLimitsTest = PortalServerTest;

constexpr const char* kChunkedHead = "POST /rest/ServerStatus/amfJson HTTP/1.1\r\nHost: a\r\nContent-Type: "
                                     "application/json\r\nTransfer-Encoding: chunked\r\n\r\n";

struct ExtensionCase
{
    const char* what;
    std::size_t extensionBytes;
    bool complete; ///< the chunk line ends and a whole request follows
};

TEST_P(HttpLimitsTest, ALongChunkExtensionIsRefusedWith400AndTheServerDoesNotKeepIt)
{
    const std::vector<ExtensionCase> cases = {
        {"an endless extension (64 MiB and still no end of line)", 64u << 20, false},
        {"a complete request with a 4 MiB extension", 4u << 20, true},
        {"a complete request with a 3 KiB extension", 3u << 10, true},
        {"a complete request with a 300-byte extension", 300, true},
    };
    const std::string body = ClientEnvelope("getServerStatus", R"({"token":""})");
    const std::string piece(64 * 1024, 'x');
    // Warm up, so that the first request's own allocations are not counted.
    RawConnection warm(server_->Port());
    warm.Send(StatusRequest());
    ASSERT_EQ(AnswerStatuses(warm.ReadAnswers(1, 3s)), std::vector<int>{200});
    for (const ExtensionCase& c : cases)
    {
        const std::size_t before = ResidentBytes(server_->Pid());
        RawConnection connection(server_->Port());
        std::ostringstream size;
        size << std::hex << body.size();
        bool open = connection.Send(kChunkedHead + size.str() + ";note=");
        std::size_t sent = 0;
        std::size_t peak = before;
        while (open && sent < c.extensionBytes)
        {
            const std::size_t now = std::min(piece.size(), c.extensionBytes - sent);
            // The extension is valid text, so that only its length can be refused.
            open = connection.Send(piece.substr(0, now));
            sent += now;
            if (sent % (1u << 20) == 0) peak = std::max(peak, ResidentBytes(server_->Pid()));
        }
        if (open && c.complete) connection.Send("\r\n" + body + "\r\n0\r\n\r\n");
        const std::string answer = connection.ReadUntilClosed(5s);
        peak = std::max(peak, ResidentBytes(server_->Pid()));
        EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{400}) << c.what << ":\n" << answer.substr(0, 300);
        EXPECT_NE(answer.find("chunk"), std::string::npos) << c.what << ":\n" << answer.substr(0, 300);
        EXPECT_LT(peak, before + (24u << 20))
            << c.what << ": the server's memory grew from " << (before >> 20) << " MiB to " << (peak >> 20) << " MiB";
    }
    // A chunk line of ordinary length is still read.
    RawConnection chunked(server_->Port());
    std::ostringstream size;
    size << std::hex << body.size();
    chunked.Send(kChunkedHead + size.str() + ";name=value\r\n" + body + "\r\n0\r\n\r\n");
    EXPECT_EQ(AnswerStatuses(chunked.ReadAnswers(1, 3s)), std::vector<int>{200});
}

struct ExpectCase
{
    const char* what;
    std::string head;
    bool continues; ///< 100 Continue comes before the body is sent
    std::vector<int> statuses;
};

TEST_P(HttpLimitsTest, ExpectContinueIsAnsweredBeforeTheBodyIsSent)
{
    const std::string body = ClientEnvelope("getServerStatus", R"({"token":""})");
    const std::string head =
        "POST /rest/ServerStatus/amfJson HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n";
    const std::vector<ExpectCase> cases = {
        {"Expect: 100-continue", head + "Expect: 100-continue\r\n\r\n", true, {100, 200}},
        {"expect in another case", head + "expect: 100-Continue\r\n\r\n", true, {100, 200}},
        {"a body over the limit",
         "POST /rest/ServerStatus/amfJson HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999\r\n"
         "Expect: 100-continue\r\n\r\n",
         false,
         {413}},
        {"an expectation the server cannot meet", head + "Expect: something-else\r\n\r\n", false, {417}},
    };
    for (const ExpectCase& c : cases)
    {
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Send(c.head)) << c.what;
        std::string answer = connection.ReadAnswers(1, 3s);
        if (c.continues)
        {
            EXPECT_EQ(AnswerStatuses(answer), std::vector<int>{100}) << c.what << ":\n" << answer;
            connection.Send(body);
            answer += connection.ReadAnswers(1, 3s);
        }
        EXPECT_EQ(AnswerStatuses(answer), c.statuses) << c.what << ":\n" << answer;
    }
}

std::size_t CountLines(const std::string& log, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++count;
    return count;
}

TEST_P(HttpLimitsTest, RefusalLinesAreThrottledEvenWhenQuiet)
{
    server_.reset();
    StartServer({"--quiet"});
    const Clock::time_point start = Clock::now();
    constexpr int kRefused = 300;
    for (int index = 0; index < kRefused; ++index)
    {
        RawConnection connection(server_->Port());
        connection.Send("HELLO THERE\r\n\r\n");
        ASSERT_EQ(AnswerStatuses(connection.ReadUntilClosed(3s)), std::vector<int>{400});
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(1100ms);
    RawConnection last(server_->Port());
    last.Send("HELLO THERE\r\n\r\n");
    last.ReadUntilClosed(3s);
    std::this_thread::sleep_for(200ms);
    const std::string log = server_->Log();
    const std::size_t lines = CountLines(log, "refused request from");
    EXPECT_GT(lines, 0u) << log;
    EXPECT_LE(lines, static_cast<std::size_t>(20 * (seconds + 2) + 1))
        << kRefused << " refusals in " << seconds << " s";
    EXPECT_NE(log.find("more refusal line(s) left out"), std::string::npos) << log.substr(0, 2000);
}

TEST_P(HttpLimitsTest, AClientThatNeverReadsItsAnswerIsDroppedSoonAndDoesNotPinItsMemory)
{
    server_.reset();
    const SmallSanitizerQuarantine quarantine;
    StartServer({"--max-body-bytes", "16777216", "--request-seconds", "30", "--keep-alive-seconds", "30"});
    const std::string token = LoggedInToken();
    // An answer of about 8 MiB, far more than the sockets' buffers take.
    const std::string state(6u << 20, 'z');
    ASSERT_EQ(client_
                  ->Call("AppState", "saveAppState",
                         {{"token", token},
                          {"slotNumber", 0},
                          {"metaData", "m"},
                          {"data", {{{"name", "big"}, {"state", state}}}}})
                  .data["status"],
              "OK");
    const std::string body =
        ClientEnvelope("loadAppState", R"({"token":")" + token + R"(","slotNumber":0,"resourceName":"big"})");
    const std::string load =
        "POST /rest/AppState/amfJson HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    [[maybe_unused]] const std::size_t before = ResidentBytes(server_->Pid());
    constexpr int kSleepers = 12;
    std::vector<RawConnection> sleepers;
    for (int index = 0; index < kSleepers; ++index)
    {
        sleepers.emplace_back(server_->Port(), "127.0.0.2");
        ASSERT_TRUE(sleepers.back().Send(load));
    }
    const Clock::time_point start = Clock::now();
    // They never read: each is closed once its answer has waited --write-stall-seconds (2) for it,
    // long before the 30 s request time.
    for (RawConnection& sleeper : sleepers)
    {
        EXPECT_TRUE(sleeper.DroppedWithoutReading(
            std::chrono::duration_cast<std::chrono::milliseconds>(start + 12s - Clock::now())));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 12.0);
    std::this_thread::sleep_for(500ms);
#if defined(__SANITIZE_ADDRESS__)
    // Each held answer is about 8 MiB. Only the sanitizer's allocator (started with a small
    // quarantine) hands freed pages back at once; glibc's keeps large freed blocks in its arenas,
    // so in other builds resident memory cannot tell a held answer from a freed one.
    EXPECT_LT(ResidentBytes(server_->Pid()), before + (kSleepers * (6u << 20)))
        << "the dropped answers are still held: " << (before >> 20) << " MiB before";
#endif
    // A client that reads gets the whole answer.
    const CallReply loaded =
        client_->Call("AppState", "loadAppState", {{"token", token}, {"slotNumber", 0}, {"resourceName", "big"}});
    EXPECT_EQ(DecodeBase64(loaded.data.value("state", "")), state);
}

PORTAL_INSTANTIATE_SQLITE(HttpLimitsTest);

} // namespace
} // namespace portal_test
