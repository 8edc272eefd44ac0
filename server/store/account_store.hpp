#pragma once

#include "server/db/database.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace portal_server {

struct Application
{
    std::string uuid; ///< lower case, without braces
    std::string name;
    std::string version;
    bool saveStateEnabled = true;
    bool saveScoreEnabled = true;
    std::int32_t maxSlots = 1;
    std::int32_t signingValue = 0;
};

struct UserRecord
{
    std::int32_t id = 0;
    std::string nick;
    std::string gender;
    std::string passwordHash;
    std::int32_t failedLogins = 0;
    std::int64_t lockedUntilMs = 0;
};

/// The outcome of reserving one password check for a nick.
struct LoginAttempt
{
    enum class Verdict
    {
        UnknownNick,
        Locked,
        Reserved, ///< the password may be checked; the attempt already counts as a failure
    };
    Verdict verdict = Verdict::UnknownNick;
    std::int32_t userId = 0;
    std::string passwordHash;
    std::int32_t failures = 0;      ///< consecutive failures, this attempt included
    std::int64_t lockedUntilMs = 0; ///< the lock this attempt set, or 0
};

/// A stored token with its application and, once logged in, its user.
struct TokenSession
{
    std::string tokenKey;
    Application application;
    std::optional<std::int32_t> userId;
    std::string nick;
    std::string gender;
    std::int32_t sessionTicket = 0;
    std::int64_t lastUsedMs = 0;
    bool killed = false;
};

/// Thrown when a name that must be unique is already taken.
class AlreadyExists : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

/// Applications, users and session tokens. Tokens are kept under their hashed key only.
class AccountStore
{
  public:
    explicit AccountStore(Database& database) : database_(database) {}

    /// A trivial read, to see that the database answers; throws DbError when it does not.
    void Probe();
    void AddApplication(const Application& application, std::int64_t nowMs);
    std::vector<Application> ListApplications();
    std::optional<Application> FindApplication(const std::string& uuid);

    std::int32_t AddUser(const std::string& nick, const std::string& gender, const std::string& passwordHash,
                         std::int64_t nowMs);
    std::vector<UserRecord> ListUsers();
    std::optional<UserRecord> FindUser(const std::string& nick);
    /// One atomic step per nick, with the user's row locked: refuses a nick that is unknown or locked;
    /// otherwise counts the attempt as a failure before its password is checked, and locks the nick
    /// when that count reaches the threshold (`lockoutMs` of the new count is above 0). However many
    /// attempts arrive at once, no more passwords are checked than the threshold allows.
    /// The same transaction unbinds the user from `tokenKey` (a login that fails leaves the token
    /// without one): every attempt, whatever the nick, costs exactly one durable commit before the
    /// hash, so a slow commit does not tell which nicks exist.
    LoginAttempt ReserveLoginAttempt(const std::string& nick, const std::string& tokenKey, std::int64_t nowMs,
                                     const std::function<std::int64_t(std::int32_t)>& lockoutMs);
    /// After a verified password: clears the failures and the lock, and binds the user to the token.
    void CompleteLogin(std::int32_t userId, const std::string& tokenKey, std::int64_t nowMs);

    void CreateToken(const std::string& tokenKey, const std::string& appUuid, std::int32_t sessionTicket,
                     std::int64_t nowMs);
    std::optional<TokenSession> FindToken(const std::string& tokenKey);
    void TouchToken(const std::string& tokenKey, std::int64_t nowMs);
    /// Ends a token that is live (not killed, used at or after usedSinceMs); false when there was none.
    bool KillToken(const std::string& tokenKey, std::int64_t usedSinceMs);
    void BindUser(const std::string& tokenKey, std::optional<std::int32_t> userId, std::int64_t nowMs);
    /// Removes ended tokens and those unused since the given time; returns how many went.
    std::int64_t DeleteStaleTokens(std::int64_t usedBeforeMs);
    /// Removes the least recently used tokens without a user beyond the newest `keep`; returns how
    /// many went.
    std::int64_t TrimAnonymousTokens(std::int64_t keep);

  private:
    Database& database_;
};

} // namespace portal_server
