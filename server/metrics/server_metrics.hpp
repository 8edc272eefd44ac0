#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace portal_server {

/// Counts and a latency distribution with fixed bucket bounds, safe to update from any thread.
class Histogram
{
  public:
    static constexpr std::array<double, 12> kBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                       0.1,   0.25,   0.5,   1,    2.5,   10};
    void Observe(double seconds);
    /// Prometheus lines for `name` with the labels (e.g. `call="Token.login"`, or empty).
    void Render(std::string& out, const std::string& name, const std::string& labels) const;

  private:
    std::array<std::atomic<std::uint64_t>, kBounds.size()> buckets_{};
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> sumMicros_{0};
};

/// The server's figures for /metrics, process-wide. Calls are registered at start-up, so that
/// counting one takes no lock; refusal reasons are the server's own fixed texts.
class ServerMetrics
{
  public:
    static ServerMetrics& Get();

    /// Before serving: one entry per known call.
    void RegisterCall(const std::string& call);
    void ObserveCall(const std::string& call, double seconds);
    void CountRefusal(std::string_view reason);
    void CountResponse(unsigned status);
    void ObserveHashSlotWait(double seconds) { hashSlotWaits_.Observe(seconds); }
    void CountLockout() { ++lockouts_; }
    void CountLockedAttempt() { ++lockedAttempts_; }
    /// Adds lines computed when the figures are read (open connections, the database pool).
    void AddGauges(std::function<void(std::string&)> render);

    /// The Prometheus text exposition format, version 0.0.4.
    std::string Render() const;

  private:
    struct CallFigures
    {
        std::atomic<std::uint64_t> count{0};
        Histogram latency;
    };
    std::map<std::string, std::unique_ptr<CallFigures>, std::less<>> calls_;
    mutable std::mutex mutex_;
    std::map<std::string, std::uint64_t, std::less<>> refusals_;
    std::array<std::atomic<std::uint64_t>, 600> responses_{};
    Histogram hashSlotWaits_;
    std::atomic<std::uint64_t> lockouts_{0};
    std::atomic<std::uint64_t> lockedAttempts_{0};
    std::vector<std::function<void(std::string&)>> gauges_;
};

} // namespace portal_server
