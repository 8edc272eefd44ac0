#include "server/api/address_rate_limiter.hpp"

#include <algorithm>

namespace portal_server {

AddressRateLimiter::AddressRateLimiter(double perSecond, double burst, std::size_t maxAddresses)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxAddresses_(std::max<std::size_t>(1, maxAddresses))
{
}

double AddressRateLimiter::Refilled(const Bucket& bucket, std::int64_t nowMs) const
{
    // A clock that steps back refills nothing.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMs - bucket.atMs)) / 1000.0;
    return std::min(burst_, bucket.calls + elapsed * perSecond_);
}

bool AddressRateLimiter::Take(const std::string& address, double count, std::int64_t nowMs)
{
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= maxAddresses_ && !buckets_.contains(address))
    {
        std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, nowMs) >= burst_; });
        // Still full: every address is busy. Starting afresh costs at most one burst each.
        if (buckets_.size() >= maxAddresses_) buckets_.clear();
    }
    const auto [found, added] = buckets_.try_emplace(address, Bucket{burst_, nowMs});
    Bucket& bucket = found->second;
    bucket.calls = Refilled(bucket, nowMs);
    bucket.atMs = std::max(bucket.atMs, nowMs);
    const double need = std::min(count, burst_);
    if (bucket.calls < need) return false;
    bucket.calls -= need;
    return true;
}

} // namespace portal_server
