#include "server/api/token_calls.hpp"

#include "server/api/field_reader.hpp"
#include "server/crypto/secure_random.hpp"
#include "server/log/server_log.hpp"
#include "server/metrics/server_metrics.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace portal_server {

namespace {

constexpr std::size_t kMaxNickBytes = 64;
constexpr std::size_t kMaxPasswordBytes = 1024;

} // namespace

std::string NormaliseUuid(std::string_view text)
{
    if (!text.empty() && text.front() == '{') text.remove_prefix(1);
    if (!text.empty() && text.back() == '}') text.remove_suffix(1);
    // Each brace was removed independently, so a lone one is tolerated. What remains must be 32
    // digits plus 4 hyphens, 36 characters; the hyphens of 8-4-4-4-12 then fall at indexes 8, 13,
    // 18 and 23.
    if (text.size() != 36) return {};
    std::string uuid;
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        const char c = text[index];
        const bool hyphenPlace = index == 8 || index == 13 || index == 18 || index == 23;
        // The casts matter because passing a negative char to isxdigit or tolower is undefined.
        if (hyphenPlace ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return {};
        uuid += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return uuid;
}

std::string FormatUtc(std::int64_t epochMs)
{
    // 1005 ms splits into second 1 and millisecond 5, and the zero padding below makes the text
    // end in 00:00:01.005Z.
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(epochMs % 1000));
    return std::string(text, length) + millis;
}

void TokenCalls::Register(CallTable& table)
{
    table.push_back({"Token",
                     "createToken",
                     {{"flashvars", nlohmann::json::object()}},
                     [this](const nlohmann::json& data, const CallContext&) { return CreateToken(data); },
                     true,
                     &environment_.tokensPerAddress});
    table.push_back(
        {"Token", "getStatus", {{"tokenStatus", "dead"}}, [this](const nlohmann::json& data, const CallContext&) {
             return GetStatus(data);
         }});
    table.push_back(
        {"Token", "killToken", {{"tokenStatus", "noaction"}}, [this](const nlohmann::json& data, const CallContext&) {
             return KillToken(data);
         }});
    table.push_back({"Token",
                     "login",
                     {{"status", "fail"}},
                     [this](const nlohmann::json& data, const CallContext& context) { return Login(data, context); },
                     true,
                     &environment_.loginsPerAddress,
                     true});
}

nlohmann::json TokenCalls::CreateToken(const nlohmann::json& data)
{
    const FieldReader fields(data);
    const std::string uuid = NormaliseUuid(fields.Text("appUuid", 64));
    for (const char* flag : {"posterEnabled", "closeButtonEnabled", "controllerEnabled"})
        fields.OptionalBool(flag);
    if (uuid.empty()) throw CallError("appUuid is not a UUID");
    if (!environment_.accounts.FindApplication(uuid)) throw CallError("Application with given UUID not found!");
    const std::string token = SecureRandom::NewToken();
    const std::int64_t now = environment_.NowMs();
    environment_.accounts.CreateToken(SecureRandom::TokenKey(token), uuid, SecureRandom::NewInt32(), now);
    // The cap on tokens nobody logged in with: checked every tenth of it, so that the table never
    // holds much more, at the cost of one indexed scan per so many new tokens.
    const std::int64_t cap = environment_.settings.maxAnonymousTokens;
    if (cap > 0 && ++createdSinceTrim_ >= std::max<std::int64_t>(1, cap / 10))
    {
        createdSinceTrim_ = 0;
        const std::int64_t removed = environment_.accounts.TrimAnonymousTokens(cap);
        if (removed > 0)
            ServerLog::Warning("removed " + std::to_string(removed) + " least recently used tokens without a user" +
                               " beyond the cap of " + std::to_string(cap));
    }
    return {{"flashvars", {{"token", token}, {"sessionCreated", FormatUtc(now)}}}};
}

nlohmann::json TokenCalls::GetStatus(const nlohmann::json& data)
{
    const std::string token = FieldReader(data).Text("token", kMaxTokenBytes);
    return {{"tokenStatus", environment_.LiveToken(token) ? "alive" : "dead"}};
}

