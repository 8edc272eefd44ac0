#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The file of a content path ("pictures/cards/x.png") in the current engine's content folder
/// (EngineConfig::contentDir). Absolute paths, and every path when no engine is current or it
/// names no content folder, are returned as they are. Every loader of content goes through it.
std::string ContentPath(std::string_view contentPath);

/// The same file without fetching it: for a check that a file is there, which must not download
/// it (in the web build a file not fetched yet stands as an empty placeholder).
std::string UnfetchedContentPath(std::string_view contentPath);

/// Called by ContentPath with each file it resolves, so a platform whose content arrives while
/// the game runs (the web build) can make sure the file is there before it is opened. Empty
/// (the default) for none.
void SetContentFetcher(std::function<void(const std::string& file)> fetcher);

} // namespace engine
