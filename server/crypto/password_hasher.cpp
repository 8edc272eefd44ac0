#include "server/crypto/password_hasher.hpp"

#include "server/crypto/secure_random.hpp"
#include "server/metrics/server_metrics.hpp"

#include <algorithm>
#include <argon2.h>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <sys/mman.h>
#include <vector>

namespace portal_server {

namespace {

struct SlotGuard
{
    std::counting_semaphore<>& slots;
    explicit SlotGuard(std::counting_semaphore<>& semaphore) : slots(semaphore)
    {
        const auto asked = std::chrono::steady_clock::now();
        slots.acquire();
        ServerMetrics::Get().ObserveHashSlotWait(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    }
    ~SlotGuard() { slots.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
};

/// The hash memory: blocks of the standard cost, mapped once and lent to one hash at a time. As many
/// hashes run at once as there are slots, so there are never more blocks than slots, and the
/// process's memory stays the same whatever the login pattern (malloc would keep a block per
/// thread, and fresh mappings make every hash fault its pages in again). A hash with a larger cost
/// (a stored hash from other settings) gets a mapping of its own, returned at once.
class HashMemoryPool
{
  public:
    static constexpr std::size_t kBlockBytes = std::size_t{PasswordHasher::kMemLimitKiB} * 1024;

    static int Allocate(std::uint8_t** memory, std::size_t bytes)
    {
        if (bytes <= kBlockBytes)
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty())
            {
                *memory = free_.back();
                free_.pop_back();
                return ARGON2_OK;
            }
        }
        void* mapped =
            ::mmap(nullptr, std::max(bytes, kBlockBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return ARGON2_MEMORY_ALLOCATION_ERROR;
        *memory = static_cast<std::uint8_t*>(mapped);
        return ARGON2_OK;
    }

    static void Free(std::uint8_t* memory, std::size_t bytes)
    {
        if (bytes <= kBlockBytes)
        {
            std::lock_guard lock(mutex_);
            free_.push_back(memory);
            return;
        }
        ::munmap(memory, bytes);
    }

  private:
    static inline std::mutex mutex_;
    static inline std::vector<std::uint8_t*> free_;
};

std::string Base64(const unsigned char* bytes, std::size_t size)
{
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool FromBase64(std::string_view text, std::vector<unsigned char>& bytes)
{
    bytes.resize(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return false;
    bytes.resize(length);
    return true;
}

/// "$argon2id$v=19$m=M,t=T,p=P$SALT$HASH", as libargon2 writes it.
struct EncodedHash
{
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

bool ReadNumber(std::string_view& text, std::string_view prefix, std::uint32_t& value)
{
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool Decode(std::string_view text, EncodedHash& out)
{
    std::uint32_t version = 0;
    if (!ReadNumber(text, "$argon2id$v=", version) || version != ARGON2_VERSION_13) return false;
    if (!ReadNumber(text, "$m=", out.memoryKiB) || !ReadNumber(text, ",t=", out.passes) ||
        !ReadNumber(text, ",p=", out.lanes) || !text.starts_with('$'))
        return false;
    text.remove_prefix(1);
    const std::size_t dollar = text.find('$');
    if (dollar == std::string_view::npos) return false;
    return FromBase64(text.substr(0, dollar), out.salt) && FromBase64(text.substr(dollar + 1), out.hash) &&
           out.salt.size() >= ARGON2_MIN_SALT_LENGTH && out.hash.size() >= ARGON2_MIN_OUTLEN &&
           out.memoryKiB <= (1u << 22) && out.passes <= 64 && out.lanes >= 1 && out.lanes <= 16;
}

argon2_context Context(std::string_view password, unsigned char* salt, std::size_t saltSize, std::uint32_t memoryKiB,
                       std::uint32_t passes, std::uint32_t lanes, unsigned char* out, std::size_t outSize)
{
    argon2_context context{};
    context.out = out;
    context.outlen = static_cast<std::uint32_t>(outSize);
    context.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    context.salt = salt;
    context.saltlen = static_cast<std::uint32_t>(saltSize);
    context.t_cost = passes;
    context.m_cost = memoryKiB;
    context.lanes = lanes;
    context.threads = lanes;
    context.version = ARGON2_VERSION_13;
    context.allocate_cbk = HashMemoryPool::Allocate;
    context.free_cbk = HashMemoryPool::Free;
    context.flags = ARGON2_DEFAULT_FLAGS;
    return context;
}

} // namespace

// A count below 1 becomes 1, since with no slots the Hash call below would wait forever.
PasswordHasher::PasswordHasher(int parallelHashes)
    : slots_(std::make_unique<std::counting_semaphore<>>(parallelHashes < 1 ? 1 : parallelHashes))
{
    dummyHash_ = Hash(SecureRandom::NewToken());
}

// libargon2 rather than libsodium's copy: libsodium maps fresh memory for every hash, and the page
// faults of many parallel logins made each one several times slower. The memory comes from the
// pool above.
std::string PasswordHasher::Hash(std::string_view password)
{
    std::array<unsigned char, kSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    std::array<unsigned char, kHashBytes> hash{};
    argon2_context context =
        Context(password, salt.data(), salt.size(), kMemLimitKiB, kOpsLimit, kLanes, hash.data(), hash.size());
    int rc = ARGON2_OK;
    {
        SlotGuard guard(*slots_);
        rc = argon2_ctx(&context, Argon2_id);
    }
    if (rc != ARGON2_OK) throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(rc));
    return "$argon2id$v=" + std::to_string(ARGON2_VERSION_13) + "$m=" + std::to_string(kMemLimitKiB) +
           ",t=" + std::to_string(kOpsLimit) + ",p=" + std::to_string(kLanes) + "$" + Base64(salt.data(), salt.size()) +
           "$" + Base64(hash.data(), hash.size());
}

bool PasswordHasher::Verify(const std::string& encodedHash, std::string_view password)
{
    EncodedHash stored;
    if (!Decode(encodedHash, stored)) return false;
    std::vector<unsigned char> computed(stored.hash.size());
    argon2_context context = Context(password, stored.salt.data(), stored.salt.size(), stored.memoryKiB, stored.passes,
                                     stored.lanes, computed.data(), computed.size());
    SlotGuard guard(*slots_);
    return argon2id_verify_ctx(&context, reinterpret_cast<const char*>(stored.hash.data())) == ARGON2_OK;
}

void PasswordHasher::VerifyDummy(std::string_view password)
{
    Verify(dummyHash_, password);
}

} // namespace portal_server
