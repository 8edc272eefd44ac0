#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace portal_test {

/// A plain TCP connection to the server on 127.0.0.1, made from a chosen loopback address, for
/// requests no HTTP library would send and for clients that dawdle.
class RawConnection
{
  public:
    /// Connects from `source` (any 127.x.y.z works on loopback); throws when it cannot.
    explicit RawConnection(int port, const std::string& source = "127.0.0.1");
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;

    /// Sends everything; false when the server has closed the connection.
    bool Send(const std::string& bytes);
    /// Reads until the server closes the connection or the time is up.
    std::string ReadUntilClosed(std::chrono::milliseconds limit);
    /// Reads until `count` complete answers (head and Content-Length body) have arrived, the server
    /// closes, or the time is up.
    std::string ReadAnswers(std::size_t count, std::chrono::milliseconds limit);
    /// True once the server has closed its side (reading gives end of file or a reset), waiting at
    /// most `limit`; bytes that arrive meanwhile are dropped.
    bool ClosedByServer(std::chrono::milliseconds limit);
    /// Like ClosedByServer, but reads nothing: for a client that never takes its answer.
    bool DroppedWithoutReading(std::chrono::milliseconds limit);

  private:
    int socket_ = -1;
};

/// The status codes of the answers in `text`, in order.
std::vector<int> AnswerStatuses(const std::string& text);

/// A getServerStatus request with the given responseURI, as one HTTP/1.1 message.
std::string StatusRequest(const std::string& responseUri = "/1", const std::string& host = "127.0.0.1");

} // namespace portal_test
