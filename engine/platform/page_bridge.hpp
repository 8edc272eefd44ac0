#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// A component that takes messages from the hosting web page by method name. The page addresses
/// an object by name and a method by name; every receiver on that object is offered the message.
class PageMessageReceiver
{
  public:
    /// Runs `method` with its text argument; false when this receiver has no method of that name.
    virtual bool ReceivePageMessage(std::string_view method, const std::string& value) = 0;

  protected:
    ~PageMessageReceiver() = default;
};

/// The calls between the game and the web page that hosts it. Outward, the game calls a function
/// of the page with a text and gets a text back; inward, the page sends a text to a method of a
/// named object. Off the web build there is no page: calls return the empty string.
class PageBridge
{
  public:
    /// True when a hosting page answers outward calls.
    static bool Available();
    /// Calls the page's function `function` with `argument`; its reply, or the empty string when
    /// there is no page or the page has no such function (or it fails, which is logged).
    static std::string Call(std::string_view function, std::string_view argument = {});
    /// Offers the page's message to the receivers on the first active object named `objectName`
    /// in the current engine's world; how many took it (0 when the object or method is unknown).
    static int Deliver(std::string_view objectName, std::string_view method, const std::string& value);

    /// Read-only views of the running game that the page may ask for by name, each a JSON text made
    /// when asked (the page's browser tests find what to press this way). A view set under a name
    /// already taken replaces it; an empty function removes it.
    static void SetView(std::string name, std::function<std::string()> describe);
    /// The named view's text, or the empty string for a name no view has.
    static std::string View(std::string_view name);
};

} // namespace engine
