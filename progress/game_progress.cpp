#include "progress/game_progress.hpp"

#include "engine/json/json_guard.hpp"

#include <limits>
#include <optional>

namespace {

std::int32_t ReadInt32(const engine::Json& value, const char* key)
{
    if (!value.is_number_integer()) throw GameProgress::ParseError(std::string(key) + ": expected an integer");
    if (value.is_number_unsigned())
    {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            throw GameProgress::ParseError(std::string(key) + ": out of range");
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        throw GameProgress::ParseError(std::string(key) + ": out of range");
    return static_cast<std::int32_t>(number);
}

// A missing or null list reads as an empty one, so a restore never hands the game no list at all.
std::vector<std::int32_t> ReadList(const engine::Json& root, const char* key)
{
    std::vector<std::int32_t> list;
    const auto found = root.find(key);
    if (found == root.end() || found->is_null()) return list;
    if (!found->is_array()) throw GameProgress::ParseError(std::string(key) + ": expected an array");
    list.reserve(found->size());
    for (const auto& element : *found)
        list.push_back(ReadInt32(element, key));
    return list;
}

} // namespace

GameProgress::GameProgress()
    : _pf(GameController::PlayerFaction), _rcli(GameController::reachedCampaignLevelIndex),
      _as(GameController::acquiredSpells), _lwsaa(GameController::levelsWhereSpellsAlreadyAcquired)
{
}

GameProgress::GameProgress(std::string_view serializedProgress)
{
    // Any fault of the library (a number beyond a double such as 1e400 is out_of_range, not a
    // parse error) must read as an unreadable text; letting it out would end every start.
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJsonGuarded(serializedProgress, error);
    if (!parsed) throw ParseError(error);
    const engine::Json& root = *parsed;
    if (!root.is_object()) throw ParseError("expected a JSON object");

    if (const auto pf = root.find("_pf"); pf != root.end())
        _pf = static_cast<GameController::GameFaction>(ReadInt32(*pf, "_pf"));
    if (const auto rcli = root.find("_rcli"); rcli != root.end()) _rcli = ReadInt32(*rcli, "_rcli");
    _as = ReadList(root, "_as");
    _lwsaa = ReadList(root, "_lwsaa");
}

std::string GameProgress::Serialized() const
{
    engine::Json root = engine::Json::object();
    root["_pf"] = static_cast<std::int32_t>(_pf);
    root["_rcli"] = _rcli;
    root["_as"] = _as;
    root["_lwsaa"] = _lwsaa;
    return root.dump();
}

void GameProgress::AssignValuesToGameController()
{
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = _pf;
    GameController::reachedCampaignLevelIndex = _rcli;
    GameController::acquiredSpells = std::move(_as);
    GameController::levelsWhereSpellsAlreadyAcquired = std::move(_lwsaa);
    _as.clear();
    _lwsaa.clear();
}
