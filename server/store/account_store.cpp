#include "server/store/account_store.hpp"

namespace portal_server {

namespace {

// ApplicationFromRow reads these by position, so a change of order must be made there and in
// FindToken's own column list too.
constexpr const char* kApplicationColumns =
    "uuid, name, version, save_state_enabled, save_score_enabled, max_slots, signing_value";

// Reads seven columns in the order of kApplicationColumns, starting at index `first`: 0 for a
// plain application query, 6 in FindToken, where six token and user columns come before them.
Application ApplicationFromRow(const DbRow& row, std::size_t first)
{
    Application application;
    application.uuid = row.Text(first);
    application.name = row.Text(first + 1);
    application.version = row.Text(first + 2);
    application.saveStateEnabled = row.Integer(first + 3) != 0;
    application.saveScoreEnabled = row.Integer(first + 4) != 0;
    application.maxSlots = static_cast<std::int32_t>(row.Integer(first + 5));
    application.signingValue = static_cast<std::int32_t>(row.Integer(first + 6));
    return application;
}

// Expects id, nick, gender, password_hash, failed_logins and locked_until_ms in this order;
// ListUsers and FindUser both select them so.
UserRecord UserFromRow(const DbRow& row)
{
    UserRecord user;
    user.id = static_cast<std::int32_t>(row.Integer(0));
    user.nick = row.Text(1);
    user.gender = row.Text(2);
    user.passwordHash = row.Text(3);
    user.failedLogins = static_cast<std::int32_t>(row.Integer(4));
    user.lockedUntilMs = row.Integer(5);
    return user;
}

} // namespace

void AccountStore::Probe()
{
    database_.Read([](DbSession& session) { session.Query("SELECT 1"); });
}

void AccountStore::AddApplication(const Application& application, std::int64_t nowMs)
{
    database_.Write([&](DbSession& session) {
        // Looking first, within the same write, lets a taken UUID end in AlreadyExists before the
        // insert is tried.
        if (!session.Query("SELECT 1 FROM applications WHERE uuid = $1", {application.uuid}).empty())
            throw AlreadyExists("an application with this UUID is already registered");
        session.Execute("INSERT INTO applications (uuid, name, version, save_state_enabled, save_score_enabled,"
                        " max_slots, signing_value, created_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                        {application.uuid, application.name, application.version,
                         std::int64_t{application.saveStateEnabled}, std::int64_t{application.saveScoreEnabled},
                         std::int64_t{application.maxSlots}, std::int64_t{application.signingValue}, nowMs});
    });
}

// Names may repeat, so the UUID settles the order between equal ones.
std::vector<Application> AccountStore::ListApplications()
{
    std::vector<Application> applications;
    database_.Read([&](DbSession& session) {
        applications.clear();
        for (const DbRow& row :
             session.Query(std::string("SELECT ") + kApplicationColumns + " FROM applications ORDER BY name, uuid"))
            applications.push_back(ApplicationFromRow(row, 0));
    });
    return applications;
}

std::optional<Application> AccountStore::FindApplication(const std::string& uuid)
{
    std::optional<Application> found;
    database_.Read([&](DbSession& session) {
        DbRows rows =
            session.Query(std::string("SELECT ") + kApplicationColumns + " FROM applications WHERE uuid = $1", {uuid});
        found = rows.empty() ? std::nullopt : std::optional(ApplicationFromRow(rows.front(), 0));
    });
    return found;
}

// Returns the id that the database gave the new row, or throws AlreadyExists when the nick is
// taken. The caller supplies the password already hashed.
std::int32_t AccountStore::AddUser(const std::string& nick, const std::string& gender, const std::string& passwordHash,
                                   std::int64_t nowMs)
{
    std::int32_t id = 0;
    database_.Write([&](DbSession& session) {
        if (!session.Query("SELECT 1 FROM users WHERE nick = $1", {nick}).empty())
            throw AlreadyExists("a user with this nick already exists");
        DbRows rows = session.Query("INSERT INTO users (nick, gender, password_hash, created_ms)"
                                    " VALUES ($1, $2, $3, $4) RETURNING id",
                                    {nick, gender, passwordHash, nowMs});
        id = static_cast<std::int32_t>(rows.at(0).Integer(0));
    });
    return id;
}

