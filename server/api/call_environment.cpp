#include "server/api/call_environment.hpp"

#include "server/api/field_reader.hpp"
#include "server/crypto/secure_random.hpp"

#include <algorithm>

namespace portal_server {

CallEnvironment::CallEnvironment(Database& database, PasswordHasher& passwordHasher, ServiceSettings serviceSettings,
                                 std::function<std::int64_t()> clockMs)
    : accounts(database), playerData(database), hasher(passwordHasher), settings(std::move(serviceSettings)),
      loginsPerAddress(settings.loginsPerSecond, settings.loginBurst),
      tokensPerAddress(settings.tokensPerSecond, settings.tokenBurst), clockMs_(std::move(clockMs))
{
}

std::optional<TokenSession> CallEnvironment::LiveToken(const std::string& token)
{
    // The length is bounded before any hashing or database work is spent on the token.
    if (token.empty() || token.size() > kMaxTokenBytes) return std::nullopt;
    const std::string key = SecureRandom::TokenKey(token);
    std::optional<TokenSession> session = accounts.FindToken(key);
    const std::int64_t now = NowMs();
    if (!session || session->killed || now - session->lastUsedMs > settings.tokenIdleMs) return std::nullopt;
    // Writing the last use on every call would make every read a write; a coarse step is enough
    // to measure idleness.
    const std::int64_t step = std::clamp<std::int64_t>(settings.tokenIdleMs / 20, 1, 60 * 1000);
    // With an idle time of 1,800,000 ms a twentieth is 90,000, clamped to 60,000. The stored last
    // use can thus lag by almost a minute, and a token may end that much early.
    if (now - session->lastUsedMs >= step) accounts.TouchToken(key, now);
    return session;
}

TokenSession CallEnvironment::RequireToken(const nlohmann::json& data)
{
    const std::string token = FieldReader(data).Text("token", kMaxTokenBytes);
    std::optional<TokenSession> session = LiveToken(token);
    if (!session) throw CallError("the token is not alive");
    return std::move(*session);
}

TokenSession CallEnvironment::RequireUser(const nlohmann::json& data)
{
    TokenSession session = RequireToken(data);
    if (!session.userId) throw CallError("no user is logged in with this token");
    return session;
}

} // namespace portal_server
