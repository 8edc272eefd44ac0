#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace portal_server {

/// A token bucket per client address: `burst` calls at once, then `perSecond` a second. The
/// buckets of addresses that have been quiet long enough to be full again are forgotten when the
/// table grows past its bound, so a crowd of addresses cannot fill memory.
class AddressRateLimiter
{
  public:
    /// `perSecond` 0 means no limit.
    AddressRateLimiter(double perSecond, double burst, std::size_t maxAddresses = 100000);

    /// Takes `count` calls from the address's bucket; false (and nothing taken) when it holds fewer.
    /// A count above the burst needs a full bucket.
    bool Take(const std::string& address, double count, std::int64_t nowMs);

  private:
    struct Bucket
    {
        double calls;
        std::int64_t atMs;
    };

    double Refilled(const Bucket& bucket, std::int64_t nowMs) const;

    double perSecond_;
    double burst_;
    std::size_t maxAddresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace portal_server
