#pragma once

#include "server/api/call_environment.hpp"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace portal_server {

using CallHandler = std::function<nlohmann::json(const nlohmann::json& data, const CallContext& context)>;

/// One remote call: where it is reached, what it does, and the reply it gives when it cannot be
/// carried out (to which the explaining "code" text is added).
struct CallEntry
{
    std::string service;
    std::string targetUri;
    nlohmann::json failureReply;
    CallHandler handler;
    /// False for a call that neither reads nor writes the database, which may then run on the
    /// event loop itself.
    bool touchesStorage = true;
    /// Calls a client address may make at a given rate only; null: no such limit.
    AddressRateLimiter* perAddress = nullptr;
    /// True for a call that computes a password hash, which runs apart from the storage calls.
    bool hashesPassword = false;
};

using CallTable = std::vector<CallEntry>;

} // namespace portal_server
