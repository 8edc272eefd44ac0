/*
 * Connects the type names used in scene layouts to the shell's component classes, and builds those
 * layouts into a world. Each registration pairs a name with a reader that copies layout fields
 * into a fresh component. The Add functions choose a layout path and go through Build, which
 * registers the types first because the scene builder looks them up by name.
 */
#include "portal/shell/portal_shell_components.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/animation/jingle.hpp"
#include "portal/shell/animation/transition.hpp"
#include "portal/shell/quibo.hpp"
#include "portal/shell/quibo_startup.hpp"
#include "portal/shell/safe_frame/anchor_to_safe_frame.hpp"
#include "portal/shell/safe_frame/local_scale_to_safe_frame_ratio.hpp"
#include "portal/shell/safe_frame/safe_frame.hpp"
#include "portal/shell/settings/settings.hpp"
#include "portal/shell/settings/settings_button.hpp"
#include "portal/shell/web_bridge.hpp"

namespace Zelvor {

namespace {

// Registers on every call, so each Add function works alone and in whichever order they are
// called. The registry therefore meets the same names again when a second layout is built in the
// same world.
bool Build(engine::World& world, const char* layout)
{
    RegisterPortalShellComponents(world.componentTypes());
    return engine::BuildScene(world, layout).Ok();
}

} // namespace

void RegisterPortalShellComponents(engine::ComponentRegistry& registry)
{
    using engine::FieldReader;
    // Quibo::Awake copies the platform and network values into the switches and loads the
    // deployment, so these fields have to be filled before it runs.
    registry.Register<Quibo>("Quibo", [](Quibo& c, FieldReader& f) {
        f.ReadEnum("platformEditor", c.platformEditor,
                   {{"WEBGL", TargetPlatform::WEBGL}, {"MOBILE", TargetPlatform::MOBILE}});
        // Layouts give enumerators by name, so a new enumerator cannot be used in a layout until
        // it has a pair in such a list.
        f.ReadEnum("networkServicesEditor", c.networkServicesEditor,
                   {{"DISABLED", NetworkServicesStatus::DISABLED}, {"ENABLED", NetworkServicesStatus::ENABLED}});
        f.Read("gameVersion", c.gameVersion);
        f.Read("deployment", c.deployment);
    });
    // Only the server choice comes from the layout; the values of a deployment file reach the
    // client through Quibo::InitRestAPI.
    registry.Register<Network::RestAPI>("RestAPI", [](Network::RestAPI& c, FieldReader& f) {
        f.ReadEnum("serverMobileEditor", c.serverMobileEditor,
                   {{"PRODUCTION", Network::TargetServer::PRODUCTION}, {"TEST", Network::TargetServer::TEST}});
    });
    registry.Register<QuiboStartup>("QuiboStartup",
                                    [](QuiboStartup& c, FieldReader& f) { f.Read("verbose", c.verbose); });
    registry.Register<Settings::Settings>("Settings", [](Settings::Settings& c, FieldReader& f) {
        f.Read("quiboUrl", c.quiboUrl);
        // Sprites and colours sit in nested structs of the component, but the layout names them
        // flat, without a prefix.
        f.Read("menuOpen", c.sprites.menuOpen);
        f.Read("menuClose", c.sprites.menuClose);
        f.Read("avatarSigned", c.sprites.avatarSigned);
        f.Read("avatarUnsigned", c.sprites.avatarUnsigned);
        f.Read("menuForegroundClosed", c.colors.menuForegroundClosed);
        f.Read("menuForegroundOpened", c.colors.menuForegroundOpened);
        f.Read("formInputPlaceholderDefault", c.colors.formInputPlaceholderDefault);
        f.Read("formInputPlaceholderWarning", c.colors.formInputPlaceholderWarning);
        f.Read("buttonEnabled", c.colors.buttonEnabled);
        f.Read("buttonDisabled", c.colors.buttonDisabled);
        f.Read("menuBackground", c.colors.menuBackground);
    });
    registry.Register<Settings::SettingsButton>("SettingsButton", [](Settings::SettingsButton& c, FieldReader& f) {
        f.Read("handler", c.handler);
        // Checked while the layout is read, so a misspelt handler raises an error that quotes the
        // name instead of yielding a button with an unknown handler. A layout that leaves the
        // field out has the component's default checked.
        if (!Settings::SettingsButton::IsHandlerName(c.handler))
            throw engine::SceneDataError("handler: unknown overlay handler \"" + c.handler + "\"");
    });
    registry.Register<engine::UiInputField>("UiInputField", [](engine::UiInputField& c, FieldReader& f) {
        f.ReadEnum(
            "contentType", c.contentType,
            {{"Standard", engine::InputContentType::Standard}, {"Password", engine::InputContentType::Password}});
        f.Read("characterLimit", c.characterLimit);
    });
    registry.Register<SafeFrame::SafeFrame>("SafeFrame", [](SafeFrame::SafeFrame& c, FieldReader& f) {
        f.Read("inputDimensions", c.inputDimensions);
        f.Read("showSafeFrame", c.showSafeFrame);
    });
    registry.Register<SafeFrame::LocalScaleToSafeFrameRatio>(
        "LocalScaleToSafeFrameRatio", [](SafeFrame::LocalScaleToSafeFrameRatio& c, FieldReader& f) {
            f.ReadEnum("initialRescale", c.initialRescale,
                       {{"WhenEnabled", SafeFrame::InitialRescale::WhenEnabled},
                        {"WhenCreated", SafeFrame::InitialRescale::WhenCreated},
                        {"WhenStarted", SafeFrame::InitialRescale::WhenStarted}});
            f.Read("everyNthFrame", c.everyNthFrame);
        });
    // This type and Transition have no reader, so a layout can add them but not set their fields:
    // Transition keeps its 0.5 and 0.1 second delays.
    registry.Register<SafeFrame::AnchorToSafeFrame>("AnchorToSafeFrame");
    registry.Register<Animation::Transition>("Transition");
    registry.Register<Animation::Jingle>("Jingle", [](Animation::Jingle& c, FieldReader& f) {
        f.ReadEnum("playback", c.playback,
                   {{"DEFAULT", Animation::Jingle::Playback::DEFAULT},
                    {"DISABLED", Animation::Jingle::Playback::DISABLED},
                    {"ALWAYS", Animation::Jingle::Playback::ALWAYS}});
    });
    // Filled in by hand because this type needs an attach step of its own: the component carries
    // the layout's length, and attaching turns it into an Animator on the object. The casts below
    // hold because make creates exactly this type.
    engine::ComponentRegistry::Entry jingleAnimation;
    jingleAnimation.make = [] { return std::make_unique<Animation::JingleAnimation>(); };
    jingleAnimation.read = [](engine::Component& c, FieldReader& f) {
        f.Read("animationSeconds", static_cast<Animation::JingleAnimation&>(c).animationSeconds);
    };
    // Uses the length that read has stored, so reading must come before attaching for the layout's
    // value to count.
    jingleAnimation.attach = [](engine::Component& c, engine::GameObject& object) {
        Animation::JingleAnimation::AddAnimator(object, static_cast<Animation::JingleAnimation&>(c).animationSeconds);
    };
    registry.Add("JingleAnimation", std::move(jingleAnimation));
}

bool AddPortalHost(engine::World& world)
{
    return Build(world, WebBridge::IsWebPlayer() ? "scenes/portal_host_web.json" : "scenes/portal_host.json");
}

bool AddSettingsOverlay(engine::World& world)
{
    // Leaving the overlay out on such a platform is a success, so callers can treat false as a
    // real build failure.
    if (!Settings::Settings::UsedOnThisPlatform()) return true;
    return Build(world, "scenes/settings_overlay.json");
}

bool AddSafeFrame(engine::World& world)
{
    return Build(world, "scenes/safe_frame.json");
}

bool AddJingle(engine::World& world)
{
    return Build(world, "scenes/jingle.json");
}

} // namespace Zelvor
