#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace portal_server {

/// A request the server refuses as a whole, answered with an HTTP error status.
class RequestRejected : public std::runtime_error
{
  public:
    RequestRejected(int httpStatus, const std::string& message) : std::runtime_error(message), status_(httpStatus) {}
    int HttpStatus() const { return status_; }

  private:
    int status_;
};

/// One body of a request envelope: the call and its first data element (an object).
struct EnvelopeCall
{
    std::string targetUri;
    std::string responseUri;
    nlohmann::json data;
};

/// Reads {"version":3,"headers":[],"bodies":[{"targetURI":..,"responseURI":..,"data":[{..}]}]}.
/// Throws RequestRejected (400) for text that is not JSON or nests too deep, and for an envelope
/// without bodies, without a target or without a data object.
std::vector<EnvelopeCall> ParseEnvelope(std::string_view body, std::size_t maxBodies);

/// The reply envelope: one body per answered call, each carrying its result as the only data element.
std::string BuildReplyEnvelope(const std::vector<EnvelopeCall>& calls, const std::vector<nlohmann::json>& results);

} // namespace portal_server
