#pragma once

namespace engine {
class ComponentRegistry;
class World;
} // namespace engine

namespace Zelvor {

/// Registers the shell's components (and the client root and the text input they use) under their
/// type names, with the fields a layout may set.
void RegisterPortalShellComponents(engine::ComponentRegistry& registry);

/// Builds the shell's layouts into the active scene of `world` (content paths under scenes/):
/// the host with its client (the web build's host is its own layout), the settings overlay (not
/// built in the web build), the safe frame, the jingle. False, with the build's error logged, when
/// a layout does not build.
bool AddPortalHost(engine::World& world);
bool AddSettingsOverlay(engine::World& world);
bool AddSafeFrame(engine::World& world);
bool AddJingle(engine::World& world);

} // namespace Zelvor
