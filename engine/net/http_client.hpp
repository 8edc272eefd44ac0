#pragma once

#include "engine/core/object.hpp"
#include "engine/net/http_request.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct HttpClientOptions
{
    /// Zero means no limit.
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
    /// PEM certificates trusted in addition to the system's; certificates are always verified.
    std::filesystem::path extraCaFile;
    /// A longer reply ends the transfer as a network error rather than filling memory.
    std::size_t maxReplyBytes = 16 * 1024 * 1024;
};

/// HTTP over libcurl's multi interface, driven from the frame loop. Post returns at once; the
/// transfer advances inside Poll, which never waits, and completion callbacks run inside Poll on
/// the calling (main) thread. Main-thread use only.
class HttpClient
{
  public:
    using Completion = std::function<void(const HttpRequest&)>;

    explicit HttpClient(HttpClientOptions options = {});
    /// Ends the transfers still in flight: they read as done with a network error, and their
    /// completion callbacks are not called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// POSTs `body` as it is to `url` (http or https) with one header (none when `headerName` is
    /// empty). A request that cannot even start (bad URL scheme, a header with line breaks)
    /// completes with a network error in the next Poll. Without a completion, read the returned
    /// request once it is done.
    std::shared_ptr<HttpRequest> Post(std::string_view url, std::string body, std::string_view headerName,
                                      std::string_view headerValue);
    /// The same with a completion tied to `owner` (usually the component that posts): it is called
    /// only if the owner is still alive when the reply is delivered, so it may capture `this`.
    std::shared_ptr<HttpRequest> Post(std::string_view url, std::string body, std::string_view headerName,
                                      std::string_view headerValue, const Object& owner, Completion onDone);

    /// Advances every transfer without waiting and delivers the completed ones.
    void Poll();

    /// Stops a transfer: it reads as done with a network error, and its callback is not called.
    void Cancel(const std::shared_ptr<HttpRequest>& request);

    /// Transfers started and not yet delivered.
    std::size_t InFlight() const;

  private:
    std::shared_ptr<HttpRequest> Start(std::string_view url, std::string body, std::string_view headerName,
                                       std::string_view headerValue, HandleId owner, Completion onDone);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace engine
