#pragma once
#include "engine/json/json_record.hpp"

#include <optional>
#include <string>

/// A content path (relative to the built content folder of the current engine) as a file path.
std::string ContentFile(const std::string& contentPath);

/// The parsed JSON of a content file; nullopt, with an error logged naming the file, when it is
/// missing or not JSON.
std::optional<engine::Json> ReadContentJson(const std::string& contentPath);
