#pragma once

#include "engine/json/bounded_json.hpp"
#include "portal/net/record_json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The JSON service envelope every call travels in. Each per-call class names these records after
/// its own RequestData and ResponseData.
namespace Zelvor::Network::envelope {

struct RequestHeaders
{
    ZELVOR_EMPTY_RECORD(RequestHeaders)
};

template <class RequestData> struct RequestBodies
{
    std::string targetURI;
    std::string responseURI;
    std::vector<RequestData> data;

    ZELVOR_RECORD(RequestBodies, targetURI, responseURI, data)
};

template <class RequestData> struct ServerRequest
{
    std::int32_t version = 0;
    std::vector<RequestHeaders> headers;
    std::vector<RequestBodies<RequestData>> bodies;

    ZELVOR_RECORD(ServerRequest, version, headers, bodies)
};

struct ResponseHeaders
{
    ZELVOR_EMPTY_RECORD(ResponseHeaders)
};

template <class ResponseData> struct ResponseBodies
{
    std::vector<ResponseData> data;

    ZELVOR_RECORD(ResponseBodies, data)
};

/// A reply as the client reads it. Only `bodies`, the first body's `data` and that list's first
/// element are looked at, so the decoded form holds at most one body with at most one element;
/// what follows them (and `version`, `headers`) may be anything.
template <class ResponseData> struct ServerResponse
{
    std::int32_t version = 0;
    std::vector<ResponseHeaders> headers;
    std::vector<ResponseBodies<ResponseData>> bodies;

    /// The first data element of the first body, or nullptr when there is none.
    const ResponseData* FirstData() const
    {
        return bodies.empty() || bodies.front().data.empty() ? nullptr : &bodies.front().data.front();
    }
};

/// The request text: version 3, no headers, one body with responseURI "/1" and one data element.
template <class RequestData> std::string WriteRequest(std::string_view targetURI, RequestData data)
{
    ServerRequest<RequestData> request;
    request.version = 3;
    RequestBodies<RequestData> body;
    body.targetURI = std::string(targetURI);
    body.responseURI = "/1";
    body.data.push_back(std::move(data));
    request.bodies.push_back(std::move(body));
    return engine::ToJson(request);
}

/// What went wrong with a reply that is not a readable envelope; empty when it is one.
struct ReadFault
{
    std::string text;
};

/// Far more than any reply of the portal's holds; a deeper or larger text is refused while it is
/// read, before it can cost memory or time.
inline constexpr engine::JsonLimits kReplyLimits{64, 100'000};

/// Reads a reply text; nullopt (with `fault` set) when it is not JSON or the part looked at has
/// the wrong shape. Never throws.
template <class ResponseData>
std::optional<ServerResponse<ResponseData>> ReadResponse(std::string_view text, ReadFault* fault = nullptr)
{
    auto setFault = [&](std::string why) {
        if (fault != nullptr) fault->text = std::move(why);
    };
    std::string why;
    std::optional<engine::Json> json = engine::ParseJsonBounded(text, kReplyLimits, &why);
    if (!json)
    {
        setFault("not JSON: " + why);
        return std::nullopt;
    }
    try
    {
        record_json::RequireObject(*json, "ServerResponse");
        ServerResponse<ResponseData> response;
        const engine::Json* bodies = record_json::Find(*json, "bodies");
        if (bodies == nullptr) return response;
        if (!bodies->is_array()) record_json::Fail("bodies", "a list");
        if (bodies->empty()) return response;
        const engine::Json& body = bodies->front();
        record_json::RequireObject(body, "ResponseBodies");
        ResponseBodies<ResponseData> first;
        const engine::Json* data = record_json::Find(body, "data");
        if (data != nullptr)
        {
            if (!data->is_array()) record_json::Fail("data", "a list");
            if (!data->empty())
            {
                ResponseData element{};
                from_json(data->front(), element);
                first.data.push_back(std::move(element));
            }
        }
        response.bodies.push_back(std::move(first));
        return response;
    }
    catch (const engine::JsonShapeError& error)
    {
        setFault(error.what());
    }
    catch (const nlohmann::json::exception& error)
    {
        setFault(error.what());
    }
    return std::nullopt;
}

} // namespace Zelvor::Network::envelope

/// Inside a per-call class, after its RequestData and ResponseData: the envelope records named for
/// the call, its target and `Response`, which reads a reply text (nullopt when unreadable).
#define ZELVOR_CALL_ENVELOPE(target)                                                                                   \
    using RequestHeaders = ::Zelvor::Network::envelope::RequestHeaders;                                                \
    using RequestBodies = ::Zelvor::Network::envelope::RequestBodies<RequestData>;                                     \
    using ServerRequest = ::Zelvor::Network::envelope::ServerRequest<RequestData>;                                     \
    using ResponseHeaders = ::Zelvor::Network::envelope::ResponseHeaders;                                              \
    using ResponseBodies = ::Zelvor::Network::envelope::ResponseBodies<ResponseData>;                                  \
    using ServerResponse = ::Zelvor::Network::envelope::ServerResponse<ResponseData>;                                  \
    static constexpr const char* targetURI = target;                                                                   \
    static std::optional<ServerResponse> Response(std::string_view text,                                               \
                                                  ::Zelvor::Network::envelope::ReadFault* fault = nullptr)             \
    {                                                                                                                  \
        return ::Zelvor::Network::envelope::ReadResponse<ResponseData>(text, fault);                                   \
    }
