#pragma once

#include <memory>
#include <semaphore>
#include <string>
#include <string_view>

namespace portal_server
{

/// Argon2id password hashes (libsodium's encoded form, which carries its own salt and costs).
/// The number of hashes computed at once is bounded so that a burst of logins cannot exhaust memory.
class PasswordHasher
{
  public:
    static constexpr unsigned long long kOpsLimit = 2;
    static constexpr std::size_t kMemLimitBytes = 19u * 1024u * 1024u;

    explicit PasswordHasher(int parallelHashes);

    std::string Hash(std::string_view password);
    bool Verify(const std::string &encodedHash, std::string_view password);
    /// Spends the same work as a real check, for logins with an unknown nick.
    void VerifyDummy(std::string_view password);

  private:
    std::unique_ptr<std::counting_semaphore<>> slots_;
    std::string dummyHash_;
};

} // namespace portal_server
