// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace game {

// `ruvelta save show FILE` and `ruvelta save write FILE JSON`; `args` are the words after
// "save". Show prints the record as one JSON line whose keys are its field names; write
// builds a record from such JSON, starting from a new record for keys left out. Returns
// the exit code: 0 done, 1 the file could not be read or written, 2 bad arguments or JSON
// (then nothing is written), 3 a game holds the file's folder (nothing is written).
int runSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
