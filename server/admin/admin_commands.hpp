#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace portal_server {

struct NewApplication
{
    std::string databaseUrl;
    std::string uuid;
    std::string name;
    std::string version = "1.0";
    int maxSlots = 1;
    bool saveStateEnabled = true;
    bool saveScoreEnabled = true;
    std::string signingValueFile; ///< holds the signing value in decimal; empty: one is generated
};

struct NewUser
{
    std::string databaseUrl;
    std::string nick;
    std::string gender;
};

/// Registers an application. A generated signing value is printed once to `out` for the
/// deployment's configuration; a given one is never printed. Returns the process exit code.
int AddApplicationCommand(const NewApplication& application, std::ostream& out, std::ostream& err);
int ListApplicationsCommand(const std::string& databaseUrl, std::ostream& out, std::ostream& err);
/// Adds a user whose password is the first line of `passwordInput`.
int AddUserCommand(const NewUser& user, std::istream& passwordInput, std::ostream& out, std::ostream& err);
int ListUsersCommand(const std::string& databaseUrl, std::ostream& out, std::ostream& err);
int DevCertificateCommand(const std::string& folder, const std::string& hostName, std::ostream& out, std::ostream& err);

/// Reads a 32-bit signed decimal integer, surrounded by white space at most, from a file.
std::int32_t ReadSigningValueFile(const std::string& path);

/// The current time in milliseconds since 1970.
std::int64_t WallClockMs();

} // namespace portal_server
