/*
 * Wraps calls in the JSON envelope, posts them over one HTTP client and unwraps the first data
 * element of the answer. Login goes through Call and CreateToken builds its own text, but both end
 * in Post, which throws only when no HTTP answer arrives; error statuses come back in the reply
 * for the test to judge.
 */
#include "tests/server/portal_client.hpp"

#include <httplib.h>
#include <stdexcept>

namespace portal_test {

// Both arguments are inserted as they stand, so dataJson must already be valid JSON and targetUri
// must need no escaping.
std::string ClientEnvelope(const std::string& targetUri, const std::string& dataJson)
{
    return R"({"version":3,"headers":[],"bodies":[{"targetURI":")" + targetUri + R"(","responseURI":"/1","data":[)" +
           dataJson + "]}]}";
}

PortalClient::PortalClient(int port) : client_(std::make_unique<httplib::Client>("127.0.0.1", port))
{
    client_->set_keep_alive(true);
    client_->set_read_timeout(30, 0);
}

// Defined here because the header only declares httplib::Client, and unique_ptr needs the complete
// type to delete it.
PortalClient::~PortalClient() = default;

CallReply PortalClient::Post(const std::string& service, const std::string& body)
{
    auto result = client_->Post(("/rest/" + service + "/amfJson").c_str(), body, "application/json");
    if (!result) throw std::runtime_error("no HTTP answer: " + httplib::to_string(result.error()));
    CallReply reply;
    reply.httpStatus = result->status;
    reply.body = result->body;
    // With exceptions turned off, a body that is not JSON gives a discarded value, which fails
    // is_object() and leaves reply.data null. The checks below run from the outside in, since each
    // lookup relies on the one before it.
    const nlohmann::json envelope = nlohmann::json::parse(result->body, nullptr, false);
    if (envelope.is_object() && envelope.contains("bodies") && envelope["bodies"].is_array() &&
        !envelope["bodies"].empty() && envelope["bodies"][0].contains("data") && !envelope["bodies"][0]["data"].empty())
        reply.data = envelope["bodies"][0]["data"][0];
    return reply;
}

CallReply PortalClient::Call(const std::string& service, const std::string& targetUri, const nlohmann::json& data)
{
    return Post(service, ClientEnvelope(targetUri, data.dump()));
}

std::string PortalClient::CreateToken(const std::string& uuid)
{
    // Written as text because nlohmann::json would sort the keys alphabetically and lose the
    // client's order.
    const CallReply reply =
        Post("Token", ClientEnvelope("createToken", R"({"appUuid":")" + uuid +
                                                        R"(","posterEnabled":false,"closeButtonEnabled":false,)"
                                                        R"("controllerEnabled":false})"));
    if (reply.httpStatus != 200 || !reply.data.contains("flashvars") || !reply.data["flashvars"].contains("token"))
        throw std::runtime_error("createToken failed: " + reply.body);
    return reply.data["flashvars"]["token"].get<std::string>();
}

std::string PortalClient::Login(const std::string& token, const std::string& nick, const std::string& password)
{
    const CallReply reply = Call("Token", "login", {{"token", token}, {"login", nick}, {"password", password}});
    // The default covers an object without a status; data that is not an object makes value()
    // throw.
    return reply.data.value("status", std::string("(no status)"));
}

} // namespace portal_test
