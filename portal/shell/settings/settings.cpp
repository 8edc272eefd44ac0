#include "portal/shell/settings/settings.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "engine/ui/ui_text.hpp"
#include "portal/net/events/call_status.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/token.hpp"
#include "portal/shell/settings/local_storage.hpp"
#include "portal/shell/settings/settings_event.hpp"
#include "portal/shell/tracker.hpp"

namespace Zelvor::Settings {

namespace {

using Events::SettingsEvent;
using Network::RestAPI;
using Network::Events::CallStatus;

constexpr const char* kLoginRefused = "Uživatele se nepodařilo přihlásit.\nZkontroluj přezdívku a heslo.";
constexpr const char* kNoNetwork = "Uživatele se nepodařilo přihlásit.\nPřipojení k internetu není dostupné.";
constexpr const char* kUnknownFault = "Uživatele se nepodařilo přihlásit.\nVyskytla se neznámá chyba.";

void Raise(SettingsEvent::Type type, SettingsEvent::Status status = SettingsEvent::Status::OK)
{
    SettingsEvent::InvokeEvent(type, {status});
}

// Passes null through, so nested lookups such as the label inside the login button need no checks
// of their own.
engine::GameObject* ChildAt(engine::GameObject* parent, std::size_t index)
{
    return parent != nullptr ? parent->Child(index) : nullptr;
}

template <class T> T* On(engine::GameObject* object)
{
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

/// The input's text and placeholder are its children named "Text" and "Placeholder" when the
/// layout did not link them.
engine::UiInputField* InputAt(engine::GameObject* object)
{
    auto* input = On<engine::UiInputField>(object);
    if (input == nullptr) return nullptr;
    if (!input->textComponent) input->textComponent = On<engine::UiText>(object->FindChild("Text"));
    if (!input->placeholder) input->placeholder = On<engine::UiText>(object->FindChild("Placeholder"));
    return input;
}

void Paint(engine::UiGraphic* graphic, engine::Color color)
{
    if (graphic != nullptr) graphic->color = color;
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown)
{
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

} // namespace

// The child indices are a contract with the layout: moving a child there means changing its index
// here. Only the presence of the expected component is tested, so a wrong child of the right type
// goes unnoticed.
bool Interface::Find(engine::GameObject& root)
{
    engine::GameObject* background = ChildAt(&root, 0);
    engine::GameObject* menu = ChildAt(&root, 1);
    engine::GameObject* login = ChildAt(&root, 2);
    engine::GameObject* logout = ChildAt(&root, 3);
    engine::GameObject* console = ChildAt(&root, 4);
    Background.body = background;
    Background.area = On<engine::UiImage>(background);
    Menu.body = menu;
    Menu.button = On<engine::UiImage>(ChildAt(menu, 0));
    Menu.avatar = On<engine::UiImage>(ChildAt(menu, 1));
    Menu.textFieldUser = On<engine::UiText>(ChildAt(menu, 2));
    FormLogin.body = login;
    FormLogin.inputFieldUser = InputAt(ChildAt(login, 3));
    FormLogin.inputFieldPassword = InputAt(ChildAt(login, 4));
    FormLogin.buttonTextField = On<engine::UiText>(ChildAt(ChildAt(login, 5), 0));
    FormLogout.body = logout;
    FormLogout.userTextField = On<engine::UiText>(ChildAt(logout, 2));
    Console.body = console;
    Console.textField = On<engine::UiText>(console);
    if (engine::UiText* text = Console.textField.Get()) text->text.clear();

    // The bodies are not listed, because every part here is looked up through its body and is
    // therefore missing too when the body is.
    const std::pair<const char*, bool> parts[] = {
        {"Background.area", !Background.area.IsEmpty()},
        {"Menu.button", !Menu.button.IsEmpty()},
        {"Menu.avatar", !Menu.avatar.IsEmpty()},
        {"Menu.textFieldUser", !Menu.textFieldUser.IsEmpty()},
        {"FormLogin.inputFieldUser", !FormLogin.inputFieldUser.IsEmpty()},
        {"FormLogin.inputFieldPassword", !FormLogin.inputFieldPassword.IsEmpty()},
        {"FormLogin.buttonTextField", !FormLogin.buttonTextField.IsEmpty()},
        {"FormLogout.userTextField", !FormLogout.userTextField.IsEmpty()},
        {"Console.textField", !Console.textField.IsEmpty()},
    };
    bool complete = true;
    // Runs through the whole list instead of stopping at the first gap, so one start logs all
    // missing parts.
    for (const auto& [name, found] : parts)
        if (!found)
        {
            engine::Log::Error(engine::Format("Settings overlay: {0} is missing from the layout", name));
            complete = false;
        }
    return complete;
}

bool Settings::UsedOnThisPlatform()
{
    return engine::PlatformInfo::Kind() != engine::PlatformKind::Web;
}

void Settings::Awake()
{
    if (!UsedOnThisPlatform())
    {
        world().Destroy(gameObject());
        return;
    }
    if (!DetectSingleton()) return;
    ui.Find(gameObject());
    // Enter in either field submits the form, as the login button does.
    for (engine::UiInputField* input : {ui.FormLogin.inputFieldUser.Get(), ui.FormLogin.inputFieldPassword.Get()})
        if (input)
            submits_.push_back(input->onSubmit.Subscribe([this](const std::string&) {
                if (ui.FormLogin.body && ui.FormLogin.body->ActiveInHierarchy()) ButtonLoginHandler_Inspector();
            }));
    Network::Events::RestAPIEvent::AddEventListener(Network::Events::RestAPIEvent::Type::INIT, *this,
                                                    &Settings::RestApiInitHandler);
    Network::Events::Token_CreateTokenEvent::AddEventListener(
        Network::Events::Token_CreateTokenEvent::Type::CREATE_TOKEN, *this, &Settings::CreateTokenHandler);
    Network::Events::Token_GetStatusEvent::AddEventListener(Network::Events::Token_GetStatusEvent::Type::GET_STATUS,
                                                            *this, &Settings::GetTokenStatusHandler);
    Network::Events::Token_LoginEvent::AddEventListener(Network::Events::Token_LoginEvent::Type::LOGIN, *this,
                                                        &Settings::LoginHandler);
    UpdateComponents();
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        sceneLoads_ = engine->scenes().loaded.Subscribe([this](const std::string& name, int) {
            if (name.find("Home") != std::string::npos)
                Show();
            else
                Hide();
        });
}

bool Settings::DetectSingleton()
{
    Settings* existing = instance.Get();
    // An instance that is being destroyed does not block a new one from taking over.
    if (existing == nullptr || existing->gameObject().IsBeingDestroyed())
    {
        instance = this;
        world().MarkPersistent(gameObject());
        return true;
    }
    if (existing == this) return true;
    world().Destroy(gameObject());
    return false;
}

// Switches the menu's body only. statusMenu, the forms, the background and the console keep their
// state.
void Settings::Show()
{
    SetShown(ui.Menu.body, true);
}

void Settings::Hide()
{
    SetShown(ui.Menu.body, false);
}

std::string Settings::ConsoleText() const
{
    engine::UiText* text = ui.Console.textField.Get();
    return text != nullptr ? text->text : std::string();
}

// Derives the look from the current state, so it can be called after any change and repeated
// freely. With the menu closed it also erases the console text, so a message has to be set while
// the menu is open.
void Settings::UpdateComponents()
{
    UpdateMenu();
    UpdateForms();
    UpdateConsole();
    UpdateBackground();
}

void Settings::UpdateMenu()
{
    const bool opened = statusMenu == StatusMenu::OPENED;
    const engine::Color foreground = opened ? colors.menuForegroundOpened : colors.menuForegroundClosed;
    engine::UiImage* button = ui.Menu.button.Get();
    engine::UiImage* avatar = ui.Menu.avatar.Get();
    engine::UiText* nick = ui.Menu.textFieldUser.Get();
    Paint(button, foreground);
    Paint(avatar, foreground);
    Paint(nick, foreground);
    if (button != nullptr) button->sprite = opened ? sprites.menuClose : sprites.menuOpen;
    // Painted after the foreground colour to override it on the button alone; avatar and nick keep
    // theirs.
    if (statusButtons == StatusButtons::DISABLED) Paint(button, colors.buttonDisabled);
    if (avatar != nullptr) avatar->sprite = RestAPI::UserLogged ? sprites.avatarSigned : sprites.avatarUnsigned;
    if (nick != nullptr) nick->text = RestAPI::UserLogged ? RestAPI::Credentials().user : std::string();
}

void Settings::UpdateForms()
{
    // The login label's colour is left alone while closed, since opening the menu runs this method
    // again and paints it.
    if (statusMenu == StatusMenu::CLOSED)
    {
        SetShown(ui.FormLogin.body, false);
        SetShown(ui.FormLogout.body, false);
        return;
    }
    if (RestAPI::UserLogged)
    {
        // Empties the inputs after a login so that the typed password is not waiting there when
        // the form returns after a logout.
        if (auto* input = ui.FormLogin.inputFieldUser.Get()) input->SetText("");
        if (auto* input = ui.FormLogin.inputFieldPassword.Get()) input->SetText("");
        SetShown(ui.FormLogin.body, false);
        SetShown(ui.FormLogout.body, true);
        if (auto* text = ui.FormLogout.userTextField.Get()) text->text = RestAPI::Credentials().user;
    }
    else
    {
        SetShown(ui.FormLogin.body, true);
        SetShown(ui.FormLogout.body, false);
    }
    Paint(ui.FormLogin.buttonTextField.Get(),
          statusButtons == StatusButtons::ENABLED ? colors.buttonEnabled : colors.buttonDisabled);
}

void Settings::UpdateConsole()
{
    if (statusMenu == StatusMenu::OPENED)
    {
        SetShown(ui.Console.body, true);
        return;
    }
    SetShown(ui.Console.body, false);
    // Erases the message on closing, so an old error does not greet the player at the next
    // opening.
    SetConsole("");
}

void Settings::UpdateBackground()
{
    const bool opened = statusMenu == StatusMenu::OPENED;
    SetShown(ui.Background.body, opened);
    if (opened) Paint(ui.Background.area.Get(), colors.menuBackground);
}

// Checks only that both inputs hold some text. A missing input counts as empty, so a true result
// also guarantees that both inputs exist, which ButtonLoginHandler_Inspector relies on when it
// reads them.
bool Settings::ValidateFormLogin()
{
    bool valid = true;
    for (engine::UiInputField* input : {ui.FormLogin.inputFieldUser.Get(), ui.FormLogin.inputFieldPassword.Get()})
    {
        const bool empty = input == nullptr || input->text().empty();
        if (input != nullptr)
            Paint(input->placeholder.Get(),
                  empty ? colors.formInputPlaceholderWarning : colors.formInputPlaceholderDefault);
        // Tested after painting and without leaving the loop, so two empty inputs are both marked
        // at once.
        valid = valid && !empty;
    }
    return valid;
}

// Takes back the warning colour left by ValidateFormLogin; called when the menu closes.
void Settings::ResetPlaceholders()
{
    for (engine::UiInputField* input : {ui.FormLogin.inputFieldUser.Get(), ui.FormLogin.inputFieldPassword.Get()})
        if (input != nullptr) Paint(input->placeholder.Get(), colors.formInputPlaceholderDefault);
}

void Settings::SetConsole(const std::string& text)
{
    if (engine::UiText* console = ui.Console.textField.Get()) console->text = text;
}

// The caller's message is used for "ERROR" alone. "NETWORK_ERROR" and "HTTP_ERROR" have fixed
// texts, so a login that fails for lack of a connection is not blamed on the password even though
// LoginHandler passes kLoginRefused. Any other name leaves the console as it was.
void Settings::PrintError(const std::string& error, const std::string& message)
{
    if (error == "ERROR")
        SetConsole(message);
    else if (error == "NETWORK_ERROR")
        SetConsole(kNoNetwork);
    else if (error == "HTTP_ERROR")
        SetConsole(kUnknownFault);
}

// Ends the waiting state. A path that gives up on a login must come through here or set ENABLED
// itself, otherwise the menu and login buttons keep returning early.
void Settings::EnableButtonsAndRefresh()
{
    statusButtons = StatusButtons::ENABLED;
    UpdateComponents();
}

void Settings::CloseLoginForm()
{
    statusMenu = StatusMenu::CLOSED;
    ResetPlaceholders();
    UpdateComponents();
    Raise(SettingsEvent::Type::MENU_CLOSE);
    Tracker::Track(Tracker::Action::SETTINGS_CLOSE);
}

void Settings::RestApiInitHandler(const Network::Events::RestAPIEvent::Response& /*response*/)
{
    // Tells the handlers that follow to use the remembered credentials and to keep failures off
    // the console.
    loginMethod = LoginMethod::AUTO;
    Network::Token* tokens = RestAPI::tokenService.Get();
    if (tokens == nullptr)
    {
        // The client started without its services (a bad application UUID): no login can run, so
        // the form is given back at once.
        EnableButtonsAndRefresh();
        Raise(SettingsEvent::Type::TOKEN, SettingsEvent::Status::ERROR);
        return;
    }
    // Continues in CreateTokenHandler once the answer arrives; the buttons stay disabled until
    // then.
    tokens->CreateToken(RestAPI::Uuid());
}

void Settings::CreateTokenHandler(const Network::Events::Token_CreateTokenEvent::Response& response)
{
    if (response.eventStatus != CallStatus::OK)
    {
        // A manual login must say why nothing happened; the automatic one runs unseen.
        if (loginMethod == LoginMethod::MANUAL) PrintError(Network::Events::CallStatusName(response.eventStatus), "");
        EnableButtonsAndRefresh();
        Raise(SettingsEvent::Type::TOKEN, SettingsEvent::Status::ERROR);
        return;
    }
    Raise(SettingsEvent::Type::TOKEN);
    Network::Token* tokens = RestAPI::tokenService.Get();
    if (loginMethod == LoginMethod::MANUAL)
    {
        // Uses the credentials that ButtonLoginHandler_Inspector took from the form before it
        // asked for the token.
        if (tokens != nullptr) tokens->Login(credentials, RestAPI::Token());
        return;
    }
    const Network::Data::Credentials remembered = LocalStorage::LoadCredentials();
    // When the remembered credentials do not pass Validate, no login is sent: listeners get TOKEN
    // with OK, then LOGIN_AUTO with ERROR, and the form is free for a manual login.
    if (remembered.Validate() && tokens != nullptr)
    {
        credentials = remembered;
        tokens->Login(credentials, RestAPI::Token());
        return;
    }
    EnableButtonsAndRefresh();
    Raise(SettingsEvent::Type::LOGIN_AUTO, SettingsEvent::Status::ERROR);
}

void Settings::GetTokenStatusHandler(const Network::Events::Token_GetStatusEvent::Response& response)
{
    // Only a manual login that is still waiting cares about the answer. Without this test a status
    // query made for another purpose could start a login.
    if (loginMethod != LoginMethod::MANUAL || statusButtons != StatusButtons::DISABLED) return;
    Network::Token* tokens = RestAPI::tokenService.Get();
    switch (response.eventStatus)
    {
    case CallStatus::ERROR:
        // The held token was refused, which does not end the attempt: a new one is requested, and
        // CreateTokenHandler logs in with the same credentials.
        if (tokens != nullptr) tokens->CreateToken(RestAPI::Uuid());
        break;
    case CallStatus::OK:
        if (tokens != nullptr) tokens->Login(credentials, RestAPI::Token());
        break;
    // Other results say nothing about the token, so the attempt ends with a message instead of
    // asking for a new one.
    default:
        PrintError(Network::Events::CallStatusName(response.eventStatus), "");
        EnableButtonsAndRefresh();
        break;
    }
}

void Settings::LoginHandler(const Network::Events::Token_LoginEvent::Response& response)
{
    const bool ok = response.eventStatus == CallStatus::OK;
    if (loginMethod == LoginMethod::AUTO)
    {
        if (ok)
        {
            Raise(SettingsEvent::Type::LOGIN_AUTO);
            EnableButtonsAndRefresh();
            return;
        }
        // Only a refusal by the portal makes the remembered credentials worthless; an unreachable
        // portal says nothing about them.
        if (response.eventStatus == CallStatus::ERROR) LocalStorage::ResetCredentials();
        Raise(SettingsEvent::Type::LOGIN_AUTO, SettingsEvent::Status::ERROR);
        EnableButtonsAndRefresh();
        return;
    }
    if (ok)
    {
        // Saved only after the portal accepted them, so a mistyped password never replaces a
        // working one.
        LocalStorage::SaveCredentials(credentials);
        Raise(SettingsEvent::Type::LOGIN_MANUAL);
        // Set before CloseLoginForm, whose repaint reads it. EnableButtonsAndRefresh would repaint
        // once more while the menu is still open.
        statusButtons = StatusButtons::ENABLED;
        CloseLoginForm();
        return;
    }
    // The menu stays open, so the message is visible and the typed text remains for another try.
    PrintError(Network::Events::CallStatusName(response.eventStatus), kLoginRefused);
    Raise(SettingsEvent::Type::LOGIN_MANUAL, SettingsEvent::Status::ERROR);
    EnableButtonsAndRefresh();
}

void Settings::ButtonMenuHandler_Inspector()
{
    // Also holds from the start until the automatic login ends, because DISABLED is the initial
    // value.
    if (statusButtons == StatusButtons::DISABLED) return;
    if (statusMenu == StatusMenu::CLOSED)
    {
        statusMenu = StatusMenu::OPENED;
        SetConsole("");
        UpdateComponents();
        Raise(SettingsEvent::Type::MENU_OPEN);
        Tracker::Track(Tracker::Action::SETTINGS_OPEN);
        return;
    }
    statusMenu = StatusMenu::CLOSED;
    // Clears warnings from a failed check, so the form opens with neutral placeholders next time.
    ResetPlaceholders();
    UpdateComponents();
    Raise(SettingsEvent::Type::MENU_CLOSE);
    Tracker::Track(Tracker::Action::SETTINGS_CLOSE);
}

void Settings::ButtonLoginHandler_Inspector()
{
    SetConsole("");
    // While a login is waiting the form is not even validated, so a second press neither colours
    // the placeholders nor sends anything.
    if (statusButtons == StatusButtons::DISABLED || !ValidateFormLogin())
    {
        UpdateComponents();
        return;
    }
    // Must precede the requests below: it blocks further presses, and GetTokenStatusHandler drops
    // answers that arrive while the buttons are enabled.
    statusButtons = StatusButtons::DISABLED;
    loginMethod = LoginMethod::MANUAL;
    // Kept in the member because Login is called later, from a callback, and LoginHandler saves
    // the same pair on success.
    credentials = {ui.FormLogin.inputFieldUser->text(), ui.FormLogin.inputFieldPassword->text()};
    Network::Token* tokens = RestAPI::tokenService.Get();
    if (tokens == nullptr)
    {
        // No services to log in with (network services off, or the client has no valid UUID).
        PrintError("HTTP_ERROR", "");
        EnableButtonsAndRefresh();
        return;
    }
    // A token already held may no longer be accepted, so it is checked first;
    // GetTokenStatusHandler then logs in with it or replaces it.
    if (RestAPI::Token().empty())
        tokens->CreateToken(RestAPI::Uuid());
    else
        tokens->GetStatus(RestAPI::Token());
    Tracker::Track(Tracker::Action::SETTINGS_LOGIN);
}

void Settings::ButtonLogoutHandler_Inspector()
{
    SetConsole("");
    // Cleared before UpdateComponents, which picks the login form by this flag. The stored
    // credentials go as well, or the next start would log the player in again. The token is not
    // touched here, so a later login can begin with a status check.
    RestAPI::UserLogged = false;
    RestAPI::SetCredentials({});
    LocalStorage::ResetCredentials();
    UpdateComponents();
    Raise(SettingsEvent::Type::LOGOUT);
    Tracker::Track(Tracker::Action::SETTINGS_LOGOUT);
}

void Settings::ButtonRegisterHandler_Inspector()
{
    // The press is tracked even when no opener is available.
    if (auto* urls = engine::UrlOpener::Current()) urls->Open(quiboUrl);
    Tracker::Track(Tracker::Action::SETTINGS_REGISTER);
}

} // namespace Zelvor::Settings

namespace Zelvor::Settings::Events {

// Finds the overlay's object through the running engine's world. Without an engine the result is
// the same as without an overlay: the error is logged and null returned, so callers must check it.
engine::GameObject* SettingsEventOwner()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    Settings* overlay = engine != nullptr ? engine->world().FindObjectOfType<Settings>(true) : nullptr;
    if (overlay == nullptr)
    {
        engine::Log::Error("Settings prefab is missing!");
        return nullptr;
    }
    return &overlay->gameObject();
}

const char* StatusName(SettingsEvent::Status status)
{
    // Has no default, which lets compilers warn when a new status lacks a case. A value outside
    // the enumeration falls through to the empty string.
    switch (status)
    {
    case SettingsEvent::Status::OK:
        return "OK";
    case SettingsEvent::Status::ERROR:
        return "ERROR";
    case SettingsEvent::Status::NETWORK_ERROR:
        return "NETWORK_ERROR";
    case SettingsEvent::Status::HTTP_ERROR:
        return "HTTP_ERROR";
    }
    return "";
}

} // namespace Zelvor::Settings::Events
