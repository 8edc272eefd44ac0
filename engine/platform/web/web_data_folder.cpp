#include "engine/store/data_directory.hpp"

#include <emscripten.h>

// The page mounts the data folder on IndexedDB (IDBFS) and loads it before the game starts;
// writes land in memory first, and this copies them to IndexedDB.
// clang-format off
EM_JS(void, chalice_persist_data_folder, (), {
    if (Module.chalicePersistData) Module.chalicePersistData();
});
// clang-format on

namespace engine {

void DataDirectory::Persist()
{
    chalice_persist_data_folder();
}

} // namespace engine
