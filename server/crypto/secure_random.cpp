/*
 * Draws random tokens and numbers from libsodium and derives the storage key of a token. Binary
 * results leave as lower-case hexadecimal text.
 */
#include "server/crypto/secure_random.hpp"

#include <array>
#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace portal_server {

namespace {

template <std::size_t N> std::string Hex(const std::array<unsigned char, N>& bytes)
{
    // The extra place is for the NUL that sodium_bin2hex writes; 32 bytes give 64 digits.
    std::array<char, N * 2 + 1> text{};
    sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
    return std::string(text.data(), N * 2);
}

} // namespace

void SecureRandom::Initialise()
{
    // A repeated call returns 1, which is no failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string SecureRandom::NewToken()
{
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return Hex(bytes);
}

std::int32_t SecureRandom::NewInt32()
{
    const std::uint32_t bits = randombytes_random();
    std::int32_t value = 0;
    // Copies the bits unchanged, so negative numbers occur too: 0xFFFFFFFF becomes -1.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string SecureRandom::TokenKey(std::string_view token)
{
    std::array<unsigned char, 32> digest{};
    // Without a key the digest depends on the token alone, so the same token finds its row again.
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return Hex(digest);
}

} // namespace portal_server
