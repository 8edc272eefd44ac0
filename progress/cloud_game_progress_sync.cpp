#include "progress/cloud_game_progress_sync.hpp"

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "portal/net/app_state.hpp"
#include "portal/net/events/app_state_events.hpp"
#include "portal/net/rest_api.hpp"

#include <utility>

namespace {

using Zelvor::Network::AppState;
using Zelvor::Network::RestAPI;
using Zelvor::Network::Events::CallStatusName;
using SaveHub = Zelvor::Network::Events::AppState_SaveAppStateEvent;
using LoadHub = Zelvor::Network::Events::AppState_LoadAppStateEvent;

/// The one save listener of the run: every save registers this same target and method, so the
/// first answer removes every pending registration.
class CloudSaveListener : public engine::Component
{
  public:
    static inline engine::Handle<CloudSaveListener> instance;

    static CloudSaveListener& On(engine::GameObject& host)
    {
        CloudSaveListener* listener = instance.Get();
        if (listener == nullptr || listener->gameObject().IsBeingDestroyed())
        {
            listener = &host.AddComponent<CloudSaveListener>();
            instance = listener;
        }
        return *listener;
    }

    /// Registers for the next save answer; registering again while one is pending adds an equal entry.
    void Listen()
    {
        registered_ = true;
        SaveHub::AddEventListener(SaveHub::Type::SAVE_APP_STATE, *this, &CloudSaveListener::SaveAppStateHandler);
    }

    void SaveAppStateHandler(const SaveHub::Response& response)
    {
        // The hub calls each entry of the answer's moment, also the equal ones this answer removed.
        if (!registered_) return;
        registered_ = false;
        engine::Log::Info(
            engine::Format("AppState: SaveAppStateHandler eventStatus: {0}, status: {1}, code: {2}, error: {3}",
                           CallStatusName(response.eventStatus), response.status, response.code, response.error));
        SaveHub::RemoveEventListener(SaveHub::Type::SAVE_APP_STATE, *this, &CloudSaveListener::SaveAppStateHandler);
    }

  private:
    bool registered_ = false;
};

/// One load's listener: made per load, it holds that load's callback and leaves after the answer.
class CloudLoadListener : public engine::Component
{
  public:
    GameProgressSyncImplementation::LoadCallback callback;

    void LoadAppStateHandler(const LoadHub::Response& response)
    {
        const std::string state = response.state.value_or("");
        engine::Log::Info(
            engine::Format("AppState: LoadAppStateHandler eventStatus: {0}, code: {2}, error: {3}, state: {1}\n",
                           CallStatusName(response.eventStatus), state, response.code, response.error));
        if (!state.empty())
            engine::Log::Info("response.state=" + state);
        else
            engine::Log::Info("response.state is empty!");
        LoadHub::RemoveEventListener(LoadHub::Type::LOAD_APP_STATE, *this, &CloudLoadListener::LoadAppStateHandler);
        auto answer = std::move(callback);
        world().Destroy(*this);
        if (answer) answer(state);
    }
};

/// The running client's app-state service while a user is logged in; nullptr otherwise.
AppState* LoggedInService()
{
    if (!RestAPI::UserLogged) return nullptr;
    AppState* service = RestAPI::appStateService.Get();
    if (service == nullptr || service->gameObject().IsBeingDestroyed())
    {
        engine::Log::Warning("AppState: the portal client is not running; the cloud progress is not used");
        return nullptr;
    }
    return service;
}

} // namespace

void CloudGameProgressSync::SaveSerializedProgress(const std::string& serializedProgress)
{
    AppState* service = LoggedInService();
    if (service == nullptr) return;
    CloudSaveListener::On(service->gameObject()).Listen();
    service->SaveAppState(slotNumber, metaData, Zelvor::Network::Data::StateData{stateName, serializedProgress},
                          RestAPI::Token());
}

void CloudGameProgressSync::LoadSerializedProgress(LoadCallback callback)
{
    AppState* service = LoggedInService();
    if (service == nullptr)
    {
        if (callback) callback("");
        return;
    }
    auto& listener = service->gameObject().AddComponent<CloudLoadListener>();
    listener.callback = std::move(callback);
    LoadHub::AddEventListener(LoadHub::Type::LOAD_APP_STATE, listener, &CloudLoadListener::LoadAppStateHandler);
    service->LoadAppState(slotNumber, stateName, RestAPI::Token());
}

void CloudGameProgressSync::ClearSavedProgress()
{
    AppState* service = LoggedInService();
    if (service == nullptr) return;
    engine::Log::Info("AppState: RemoveAppState()");
    service->RemoveAppState(slotNumber, RestAPI::Token());
}
