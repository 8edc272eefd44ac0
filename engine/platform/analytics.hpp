#pragma once

#include "engine/core/standard_subsystem.hpp"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A payload value: a text or an integer (written as a JSON string or number).
using AnalyticsValue = std::variant<std::string, std::int64_t>;

/// The dictionary of an analytics event. Keys keep the order in which they were first set.
class AnalyticsPayload
{
  public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsPayload() = default;
    AnalyticsPayload(std::initializer_list<Entry> entries);

    /// Replaces the value of a key already present (keeping its place) or appends the key.
    void Set(std::string_view key, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return entries; }

  private:
    std::vector<Entry> entries;
};

/// Records named analytics events as JSON lines in a file of the data folder, one line per event:
///   {"time":"2024-05-01T12:34:56.789Z","event":"HomeOpen","data":{"Version":"1.0"}}
/// with the UTC time of sending and the payload in its key order.
/// The engine owns one (see AddStandardSubsystems), reached through Current().
class AnalyticsSink : public StandardSubsystem<AnalyticsSink>
{
  public:
    static constexpr std::string_view fileName = "analytics.jsonl";

    explicit AnalyticsSink(const std::filesystem::path& dataFolder);

    /// Appends the event. False, with a warning logged, when the name is empty or the line
    /// could not be written.
    bool SendCustomEvent(std::string_view eventName, const AnalyticsPayload& payload);

    const std::filesystem::path& FilePath() const { return file; }

  private:
    std::filesystem::path folder;
    std::filesystem::path file;
};

} // namespace engine
