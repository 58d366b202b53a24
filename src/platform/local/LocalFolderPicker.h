#pragma once

#include "engine/core/EngineService.h"
#include "platform/FolderPicker.h"

namespace engine {

// The desktop's folder picker.
class LocalFolderPicker : public EngineService, public FolderPicker {
public:
    explicit LocalFolderPicker(Engine& engine) : EngineService(engine) {}

    void open(std::string_view title, std::string_view confirm, ChosenHandler onChosen) override;
    bool isOpen() const override { return false; }
    void close() override {}
};

}  // namespace engine
