/*
 * Translates between the JSON envelope of a request and the list of calls it holds, and wraps
 * their results for the reply. ParseEnvelope scans the nesting depth, parses, then checks each
 * body; the first fault rejects the whole request with status 400, so no partial list is returned.
 * BuildReplyEnvelope matches results to calls by position, so they must be in the same order.
 */
#include "server/api/envelope.hpp"

namespace portal_server {

namespace {

// The JSON reader recurses per nesting level; a deep enough body would exhaust the stack.
constexpr int kMaxNesting = 32;

// Counts open brackets in one pass without recursion: 32 levels pass, the 33rd is refused. A stray
// closing bracket can lower the count, but the parser then refuses the text at that point.
bool NestsTooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            // Brackets inside strings do not count, so the end of a string must be found exactly.
            // The character after a backslash is skipped, which keeps an escaped quote from ending
            // the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > kMaxNesting) return true;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

} // namespace

std::vector<EnvelopeCall> ParseEnvelope(std::string_view body, std::size_t maxBodies)
{
    if (NestsTooDeep(body))
        throw RequestRejected(400, "the body nests deeper than " + std::to_string(kMaxNesting) + " levels");
    // The false turns parser exceptions off; bad text comes back as a discarded value instead.
    nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    if (envelope.is_discarded()) throw RequestRejected(400, "the body is not JSON");
    if (!envelope.is_object()) throw RequestRejected(400, "the envelope is not a JSON object");
    const auto bodies = envelope.find("bodies");
    if (bodies == envelope.end() || !bodies->is_array() || bodies->empty())
        throw RequestRejected(400, "the envelope has no bodies");
    if (bodies->size() > maxBodies)
        throw RequestRejected(400, "the envelope has more than " + std::to_string(maxBodies) + " bodies");
    std::vector<EnvelopeCall> calls;
    for (auto& item : *bodies)
    {
        if (!item.is_object()) throw RequestRejected(400, "an envelope body is not an object");
        const auto target = item.find("targetURI");
        if (target == item.end() || !target->is_string())
            throw RequestRejected(400, "an envelope body has no targetURI");
        const auto data = item.find("data");
        if (data == item.end() || !data->is_array() || data->empty())
            throw RequestRejected(400, "an envelope body has no data");
        // Only the first element of "data" is used; further ones are ignored.
        if (!data->front().is_object()) throw RequestRejected(400, "the data of an envelope body is not an object");
        EnvelopeCall call;
        call.targetUri = target->get<std::string>();
        const auto response = item.find("responseURI");
        // The response address is optional: when it is missing or not text it stays empty, and the
        // reply goes to "/onResult". An address of "/1" gives "/1/onResult".
        if (response != item.end() && response->is_string()) call.responseUri = response->get<std::string>();
        // Moved to spare a copy of what may be a large save; the envelope is not read for this
        // item again.
        call.data = std::move(data->front());
        calls.push_back(std::move(call));
    }
    return calls;
}

std::string BuildReplyEnvelope(const std::vector<EnvelopeCall>& calls, const std::vector<nlohmann::json>& results)
{
    nlohmann::json bodies = nlohmann::json::array();
    for (std::size_t index = 0; index < results.size(); ++index)
    {
        const std::string& responseUri = index < calls.size() ? calls[index].responseUri : std::string();
        bodies.push_back({{"targetURI", responseUri + "/onResult"},
                          {"responseURI", ""},
                          {"data", nlohmann::json::array({results[index]})}});
    }
    const nlohmann::json reply = {{"version", 3}, {"headers", nlohmann::json::array()}, {"bodies", bodies}};
    // By default dump throws on text that is not valid UTF-8; here such bytes are replaced, so one
    // bad string cannot cost the other calls their replies.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace portal_server
