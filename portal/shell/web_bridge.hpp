#pragma once

#include <memory>
#include <string>

namespace Zelvor {

/// The hosting web page's side of the bridge (the integrative container). The web build installs
/// one; elsewhere there is none and the host only traces the outward calls.
class WebBridge
{
  public:
    virtual ~WebBridge() = default;

    virtual std::string GetToken() = 0;
    /// "TEST" or "PRODUCTION".
    virtual std::string GetTargetServer() = 0;
    /// The portal configuration as JSON in the shape of the app-config reply data.
    virtual std::string GetAppConfig() = 0;
    /// The page answers later through Quibo::ContestFormClosed.
    virtual void ShowContestForm(int score) = 0;
    virtual void VantorAppReady() = 0;

    static void Install(std::unique_ptr<WebBridge> bridge);
    /// The installed bridge, or nullptr.
    static WebBridge* Current();
    /// True in the web build. Without an installed bridge the outward calls still only trace.
    static bool IsWebPlayer();
};

} // namespace Zelvor
