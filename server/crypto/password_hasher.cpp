#include "server/crypto/password_hasher.hpp"

#include "server/crypto/secure_random.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace portal_server
{

namespace
{

struct SlotGuard
{
    std::counting_semaphore<> &slots;
    explicit SlotGuard(std::counting_semaphore<> &semaphore) : slots(semaphore)
    {
        slots.acquire();
    }
    ~SlotGuard()
    {
        slots.release();
    }
    SlotGuard(const SlotGuard &) = delete;
    SlotGuard &operator=(const SlotGuard &) = delete;
};

} // namespace

PasswordHasher::PasswordHasher(int parallelHashes)
    : slots_(std::make_unique<std::counting_semaphore<>>(parallelHashes < 1 ? 1 : parallelHashes))
{
    dummyHash_ = Hash(SecureRandom::NewToken());
}

std::string PasswordHasher::Hash(std::string_view password)
{
    std::vector<char> encoded(crypto_pwhash_STRBYTES);
    SlotGuard guard(*slots_);
    if (crypto_pwhash_str_alg(encoded.data(), password.data(), password.size(), kOpsLimit, kMemLimitBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return std::string(encoded.data());
}

bool PasswordHasher::Verify(const std::string &encodedHash, std::string_view password)
{
    if (encodedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    std::vector<char> encoded(crypto_pwhash_STRBYTES, '\0');
    encodedHash.copy(encoded.data(), encodedHash.size());
    SlotGuard guard(*slots_);
    return crypto_pwhash_str_verify(encoded.data(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyDummy(std::string_view password)
{
    Verify(dummyHash_, password);
}

} // namespace portal_server
