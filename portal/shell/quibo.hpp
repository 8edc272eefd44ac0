#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/platform/page_bridge.hpp"
#include "portal/net/quibo_switches.hpp"

#include <string>

namespace Zelvor {

/// What a developer changes in the host's deployment (loopback servers in tests and development).
struct QuiboDeploymentOverrides
{
    std::string hostOverride;
    bool allowPlainHttp = false;
};

/// The host singleton of the Home scene: counts every Home opening, survives scene loads as the one
/// host, copies the platform and network switches and starts the services client on its object.
/// The switches themselves live in QuiboSwitches, which the client reads.
class Quibo : public engine::Component, public engine::PageMessageReceiver
{
  public:
    static constexpr const char* templateVersion = "4.3.1";

    // Designer-set.
    TargetPlatform platformEditor = TargetPlatform::WEBGL;
    NetworkServicesStatus networkServicesEditor = NetworkServicesStatus::DISABLED;
    std::string gameVersion = "1.0.0";
    /// Content path of the deployment file applied to the client before it starts; empty for none.
    std::string deployment;

    static inline engine::Handle<Quibo> instance;
    static inline bool verbose = false;

    static inline QuiboDeploymentOverrides deploymentOverrides;

    static TargetPlatform Platform() { return QuiboSwitches::Platform; }
    static void SetPlatform(TargetPlatform value) { QuiboSwitches::Platform = value; }
    static NetworkServicesStatus NetworkServices() { return QuiboSwitches::NetworkServices; }
    static void SetNetworkServices(NetworkServicesStatus value) { QuiboSwitches::NetworkServices = value; }
    static Network::RestAPI* restApi();

    // Outward bridge calls; off the web player they trace and the ones with a reply return "".
    static std::string GetToken();
    static std::string GetTargetServer();
    static std::string GetAppConfig();
    /// Off the web player the form counts as closed at once: CONTEST_FORM_CLOSED is delivered
    /// before this returns.
    static void ShowContestForm(int score);

    // Inward calls from the page.
    void SoundMute(const std::string& value);
    void ContestFormClosed();
    /// The page's messages by method name: "SoundMute" and "ContestFormClosed".
    bool ReceivePageMessage(std::string_view method, const std::string& value) override;

    static void Trace(const std::string& message);
    /// Sets the master volume from a boolean word; false for a text that is not one.
    static bool ApplySoundMute(const std::string& value);

    /// Forgets the host and the switches (a new run in the same process, tests).
    static void ResetHostState();

  protected:
    void Awake() override;

  private:
    bool DetectSingleton();
    void InitRestAPI();
    void InitWebGL();
};

} // namespace Zelvor