std::vector<UserRecord> AccountStore::ListUsers()
{
    std::vector<UserRecord> users;
    database_.Read([&](DbSession& session) {
        users.clear();
        for (const DbRow& row : session.Query("SELECT id, nick, gender, password_hash, failed_logins,"
                                              " locked_until_ms FROM users ORDER BY id"))
            users.push_back(UserFromRow(row));
    });
    return users;
}

std::optional<UserRecord> AccountStore::FindUser(const std::string& nick)
{
    std::optional<UserRecord> found;
    database_.Read([&](DbSession& session) {
        DbRows rows = session.Query("SELECT id, nick, gender, password_hash, failed_logins, locked_until_ms"
                                    " FROM users WHERE nick = $1",
                                    {nick});
        found = rows.empty() ? std::nullopt : std::optional(UserFromRow(rows.front()));
    });
    return found;
}

LoginAttempt AccountStore::ReserveLoginAttempt(const std::string& nick, const std::string& tokenKey, std::int64_t nowMs,
                                               const std::function<std::int64_t(std::int32_t)>& lockoutMs)
{
    // SQLite runs every write transaction alone on its one writer connection; PostgreSQL needs the
    // row lock so that concurrent attempts for the nick take turns.
    const char* select = database_.Dialect() == DbDialect::Postgres
                             ? "SELECT id, password_hash, failed_logins, locked_until_ms FROM users WHERE nick = $1"
                               " FOR UPDATE"
                             : "SELECT id, password_hash, failed_logins, locked_until_ms FROM users WHERE nick = $1";
    LoginAttempt attempt;
    database_.Write([&](DbSession& session) {
        attempt = LoginAttempt{};
        DbRows rows = session.Query(select, {nick});
        // After the user's row lock, in the order CompleteLogin takes them.
        session.Execute("UPDATE tokens SET user_id = NULL, last_used_ms = $1 WHERE token_hash = $2 AND killed = 0",
                        {nowMs, tokenKey});
        if (rows.empty()) return;
        const DbRow& row = rows.front();
        attempt.userId = static_cast<std::int32_t>(row.Integer(0));
        if (row.Integer(3) > nowMs)
        {
            attempt.verdict = LoginAttempt::Verdict::Locked;
            return;
        }
        attempt.verdict = LoginAttempt::Verdict::Reserved;
        attempt.passwordHash = row.Text(1);
        attempt.failures = static_cast<std::int32_t>(row.Integer(2)) + 1;
        const std::int64_t lockout = lockoutMs(attempt.failures);
        attempt.lockedUntilMs = lockout > 0 ? nowMs + lockout : 0;
        const std::int64_t lockedUntil = lockout > 0 ? attempt.lockedUntilMs : row.Integer(3);
        DbParams params;
        params.emplace_back(std::int64_t{attempt.failures});
        params.emplace_back(lockedUntil);
        params.emplace_back(std::int64_t{attempt.userId});
        session.Execute("UPDATE users SET failed_logins = $1, locked_until_ms = $2 WHERE id = $3", params);
    });
    return attempt;
}

// Takes back the failure that ReserveLoginAttempt booked, along with any lock it set. Both updates
// share one write, so the failures are not cleared without the token update having run as well.
void AccountStore::CompleteLogin(std::int32_t userId, const std::string& tokenKey, std::int64_t nowMs)
{
    database_.Write([&](DbSession& session) {
        session.Execute("UPDATE users SET failed_logins = 0, locked_until_ms = 0 WHERE id = $1",
                        {std::int64_t{userId}});
        // A token killed while the password was being checked matches no row and stays unbound. No
        // error reports this.
        session.Execute("UPDATE tokens SET user_id = $1, last_used_ms = $2 WHERE token_hash = $3 AND killed = 0",
                        {std::int64_t{userId}, nowMs, tokenKey});
    });
}

// The token has no user until CompleteLogin or BindUser sets one. $4 serves twice, so the last use
// starts equal to the creation time.
void AccountStore::CreateToken(const std::string& tokenKey, const std::string& appUuid, std::int32_t sessionTicket,
                               std::int64_t nowMs)
{
    database_.Write([&](DbSession& session) {
        session.Execute("INSERT INTO tokens (token_hash, app_uuid, user_id, session_ticket, created_ms, last_used_ms)"
                        " VALUES ($1, $2, NULL, $3, $4, $4)",
                        {tokenKey, appUuid, std::int64_t{sessionTicket}, nowMs});
    });
}

