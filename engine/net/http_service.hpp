#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/net/http_client.hpp"

namespace engine {

/// The engine's shared HTTP client, polled at the start of every frame so replies reach their
/// callbacks on the main thread before any component runs.
class HttpService : public StandardSubsystem<HttpService>
{
  public:
    explicit HttpService(HttpClientOptions options = {}) : client_(std::move(options)) {}

    HttpClient& client() { return client_; }
    void BeginFrame(Engine& /*engine*/) override { client_.Poll(); }

  private:
    HttpClient client_;
};

} // namespace engine
