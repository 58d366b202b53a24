// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the save file reader. Seed it with tests/fixtures/nrbf/*.dat and
// give it -dict=fuzz/save_reader.dict.
// Besides crashes and sanitizer reports it checks that any record it reads is written
// back in a file that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <span>

#include "progress/NrbfReader.h"
#include "progress/PlayerDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    game::NrbfReader::read(bytes);
    auto record = game::PlayerDataFile::decode(bytes);
    if (record) {
        auto again = game::PlayerDataFile::decode(game::PlayerDataFile::encode(*record));
        if (!again || !(*again == *record)) __builtin_trap();
    }
    return 0;
}
