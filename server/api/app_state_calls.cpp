/*
 * Serves saving, listing, loading and removing a player's states. Register puts the four handlers
 * in the call table; each checks the session with RequireSaving, and those that work on one slot
 * then check its number with RequireSlot before they reach the player data store. The application
 * and user come from the token's session, not from fields of the request, so a caller reaches only
 * the slots of its own user.
 */
#include "server/api/app_state_calls.hpp"

#include "server/api/field_reader.hpp"
#include "server/crypto/base64.hpp"

namespace portal_server {

namespace {

constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxMetadataBytes = 64 * 1024;
constexpr std::size_t kMaxStatesPerSlot = 64;

const nlohmann::json kOk = {{"status", "OK"}};

} // namespace

void AppStateCalls::Register(CallTable& table)
{
    // The handlers capture this object, so it must outlive the table they are put in.
    const nlohmann::json failure = {{"status", "ERROR"}};
    table.push_back({"AppState", "getAppStates", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return GetAppStates(data); }});
    table.push_back({"AppState", "saveAppState", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return SaveAppState(data); }});
    table.push_back({"AppState", "loadAppState", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return LoadAppState(data); }});
    table.push_back({"AppState", "removeAppState", failure,
                     [this](const nlohmann::json& data, const CallContext&) { return RemoveAppState(data); }});
}

TokenSession AppStateCalls::RequireSaving(const nlohmann::json& data)
{
    // RequireUser throws when no user is logged in, which is why the handlers may dereference
    // userId without a test.
    TokenSession session = environment_.RequireUser(data);
    if (!session.application.saveStateEnabled) throw CallError("this application does not keep states");
    return session;
}

std::int32_t AppStateCalls::RequireSlot(const nlohmann::json& data, const TokenSession& session)
{
    const std::int32_t slot = FieldReader(data).Int32("slotNumber");
    // Slots count from 0, so with maxSlots 3 the numbers 0, 1 and 2 pass and 3 is refused.
    if (slot < 0 || slot >= session.application.maxSlots)
        throw CallError("slotNumber must be from 0 to " + std::to_string(session.application.maxSlots - 1));
    return slot;
}

nlohmann::json AppStateCalls::GetAppStates(const nlohmann::json& data)
{
    const TokenSession session = RequireSaving(data);
    nlohmann::json slots = nlohmann::json::array();
    for (const SlotSummary& slot : environment_.playerData.ListSlots(session.application.uuid, *session.userId))
        slots.push_back({{"slotNumber", slot.slotNumber}, {"metadata", slot.metadata}});
    return {{"status", "OK"}, {"slots", std::move(slots)}};
}

nlohmann::json AppStateCalls::SaveAppState(const nlohmann::json& data)
{
    const FieldReader fields(data);
    // Missing metadata is passed to the store as empty text.
    const std::string metadata = fields.OptionalText("metaData", kMaxMetadataBytes).value_or("");
    std::vector<NamedState> states;
    // The whole list is read before the store is called, so an item refused halfway leaves nothing
    // partly saved.
    for (const nlohmann::json& item : fields.ObjectList("data", kMaxStatesPerSlot))
    {
        const FieldReader state(item);
        // The state's size is bounded by the body limit.
        states.push_back({state.Text("name", kMaxNameBytes), state.Text("state", std::string::npos)});
    }
    const TokenSession session = RequireSaving(data);
    const std::int32_t slot = RequireSlot(data, session);
    environment_.playerData.SaveSlot(session.application.uuid, *session.userId, slot, metadata, states,
                                     environment_.NowMs());
    return kOk;
}

nlohmann::json AppStateCalls::LoadAppState(const nlohmann::json& data)
{
    const std::string name = FieldReader(data).Text("resourceName", kMaxNameBytes);
    const TokenSession session = RequireSaving(data);
    const std::int32_t slot = RequireSlot(data, session);
    const std::optional<std::string> state =
        environment_.playerData.LoadState(session.application.uuid, *session.userId, slot, name);
    // Only an absent state is an error; a stored empty text is a success with an empty "state".
    if (!state) throw CallError("the slot holds no state of this name");
    // Base64 carries any bytes through the reply unchanged, whereas BuildReplyEnvelope would
    // replace those that are not valid UTF-8. SaveAppState does no such encoding of its own.
    return {{"status", "OK"}, {"state", EncodeBase64(*state)}};
}

nlohmann::json AppStateCalls::RemoveAppState(const nlohmann::json& data)
{
    const TokenSession session = RequireSaving(data);
    const std::int32_t slot = RequireSlot(data, session);
    // The reply is OK whenever this returns; it does not tell whether the slot held anything.
    environment_.playerData.RemoveSlot(session.application.uuid, *session.userId, slot);
    return kOk;
}

} // namespace portal_server
