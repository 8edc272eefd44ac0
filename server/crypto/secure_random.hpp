#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace portal_server {

/// Random values from the operating system's cryptographic source (through libsodium).
class SecureRandom
{
  public:
    /// Initialises libsodium; call once before any other function here. Throws when it cannot.
    static void Initialise();
    /// A new session token: 256 random bits as 64 lower-case hexadecimal digits.
    static std::string NewToken();
    static std::int32_t NewInt32();
    /// The key under which a token is stored, so that a copy of the database holds no live token.
    static std::string TokenKey(std::string_view token);
};

} // namespace portal_server
