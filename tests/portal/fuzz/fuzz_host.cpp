#include "tests/portal/fuzz/fuzz_host.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "portal/net/events/app_config_event.hpp"
#include "portal/net/events/app_state_events.hpp"
#include "portal/net/events/metric_events.hpp"
#include "portal/net/events/ranking_events.hpp"
#include "portal/net/events/server_status_event.hpp"
#include "portal/net/events/token_events.hpp"
#include "portal/net/quibo_switches.hpp"
#include "portal/net/rest_api.hpp"

#include <cstdlib>

namespace portal_fuzz {

using namespace Zelvor::Network;
using namespace Zelvor::Network::Events;

namespace {

// Copies each announcement it hears into the shared FuzzHost, whatever the response type.
class Counter : public engine::Component
{
  public:
    template <class Response> void Heard(const Response& response)
    {
        FuzzHost& host = FuzzHost::Get();
        ++host.announcements;
        host.lastStatus = response.eventStatus;
        host.lastText = response.status;
    }
    // Loading a state carries two more rules: a state may be present only with status OK, and its
    // bytes must pass IsUtf8.
    void OnLoad(const AppStateLoadResponse& response)
    {
        Heard(response);
        if (response.state && !IsUtf8(*response.state)) std::abort();
        if (response.state && response.eventStatus != CallStatus::OK) std::abort();
    }
};

// Registers for the hub's zero-valued event type, since Type{} value-initialises the enum.
template <class Hub> void Listen(Counter& counter)
{
    Hub::AddEventListener(typename Hub::Type{}, counter, &Counter::Heard<typename Hub::Response>);
}

} // namespace

// The first call builds everything, later calls only return the host. The client root is added and
// registered before the listeners, because the hubs live on the root's object.
FuzzHost& FuzzHost::Get()
{
    static FuzzHost host;
    // Never destroyed: the engine's object table is a static that may go first at exit.
    static engine::Engine* engine = nullptr;
    if (engine == nullptr)
    {
        engine::Log::SetStderrEnabled(false);
        engine::EngineConfig config;
        config.headless = true;
        engine = new engine::Engine(config);
        engine::GameObject& object = engine->world().CreateObject("Quibo");
        Zelvor::QuiboSwitches::Platform = Zelvor::TargetPlatform::MOBILE;
        Zelvor::QuiboSwitches::NetworkServices = Zelvor::NetworkServicesStatus::ENABLED;
        RestAPI& root = object.AddComponent<RestAPI>();
        Zelvor::QuiboSwitches::restApi = &root;
        Counter& counter = object.AddComponent<Counter>();
        Listen<Token_CreateTokenEvent>(counter);
        Listen<Token_GetStatusEvent>(counter);
        Listen<Token_KillTokenEvent>(counter);
        Listen<Token_LoginEvent>(counter);
        Listen<AppState_GetAppStatesEvent>(counter);
        Listen<AppState_SaveAppStateEvent>(counter);
        // Registered by hand because this hub needs OnLoad's extra checks, which call Heard
        // themselves and so still count once.
        AppState_LoadAppStateEvent::AddEventListener(AppState_LoadAppStateEvent::Type::LOAD_APP_STATE, counter,
                                                     &Counter::OnLoad);
        Listen<AppState_RemoveAppStateEvent>(counter);
        Listen<AppConfig_GetAppConfigEvent>(counter);
        Listen<ServerStatus_GetServerStatusEvent>(counter);
        Listen<Ranking_GetRankingEvent>(counter);
        Listen<Ranking_SaveRankEvent>(counter);
        Listen<Metric_GetCounterEvent>(counter);
        Listen<Metric_IncrementCounterEvent>(counter);
    }
    return host;
}

// Missing bytes leave the defaults in place, so empty input is still usable. The bytes 3, 2, 'x'
// give call 3, an HTTP error with code 500 and the text "x".
FuzzInput SplitInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input;
    if (size > 0) input.call = data[0];
    if (size > 1)
    {
        input.reply.networkError = data[1] == 1;
        input.reply.httpError = data[1] == 2;
        input.reply.code = input.reply.httpError ? 500 : 200;
    }
    // The explicit length keeps zero bytes inside the text.
    if (size > 2) input.reply.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    return input;
}

void CheckOneAnnouncement(int before, const FuzzInput& input)
{
    const FuzzHost& host = FuzzHost::Get();
    if (host.announcements != before + 1) std::abort();
    const CallStatus expected = input.reply.networkError ? CallStatus::NETWORK_ERROR
                                : input.reply.httpError  ? CallStatus::HTTP_ERROR
                                                         : CallStatus::OK;
    if (expected != CallStatus::OK && host.lastStatus != expected) std::abort();
    // A delivered reply is the portal's OK or ERROR, or, when it cannot be read, a network fault.
    if (expected == CallStatus::OK && host.lastStatus == CallStatus::HTTP_ERROR) std::abort();
}

// Walks from lead byte to lead byte. C3 A9 has a lead of length 2, and A9 masked with C0 gives 80,
// so it passes; a stray 80 gets length 0 and fails.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        // Checked before the continuation bytes are read, so a sequence cut off at the end never
        // indexes past the text.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace portal_fuzz
