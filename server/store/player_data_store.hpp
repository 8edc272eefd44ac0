#pragma once

#include "server/db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace portal_server {

struct SlotSummary
{
    std::int32_t slotNumber = 0;
    std::string metadata;
};

struct NamedState
{
    std::string name;
    std::string state;
};

struct RankEntry
{
    std::int32_t slotNumber = 0;
    std::string nick;
    std::int32_t score = 0;
};

/// What a user keeps per application: save slots with named states, best scores, and the
/// application's counters.
class PlayerDataStore
{
  public:
    explicit PlayerDataStore(Database& database) : database_(database) {}

    std::vector<SlotSummary> ListSlots(const std::string& appUuid, std::int32_t userId);
    /// Replaces the slot with the given metadata and states, all in one transaction. A name given
    /// twice keeps its last state.
    void SaveSlot(const std::string& appUuid, std::int32_t userId, std::int32_t slot, const std::string& metadata,
                  const std::vector<NamedState>& states, std::int64_t nowMs);
    std::optional<std::string> LoadState(const std::string& appUuid, std::int32_t userId, std::int32_t slot,
                                         const std::string& name);
    void RemoveSlot(const std::string& appUuid, std::int32_t userId, std::int32_t slot);

    /// Keeps the better of the stored and the given score; returns the best score now kept.
    std::int32_t SaveRank(const std::string& appUuid, std::int32_t userId, std::int32_t slot, std::int32_t score,
                          std::int64_t nowMs);
    std::vector<RankEntry> TopRanks(const std::string& appUuid, int limit);

    std::int64_t Counter(const std::string& appUuid, const std::string& key);
    /// Adds to the counter unless the result would leave the 32-bit range; the new count, or none.
    std::optional<std::int64_t> IncrementCounter(const std::string& appUuid, const std::string& key,
                                                 std::int32_t increment);

  private:
    Database& database_;
};

} // namespace portal_server
