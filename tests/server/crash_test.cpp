/*
 * Kills the server while several threads are saving and checks that no acknowledged save is lost.
 * Each writer notes the last sequence number the server confirmed; after a restart the stored
 * state of its slot is compared with the text recomputed for that number. State and metadata must
 * also belong to the same save.
 */
#include "tests/server/portal_fixture.hpp"

#include <atomic>
#include <thread>

namespace portal_test {
namespace {

using CrashTest = PortalServerTest;

constexpr const char* kCrashAppUuid = "0a0b0c0d-1111-4222-8333-444455556666";
// Each writer uses its own number as slot, so this must stay within the 16 slots the application
// is given.
constexpr int kWriters = 8;

// Builds the text from its arguments alone, so the check after the restart can recompute it. As k
// stays below 31, the numbers of one save never occur in another save by the same writer, and a
// mixture of two saves would be noticed.
std::string StateFor(int writer, long sequence)
{
    std::string text = "writer " + std::to_string(writer) + " save " + std::to_string(sequence) + ": ";
    for (int k = 0; k < 20; ++k)
        text += "Příliš žluťoučký kůň úpěl ďábelské ódy " + std::to_string(sequence * 31 + k) + "; ";
    return text;
}

TEST_P(CrashTest, EveryAcknowledgedSaveSurvivesAKillDuringSaves)
{
    ASSERT_EQ(RunTool({"app", "add", "--db", Url(), "--uuid", kCrashAppUuid, "--name", "crash", "--max-slots", "16"})
                  .exitCode,
              0);
    const std::string token = client_->CreateToken(kCrashAppUuid);
    ASSERT_EQ(client_->Login(token, kNick, kPassword), "success");

    // Each writer owns a slot and saves ever higher sequence numbers; it remembers the last one
    // the server acknowledged.
    std::array<std::atomic<long>, kWriters> acknowledged{};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back([&, writer] {
            // Each thread has its own client and therefore shares no connection.
            PortalClient own(server_->Port());
            for (long sequence = 1; !stop; ++sequence)
            {
                try
                {
                    const CallReply reply =
                        own.Call("AppState", "saveAppState",
                                 {{"token", token},
                                  {"slotNumber", writer},
                                  {"metaData", std::to_string(sequence)},
                                  {"data", {{{"name", "state name"}, {"state", StateFor(writer, sequence)}}}}});
                    if (reply.httpStatus != 200 || reply.data["status"] != "OK") return;
                    // Set after the OK has arrived, so the number never runs ahead of what the
                    // server confirmed.
                    acknowledged[static_cast<std::size_t>(writer)] = sequence;
                }
                catch (const std::exception&)
                {
                    return; // the server is gone
                }
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Twenty confirmed saves per writer make sure that all of them are well under way; the
    // deadline keeps a slow machine from waiting forever.
    const auto enoughSaves = [&] {
        for (const auto& count : acknowledged)
            if (count < 20) return false;
        return true;
    };
    while (!enoughSaves() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The kill comes before stop, so that it hits writers that are still saving.
    server_->Kill();
    stop = true;
    for (std::thread& writer : writers)
        writer.join();

    StartServer({});
    // The slots are found through a new token, as they belong to the user and not to the token
    // that saved them.
    const std::string after = client_->CreateToken(kCrashAppUuid);
    ASSERT_EQ(client_->Login(after, kNick, kPassword), "success");
    const nlohmann::json slots = client_->Call("AppState", "getAppStates", {{"token", after}}).data["slots"];
    for (int writer = 0; writer < kWriters; ++writer)
    {
        SCOPED_TRACE("writer " + std::to_string(writer));
        const long acked = acknowledged[static_cast<std::size_t>(writer)];
        // A writer without a confirmed save would prove nothing.
        ASSERT_GT(acked, 0);
        const nlohmann::json loaded =
            client_
                ->Call("AppState", "loadAppState",
                       {{"token", after}, {"slotNumber", writer}, {"resourceName", "state name"}})
                .data;
        ASSERT_EQ(loaded["status"], "OK");
        const std::string state = DecodeBase64(loaded["state"]);
        // The save in flight at the kill may or may not have landed; nothing older may remain.
        const bool isAcked = state == StateFor(writer, acked);
        // A writer waits for each answer before the next save, so at most one save, acked + 1, can
        // be unconfirmed.
        const bool isInFlight = state == StateFor(writer, acked + 1);
        EXPECT_TRUE(isAcked || isInFlight) << "acknowledged " << acked << ", found: " << state.substr(0, 40);
        std::string metadata;
        // Searched by number, so the order of the list does not matter; a missing slot leaves the
        // text empty and fails below.
        for (const auto& slot : slots)
            if (slot["slotNumber"] == writer) metadata = slot["metadata"];
        // Metadata and state were written in one transaction.
        EXPECT_EQ(metadata, std::to_string(isInFlight ? acked + 1 : acked));
    }
}

PORTAL_INSTANTIATE(CrashTest);

} // namespace
} // namespace portal_test