nlohmann::json TokenCalls::KillToken(const nlohmann::json& data)
{
    const std::string token = FieldReader(data).Text("token", kMaxTokenBytes);
    // This answers "noaction" as an ordinary result without a "code", whereas a missing token
    // field throws and gets one.
    if (token.empty()) return {{"tokenStatus", "noaction"}};
    // The second argument is a cutoff time: at 10,000,000 ms with an idle limit of 1,800,000 ms it
    // is 8,200,000.
    const bool killed = environment_.accounts.KillToken(SecureRandom::TokenKey(token),
                                                        environment_.NowMs() - environment_.settings.tokenIdleMs);
    return {{"tokenStatus", killed ? "killed" : "noaction"}};
}

std::int64_t TokenCalls::LockoutMs(std::int32_t failures) const
{
    const ServiceSettings& settings = environment_.settings;
    if (failures < settings.lockoutThreshold) return 0;
    // Doubles with every further failure: base, 2 x base, 4 x base, ... up to the maximum.
    const int doublings = std::min(failures - settings.lockoutThreshold, 40);
    // With a threshold of 10, a base of 30 s and a maximum of 3600 s, 10 failures give 30 s, 11
    // give 60 s and 16 give 1920 s; 17 would give 3840 s and is cut to 3600 s. The loop stops once
    // the maximum is reached, so a long run of failures does not keep doubling the value towards
    // overflow.
    std::int64_t lockout = settings.lockoutBaseMs;
    for (int step = 0; step < doublings && lockout < settings.lockoutMaxMs; ++step)
        lockout *= 2;
    return std::min(lockout, settings.lockoutMaxMs);
}

nlohmann::json TokenCalls::Login(const nlohmann::json& data, const CallContext& context)
{
    const FieldReader fields(data);
    const std::string token = fields.Text("token", kMaxTokenBytes);
    const std::optional<TokenSession> session = environment_.LiveToken(token);
    if (!session) throw CallError("the token is not alive");
    // Every refusal from here on, for whatever reason, leaves the token without a user: the
    // reservation unbinds it in its own transaction, and a refusal before it does so here.
    const auto unbind = [&] {
        try
        {
            environment_.accounts.BindUser(session->tokenKey, std::nullopt, environment_.NowMs());
        }
        catch (const DbError& error)
        {
            ServerLog::Error(std::string("cannot unbind the user after a refused login: ") + error.what());
        }
    };
    std::string nick;
    std::string password;
    LoginAttempt attempt;
    try
    {
        nick = fields.Text("login", kMaxNickBytes);
        password = fields.Text("password", kMaxPasswordBytes);
        attempt =
            environment_.accounts.ReserveLoginAttempt(nick, session->tokenKey, environment_.NowMs(),
                                                      [this](std::int32_t failures) { return LockoutMs(failures); });
    }
    catch (...)
    {
        unbind();
        throw;
    }
    return CheckPassword(*session, attempt, password, context);
}

nlohmann::json TokenCalls::CheckPassword(const TokenSession& session, const LoginAttempt& attempt,
                                         const std::string& password, const CallContext& context)
{
    if (attempt.verdict != LoginAttempt::Verdict::Reserved)
    {
        // An unknown or locked nick costs the same hash (and the same one commit, above) as a
        // wrong password, so that the time taken does not tell them apart.
        if (attempt.verdict == LoginAttempt::Verdict::Locked) ServerMetrics::Get().CountLockedAttempt();
        environment_.hasher.VerifyDummy(password);
        throw CallError("wrong nick or password");
    }
    if (!environment_.hasher.Verify(attempt.passwordHash, password))
    {
        if (attempt.lockedUntilMs > 0) ServerMetrics::Get().CountLockout();
        if (attempt.lockedUntilMs > 0)
            ServerLog::Warning("user " + std::to_string(attempt.userId) + " locked out for " +
                               std::to_string((attempt.lockedUntilMs - environment_.NowMs() + 500) / 1000) +
                               " s after " + std::to_string(attempt.failures) + " failed logins (last from " +
                               context.peer + ")");
        throw CallError("wrong nick or password");
    }
    environment_.accounts.CompleteLogin(attempt.userId, session.tokenKey, environment_.NowMs());
    return {{"status", "success"}};
}

} // namespace portal_server
