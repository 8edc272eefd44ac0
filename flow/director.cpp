#include "flow/director.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "portal/shell/settings/settings.hpp"
#include "toolkit/back_key_stack.hpp"

namespace Game {

namespace {

using Zelvor::Settings::Events::SettingsEvent;

// The name and the status fill {0} and {1}, so a line starts like "TokenHandler eventStatus:".
void LogStatus(const char* handler, const Director::Response& response)
{
    engine::Log::Info(
        engine::Format("{0} eventStatus: {1}", handler, Zelvor::Settings::Events::StatusName(response.eventStatus)));
}

} // namespace

void Director::Awake()
{
    Director* existing = instance.Get();
    // An instance already being destroyed does not count, so a new Director can take its place.
    if (existing != nullptr && existing != this && !existing->gameObject().IsBeingDestroyed())
    {
        world().Destroy(gameObject());
        // Leaving here keeps the duplicate from subscribing, which would log each event twice.
        return;
    }
    instance = this;
    // Without this, loading another scene would take the Director and its subscriptions with it.
    world().MarkPersistent(gameObject());
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        sceneLoads_ = engine->scenes().loaded.Subscribe(
            [this](const std::string& scene, int index) { OnLoadCallback(scene, index); });
    // Without the overlay there is nothing to hear, and asking its hub would only report it missing.
    if (!Zelvor::Settings::Settings::UsedOnThisPlatform()) return;
    SettingsEvent::AddEventListener(SettingsEvent::Type::MENU_OPEN, *this, &Director::MenuOpenHandler);
    SettingsEvent::AddEventListener(SettingsEvent::Type::MENU_CLOSE, *this, &Director::MenuCloseHandler);
    SettingsEvent::AddEventListener(SettingsEvent::Type::TOKEN, *this, &Director::TokenHandler);
    SettingsEvent::AddEventListener(SettingsEvent::Type::LOGIN_AUTO, *this, &Director::LoginAutoHandler);
    SettingsEvent::AddEventListener(SettingsEvent::Type::LOGIN_MANUAL, *this, &Director::LoginManualHandler);
    SettingsEvent::AddEventListener(SettingsEvent::Type::LOGOUT, *this, &Director::LogoutHandler);
}

void Director::OnDestroy()
{
    BackKeyStack::Remove(this);
}

void Director::OnLoadCallback(const std::string& scene, int /*mode*/)
{
    // Matches any scene name that contains "Home", such as "1 Home" from AppController's
    // catalogue.
    if (scene.find("Home") != std::string::npos) InitHome();
}

void Director::InitHome() {}

void Director::MenuOpenHandler(const Response& response)
{
    LogStatus("SettingsMenuOpenHandler", response);
    // The back key closes the open overlay before it reaches the scene below.
    const void* owner = this;
    BackKeyStack::Push(owner, [owner] {
        if (auto* overlay = Zelvor::Settings::Settings::instance.Get();
            overlay && overlay->statusMenu == Zelvor::Settings::StatusMenu::OPENED)
            overlay->ButtonMenuHandler_Inspector();
        else
            BackKeyStack::Remove(owner);
    });
}

void Director::MenuCloseHandler(const Response& response)
{
    LogStatus("SettingsCloseHandler", response);
    BackKeyStack::Remove(this);
}

void Director::TokenHandler(const Response& response)
{
    LogStatus("TokenHandler", response);
}

void Director::LoginAutoHandler(const Response& response)
{
    LogStatus("LoginAutoHandler", response);
}

void Director::LoginManualHandler(const Response& response)
{
    LogStatus("LoginManualHandler", response);
}

void Director::LogoutHandler(const Response& response)
{
    LogStatus("LogoutHandler", response);
}

} // namespace Game
