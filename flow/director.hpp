#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "portal/shell/settings/settings_event.hpp"

#include <string>

namespace Game {

/// The game's one listener of the settings overlay: lives for the whole run and logs every
/// settings event; the Home hook is where the game would react to a Home load.
class Director : public engine::Component
{
  public:
    static inline engine::Handle<Director> instance;

    using Response = Zelvor::Settings::Events::SettingsEvent::Response;

    void OnLoadCallback(const std::string& scene, int mode);
    void InitHome();

    void MenuOpenHandler(const Response& response);
    void MenuCloseHandler(const Response& response);
    void TokenHandler(const Response& response);
    void LoginAutoHandler(const Response& response);
    void LoginManualHandler(const Response& response);
    void LogoutHandler(const Response& response);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Subscription sceneLoads_;
};

} // namespace Game
