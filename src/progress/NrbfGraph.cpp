// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/NrbfGraph.h"

namespace game {

// Finds members, referenced objects and the root in a graph already read; a failed lookup gives
// null, and a found pointer refers into the graph itself.
const NrbfGraph::Value* NrbfGraph::Object::member(const std::string& member) const {
    if (!memberNames) return nullptr;
    // Stops at the shorter list, so no name leads past the values.
    for (std::size_t i = 0; i < memberNames->size() && i < values.size(); ++i) {
        if ((*memberNames)[i] == member) return &values[i];
    }
    return nullptr;
}

const NrbfGraph::Object* NrbfGraph::resolve(const Value& value) const {
    if (value.kind != Value::Kind::Reference) return nullptr;
    auto it = objects.find(value.id);
    return it == objects.end() ? nullptr : &it->second;
}

const NrbfGraph::Object* NrbfGraph::root() const {
    auto it = objects.find(rootId);
    return it == objects.end() ? nullptr : &it->second;
}

}  // namespace game
