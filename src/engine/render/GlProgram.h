// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace engine {

// One linked shader program with its uniform locations looked up once. The sources are
// written in the common subset of GLSL 3.30 and GLSL ES 3.00; the version line is added
// here for the running context.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message in `error`.
    bool build(const char* vertex, const char* fragment, bool gles, std::string* error);
    void use() const;
    bool valid() const { return id_ != 0; }

    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, glm::vec2 v);
    void set(const char* name, glm::vec3 v);
    void set(const char* name, glm::vec4 v);
    void set(const char* name, const glm::mat4& v);
    void set(const char* name, const glm::vec4* v, int count);

private:
    int location(const char* name);

    unsigned id_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace engine
