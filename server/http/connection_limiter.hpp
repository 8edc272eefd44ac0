#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace portal_server {

/// Caps the open connections in all and per client address, so that one client (or a crowd of idle
/// sockets) cannot take every connection the server is willing to hold.
class ConnectionLimiter
{
  public:
    enum class Verdict
    {
        Admitted,
        TooManyFromAddress,
        TooMany,
    };

    /// A zero cap means no cap.
    ConnectionLimiter(std::size_t maxTotal, std::size_t maxPerAddress);

    /// Counts a new connection from `address` when both caps allow it.
    Verdict TryAdmit(const std::string& address);
    /// Gives back the place of an admitted connection.
    void Release(const std::string& address);
    std::size_t Open() const;

  private:
    std::size_t maxTotal_;
    std::size_t maxPerAddress_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

} // namespace portal_server
