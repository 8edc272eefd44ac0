/*
 * Counts connections in total and per address under one mutex, so that checking a cap and taking a
 * place are a single step. Each admitted connection must be released once, with the same address.
 */
#include "server/http/connection_limiter.hpp"

namespace portal_server {

ConnectionLimiter::ConnectionLimiter(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress)
{
}

ConnectionLimiter::Verdict ConnectionLimiter::TryAdmit(const std::string& address)
{
    std::lock_guard lock(mutex_);
    if (maxTotal_ != 0 && open_ >= maxTotal_) return Verdict::TooMany;
    // Looked up only after the total check, so a refusal there leaves no zero entry behind.
    std::size_t& fromAddress = perAddress_[address];
    if (maxPerAddress_ != 0 && fromAddress >= maxPerAddress_) return Verdict::TooManyFromAddress;
    ++fromAddress;
    ++open_;
    return Verdict::Admitted;
}

void ConnectionLimiter::Release(const std::string& address)
{
    std::lock_guard lock(mutex_);
    const auto found = perAddress_.find(address);
    if (found == perAddress_.end()) return;
    // Erasing at zero keeps the map limited to addresses with open connections.
    if (--found->second == 0) perAddress_.erase(found);
    --open_;
}

std::size_t ConnectionLimiter::Open() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

} // namespace portal_server
