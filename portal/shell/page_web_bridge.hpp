#pragma once

#include "portal/shell/web_bridge.hpp"

namespace Zelvor {

/// The bridge to the hosting page over the engine's PageBridge: each outward call is the page
/// function of the same name. The page's inward calls reach Quibo and QuiboStartup as page messages.
class PageWebBridge : public WebBridge
{
  public:
    std::string GetToken() override;
    std::string GetTargetServer() override;
    std::string GetAppConfig() override;
    void ShowContestForm(int score) override;
    void VantorAppReady() override;
};

} // namespace Zelvor
