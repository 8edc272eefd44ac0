/*
 * Finds the game object hubs are attached to, by searching the current engine's world for the
 * RestAPI component.
 */
#include "portal/net/events/event_hub.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "portal/net/rest_api.hpp"

namespace Zelvor::Network::Events::hub_detail {

engine::GameObject* HubHost()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    RestAPI* root = engine != nullptr ? engine->world().FindObjectOfType<RestAPI>() : nullptr;
    if (root == nullptr)
    {
        // Hubs without an owner repeat this lookup on each use, so the warning can recur.
        engine::Log::Warning("Quibo prefab is missing!");
        return nullptr;
    }
    return &root->gameObject();
}

} // namespace Zelvor::Network::Events::hub_detail
