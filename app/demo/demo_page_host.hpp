#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/platform/page_bridge.hpp"

#include <string>
#include <string_view>

namespace demo {

/// Stands in for the portal's startup object while the demo is the first scene: tells the hosting
/// page that the game is ready, and takes the page's mute and contest-form messages.
class DemoPageHost : public engine::Component, public engine::PageMessageReceiver
{
  public:
    bool ReceivePageMessage(std::string_view method, const std::string& value) override;

  protected:
    void Start() override;
};

/// Asks the page to show its contest form for `score` when its button is clicked. Without a page
/// the form counts as closed at once.
class DemoContestButton : public engine::Component
{
  public:
    int score = 120;

  protected:
    void Start() override;

  private:
    engine::Subscription clicked_;
};

/// Opens `url` in the browser when its button is clicked (in the web page: a new tab).
class DemoLinkButton : public engine::Component
{
  public:
    std::string url;

  protected:
    void Start() override;

  private:
    engine::Subscription clicked_;
};

} // namespace demo
