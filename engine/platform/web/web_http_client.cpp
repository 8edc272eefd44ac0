// HttpClient in the browser: each transfer is a fetch through Emscripten's Fetch API, so the
// browser's own HTTP stack (TLS, proxies, the page's origin rules) carries it. Replies arrive
// between frames; Poll hands them to their callbacks on the main thread like the desktop client.
#include "engine/core/object.hpp"
#include "engine/log/format.hpp"
#include "engine/net/http_client.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <emscripten/fetch.h>
#include <vector>

namespace engine {

namespace {
// Accepts printable ASCII other than the space and the colon, which would end the name early; an
// empty name fails.
bool IsHeaderToken(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && c != ':';
    });
}

// A line break would end the header early, and a NUL would cut the value short where it is passed
// on as a C string. An empty value passes.
bool IsHeaderValue(std::string_view value)
{
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

/// http, https, or protocol-relative ("//host/..."), which the page resolves against its own scheme.
bool IsWebUrl(std::string_view url)
{
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("//");
}
} // namespace

struct HttpClient::Impl
{
    // One request, from Start until Poll delivers it or Cancel drops it. It lives on the heap
    // behind a unique_ptr, so the address stored in the fetch's userData stays valid while the
    // transfers vector grows or shifts.
    struct Transfer
    {
        std::shared_ptr<HttpRequest> request;
        Completion onDone;
        HandleId owner;
        // Owned here because the fetch is given only a pointer to it.
        std::string body;
        std::vector<std::string> headerStrings;
        // Points into headerStrings as name, value, null; changing those strings would leave these
        // pointers dangling.
        std::vector<const char*> headers;
        emscripten_fetch_t* fetch = nullptr;
        bool finished = false;
        Impl* client = nullptr;
    };

    // Drops a running fetch; without one it does nothing. userData is cleared first because
    // closing a running fetch calls OnDone, which then returns early instead of recording an error
    // and closing the fetch a second time.
    static void Abort(Transfer& transfer)
    {
        if (transfer.fetch == nullptr) return;
        transfer.fetch->userData = nullptr;
        emscripten_fetch_close(transfer.fetch);
        transfer.fetch = nullptr;
    }

    HttpClientOptions options;
    std::vector<std::unique_ptr<Transfer>> transfers;
    bool polling = false;

    static void OnDone(emscripten_fetch_t* fetch)
    {
        // A fetch closed while in flight reports here from inside the close; that closer owns it.
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        if (transfer == nullptr) return;
        HttpRequest& request = *transfer->request;
        request.responseCode = fetch->status;
        const auto bytes = static_cast<std::size_t>(fetch->numBytes);
        if (fetch->status == 0)
        {
            request.networkError = true;
            request.error = "no answer from the server";
        }
        else if (fetch->status >= 400)
        {
            // An error status stays an HTTP error whatever its body's size; the body is not kept
            // when it is over the limit.
            if (bytes <= transfer->client->options.maxReplyBytes) request.replyText.assign(fetch->data, bytes);
            request.httpError = true;
            request.error = fetch->statusText[0] != '\0'
                                ? Format("HTTP {0} {1}", fetch->status, std::string(fetch->statusText))
                                : Format("HTTP {0}", fetch->status);
        }
        else if (bytes > transfer->client->options.maxReplyBytes)
        {
            request.networkError = true;
            request.error = Format("reply larger than {0} bytes", transfer->client->options.maxReplyBytes);
        }
        else
        {
            request.replyText.assign(fetch->data, bytes);
        }
        transfer->finished = true;
        transfer->fetch = nullptr;
        emscripten_fetch_close(fetch);
    }
};

HttpClient::HttpClient(HttpClientOptions options) : impl(std::make_unique<Impl>())
{
    impl->options = std::move(options);
}

