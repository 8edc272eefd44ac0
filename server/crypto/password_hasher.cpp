/*
 * Hashes and checks passwords with Argon2id, while a shared semaphore limits how many computations
 * run at once. SecureRandom::Initialise must have run before a PasswordHasher is built, because
 * the constructor draws a token and hashes it.
 */
#include "server/crypto/password_hasher.hpp"

#include "server/crypto/secure_random.hpp"

#include <argon2.h>
#include <array>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace portal_server {

namespace {

// Holds one slot for its scope, so a throw from Hash gives it back too.
struct SlotGuard
{
    std::counting_semaphore<>& slots;
    explicit SlotGuard(std::counting_semaphore<>& semaphore) : slots(semaphore) { slots.acquire(); }
    ~SlotGuard() { slots.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
};

} // namespace

// A count below 1 becomes 1, since with no slots the Hash call below would wait forever.
PasswordHasher::PasswordHasher(int parallelHashes)
    : slots_(std::make_unique<std::counting_semaphore<>>(parallelHashes < 1 ? 1 : parallelHashes))
{
    dummyHash_ = Hash(SecureRandom::NewToken());
}

// libargon2 rather than libsodium's copy: libsodium maps fresh memory for every hash, and the page
// faults of many parallel logins made each one several times slower; malloc reuses the blocks.
std::string PasswordHasher::Hash(std::string_view password)
{
    std::array<unsigned char, kSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    const std::size_t length = argon2_encodedlen(kOpsLimit, kMemLimitKiB, kLanes, kSaltBytes, kHashBytes, Argon2_id);
    std::vector<char> encoded(length + 1, '\0');
    // Taken only for the costly part. Each slot stands for 19 MiB, so 8 slots need at most 152
    // MiB.
    SlotGuard guard(*slots_);
    const int rc = argon2id_hash_encoded(kOpsLimit, kMemLimitKiB, kLanes, password.data(), password.size(), salt.data(),
                                         salt.size(), kHashBytes, encoded.data(), encoded.size());
    if (rc != ARGON2_OK) throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(rc));
    return std::string(encoded.data());
}

bool PasswordHasher::Verify(const std::string& encodedHash, std::string_view password)
{
    // Other formats are refused without taking a slot. Cost and salt are read from the encoded
    // hash itself.
    if (encodedHash.rfind("$argon2id$", 0) != 0) return false;
    SlotGuard guard(*slots_);
    return argon2id_verify(encodedHash.c_str(), password.data(), password.size()) == ARGON2_OK;
}

void PasswordHasher::VerifyDummy(std::string_view password)
{
    Verify(dummyHash_, password);
}

} // namespace portal_server
