#include "engine/net/http_client.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/store/atomic_file.hpp"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Every client calls this, but curl's global set-up runs once per process, even when clients are
// created on several threads.
void StartCurl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if ((info->features & CURL_VERSION_ASYNCHDNS) == 0)
        {
            Log::Warning("HTTP: this libcurl resolves names synchronously; a slow lookup can stall a frame");
        }
    });
}

// Accepts the ASCII characters 33 to 126 except the colon, which would end the name early. An
// empty name is refused.
bool IsHeaderToken(std::string_view name)
{
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && c != ':';
    });
}

// A line break would let the value add header lines of its own, and a NUL would cut off the string
// passed on through c_str().
bool IsHeaderValue(std::string_view value)
{
    return std::ranges::none_of(value, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool HasHttpScheme(std::string_view url)
{
    auto lower = [](std::string_view text) {
        std::string result(text);
        std::ranges::transform(result, result.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return result;
    };
    return lower(url.substr(0, 7)) == "http://" || lower(url.substr(0, 8)) == "https://";
}

} // namespace

struct HttpClient::Impl
{
    // curl holds raw pointers to this struct and its buffers. It therefore lives behind a
    // unique_ptr, which keeps its address fixed while the lists grow or hand it over.
    struct Transfer
    {
        std::shared_ptr<HttpRequest> request;
        Completion onDone;
        // The completion runs only while this object or component is alive.
        HandleId owner;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        // curl reads the body from here without copying it, so it must stay unchanged until the
        // easy handle is released.
        std::string body;
        std::string statusLine;
        std::size_t replyLimit = 0;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    HttpClientOptions options;
    CURLM* multi = nullptr;
    bool started = false;
    std::string caBundle;
    bool useCaBundle = false;
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Requests that failed before reaching curl; delivered in the next Poll like any other.
    std::vector<std::unique_ptr<Transfer>> failedAtStart;
    bool polling = false;
    std::size_t maxReplyBytes = 0;

    // curl calls this once per chunk, and returning fewer bytes than it offered aborts the
    // transfer. With a limit of 100 and 90 bytes held, a chunk of 10 is stored, while one of 11 is
    // dropped whole and ends the request.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        std::size_t bytes = size * count;
        std::string& reply = transfer->request->replyText;
        if (reply.size() + bytes > transfer->replyLimit)
        {
            transfer->tooLarge = true;
            return 0;
        }
        reply.append(data, bytes);
        return bytes;
    }

    // Gets one header line at a time, without a terminating NUL, so the length comes from the
    // arguments. The full length must be returned, or curl aborts the transfer.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        // After a redirect or "100 Continue" a new status line follows; the last one counts.
        if (line.starts_with("HTTP/"))
        {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            {
                line.remove_suffix(1);
            }
            transfer->statusLine = line;
        }
        return size * count;
    }

    // False when libcurl could not start.
    bool Start()
    {
        if (!started)
        {
            started = true;
            StartCurl();
            multi = curl_multi_init();
            LoadCaBundle();
        }
        return multi != nullptr;
    }

    // Runs once, from the constructor. When it returns early, `useCaBundle` stays false and curl
    // keeps its default certificates.
    void LoadCaBundle()
    {
        if (options.extraCaFile.empty())
        {
            return;
        }
        std::string extra;
        std::string error;
        if (AtomicFile::Read(options.extraCaFile, extra, error) != AtomicFile::ReadResult::Ok)
        {
            Log::Warning(Format("HTTP: cannot read the extra CA file {0}; only the system's CAs are trusted",
                                options.extraCaFile.string()));
            return;
        }
        // Setting a CA bundle replaces curl's default one, so the system bundle goes first.
        CURL* probe = curl_easy_init();
        char* defaultBundle = nullptr;
        if (probe != nullptr && curl_easy_getinfo(probe, CURLINFO_CAINFO, &defaultBundle) == CURLE_OK &&
            defaultBundle != nullptr)
        {
            AtomicFile::Read(defaultBundle, caBundle, error);
        }
        if (probe != nullptr)
        {
            curl_easy_cleanup(probe);
        }
        // Without this line break the last certificate's end marker and the next one's begin
        // marker could share a line.
        if (!caBundle.empty() && caBundle.back() != '\n')
        {
            caBundle += '\n';
        }
        caBundle += extra;
        useCaBundle = true;
    }

    // The handle leaves the multi handle before it is cleaned up, and the header list goes last
    // because the handle refers to it. Nulled pointers make a repeated call harmless, and an entry
    // that never got a handle passes through too.
    void Release(Transfer& transfer)
    {
        if (transfer.easy != nullptr)
        {
            curl_multi_remove_handle(multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
    }

    void Finish(Transfer& transfer, CURLcode result)
    {
        HttpRequest& request = *transfer.request;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.responseCode);
        // An error status whose body ran over the limit is still an HTTP answer: the transfer was
        // cut short only because the body is not wanted.
        if (result != CURLE_OK && transfer.tooLarge && request.responseCode >= 400)
        {
            request.replyText.clear();
            result = CURLE_OK;
        }
        if (result != CURLE_OK)
        {
            request.networkError = true;
            if (transfer.tooLarge)
            {
                request.error = Format("reply larger than {0} bytes", maxReplyBytes);
            }
            else
            {
                request.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(result);
            }
        }
        else if (request.responseCode >= 400)
        {
            request.httpError = true;
            request.error =
                transfer.statusLine.empty() ? Format("HTTP {0}", request.responseCode) : transfer.statusLine;
        }
        request.done = true;
        Release(transfer);
    }
};

HttpClient::HttpClient(HttpClientOptions options) : impl(std::make_unique<Impl>())
{
    // libcurl (and with it the TLS library) starts with the first request: a game that makes none
    // never loads its certificates or touches its memory, and the first frame does not wait for it.
    impl->options = std::move(options);
    impl->maxReplyBytes = impl->options.maxReplyBytes;
}

// Callers may still hold their requests, so each unfinished one is marked done and failed. The
// easy handles are released before the multi handle they belong to.
HttpClient::~HttpClient()
{
    auto abandon = [](Impl::Transfer& transfer) {
        transfer.request->done = true;
        transfer.request->networkError = true;
        // A request refused by Start keeps its more precise reason.
        if (transfer.request->error.empty())
        {
            transfer.request->error = "cancelled: the HTTP client shut down";
        }
    };
    for (auto& transfer : impl->transfers)
    {
        impl->Release(*transfer);
        abandon(*transfer);
    }
    for (auto& transfer : impl->failedAtStart)
    {
        abandon(*transfer);
    }
    if (impl->multi != nullptr)
    {
        curl_multi_cleanup(impl->multi);
    }
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, std::string body, std::string_view headerName,
                                              std::string_view headerValue)
{
    // With no owner and no completion, the caller learns the outcome from the returned request.
    return Start(url, std::move(body), headerName, headerValue, {}, {});
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, std::string body, std::string_view headerName,
                                              std::string_view headerValue, const Object& owner, Completion onDone)
{
    // Only the owner's id is stored, so the owner may be destroyed while the request is running.
    return Start(url, std::move(body), headerName, headerValue, owner.Id(), std::move(onDone));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::string_view url, std::string body, std::string_view headerName,
                                               std::string_view headerValue, HandleId owner, Completion onDone)
{
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->request->url = url;
    transfer->onDone = std::move(onDone);
    transfer->owner = owner;
    transfer->body = std::move(body);
    transfer->replyLimit = impl->maxReplyBytes;
    std::shared_ptr<HttpRequest> request = transfer->request;

    auto failAtStart = [&](std::string error) {
        transfer->request->error = std::move(error);
        impl->failedAtStart.push_back(std::move(transfer));
        return request;
    };
    if (!HasHttpScheme(url))
    {
        return failAtStart("only http and https URLs are allowed");
    }
    if (!headerName.empty() && (!IsHeaderToken(headerName) || !IsHeaderValue(headerValue)))
    {
        return failAtStart("invalid request header");
    }
    if (!impl->Start() || (transfer->easy = curl_easy_init()) == nullptr)
    {
        return failAtStart("the HTTP library could not start a transfer");
    }

    CURL* easy = transfer->easy;
    Impl::Transfer* raw = transfer.get();
    if (!headerName.empty())
    {
        std::string header = std::string(headerName) + ": " + std::string(headerValue);
        transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    }
    // Keeps curl from adding "Expect: 100-continue" and waiting on it for larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, transfer->request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, raw);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, raw);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(impl->options.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(impl->options.totalTimeout.count()));
    if (impl->useCaBundle)
    {
        curl_blob blob{impl->caBundle.data(), impl->caBundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (curl_multi_add_handle(impl->multi, easy) != CURLM_OK)
    {
        curl_easy_cleanup(easy);
        transfer->easy = nullptr;
        curl_slist_free_all(transfer->headers);
        transfer->headers = nullptr;
        return failAtStart("the HTTP library could not start a transfer");
    }
    impl->transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Poll()
{
    // A completion callback that polls again must not deliver transfers out from under this call.
    if (impl->polling)
    {
        return;
    }
    impl->polling = true;
    // Clears the flag however Poll is left, even by a throwing completion; otherwise every later
    // Poll would return at once.
    struct PollingFlag
    {
        bool& flag;
        ~PollingFlag() { flag = false; }
    } resetOnExit{impl->polling};
    // Taken out before any completion runs, so a request refused during a completion waits for the
    // next Poll.
    std::vector<std::unique_ptr<Impl::Transfer>> finished = std::move(impl->failedAtStart);
    impl->failedAtStart.clear();
    for (auto& transfer : finished)
    {
        transfer->request->done = true;
        transfer->request->networkError = true;
    }

    if (!impl->transfers.empty())
    {
        int running = 0;
        curl_multi_perform(impl->multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(impl->multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
            {
                continue;
            }
            Impl::Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now because Finish cleans up the easy handle, after which the message is no
            // longer valid.
            CURLcode result = message->data.result;
            auto it = std::ranges::find_if(impl->transfers, [&](const auto& t) { return t.get() == raw; });
            if (it == impl->transfers.end())
            {
                continue;
            }
            impl->Finish(**it, result);
            // Moved out before the erase, so the Transfer and its completion survive until the
            // loop below.
            finished.push_back(std::move(*it));
            impl->transfers.erase(it);
        }
    }

    // Callbacks run last, so one that starts or cancels a request sees a settled client.
    for (auto& transfer : finished)
    {
        // An owner destroyed since Start, even by an earlier completion in this loop, no longer
        // resolves, and its completion is skipped.
        if (transfer->onDone && Object::Resolve(transfer->owner))
        {
            transfer->onDone(*transfer->request);
        }
    }
}

// A request in neither list is left untouched. That covers finished and already cancelled ones,
// and those Poll has collected but not yet delivered.
void HttpClient::Cancel(const std::shared_ptr<HttpRequest>& request)
{
    auto matches = [&](const auto& transfer) { return transfer->request == request; };
    for (auto* list : {&impl->transfers, &impl->failedAtStart})
    {
        auto it = std::ranges::find_if(*list, matches);
        if (it != list->end())
        {
            impl->Release(**it);
            request->done = true;
            request->networkError = true;
            request->error = "cancelled";
            list->erase(it);
            return;
        }
    }
}

// Includes refused requests still waiting for Poll, so a nonzero result means there is something
// left to deliver.
std::size_t HttpClient::InFlight() const
{
    return impl->transfers.size() + impl->failedAtStart.size();
}

} // namespace engine
