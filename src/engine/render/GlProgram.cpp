// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine {

namespace {

// Compiles and links a pair of shaders and sets their uniforms by name. The new program replaces
// the old one only after linking succeeds, so a failed rebuild leaves the former program and its
// locations usable. Locations are looked up on first use and kept until the next successful build.
// The setters write to whichever program is current in GL, so use() has to come before them.
unsigned compile(GLenum type, const char* body, bool gles, std::string* error) {
    const char* header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              : "#version 330 core\n";
    const char* sources[] = {header, body};
    unsigned shader = glCreateShader(type);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so a driver that reports a length of 0 still yields an empty,
        // terminated string.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        if (error) *error = log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    // Needs a current GL context that knows this program, so destroy the object before the
    // context.
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertex, const char* fragment, bool gles, std::string* error) {
    unsigned vs = compile(GL_VERTEX_SHADER, vertex, gles, error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, gles, error);
    if (!fs) {
        // The program that would take over this shader does not exist yet, so it has to be freed
        // here.
        glDeleteShader(vs);
        return false;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and frees it along with the program, so this
    // serves both a good and a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        if (error) *error = log.data();
        glDeleteProgram(program);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = program;
    // Locations belong to one linked program; old numbers could address other uniforms in the new
    // one.
    locations_.clear();
    return true;
}

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name);
    // A name the program lacks gives -1, which is kept as well. GL ignores writes to location -1,
    // so setting a uniform the compiler removed does nothing.
    locations_.emplace(name, loc);
    return loc;
}

void GlProgram::set(const char* name, int v) { glUniform1i(location(name), v); }
void GlProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void GlProgram::set(const char* name, glm::vec2 v) { glUniform2fv(location(name), 1, &v.x); }
void GlProgram::set(const char* name, glm::vec3 v) { glUniform3fv(location(name), 1, &v.x); }
void GlProgram::set(const char* name, glm::vec4 v) { glUniform4fv(location(name), 1, &v.x); }
void GlProgram::set(const char* name, const glm::mat4& v) {
    // GLM stores columns first, as GL expects, hence no transpose.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::vec4* v, int count) {
    // The check also keeps v[0] from being touched when the array is empty.
    if (count > 0) glUniform4fv(location(name), count, &v[0].x);
}

}  // namespace engine