// Killed and long unused tokens are returned as well, so the caller must check `killed` and
// `lastUsedMs` itself. The left join keeps tokens that have no user, whereas a token without its
// application row is not found.
std::optional<TokenSession> AccountStore::FindToken(const std::string& tokenKey)
{
    std::optional<TokenSession> found;
    database_.Read([&](DbSession& session) {
        DbRows rows = session.Query(
            "SELECT t.user_id, t.session_ticket, t.last_used_ms, t.killed, u.nick, u.gender,"
            " a.uuid, a.name, a.version, a.save_state_enabled, a.save_score_enabled, a.max_slots, a.signing_value"
            " FROM tokens t JOIN applications a ON a.uuid = t.app_uuid LEFT JOIN users u ON u.id = t.user_id"
            " WHERE t.token_hash = $1",
            {tokenKey});
        if (rows.empty())
        {
            found.reset();
            return;
        }
        const DbRow& row = rows.front();
        TokenSession token;
        token.tokenKey = tokenKey;
        // A null nick beside a set user_id means that the user's row is gone; such a token counts
        // as not logged in.
        if (!row.IsNull(0) && !row.IsNull(4))
        {
            token.userId = static_cast<std::int32_t>(row.Integer(0));
            token.nick = row.Text(4);
            token.gender = row.Text(5);
        }
        token.sessionTicket = static_cast<std::int32_t>(row.Integer(1));
        token.lastUsedMs = row.Integer(2);
        token.killed = row.Integer(3) != 0;
        token.application = ApplicationFromRow(row, 6);
        found = std::move(token);
    });
    return found;
}

// The time only moves forward: a touch that arrives late with an older time matches no row.
void AccountStore::TouchToken(const std::string& tokenKey, std::int64_t nowMs)
{
    database_.Write([&](DbSession& session) {
        session.Execute("UPDATE tokens SET last_used_ms = $1 WHERE token_hash = $2 AND last_used_ms < $1",
                        {nowMs, tokenKey});
    });
}

// Liveness is tested in the UPDATE itself, so no other request can slip in between test and
// change. Killing the same token again changes no row and returns false.
bool AccountStore::KillToken(const std::string& tokenKey, std::int64_t usedSinceMs)
{
    std::int64_t changed = 0;
    database_.Write([&](DbSession& session) {
        changed =
            session.Execute("UPDATE tokens SET killed = 1 WHERE token_hash = $1 AND killed = 0 AND last_used_ms >= $2",
                            {tokenKey, usedSinceMs});
    });
    return changed > 0;
}

// An empty userId detaches the user but keeps the token alive. As in CompleteLogin, a killed token
// is silently left alone.
void AccountStore::BindUser(const std::string& tokenKey, std::optional<std::int32_t> userId, std::int64_t nowMs)
{
    const DbValue user = userId ? DbValue(std::int64_t{*userId}) : DbValue(std::monostate{});
    database_.Write([&](DbSession& session) {
        session.Execute("UPDATE tokens SET user_id = $1, last_used_ms = $2 WHERE token_hash = $3 AND killed = 0",
                        {user, nowMs, tokenKey});
    });
}

// Killed tokens go whatever their age. A token last used exactly at usedBeforeMs stays, which
// agrees with KillToken, where that same time still counts as live.
std::int64_t AccountStore::DeleteStaleTokens(std::int64_t usedBeforeMs)
{
    std::int64_t removed = 0;
    database_.Write([&](DbSession& session) {
        removed = session.Execute("DELETE FROM tokens WHERE killed = 1 OR last_used_ms < $1", {usedBeforeMs});
    });
    return removed;
}

std::int64_t AccountStore::TrimAnonymousTokens(std::int64_t keep)
{
    std::int64_t removed = 0;
    database_.Write([&](DbSession& session) {
        removed = session.Execute("DELETE FROM tokens WHERE user_id IS NULL AND last_used_ms <"
                                  " (SELECT last_used_ms FROM tokens WHERE user_id IS NULL"
                                  " ORDER BY last_used_ms DESC LIMIT 1 OFFSET $1)",
                                  {keep});
    });
    return removed;
}

} // namespace portal_server
