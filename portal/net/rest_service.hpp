#pragma once

#include "engine/core/component.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "portal/net/envelope.hpp"
#include "portal/net/events/call_status.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zelvor::Network {

/// How a transfer ended, as the request sequence hands it to a call's reply rule.
struct Reply
{
    /// No HTTP answer: refused connection, name resolution, TLS, the time-out and the like.
    bool networkError = false;
    /// An HTTP answer with a status of 400 or above.
    bool httpError = false;
    /// The HTTP status code (0 when no answer arrived).
    std::int64_t code = 0;
    /// The HTTP client's description of a failure; empty when the transfer succeeded.
    std::string error;
    std::string text;
};

/// Base of the six service components: the network switch, the URL and the request sequence.
class RestService : public engine::Component
{
  public:
    using ReplyRule = std::function<void(const Reply&)>;

  protected:
    /// False, after logging the message as an error, when network services are not enabled.
    static bool NetworkServicesEnabled(std::string_view disabledMessage);
    /// RestAPI.Url with the service name in place of "{0}".
    static std::string ServiceUrl(std::string_view serviceName);
    /// Posts the request text and hands the outcome to `rule` once: the reply, a network or HTTP
    /// error, or a network error when no reply came within the root's time-out. Returns at once.
    void StartRequest(std::string_view call, std::string url, std::string body, ReplyRule rule);

  private:
    engine::Sequence RequestSequence(std::string url, std::string body, ReplyRule rule);
};

/// Pieces shared by the calls' reply rules.
namespace reply_rules {

/// A Response with the transfer's code and error, as every announcement carries them.
template <class Response> Response Start(const Reply& reply)
{
    Response response{};
    response.code = reply.code;
    response.error = reply.error;
    return response;
}

/// True when the transfer failed, with `response` then made the failure's announcement.
template <class Response>
bool TransportFailed(const Reply& reply, Response& response, const char* networkStatus = "Network error")
{
    if (reply.networkError)
    {
        response.eventStatus = Events::CallStatus::NETWORK_ERROR;
        response.status = networkStatus;
        return true;
    }
    if (reply.httpError)
    {
        response.eventStatus = Events::CallStatus::HTTP_ERROR;
        response.status = "Http error";
        return true;
    }
    return false;
}

/// Makes `response` the announcement of a reply that cannot be read, and logs why. A proxy's or
/// captive portal's page in place of the reply says nothing about the request, so it is a
/// network fault, never the portal's refusal: listeners must not forget credentials over it.
template <class Response>
void MarkInvalid(Response& response, std::string_view call, std::string_view why,
                 const char* networkStatus = "Network error")
{
    engine::Log::Warning(engine::Format("{0}: the reply cannot be read ({1}); announced as NETWORK_ERROR", call, why));
    response.eventStatus = Events::CallStatus::NETWORK_ERROR;
    response.status = networkStatus;
    response.error = engine::Format("the reply cannot be read: {0}", why);
}

/// The first data element of the first body of the reply; nullopt, with `response` marked invalid,
/// when the reply is not a readable envelope or has no such element.
template <class Call, class Response>
std::optional<typename Call::ResponseData> FirstData(const Reply& reply, std::string_view call, Response& response,
                                                     const char* networkStatus = "Network error")
{
    envelope::ReadFault fault;
    std::optional<typename Call::ServerResponse> parsed = Call::Response(reply.text, &fault);
    if (parsed && parsed->FirstData() != nullptr) return *parsed->FirstData();
    if (parsed) fault.text = parsed->bodies.empty() ? "no bodies" : "no data element";
    MarkInvalid(response, call, fault.text, networkStatus);
    return std::nullopt;
}

} // namespace reply_rules

} // namespace Zelvor::Network
