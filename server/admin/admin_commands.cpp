/*
 * Carries out the operator's commands for applications, users and the development certificate.
 * Each command runs its body inside Guarded, so a failed check simply throws and ends as a line on
 * the error stream and exit code 1. Requests are checked before the database is opened, so a
 * refused one leaves it untouched. Results go to one stream while errors and the password prompt
 * go to the other, which keeps listings fit for piping.
 */
#include "server/admin/admin_commands.hpp"

#include "server/api/token_calls.hpp"
#include "server/crypto/dev_certificate.hpp"
#include "server/crypto/password_hasher.hpp"
#include "server/crypto/secure_random.hpp"
#include "server/db/database.hpp"
#include "server/store/account_store.hpp"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sodium.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace portal_server {

namespace {

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // The last search cannot fail, since a character to keep was found above. For " 42\n" the
    // first is at 1 and the last at 2, giving a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

/// Reads one line without echo when standard input is a terminal.
std::string ReadPassword(std::istream& input, std::ostream& err)
{
    // Comparing addresses tells whether the caller passed the real standard input; any other
    // stream is read without touching the terminal.
    const bool terminal = &input == &std::cin && isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0)
    {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // TCSAFLUSH also drops input typed before echo went off, so it does not become part of the
        // password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        err << "password: " << std::flush;
    }
    std::string line;
    std::getline(input, line);
    if (terminal)
    {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << '\n';
    }
    // Input with Windows line ends leaves a carriage return behind, which would otherwise be
    // hashed as part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Runs the work and returns its exit code. Only exceptions derived from std::exception are turned
// into code 1; others pass through.
template <class Work> int Guarded(std::ostream& err, Work&& work)
{
    try
    {
        return work();
    }
    catch (const std::exception& error)
    {
        err << "portal-server: " << error.what() << '\n';
        return 1;
    }
}

} // namespace

// Uses the system clock, not a steady one, because the result is stored in the database and
// compared with stored times in later runs.
std::int64_t WallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int32_t ReadSigningValueFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read the signing value file " + path);
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = Trim(content.str());
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no white space, hence the trim, and stops at the first character that does
    // not fit. "12x" is refused because the end is not reached, and "2147483648" because it
    // overflows 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("the signing value file must hold one 32-bit whole number");
    return value;
}

int AddApplicationCommand(const NewApplication& request, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] {
        Application application;
        // An empty result marks text that is no UUID; otherwise the normalised form is what gets
        // registered, not the text as typed.
        application.uuid = NormaliseUuid(request.uuid);
        if (application.uuid.empty()) throw std::runtime_error("--uuid is not a UUID (8-4-4-4-12 hexadecimal digits)");
        if (request.name.empty()) throw std::runtime_error("--name must not be empty");
        if (request.maxSlots < 1 || request.maxSlots > 1000)
            throw std::runtime_error("--max-slots must be from 1 to 1000");
        application.name = request.name;
        application.version = request.version;
        application.maxSlots = request.maxSlots;
        application.saveStateEnabled = request.saveStateEnabled;
        application.saveScoreEnabled = request.saveScoreEnabled;
        const bool generated = request.signingValueFile.empty();
        application.signingValue =
            generated ? SecureRandom::NewInt32() : ReadSigningValueFile(request.signingValueFile);
        auto database = OpenDatabase(request.databaseUrl, 1);
        // Registration comes before any output, so a failure here never shows a signing value for
        // an application that was not stored.
        AccountStore(*database).AddApplication(application, WallClockMs());
        out << "registered application " << application.uuid << " (" << application.name << ")\n";
        if (generated)
            out << "generated signing value (shown only now; configure the game's deployment with it): "
                << application.signingValue << '\n';
        return 0;
    });
}

int ListApplicationsCommand(const std::string& databaseUrl, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] {
        auto database = OpenDatabase(databaseUrl, 1);
        out << "uuid\tname\tversion\tmax_slots\tsave_state\tsave_score\n";
        for (const Application& application : AccountStore(*database).ListApplications())
            out << application.uuid << '\t' << application.name << '\t' << application.version << '\t'
                << application.maxSlots << '\t' << (application.saveStateEnabled ? "yes" : "no") << '\t'
                << (application.saveScoreEnabled ? "yes" : "no") << '\n';
        return 0;
    });
}

int AddUserCommand(const NewUser& request, std::istream& passwordInput, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] {
        // The limit counts bytes, not letters: 40 letters of two bytes each in UTF-8 make 80 and
        // are refused.
        if (request.nick.empty() || request.nick.size() > 64)
            throw std::runtime_error("--nick must hold 1 to 64 bytes");
        // Read after the nick check, so a bad nick fails before the prompt, and before the
        // database is opened, so no connection waits while someone types.
        const std::string password = ReadPassword(passwordInput, err);
        // End of input also arrives here as an empty password.
        if (password.empty()) throw std::runtime_error("no password on standard input");
        if (password.size() > 1024) throw std::runtime_error("the password is longer than 1024 bytes");
        auto database = OpenDatabase(request.databaseUrl, 1);
        PasswordHasher hasher(1);
        const std::int32_t id =
            AccountStore(*database).AddUser(request.nick, request.gender, hasher.Hash(password), WallClockMs());
        out << "added user " << id << " (" << request.nick << ")\n";
        return 0;
    });
}

int ListUsersCommand(const std::string& databaseUrl, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] {
        auto database = OpenDatabase(databaseUrl, 1);
        // One clock reading serves all rows, so every lock is judged at the same instant. A lock
        // time that has passed is listed as "no".
        const std::int64_t now = WallClockMs();
        out << "id\tnick\tgender\tfailed_logins\tlocked\n";
        for (const UserRecord& user : AccountStore(*database).ListUsers())
            out << user.id << '\t' << user.nick << '\t' << user.gender << '\t' << user.failedLogins << '\t'
                << (user.lockedUntilMs > now ? "until " + FormatUtc(user.lockedUntilMs) : "no") << '\n';
        return 0;
    });
}

int DevCertificateCommand(const std::string& folder, const std::string& hostName, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] {
        const DevCertificateFiles files = WriteDevCertificate(folder, hostName);
        out << "wrote " << files.certificate.string() << " and " << files.privateKey.string() << '\n';
        return 0;
    });
}

} // namespace portal_server
