#include "server/api/portal_service.hpp"

#include "server/api/envelope.hpp"
#include "server/api/field_reader.hpp"
#include "server/db/db_value.hpp"
#include "server/log/server_log.hpp"
#include "server/metrics/server_metrics.hpp"

#include <algorithm>
#include <chrono>

namespace portal_server {

std::string ErrorBody(std::string_view message)
{
    // Bytes that are not valid UTF-8 are replaced instead of making dump throw: Handle calls this
    // inside its catch blocks, where a new exception would escape to the caller.
    return nlohmann::json({{"error", message}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PortalService::PortalService(CallEnvironment& environment)
    : environment_(environment), tokenCalls_(environment), configCalls_(environment), appStateCalls_(environment),
      scoreCalls_(environment)
{
    tokenCalls_.Register(table_);
    configCalls_.Register(table_);
    appStateCalls_.Register(table_);
    scoreCalls_.Register(table_);
    for (const CallEntry& entry : table_)
    {
        calls_.emplace(std::make_pair(entry.service, entry.targetUri), &entry);
        ServerMetrics::Get().RegisterCall(entry.service + "." + entry.targetUri);
    }
}

bool PortalService::KnowsService(std::string_view service) const
{
    for (const CallEntry& entry : table_)
        if (entry.service == service) return true;
    return false;
}

bool PortalService::RunsWithoutStorage(std::string_view service) const
{
    for (const CallEntry& entry : table_)
        if (entry.service == service && entry.touchesStorage) return false;
    return true;
}

bool PortalService::HashesPasswords(std::string_view service) const
{
    for (const CallEntry& entry : table_)
        if (entry.service == service && entry.hashesPassword) return true;
    return false;
}

bool PortalService::StorageAnswers()
{
    try
    {
        environment_.accounts.Probe();
        return true;
    }
    catch (const DbError& error)
    {
        ServerLog::Warning(std::string("health check: the database does not answer: ") + error.what());
        return false;
    }
}

ServiceReply PortalService::Handle(std::string_view service, std::string_view body, const CallContext& context)
{
    const auto where = [&] { return "/rest/" + std::string(service) + "/amfJson from " + context.peer; };
    if (!KnowsService(service))
    {
        ServerMetrics::Get().CountRefusal("unknown service");
        ServerLog::Refusal(LogLevel::Warning, "refused " + where() + ": unknown service");
        return {404, ErrorBody("unknown service")};
    }
    try
    {
        const std::vector<EnvelopeCall> calls = ParseEnvelope(body, kMaxBodiesPerEnvelope);
        std::vector<const CallEntry*> entries;
        for (const EnvelopeCall& call : calls)
        {
            const auto found = calls_.find(std::make_pair(std::string(service), call.targetUri));
            if (found == calls_.end()) throw RequestRejected(404, "unknown call for this service");
            entries.push_back(found->second);
        }
        // Rate limits per client address are taken for the whole envelope before any call runs, so
        // that a refused request has changed nothing.
        std::vector<std::pair<AddressRateLimiter*, double>> limited;
        for (const CallEntry* entry : entries)
        {
            if (!entry->perAddress) continue;
            const auto same = std::find_if(limited.begin(), limited.end(),
                                           [&](const auto& item) { return item.first == entry->perAddress; });
            if (same == limited.end())
                limited.emplace_back(entry->perAddress, 1.0);
            else
                same->second += 1.0;
        }
        for (const auto& [limiter, count] : limited)
            if (!limiter->Take(context.peer, count, environment_.NowMs()))
                throw RequestRejected(
                    429, "too many " +
                             std::string(limiter == &environment_.loginsPerAddress ? "logins" : "new tokens") +
                             " from this address");
        std::vector<nlohmann::json> results;
        for (std::size_t index = 0; index < calls.size(); ++index)
        {
            const CallEntry& entry = *entries[index];
            const auto started = std::chrono::steady_clock::now();
            const auto observe = [&] {
                ServerMetrics::Get().ObserveCall(
                    entry.service + "." + entry.targetUri,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            };
            try
            {
                results.push_back(entry.handler(calls[index].data, context));
                observe();
            }
            catch (const CallError& error)
            {
                nlohmann::json failure = entry.failureReply;
                failure["code"] = error.what();
                ServerLog::Refusal(LogLevel::Info, entry.service + "." + entry.targetUri + " from " + context.peer +
                                                       " not carried out: " + error.what());
                results.push_back(std::move(failure));
                observe();
            }
        }
        return {200, BuildReplyEnvelope(calls, results)};
    }
    catch (const RequestRejected& rejected)
    {
        ServerMetrics::Get().CountRefusal(rejected.what());
        ServerLog::Refusal(LogLevel::Warning, "refused " + where() + ": " + rejected.what());
        return {rejected.HttpStatus(), ErrorBody(rejected.what())};
    }
    catch (const DbError& error)
    {
        ServerLog::Error("storage fault in " + where() + ": " + error.what());
        return {500, ErrorBody("internal storage error")};
    }
    catch (const nlohmann::json::exception& error)
    {
        ServerLog::Error("reply fault in " + where() + ": " + error.what());
        return {500, ErrorBody("internal error")};
    }
}

} // namespace portal_server
