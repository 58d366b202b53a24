#include "platform/local/LocalFolderPicker.h"

#include "engine/core/Log.h"

namespace engine {

void LocalFolderPicker::open(std::string_view, std::string_view, ChosenHandler) {
    Log::warning("folder picker: no folder browser on this platform yet; use --music-dir DIR");
}

}  // namespace engine
