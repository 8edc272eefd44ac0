#pragma once
#include <functional>

namespace engine {
class Engine;
class World;
} // namespace engine

namespace app {

/// Looks over the authored content before the first scene runs, so that a fault in it refuses
/// the start instead of leaving a black screen or an empty map: the game's definitions (cards,
/// levels, spells, databases), the card template and every object description under scenes/,
/// whose components are made and filled as a build would (with the types `registerTypes` puts
/// into a scratch world) and whose pictures and sounds must exist. Logs the first fault as one
/// error ("<file>: <field>: <fault>") and returns false. Reads only.
bool CheckContent(engine::Engine& engine, const std::function<void(engine::World&)>& registerTypes);

} // namespace app
