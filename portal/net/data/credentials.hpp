#pragma once

#include <string>

namespace Zelvor::Network::Data {

/// A user name and password; both empty in a new record.
struct Credentials
{
    std::string user;
    std::string password;

    /// True when neither the user nor the password is empty.
    bool Validate() const { return !user.empty() && !password.empty(); }

    bool operator==(const Credentials&) const = default;
};

} // namespace Zelvor::Network::Data
