#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite.hpp"
#include "portal/net/data/credentials.hpp"
#include "portal/net/events/rest_api_event.hpp"
#include "portal/net/events/token_events.hpp"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiImage;
class UiText;
class UiInputField;
} // namespace engine

namespace Zelvor::Settings {

enum class StatusMenu
{
    CLOSED = 0,
    OPENED = 1,
};

enum class StatusButtons
{
    DISABLED = 0,
    ENABLED = 1,
};

enum class LoginMethod
{
    AUTO = 0,
    MANUAL = 1,
};

struct Sprites
{
    engine::Sprite menuOpen;
    engine::Sprite menuClose;
    engine::Sprite avatarSigned;
    engine::Sprite avatarUnsigned;
};

struct Colors
{
    engine::Color menuForegroundClosed{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color menuForegroundOpened{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color formInputPlaceholderDefault{0.6509434f, 0.6509434f, 0.6509434f, 1.0f};
    engine::Color formInputPlaceholderWarning{1.0f, 0.0f, 0.3953943f, 1.0f};
    engine::Color buttonEnabled{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color buttonDisabled{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color menuBackground{0.4588236f, 0.7098039f, 0.654902f, 1.0f};
};

/// The overlay's UI parts, found by position among the children of the overlay's root object.
struct Interface
{
    struct BackgroundParts
    {
        engine::Handle<engine::GameObject> body;
        engine::Handle<engine::UiImage> area;
    } Background;
    struct MenuParts
    {
        engine::Handle<engine::GameObject> body;
        engine::Handle<engine::UiImage> button;
        engine::Handle<engine::UiImage> avatar;
        engine::Handle<engine::UiText> textFieldUser;
    } Menu;
    struct FormLoginParts
    {
        engine::Handle<engine::GameObject> body;
        engine::Handle<engine::UiInputField> inputFieldUser;
        engine::Handle<engine::UiInputField> inputFieldPassword;
        engine::Handle<engine::UiText> buttonTextField;
    } FormLogin;
    struct FormLogoutParts
    {
        engine::Handle<engine::GameObject> body;
        engine::Handle<engine::UiText> userTextField;
    } FormLogout;
    struct ConsoleParts
    {
        engine::Handle<engine::GameObject> body;
        engine::Handle<engine::UiText> textField;
    } Console;

    /// False (with an error naming the missing part) when the hierarchy lacks one.
    bool Find(engine::GameObject& root);
};

/// The settings and login overlay of the phone build: the menu button with avatar and nick, the
/// login and logout forms, the automatic login with the remembered credentials and the console line.
/// Every step is announced on SettingsEvent. In the web build it removes itself.
class Settings : public engine::Component
{
  public:
    static inline engine::Handle<Settings> instance;

    /// False in the web build, where the page signs the player in: the overlay is not built there
    /// and nothing listens for it.
    static bool UsedOnThisPlatform();

    StatusMenu statusMenu = StatusMenu::CLOSED;
    StatusButtons statusButtons = StatusButtons::DISABLED;
    LoginMethod loginMethod = LoginMethod::AUTO;
    Sprites sprites;
    Colors colors;
    std::string quiboUrl = "https://www.quibo.invalid/";
    Network::Data::Credentials credentials;
    Interface ui;

    // Bound to the overlay's buttons.
    void ButtonMenuHandler_Inspector();
    void ButtonLoginHandler_Inspector();
    void ButtonLogoutHandler_Inspector();
    void ButtonRegisterHandler_Inspector();

    void Show();
    void Hide();

    // Client listeners.
    void RestApiInitHandler(const Network::Events::RestAPIEvent::Response& response);
    void CreateTokenHandler(const Network::Events::Token_CreateTokenEvent::Response& response);
    void GetTokenStatusHandler(const Network::Events::Token_GetStatusEvent::Response& response);
    void LoginHandler(const Network::Events::Token_LoginEvent::Response& response);

    /// The console line's text (empty without a console).
    std::string ConsoleText() const;

  protected:
    void Awake() override;

  private:
    bool DetectSingleton();
    void UpdateComponents();
    void UpdateMenu();
    void UpdateForms();
    void UpdateConsole();
    void UpdateBackground();
    bool ValidateFormLogin();
    void ResetPlaceholders();
    void SetConsole(const std::string& text);
    void PrintError(const std::string& error, const std::string& message);
    void CloseLoginForm();
    void EnableButtonsAndRefresh();

    engine::Subscription sceneLoads_;
    std::vector<engine::Subscription> submits_;
};

} // namespace Zelvor::Settings
