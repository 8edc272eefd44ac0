#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace httplib {
class Client;
}

namespace portal_test {

struct CallReply
{
    int httpStatus = 0;
    std::string body;
    nlohmann::json data; ///< first data element of the first body, when there is one
};

/// Speaks to a portal-server on 127.0.0.1 the way the game's client does: one POST of the JSON
/// envelope with "Content-Type: application/json" to /rest/{service}/amfJson.
class PortalClient
{
  public:
    explicit PortalClient(int port);
    ~PortalClient();

    /// Posts a raw body.
    CallReply Post(const std::string& service, const std::string& body);
    /// Posts {"version":3,"headers":[],"bodies":[{"targetURI":..,"responseURI":"/1","data":[data]}]}.
    CallReply Call(const std::string& service, const std::string& targetUri, const nlohmann::json& data);

    std::string CreateToken(const std::string& uuid);
    std::string Login(const std::string& token, const std::string& nick, const std::string& password);

  private:
    std::unique_ptr<httplib::Client> client_;
};

/// The request text exactly as the client writes it (compact, keys in the client's order).
std::string ClientEnvelope(const std::string& targetUri, const std::string& dataJson);

} // namespace portal_test
