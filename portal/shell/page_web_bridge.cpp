/*
 * Passes each bridge request to the hosting page as a named call; the three getters return the
 * page's text unparsed, and the replies to the other two are dropped.
 */
#include "portal/shell/page_web_bridge.hpp"

#include "engine/log/format.hpp"
#include "engine/platform/page_bridge.hpp"

namespace Zelvor {

std::string PageWebBridge::GetToken()
{
    return engine::PageBridge::Call("GetToken");
}

std::string PageWebBridge::GetTargetServer()
{
    return engine::PageBridge::Call("GetTargetServer");
}

std::string PageWebBridge::GetAppConfig()
{
    return engine::PageBridge::Call("GetAppConfig");
}

void PageWebBridge::ShowContestForm(int score)
{
    engine::PageBridge::Call("ShowContestForm", engine::ToText(score));
}

void PageWebBridge::VantorAppReady()
{
    engine::PageBridge::Call("VantorAppReady");
}

} // namespace Zelvor
