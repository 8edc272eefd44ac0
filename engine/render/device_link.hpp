#pragma once
#include "engine/platform/render_device.hpp"

#include <cstdint>

namespace engine {

/// Shared by a Renderer and the textures it uploaded: the renderer clears `device` when it goes
/// away, so a texture that outlives it never calls into a device that may be gone.
struct DeviceLink
{
    RenderDevice* device = nullptr;
    /// Counts the frames the renderer drew; textures note the frame they were last drawn in.
    std::uint64_t frame = 0;
};

} // namespace engine
