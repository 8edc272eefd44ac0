#pragma once

#include "server/api/app_state_calls.hpp"
#include "server/api/call_entry.hpp"
#include "server/api/config_calls.hpp"
#include "server/api/score_calls.hpp"
#include "server/api/token_calls.hpp"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace portal_server {

struct ServiceReply
{
    int httpStatus = 200;
    std::string body;
};

/// Answers POST /rest/{service}/amfJson: reads the envelope, runs each body's call and builds the
/// reply envelope. Refused requests get 400 or 404 with a JSON error body; a call that cannot be
/// carried out gets its failure reply with an explaining "code"; storage faults give 500.
class PortalService
{
  public:
    explicit PortalService(CallEnvironment& environment);

    ServiceReply Handle(std::string_view service, std::string_view body, const CallContext& context);
    bool KnowsService(std::string_view service) const;
    /// True when no call of the service touches the database (an unknown service is refused at once).
    bool RunsWithoutStorage(std::string_view service) const;

    /// True when a call of the service computes password hashes: such requests run on workers of
    /// their own, so that a flood of them cannot hold up the storage calls.
    bool HashesPasswords(std::string_view service) const;
    /// For the health check: true when the database answers a trivial read.
    bool StorageAnswers();

    static constexpr std::size_t kMaxBodiesPerEnvelope = 16;

  private:
    CallEnvironment& environment_;
    TokenCalls tokenCalls_;
    ConfigCalls configCalls_;
    AppStateCalls appStateCalls_;
    ScoreCalls scoreCalls_;
    CallTable table_;
    std::map<std::pair<std::string, std::string>, const CallEntry*, std::less<>> calls_;
};

/// {"error": message}, the body of an HTTP error reply.
std::string ErrorBody(std::string_view message);

} // namespace portal_server
