#pragma once

#include "server/api/address_rate_limiter.hpp"
#include "server/crypto/password_hasher.hpp"
#include "server/store/account_store.hpp"
#include "server/store/player_data_store.hpp"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace portal_server {

/// The rules of the services that an operator may tune.
struct ServiceSettings
{
    std::int64_t tokenIdleMs = 30 * 60 * 1000;
    std::int32_t lockoutThreshold = 10;
    std::int64_t lockoutBaseMs = 30 * 1000;
    std::int64_t lockoutMaxMs = 60 * 60 * 1000;
    /// urnServiceUrl of the app configuration; empty means the scheme and host the request came to.
    std::string publicUrl;
    int rankingListSize = 20;
    /// Logins per client address: a burst, then so many a second (0: no limit).
    double loginsPerSecond = 5;
    double loginBurst = 50;
    /// createToken calls per client address, likewise.
    double tokensPerSecond = 10;
    double tokenBurst = 100;
    /// Stored tokens without a user beyond this many: the least recently used go (0: no cap).
    std::int64_t maxAnonymousTokens = 100000;
};

/// What the server knows about one HTTP request besides its body.
struct CallContext
{
    std::string peer;    ///< the client's address, for log lines
    std::string baseUrl; ///< scheme and host the request was sent to, e.g. "https://portal.example"
};

/// Everything a call needs: the stores, the password hasher, the settings and the clock. It keeps no
/// state between requests, so any number of servers can share one database.
class CallEnvironment
{
  public:
    CallEnvironment(Database& database, PasswordHasher& hasher, ServiceSettings settings,
                    std::function<std::int64_t()> clockMs);

    std::int64_t NowMs() const { return clockMs_(); }

    /// The token's session when it is live (not ended and used within the idle time), refreshing
    /// its last use now and then; otherwise none.
    std::optional<TokenSession> LiveToken(const std::string& token);
    /// A live token with a logged-in user, or a CallError saying what is missing.
    TokenSession RequireUser(const nlohmann::json& data);
    /// A live token, or a CallError.
    TokenSession RequireToken(const nlohmann::json& data);

    AccountStore accounts;
    PlayerDataStore playerData;
    PasswordHasher& hasher;
    const ServiceSettings settings;
    AddressRateLimiter loginsPerAddress;
    AddressRateLimiter tokensPerAddress;

  private:
    std::function<std::int64_t()> clockMs_;
};

constexpr std::size_t kMaxTokenBytes = 128;

} // namespace portal_server
