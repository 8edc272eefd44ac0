#include "tests/server/raw_http.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace portal_test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout to mean waiting without limit.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

/// Complete answers at the start of `text`, counted by their Content-Length.
std::size_t CompleteAnswers(const std::string& text)
{
    std::size_t count = 0;
    std::size_t at = 0;
    while (true)
    {
        const std::size_t headEnd = text.find("\r\n\r\n", at);
        if (headEnd == std::string::npos) return count;
        std::size_t length = 0;
        const std::size_t field = text.find("Content-Length: ", at);
        // 16 is the length of "Content-Length: ". A field found beyond headEnd belongs to a later
        // answer or a body and is ignored, which leaves the length at 0.
        if (field != std::string::npos && field < headEnd) length = std::stoul(text.substr(field + 16));
        if (text.size() < headEnd + 4 + length) return count;
        // With the head ending at 60 and a length of 20, the next answer starts at 60 + 4 + 20 =
        // 84.
        at = headEnd + 4 + length;
        ++count;
    }
}

} // namespace

RawConnection::RawConnection(int port, const std::string& source)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    // Binding before connecting fixes the source address; the port stays 0, so the system picks a
    // free one. On failure the socket is closed by hand, as no destructor runs when a constructor
    // throws.
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        ::close(socket_);
        throw std::runtime_error("cannot bind to " + source + ": " + std::strerror(errno));
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
    {
        ::close(socket_);
        throw std::runtime_error(std::string("cannot connect: ") + std::strerror(errno));
    }
    const int one = 1;
    // Sends small pieces at once instead of letting TCP hold them back to merge them.
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawConnection::~RawConnection()
{
    if (socket_ >= 0) ::close(socket_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept : socket_(other.socket_)
{
    // -1 means no socket, so the moved-from object's destructor does not close the descriptor a
    // second time.
    other.socket_ = -1;
}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept
{
    if (this != &other)
    {
        if (socket_ >= 0) ::close(socket_);
        socket_ = other.socket_;
        other.socket_ = -1;
    }
    return *this;
}

bool RawConnection::Send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return; without it SIGPIPE would end the test program.
        const ssize_t now = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (now <= 0) return false;
        sent += static_cast<std::size_t>(now);
    }
    return true;
}

std::string RawConnection::ReadUntilClosed(std::chrono::milliseconds limit)
{
    // The largest size_t is a count that is never reached, so only a close, an error or the
    // deadline ends the reading.
    return ReadAnswers(static_cast<std::size_t>(-1), limit);
}

std::string RawConnection::ReadAnswers(std::size_t count, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    std::string text;
    char chunk[16384];
    // The whole text is counted again after each chunk, since an answer may be split anywhere. The
    // result can hold a partial answer, or more than `count` if they arrived together.
    while (CompleteAnswers(text) < count)
    {
        pollfd wait{socket_, POLLIN, 0};
        if (::poll(&wait, 1, MillisecondsLeft(deadline)) <= 0) break;
        const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

bool RawConnection::ClosedByServer(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    char chunk[4096];
    while (true)
    {
        pollfd wait{socket_, POLLIN, 0};
        if (::poll(&wait, 1, MillisecondsLeft(deadline)) <= 0) return false;
        // MSG_DONTWAIT keeps recv from blocking past the limit if poll reported data that is no
        // longer there; that case loops, while end of file or another error counts as closed.
        const ssize_t got = ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
    }
}

bool RawConnection::DroppedWithoutReading(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (true)
    {
        pollfd wait{socket_, POLLRDHUP, 0};
        const int ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if (wait.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
    }
}

std::vector<int> AnswerStatuses(const std::string& text)
{
    std::vector<int> statuses;
    // In "HTTP/1.1 200" the code starts at offset 9 and ends at 12. A match counts only at the
    // start, after a line break or after the '}' of a preceding JSON body, which filters out most
    // mentions inside bodies.
    for (std::size_t at = text.find("HTTP/1."); at != std::string::npos; at = text.find("HTTP/1.", at + 1))
        if (at + 12 <= text.size() && (at == 0 || text.compare(at - 2, 2, "\r\n") == 0 || text[at - 1] == '}'))
            statuses.push_back(std::stoi(text.substr(at + 9, 3)));
    return statuses;
}

std::string StatusRequest(const std::string& responseUri, const std::string& host)
{
    const std::string body = R"({"version":3,"headers":[],"bodies":[{"targetURI":"getServerStatus","responseURI":")" +
                             responseUri + R"(","data":[{"token":""}]}]})";
    // No Connection header is sent, so HTTP/1.1 keeps the connection open and several of these can
    // be sent one after another.
    return "POST /rest/ServerStatus/amfJson HTTP/1.1\r\nHost: " + host +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace portal_test
