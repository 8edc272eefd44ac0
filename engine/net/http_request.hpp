#pragma once

#include <string>

namespace engine {

/// The state and outcome of one transfer started by HttpClient. Read it on the main thread; it
/// changes only inside HttpClient::Poll.
class HttpRequest
{
  public:
    const std::string& Url() const { return url; }
    bool IsDone() const { return done; }
    /// No HTTP answer: refused or failed connection, name resolution, TLS, time-out, cancellation.
    bool IsNetworkError() const { return networkError; }
    /// An HTTP answer with a status of 400 or above.
    bool IsHttpError() const { return httpError; }
    /// The HTTP status code; 0 while no answer has arrived.
    long ResponseCode() const { return responseCode; }
    /// What went wrong, empty when the transfer succeeded.
    const std::string& Error() const { return error; }
    const std::string& ReplyText() const { return replyText; }

  private:
    friend class HttpClient;

    std::string url;
    std::string replyText;
    std::string error;
    long responseCode = 0;
    bool done = false;
    bool networkError = false;
    bool httpError = false;
};

} // namespace engine
