#include "portal/shell/web_bridge.hpp"

#include "engine/platform/page_bridge.hpp"
#include "engine/platform/platform_info.hpp"
#include "portal/shell/page_web_bridge.hpp"

namespace Zelvor {

namespace {
std::unique_ptr<WebBridge>& Installed()
{
    static std::unique_ptr<WebBridge> bridge;
    return bridge;
}
} // namespace

void WebBridge::Install(std::unique_ptr<WebBridge> bridge)
{
    Installed() = std::move(bridge);
}

WebBridge* WebBridge::Current()
{
    // In the browser the hosting page is the bridge unless something else was installed.
    if (!Installed() && engine::PageBridge::Available()) Installed() = std::make_unique<PageWebBridge>();
    return Installed().get();
}

bool WebBridge::IsWebPlayer()
{
    return engine::PlatformInfo::Kind() == engine::PlatformKind::Web;
}

} // namespace Zelvor