// Requests still held by callers are marked done and failed, so nobody waits on them forever;
// their callbacks are not run.
HttpClient::~HttpClient()
{
    for (auto& transfer : impl->transfers)
    {
        Impl::Abort(*transfer);
        transfer->request->done = true;
        transfer->request->networkError = true;
    }
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, std::string body, std::string_view headerName,
                                              std::string_view headerValue)
{
    // With an empty owner and callback, the caller learns the outcome by watching the returned
    // request.
    return Start(url, std::move(body), headerName, headerValue, {}, {});
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, std::string body, std::string_view headerName,
                                              std::string_view headerValue, const Object& owner, Completion onDone)
{
    return Start(url, std::move(body), headerName, headerValue, owner.Id(), std::move(onDone));
}

// Returns a request even on failure, never null. A refused URL or header starts no fetch but is
// still queued as finished, so its failure is delivered by a later Poll and not from inside this
// call.
std::shared_ptr<HttpRequest> HttpClient::Start(std::string_view url, std::string body, std::string_view headerName,
                                               std::string_view headerValue, HandleId owner, Completion onDone)
{
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->request->url = url;
    transfer->onDone = std::move(onDone);
    transfer->owner = owner;
    transfer->body = std::move(body);
    transfer->client = impl.get();
    std::shared_ptr<HttpRequest> request = transfer->request;

    if (!IsWebUrl(url))
    {
        request->error = "only http and https URLs are allowed";
        transfer->finished = true;
        request->networkError = true;
    }
    else if (!headerName.empty() && (!IsHeaderToken(headerName) || !IsHeaderValue(headerValue)))
    {
        request->error = "invalid request header";
        transfer->finished = true;
        request->networkError = true;
    }
    else
    {
        if (!headerName.empty())
        {
            transfer->headerStrings = {std::string(headerName), std::string(headerValue)};
            transfer->headers = {transfer->headerStrings[0].c_str(), transfer->headerStrings[1].c_str(), nullptr};
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestData = transfer->body.data();
        attr.requestDataSize = transfer->body.size();
        attr.requestHeaders = transfer->headers.empty() ? nullptr : transfer->headers.data();
        attr.timeoutMSecs = static_cast<unsigned>(impl->options.totalTimeout.count());
        attr.userData = transfer.get();
        attr.onsuccess = &Impl::OnDone;
        attr.onerror = &Impl::OnDone;
        transfer->fetch = emscripten_fetch(&attr, transfer->request->url.c_str());
    }
    impl->transfers.push_back(std::move(transfer));
    return request;
}

// Takes the finished transfers out in queue order, then runs their callbacks. A callback is
// skipped when its owner no longer resolves.
void HttpClient::Poll()
{
    if (impl->polling) return;
    impl->polling = true;
    std::vector<std::unique_ptr<Impl::Transfer>> finished;
    for (auto it = impl->transfers.begin(); it != impl->transfers.end();)
    {
        if ((*it)->finished)
        {
            (*it)->request->done = true;
            finished.push_back(std::move(*it));
            it = impl->transfers.erase(it);
        }
        else
        {
            ++it;
        }
    }
    impl->polling = false;
    // Callbacks run last, so one that starts or cancels a request sees a settled client.
    for (auto& transfer : finished)
        if (transfer->onDone && Object::Resolve(transfer->owner)) transfer->onDone(*transfer->request);
}

// Also works on a transfer that has finished but not been polled: its error becomes "cancelled"
// and its callback never runs. A request already delivered is no longer in the list and stays
// unchanged.
void HttpClient::Cancel(const std::shared_ptr<HttpRequest>& request)
{
    auto it = std::find_if(impl->transfers.begin(), impl->transfers.end(),
                           [&](const auto& transfer) { return transfer->request == request; });
    if (it == impl->transfers.end()) return;
    Impl::Abort(**it);
    request->done = true;
    request->networkError = true;
    request->error = "cancelled";
    impl->transfers.erase(it);
}

// Includes finished and refused requests that Poll has not handed out yet.
std::size_t HttpClient::InFlight() const
{
    return impl->transfers.size();
}

} // namespace engine
