#pragma once

#include "server/api/call_entry.hpp"
#include "server/api/field_reader.hpp"

#include <atomic>

namespace portal_server {

/// The "Token" service: createToken, getStatus, killToken and login.
class TokenCalls
{
  public:
    explicit TokenCalls(CallEnvironment& environment) : environment_(environment) {}

    void Register(CallTable& table);

    nlohmann::json CreateToken(const nlohmann::json& data);
    nlohmann::json GetStatus(const nlohmann::json& data);
    nlohmann::json KillToken(const nlohmann::json& data);
    nlohmann::json Login(const nlohmann::json& data, const CallContext& context);

  private:
    std::int64_t LockoutMs(std::int32_t failures) const;
    nlohmann::json CheckPassword(const TokenSession& session, const LoginAttempt& attempt, const std::string& password,
                                 const CallContext& context);

    CallEnvironment& environment_;
    std::atomic<std::int64_t> createdSinceTrim_{0};
};

/// An application UUID in its stored form (lower case, no braces), or empty when the text is not
/// a UUID: 8-4-4-4-12 hexadecimal digits, optionally with an opening and/or closing brace.
std::string NormaliseUuid(std::string_view text);

/// Milliseconds since 1970 as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string FormatUtc(std::int64_t epochMs);

} // namespace portal_server
