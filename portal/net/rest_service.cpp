/*
 * Carries one service call over HTTP as a coroutine, so the caller never waits for the answer. A
 * service tests the network switch, builds its URL and calls StartRequest; RequestSequence then
 * posts the body, waits for completion or the deadline, and passes a filled Reply to the rule.
 * Failures take the same route as answers, which lets a rule announce every outcome in one place.
 */
#include "portal/net/rest_service.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/net/http_service.hpp"
#include "portal/net/quibo_switches.hpp"
#include "portal/net/rest_api.hpp"

#include <chrono>
#include <memory>

namespace Zelvor::Network {

namespace {

constexpr float kDefaultTimeoutSeconds = 30.0f;

float TimeoutSeconds()
{
    RestAPI* root = QuiboSwitches::restApi.Get();
    // A limit of zero or below, like a missing root, gives the default, so a wait cannot time out
    // at once by configuration.
    return root != nullptr && root->requestTimeoutSeconds > 0.0f ? root->requestTimeoutSeconds : kDefaultTimeoutSeconds;
}

} // namespace

bool RestService::NetworkServicesEnabled(std::string_view disabledMessage)
{
    if (QuiboSwitches::NetworkServices == NetworkServicesStatus::ENABLED) return true;
    engine::Log::Error(disabledMessage);
    return false;
}

std::string RestService::ServiceUrl(std::string_view serviceName)
{
    return engine::Format(RestAPI::Url(), serviceName);
}

void RestService::StartRequest(std::string_view call, std::string url, std::string body, ReplyRule rule)
{
    // An id of 0 means no sequence started: the rule is then never called and no event follows.
    if (StartSequence(RequestSequence(std::move(url), std::move(body), std::move(rule))) == 0)
        engine::Log::Error(engine::Format("{0}: the portal client's object is inactive; nothing was sent", call));
}

// Takes its parameters by value because they must outlive StartRequest; references would dangle
// after the first suspension.
engine::Sequence RestService::RequestSequence(std::string url, std::string body, ReplyRule rule)
{
    Reply reply;
    engine::Engine* owner = world().engine();
    engine::HttpService* http = owner != nullptr ? owner->Get<engine::HttpService>() : nullptr;
    if (http == nullptr)
    {
        // Puts the failure off by a frame, so the rule does not run inside the caller's own call.
        co_await engine::NextFrame{};
        reply.networkError = true;
        reply.error = "no HTTP client is running";
        rule(reply);
        co_return;
    }
    const float limit = TimeoutSeconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(limit);
    std::shared_ptr<engine::HttpRequest> request =
        http->client().Post(url, std::move(body), "Content-Type", "application/json");
    // Wall-clock time: the frame clock may be virtual (headless runs) or scaled.
    co_await engine::WaitUntil{
        [&request, deadline] { return request->IsDone() || std::chrono::steady_clock::now() >= deadline; }};
    // Asks the request, not the clock, so an answer that is complete when the deadline passes
    // still counts.
    if (request->IsDone())
    {
        reply.networkError = request->IsNetworkError();
        reply.httpError = request->IsHttpError();
        reply.code = request->ResponseCode();
        reply.error = request->Error();
        if (!reply.networkError && !reply.httpError) reply.text = request->ReplyText();
    }
    else
    {
        http->client().Cancel(request);
        reply.networkError = true;
        reply.error = engine::Format("no reply within {0} s", limit);
    }
    // Drops this reference first, so the sequence does not hold the request while the rule and its
    // listeners run.
    request.reset();
    rule(reply);
}

} // namespace Zelvor::Network
