#include "server/metrics/server_metrics.hpp"

#include <cstdio>

namespace portal_server {

namespace {

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

/// A label value with \, " and line ends escaped.
std::string Quoted(std::string_view value)
{
    std::string out = "\"";
    for (const char c : value)
    {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n')
        {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

void Histogram::Observe(double seconds)
{
    for (std::size_t index = 0; index < kBounds.size(); ++index)
        if (seconds <= kBounds[index]) ++buckets_[index];
    ++count_;
    sumMicros_ += static_cast<std::uint64_t>(seconds * 1e6);
}

void Histogram::Render(std::string& out, const std::string& name, const std::string& labels) const
{
    const std::string prefix = labels.empty() ? "" : labels + ",";
    for (std::size_t index = 0; index < kBounds.size(); ++index)
        out += name + "_bucket{" + prefix + "le=\"" + Number(kBounds[index]) + "\"} " +
               std::to_string(buckets_[index].load()) + "\n";
    out += name + "_bucket{" + prefix + "le=\"+Inf\"} " + std::to_string(count_.load()) + "\n";
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + braces + " " + Number(static_cast<double>(sumMicros_.load()) / 1e6) + "\n";
    out += name + "_count" + braces + " " + std::to_string(count_.load()) + "\n";
}

ServerMetrics& ServerMetrics::Get()
{
    static ServerMetrics metrics;
    return metrics;
}

void ServerMetrics::RegisterCall(const std::string& call)
{
    calls_.try_emplace(call, std::make_unique<CallFigures>());
}

void ServerMetrics::ObserveCall(const std::string& call, double seconds)
{
    const auto found = calls_.find(call);
    if (found == calls_.end()) return;
    ++found->second->count;
    found->second->latency.Observe(seconds);
}

void ServerMetrics::CountRefusal(std::string_view reason)
{
    std::lock_guard lock(mutex_);
    const auto found = refusals_.find(reason);
    if (found != refusals_.end())
        ++found->second;
    else if (refusals_.size() < 200) // the texts are the server's own; the bound is only a guard
        refusals_.emplace(std::string(reason), 1);
}

void ServerMetrics::CountResponse(unsigned status)
{
    if (status < responses_.size()) ++responses_[status];
}

void ServerMetrics::AddGauges(std::function<void(std::string&)> render)
{
    std::lock_guard lock(mutex_);
    gauges_.push_back(std::move(render));
}

std::string ServerMetrics::Render() const
{
    std::string out;
    out += "# HELP portal_calls_total Calls carried out or answered with their failure, per service and call.\n";
    out += "# TYPE portal_calls_total counter\n";
    for (const auto& [call, figures] : calls_)
        out += "portal_calls_total{call=" + Quoted(call) + "} " + std::to_string(figures->count.load()) + "\n";
    out += "# HELP portal_call_seconds Time taken by each call, storage included.\n";
    out += "# TYPE portal_call_seconds histogram\n";
    for (const auto& [call, figures] : calls_)
        figures->latency.Render(out, "portal_call_seconds", "call=" + Quoted(call));
    out += "# HELP portal_http_responses_total HTTP answers by status.\n";
    out += "# TYPE portal_http_responses_total counter\n";
    for (std::size_t status = 0; status < responses_.size(); ++status)
        if (const std::uint64_t count = responses_[status].load())
            out += "portal_http_responses_total{status=\"" + std::to_string(status) + "\"} " + std::to_string(count) +
                   "\n";
    out += "# HELP portal_refusals_total Refused connections, requests and calls, by reason.\n";
    out += "# TYPE portal_refusals_total counter\n";
    std::vector<std::function<void(std::string&)>> gauges;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [reason, count] : refusals_)
            out += "portal_refusals_total{reason=" + Quoted(reason) + "} " + std::to_string(count) + "\n";
        gauges = gauges_;
    }
    out += "# HELP portal_hash_slot_wait_seconds Time a password check waited for a hash slot.\n";
    out += "# TYPE portal_hash_slot_wait_seconds histogram\n";
    hashSlotWaits_.Render(out, "portal_hash_slot_wait_seconds", "");
    out += "# HELP portal_lockouts_total Nicks locked after too many failed logins.\n";
    out += "# TYPE portal_lockouts_total counter\n";
    out += "portal_lockouts_total " + std::to_string(lockouts_.load()) + "\n";
    out += "# HELP portal_locked_login_attempts_total Logins that met a locked nick.\n";
    out += "# TYPE portal_locked_login_attempts_total counter\n";
    out += "portal_locked_login_attempts_total " + std::to_string(lockedAttempts_.load()) + "\n";
    for (const auto& render : gauges)
        render(out);
    return out;
}

} // namespace portal_server
