#pragma once
#include <string>
#include <string_view>

namespace engine {

/// The file of a content path ("pictures/cards/x.png") in the current engine's content folder
/// (EngineConfig::contentDir). Absolute paths, and every path when no engine is current or it
/// names no content folder, are returned as they are. Every loader of content goes through it.
std::string ContentPath(std::string_view contentPath);

} // namespace engine
