#include "toolkit/app_exit.hpp"

namespace {
std::function<void()>& Handler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void AppExit::SetHandler(std::function<void()> handler)
{
    Handler() = std::move(handler);
}

bool AppExit::HasHandler()
{
    return static_cast<bool>(Handler());
}

void AppExit::Request()
{
    // Copied so that a handler replacing itself while it runs stays alive until it returns.
    if (auto handler = Handler()) handler();
}
