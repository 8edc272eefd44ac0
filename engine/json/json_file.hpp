#pragma once
#include "engine/json/json_record.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Reads and parses the JSON file at a content path (see ContentPath). nullopt when the file is
/// missing, unreadable or not JSON; `error` then says which and where, naming the file.
std::optional<Json> LoadJsonFile(std::string_view contentPath, std::string& error);

} // namespace engine
