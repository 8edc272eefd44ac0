#include "portal/shell/web_bridge.hpp"

#include "engine/platform/platform_info.hpp"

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
    return Installed().get();
}

bool WebBridge::IsWebPlayer()
{
    return engine::PlatformInfo::Kind() == engine::PlatformKind::Web;
}

} // namespace Zelvor
