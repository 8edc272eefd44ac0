#pragma once

namespace engine {

/// Makes freed picture-sized blocks go back to the system at once. The C library otherwise raises
/// its threshold for that after the first such block is freed, keeping every later one in its heap,
/// so a game that decodes a full-frame picture at each scene change would keep growing.
/// Called once by the engine; does nothing where the C library has no such knob.
void ReturnLargeBlocksToSystem();

} // namespace engine
