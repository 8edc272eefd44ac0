#include "server/api/score_calls.hpp"

#include "server/api/field_reader.hpp"
#include "server/log/server_log.hpp"

namespace portal_server {

namespace {

constexpr std::size_t kMaxKeyBytes = 256;

} // namespace

std::int32_t CounterSignature(std::int32_t signingValue, std::int32_t sessionTicket, std::int32_t increment)
{
    // Unsigned arithmetic makes an overflow wrap instead of being undefined. With signing value 5,
    // ticket 3 and increment 10, 5 XOR 3 is 6, and 6 + 10 gives 16.
    const std::uint32_t mixed = static_cast<std::uint32_t>(signingValue) ^ static_cast<std::uint32_t>(sessionTicket);
    return static_cast<std::int32_t>(mixed + static_cast<std::uint32_t>(increment));
}

// The handlers capture this, so the object must stay at its address for as long as the table is
// used.
void ScoreCalls::Register(CallTable& table)
{
    const nlohmann::json failure = {{"status", "ERROR"}};
    table.push_back({"Ranking", "getRanking", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return GetRanking(data); }});
    table.push_back({"Ranking", "saveRank", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return SaveRank(data); }});
    table.push_back({"Metric", "getCounter", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return GetCounter(data); }});
    table.push_back(
        {"Metric", "incrementCounter", failure,
         [this](const nlohmann::json& data, const CallContext& context) { return IncrementCounter(data, context); }});
}

nlohmann::json ScoreCalls::GetRanking(const nlohmann::json& data)
{
    const TokenSession session = environment_.RequireToken(data);
    // Starts as an explicit array so that an application without ranks answers [] and not null.
    nlohmann::json ranking = nlohmann::json::array();
    for (const RankEntry& entry :
         environment_.playerData.TopRanks(session.application.uuid, environment_.settings.rankingListSize))
        ranking.push_back({{"slotNumber", entry.slotNumber}, {"nick", entry.nick}, {"score", entry.score}});
    return {{"status", "OK"}, {"ranking", std::move(ranking)}};
}

nlohmann::json ScoreCalls::SaveRank(const nlohmann::json& data)
{
    const FieldReader fields(data);
    const std::int32_t slot = fields.Int32("slotNumber");
    const std::int32_t score = fields.Int32("score");
    // Sent by every client with fixed values; checked for type only.
    fields.OptionalInt32("time");
    fields.OptionalBool("finished");
    fields.OptionalText("answer", kMaxKeyBytes);
    fields.OptionalInt32("level");
    const TokenSession session = environment_.RequireUser(data);
    if (!session.application.saveScoreEnabled) throw CallError("this application does not keep scores");
    // Slots count from 0: with maxSlots 3, slots 0 to 2 are accepted and 3 is refused.
    if (slot < 0 || slot >= session.application.maxSlots)
        throw CallError("slotNumber must be from 0 to " + std::to_string(session.application.maxSlots - 1));
    // Dereferencing userId relies on RequireUser above, so RequireToken would not do here. The
    // value the store returns, not the score just sent, goes back as "credit".
    const std::int32_t best =
        environment_.playerData.SaveRank(session.application.uuid, *session.userId, slot, score, environment_.NowMs());
    return {{"status", "OK"}, {"credit", best}};
}

nlohmann::json ScoreCalls::GetCounter(const nlohmann::json& data)
{
    const std::string key = FieldReader(data).Text("key", kMaxKeyBytes);
    const TokenSession session = environment_.RequireToken(data);
    if (key.empty()) throw CallError("key must not be empty");
    const std::int64_t count = environment_.playerData.Counter(session.application.uuid, key);
    return {{"status", "OK"}, {"key", key}, {"count", count}};
}

nlohmann::json ScoreCalls::IncrementCounter(const nlohmann::json& data, const CallContext& context)
{
    const FieldReader fields(data);
    const std::string key = fields.Text("key", kMaxKeyBytes);
    const std::int32_t increment = fields.Int32("increment");
    const std::int32_t signature = fields.Int32("signature");
    const TokenSession session = environment_.RequireToken(data);
    if (key.empty()) throw CallError("key must not be empty");
    if (signature != CounterSignature(session.application.signingValue, session.sessionTicket, increment))
    {
        // Neither the expected nor the received signature goes to the log.
        ServerLog::Refusal(LogLevel::Warning, "incrementCounter with a wrong signature from " + context.peer);
        throw CallError("the signature does not match this session");
    }
    const std::optional<std::int64_t> count =
        environment_.playerData.IncrementCounter(session.application.uuid, key, increment);
    if (!count) throw CallError("the counter would leave the 32-bit range");
    return {{"status", "OK"}, {"code", "incremented to " + std::to_string(*count)}, {"key", key}, {"count", *count}};
}

} // namespace portal_server
