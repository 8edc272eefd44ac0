/*
 * Stores what players keep per application: slots with their named states, best scores and
 * counters. A slot is spread over two tables, app_slots for its metadata and app_slot_states for
 * its contents, and SaveSlot and RemoveSlot change both in one write. Scores and counters put
 * their rules into the upsert's WHERE clause, so the database decides in a single statement, and
 * an empty result tells the method that the change was turned down.
 */
#include "server/store/player_data_store.hpp"

namespace portal_server {

// Gives only number and metadata, in slot order; the states are fetched one at a time through
// LoadState.
std::vector<SlotSummary> PlayerDataStore::ListSlots(const std::string& appUuid, std::int32_t userId)
{
    std::vector<SlotSummary> slots;
    database_.Read([&](DbSession& session) {
        slots.clear();
        for (const DbRow& row : session.Query("SELECT slot, metadata FROM app_slots WHERE app_uuid = $1 AND"
                                              " user_id = $2 ORDER BY slot",
                                              {appUuid, std::int64_t{userId}}))
            slots.push_back({static_cast<std::int32_t>(row.Integer(0)), row.Text(1)});
    });
    return slots;
}

// Replaces the slot as a whole: if it held states "a" and "b" and the new list has "a" and "c",
// then "b" is gone afterwards. An empty list leaves a slot with metadata but no states.
void PlayerDataStore::SaveSlot(const std::string& appUuid, std::int32_t userId, std::int32_t slot,
                               const std::string& metadata, const std::vector<NamedState>& states, std::int64_t nowMs)
{
    const DbValue app = appUuid;
    const DbValue user = std::int64_t{userId};
    const DbValue slotValue = std::int64_t{slot};
    database_.Write([&](DbSession& session) {
        // The slot row goes first: concurrent saves of one slot then queue on its row lock.
        session.Execute("INSERT INTO app_slots (app_uuid, user_id, slot, metadata, updated_ms)"
                        " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (app_uuid, user_id, slot)"
                        " DO UPDATE SET metadata = excluded.metadata, updated_ms = excluded.updated_ms",
                        {app, user, slotValue, metadata, nowMs});
        session.Execute("DELETE FROM app_slot_states WHERE app_uuid = $1 AND user_id = $2 AND slot = $3",
                        {app, user, slotValue});
        // The old states are already deleted, so a conflict here means that `states` names one
        // twice; the later entry wins.
        for (const NamedState& state : states)
            session.Execute("INSERT INTO app_slot_states (app_uuid, user_id, slot, name, state)"
                            " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (app_uuid, user_id, slot, name)"
                            " DO UPDATE SET state = excluded.state",
                            {app, user, slotValue, state.name, state.state});
    });
}

std::optional<std::string> PlayerDataStore::LoadState(const std::string& appUuid, std::int32_t userId,
                                                      std::int32_t slot, const std::string& name)
{
    std::optional<std::string> state;
    database_.Read([&](DbSession& session) {
        DbRows rows = session.Query("SELECT state FROM app_slot_states WHERE app_uuid = $1 AND user_id = $2 AND"
                                    " slot = $3 AND name = $4",
                                    {appUuid, std::int64_t{userId}, std::int64_t{slot}, name});
        // An empty optional means there is no such state, which differs from a stored empty
        // string.
        state = rows.empty() ? std::nullopt : std::optional(rows.front().Text(0));
    });
    return state;
}

// Removing a slot that does not exist changes nothing and raises no error. Neither statement
// touches ranks, which has its own row per slot.
void PlayerDataStore::RemoveSlot(const std::string& appUuid, std::int32_t userId, std::int32_t slot)
{
    const DbParams key = {appUuid, std::int64_t{userId}, std::int64_t{slot}};
    database_.Write([&](DbSession& session) {
        session.Execute("DELETE FROM app_slot_states WHERE app_uuid = $1 AND user_id = $2 AND slot = $3", key);
        session.Execute("DELETE FROM app_slots WHERE app_uuid = $1 AND user_id = $2 AND slot = $3", key);
    });
}

// Returns the best score after the call, not necessarily the one passed in. With 500 stored, a
// score of 700 is written and returned, while 300 leaves the row alone and returns 500.
std::int32_t PlayerDataStore::SaveRank(const std::string& appUuid, std::int32_t userId, std::int32_t slot,
                                       std::int32_t score, std::int64_t nowMs)
{
    std::int32_t best = score;
    database_.Write([&](DbSession& session) {
        // The strict ">" also leaves updated_ms alone when a score is merely equalled, and
        // TopRanks relies on that time to order ties.
        DbRows rows = session.Query(
            "INSERT INTO ranks (app_uuid, user_id, slot, best_score, updated_ms) VALUES ($1, $2, $3, $4, $5)"
            " ON CONFLICT (app_uuid, user_id, slot) DO UPDATE SET best_score = excluded.best_score,"
            " updated_ms = excluded.updated_ms WHERE excluded.best_score > ranks.best_score RETURNING best_score",
            {appUuid, std::int64_t{userId}, std::int64_t{slot}, std::int64_t{score}, nowMs});
        if (!rows.empty())
        {
            best = static_cast<std::int32_t>(rows.front().Integer(0));
            return;
        }
        // No row came back, so an equal or better score is already stored; this reads it within
        // the same write.
        rows = session.Query("SELECT best_score FROM ranks WHERE app_uuid = $1 AND user_id = $2 AND slot = $3",
                             {appUuid, std::int64_t{userId}, std::int64_t{slot}});
        best = static_cast<std::int32_t>(rows.at(0).Integer(0));
    });
    return best;
}

// Between equal scores the one reached first ranks higher, then the nick decides. Ranks are kept
// per slot, so one user can appear several times.
std::vector<RankEntry> PlayerDataStore::TopRanks(const std::string& appUuid, int limit)
{
    std::vector<RankEntry> entries;
    database_.Read([&](DbSession& session) {
        entries.clear();
        for (const DbRow& row :
             session.Query("SELECT r.slot, u.nick, r.best_score FROM ranks r JOIN users u ON u.id = r.user_id"
                           " WHERE r.app_uuid = $1 ORDER BY r.best_score DESC, r.updated_ms, u.nick LIMIT $2",
                           {appUuid, std::int64_t{limit}}))
            entries.push_back(
                {static_cast<std::int32_t>(row.Integer(0)), row.Text(1), static_cast<std::int32_t>(row.Integer(2))});
    });
    return entries;
}

// A counter that was never incremented reads as 0, just like one that has come back to 0.
std::int64_t PlayerDataStore::Counter(const std::string& appUuid, const std::string& key)
{
    std::int64_t count = 0;
    database_.Read([&](DbSession& session) {
        DbRows rows =
            session.Query("SELECT count FROM counters WHERE app_uuid = $1 AND counter_key = $2", {appUuid, key});
        count = rows.empty() ? 0 : rows.front().Integer(0);
    });
    return count;
}

// Adding inside the statement keeps concurrent increments from overwriting each other. The sum
// must fit 32 bits: at 2147483647 an increment of 1 updates nothing, and the old count stays. A
// new counter needs no such test, since its first value is the 32-bit increment itself.
std::optional<std::int64_t> PlayerDataStore::IncrementCounter(const std::string& appUuid, const std::string& key,
                                                              std::int32_t increment)
{
    std::optional<std::int64_t> count;
    database_.Write([&](DbSession& session) {
        DbRows rows =
            session.Query("INSERT INTO counters (app_uuid, counter_key, count) VALUES ($1, $2, $3)"
                          " ON CONFLICT (app_uuid, counter_key) DO UPDATE SET count = counters.count + excluded.count"
                          " WHERE counters.count + excluded.count BETWEEN -2147483648 AND 2147483647 RETURNING count",
                          {appUuid, key, std::int64_t{increment}});
        // Empty means the range check refused the change, not that the counter is missing, as a
        // missing one is created.
        count = rows.empty() ? std::nullopt : std::optional(rows.front().Integer(0));
    });
    return count;
}

} // namespace portal_server
