#pragma once

#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>

namespace portal_server {

/// Argon2id password hashes in the standard "$argon2id$v=19$m=...,t=...,p=...$salt$hash" form.
/// The number of hashes computed at once is bounded so that a burst of logins cannot exhaust memory.
class PasswordHasher
{
  public:
    static constexpr std::uint32_t kOpsLimit = 2;
    static constexpr std::uint32_t kMemLimitKiB = 19u * 1024u;
    static constexpr std::uint32_t kLanes = 1;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kHashBytes = 32;

    explicit PasswordHasher(int parallelHashes);

    std::string Hash(std::string_view password);
    bool Verify(const std::string& encodedHash, std::string_view password);
    /// Spends the same work as a real check, for logins with an unknown nick.
    void VerifyDummy(std::string_view password);

  private:
    std::unique_ptr<std::counting_semaphore<>> slots_;
    std::string dummyHash_;
};

} // namespace portal_server
