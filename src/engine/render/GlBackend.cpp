/*
 * Draws frames through OpenGL ES and avoids repeating work when the picture stands still.
 * BeginFrame notes the bound target and resets the state, Draw takes the draw calls in order, and
 * EndFrame finishes the frame and, where needed, copies it to the window. The scene passes are
 * recorded with the versions of their buffers; while they match a kept scene they are held back,
 * and one copy replaces them all. Clears are held back too, until a draw needs them or a copy
 * makes them pointless. A context must be current for every call.
 */
#include "engine/render/GlBackend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GLES3/gl31.h>
#endif

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlAttachments.h"
#include "engine/render/Shaders.h"
#include "engine/render/SoftwareWindowTarget.h"

namespace tp {

namespace {

GLenum Target(BufferKind kind) {
    return kind == BufferKind::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

// The length GL reports counts the terminating zero and is 0 when there is no log, so the string
// gets at least one character to write to.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

// Returns 0 on failure, with the stage and the driver's log in `error` and the shader already
// deleted.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The attribute remembers whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so the
// caller must bind the right one first. `offset` is a byte offset into that buffer, passed as a
// pointer only because the GL signature wants one. A divisor of 1 advances the attribute once per
// instance instead of once per vertex.
void Float(GLuint location, int size, std::size_t stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// Four bytes that reach the shader as floats from 0 to 1: 255 arrives as 1.0 and 51 as 0.2.
void Bytes(GLuint location, std::size_t stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// Decides whether a kept scene may stand in for a new frame, so a field that changes the picture
// has to be compared here. Floats are compared exactly: the slightest camera movement counts as
// another frame. warmUp is left out because warm-up frames never open a scene.
bool SameFrame(const FrameParams& a, const FrameParams& b) {
    return a.width == b.width && a.height == b.height && a.viewProjection == b.viewProjection &&
           a.cameraPosition == b.cameraPosition && a.cameraRight == b.cameraRight &&
           a.cameraUp == b.cameraUp && a.lightDirection == b.lightDirection &&
           a.backgroundTop == b.backgroundTop && a.backgroundBottom == b.backgroundBottom &&
           a.clearColor == b.clearColor;
}

const char* ErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "GL error";
    }
}

}  // namespace

// When Init fails, the half-built backend is destroyed on return, and its destructor deletes the
// programs linked up to then.
std::unique_ptr<GlBackend> GlBackend::Create(std::string& error, Paths paths) {
    std::unique_ptr<GlBackend> backend(new GlBackend());
    if (!backend->Init(error, paths)) return nullptr;
    return backend;
}

bool GlBackend::Init(std::string& error, Paths paths) {
    // glGetString returns null when no context is current, which makes it a cheap first test
    // before any object is made.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current OpenGL ES context";
        return false;
    }
    // Programs share stages (both lit programs one fragment shader): each source is compiled
    // once, and every program linked once.
    struct Stage {
        const char* source;
        GLuint shader;
    };
    std::vector<Stage> stages;
    // Looks a source up by its address, not its text, so sharing works only when programs hand in
    // the same pointer. A failed compile returns 0 and is not remembered.
    const auto stage = [&stages](GLenum kind, const char* source, std::string& stageError) {
        for (const Stage& s : stages)
            if (s.source == source) return s.shader;
        const GLuint shader = Compile(kind, source, stageError);
        if (shader) stages.push_back({source, shader});
        return shader;
    };
    const auto dropStages = [&stages] {
        for (const Stage& s : stages) glDeleteShader(s.shader);
    };
    for (std::size_t i = 0; i < programs_.size(); ++i) {
        const ShaderSource source = ShaderSourceOf(static_cast<GpuProgram>(i));
        std::string stageError;
        const GLuint vs = stage(GL_VERTEX_SHADER, source.vertex, stageError);
        // Skipped after a failed vertex stage, so stageError keeps that stage's message.
        const GLuint fs = vs ? stage(GL_FRAGMENT_SHADER, source.fragment, stageError) : 0;
        if (!vs || !fs) {
            dropStages();
            error = "program " + std::to_string(i) + ": " + stageError;
            return false;
        }
        const GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        // The linked program no longer needs its shaders. Detaching them lets dropStages really
        // free them, since GL keeps a deleted shader alive while it is attached.
        glDetachShader(id, vs);
        glDetachShader(id, fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(id, length, nullptr, log.data());
            glDeleteProgram(id);
            dropStages();
            error = "program " + std::to_string(i) + " does not link: " + log;
            return false;
        }
        Program& p = programs_[i];
        p.id = id;
        // A uniform the program does not use gets location -1, which UseProgram checks before each
        // upload.
        p.viewProjection = glGetUniformLocation(id, "uViewProjection");
        p.light = glGetUniformLocation(id, "uLight");
        p.camera = glGetUniformLocation(id, "uCamera");
        p.right = glGetUniformLocation(id, "uRight");
        p.up = glGetUniformLocation(id, "uUp");
        p.top = glGetUniformLocation(id, "uTop");
        p.bottom = glGetUniformLocation(id, "uBottom");
        p.screen = glGetUniformLocation(id, "uScreen");
        p.atlas = glGetUniformLocation(id, "uAtlas");
    }
    dropStages();
    if (paths == Paths::ForRenderer) softwareWindow_ = SoftwareWindowTarget::ForCurrentContext();
    // Holds no attributes: the gradient is drawn without any vertex buffer, but a vertex array is
    // bound for it all the same.
    glGenVertexArrays(1, &emptyVertexArray_);
    // A frame's scene is a few draws per mesh kind; reserved so that frames allocate nothing.
    for (auto* draws : {&sceneDraws_, &lastDraws_, &keptDraws_}) draws->reserve(256);
    // A vertex array is made the first time a program meets its buffers, which may be mid-match
    // (a pooled mesh shown for the first time): a level has a few dozen.
    vertexArrays_.reserve(256);
    // Rows of one-byte pixels are tightly packed. With the default alignment of 4, a texture 5
    // pixels wide would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Collects whatever the set-up raised, so that it fails here and is not blamed on the first
    // frame.
    if (std::string e = TakeError(); !e.empty()) {
        error = "setting up: " + e;
        return false;
    }
    return true;
}

// The context must still be current here. Names that were never made are 0 and are skipped.
GlBackend::~GlBackend() {
    for (const VertexArray& va : vertexArrays_) glDeleteVertexArrays(1, &va.id);
    if (emptyVertexArray_) glDeleteVertexArrays(1, &emptyVertexArray_);
    if (backgroundFramebuffer_) glDeleteFramebuffers(1, &backgroundFramebuffer_);
    if (backgroundColor_) glDeleteTextures(1, &backgroundColor_);
    if (backgroundDepth_) glDeleteRenderbuffers(1, &backgroundDepth_);
    if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (uiFramebuffer_) glDeleteFramebuffers(1, &uiFramebuffer_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    for (const auto& [id, kind] : buffers_) {
        const GLuint name = id;
        glDeleteBuffers(1, &name);
    }
    for (const Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

GpuBuffer GlBackend::CreateBuffer(BufferKind kind) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    // One counter serves all buffers, so a name that GL hands out again after a deletion still
    // gets a version no earlier buffer had.
    buffers_[name] = {kind, nextVersion_++};
    return name;
}

// Replaces the whole content, and the size with it. The buffer keeps its name, so vertex arrays
// made for it stay valid. An unknown name is ignored.
void GlBackend::SetBufferData(GpuBuffer buffer, const void* data, std::size_t bytes) {
    auto it = buffers_.find(buffer);
    if (it == buffers_.end()) return;
    // Draws held back so far were meant to see the old content, so they have to run before it is
    // overwritten.
    if (deferring_) FlushDeferred();
    // The new version makes later draws from this buffer differ from the recorded ones, which
    // keeps a stale scene from being shown.
    it->second.version = nextVersion_++;
    // Binding an index buffer would change the bound vertex array's indices.
    glBindVertexArray(0);
    const GLenum target = Target(it->second.kind);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
}

void GlBackend::UpdateBufferData(GpuBuffer buffer, std::size_t offset, const void* data,
                                 std::size_t bytes) {
    auto it = buffers_.find(buffer);
    // An empty update leaves the version alone, so it does not cost the kept scene its match.
    if (it == buffers_.end() || bytes == 0) return;
    if (deferring_) FlushDeferred();
    it->second.version = nextVersion_++;
    glBindVertexArray(0);
    const GLenum target = Target(it->second.kind);
    glBindBuffer(target, buffer);
    // The range must lie within the size last set by SetBufferData; GL refuses it otherwise and
    // writes nothing.
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void GlBackend::DestroyBuffer(GpuBuffer buffer) {
    if (deferring_) FlushDeferred();
    // GL may reuse the buffer's name. A vertex array left in the list would then match the new
    // buffer by name while still pointing at the old storage.
    std::erase_if(vertexArrays_, [&](const VertexArray& va) {
        if (va.vertices != buffer && va.indices != buffer && va.instances != buffer) return false;
        glDeleteVertexArrays(1, &va.id);
        return true;
    });
    if (buffers_.erase(buffer) == 0) return;
    const GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

GpuTexture GlBackend::CreateTexture(int width, int height, const std::uint8_t* pixels) {
    // A texture's name may come back with other pixels: the kept scene is not trusted past it.
    if (deferring_) FlushDeferred();
    DropSceneCache();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // One channel per pixel, which the shader reads as red. The filter set below uses no mipmaps,
    // since only level 0 exists.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void GlBackend::DestroyTexture(GpuTexture texture) {
    // Held-back draws may still sample this texture, so they run before it is deleted.
    if (deferring_) FlushDeferred();
    DropSceneCache();
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

// Finds or makes the vertex array for this combination of program and buffers. The program decides
// the attribute layout, so the same buffers under another program need another array. A new one is
// left bound; Execute binds the returned name either way.
unsigned GlBackend::VertexArrayFor(const DrawCall& d) {
    if (d.program == GpuProgram::Background) return emptyVertexArray_;
    for (const VertexArray& va : vertexArrays_)
        if (va.program == d.program && va.vertices == d.vertices && va.indices == d.indices &&
            va.instances == d.instances)
            return va.id;
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    glBindVertexArray(id);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertices);
    switch (d.program) {
        case GpuProgram::Lit: {
            const std::size_t s = sizeof(LitVertex);
            Float(attr::kPosition, 3, s, offsetof(LitVertex, position), false);
            Float(attr::kNormal, 3, s, offsetof(LitVertex, normal), false);
            Bytes(attr::kColor, s, offsetof(LitVertex, color), false);
            Bytes(attr::kShading, s, offsetof(LitVertex, shading), false);
            break;
        }
        case GpuProgram::LitInstanced: {
            Float(attr::kPosition, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
            Float(attr::kNormal, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
            // Attributes set from here on read from the instance buffer; those above keep the mesh
            // buffer they were set with.
            glBindBuffer(GL_ARRAY_BUFFER, d.instances);
            const std::size_t s = sizeof(LitInstance);
            Float(attr::kRow0 + 0, 4, s, offsetof(LitInstance, row0), true);
            Float(attr::kRow0 + 1, 4, s, offsetof(LitInstance, row1), true);
            Float(attr::kRow0 + 2, 4, s, offsetof(LitInstance, row2), true);
            Float(attr::kNormal0 + 0, 3, s, offsetof(LitInstance, normal0), true);
            Float(attr::kNormal0 + 1, 3, s, offsetof(LitInstance, normal1), true);
            Float(attr::kNormal0 + 2, 3, s, offsetof(LitInstance, normal2), true);
            Bytes(attr::kInstanceColor, s, offsetof(LitInstance, color), true);
            Bytes(attr::kInstanceShading, s, offsetof(LitInstance, shading), true);
            break;
        }
        case GpuProgram::Particle: {
            Float(attr::kPosition, 2, sizeof(glm::vec2), 0, false);
            glBindBuffer(GL_ARRAY_BUFFER, d.instances);
            const std::size_t s = sizeof(ParticleInstance);
            Float(attr::kCenterSize, 4, s, offsetof(ParticleInstance, position), true);
            Bytes(attr::kColor, s, offsetof(ParticleInstance, color), true);
            break;
        }
        case GpuProgram::UiFlat:
        case GpuProgram::UiShape:
        case GpuProgram::UiGlyph: {
            const std::size_t s = sizeof(UiVertex);
            Float(attr::kPosition, 2, s, offsetof(UiVertex, position), false);
            Bytes(attr::kColor, s, offsetof(UiVertex, color), false);
            // The three UI programs share one vertex layout but read different amounts of it: flat
            // stops after the colour, glyphs add the texture coordinates, and shapes take
            // everything.
            if (d.program == GpuProgram::UiFlat) break;
            Float(attr::kUv, 2, s, offsetof(UiVertex, uv), false);
            if (d.program == GpuProgram::UiGlyph) break;
            Float(attr::kLocal, 2, s, offsetof(UiVertex, local), false);
            Float(attr::kHalfSize, 2, s, offsetof(UiVertex, halfSize), false);
            Float(attr::kShape, 1, s, offsetof(UiVertex, radius), false);
            break;
        }
        case GpuProgram::Background:
            break;
    }
    // The index buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
    if (d.indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices);
    vertexArrays_.push_back({d.program, d.vertices, d.indices, d.instances, id});
    return id;
}

// Uniform values stay with their program, so they are uploaded only on its first use in a frame:
// forty lit draws in a row set the matrix once. BeginFrame raises frameNumber_, which makes every
// program due again.
void GlBackend::UseProgram(GpuProgram program) {
    Program& p = programs_[static_cast<std::size_t>(program)];
    glUseProgram(p.id);
    if (p.frameSet == frameNumber_) return;
    p.frameSet = frameNumber_;
    if (p.viewProjection >= 0)
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(frame_.viewProjection));
    if (p.light >= 0) glUniform3fv(p.light, 1, glm::value_ptr(frame_.lightDirection));
    if (p.camera >= 0) glUniform3fv(p.camera, 1, glm::value_ptr(frame_.cameraPosition));
    if (p.right >= 0) glUniform3fv(p.right, 1, glm::value_ptr(frame_.cameraRight));
    if (p.up >= 0) glUniform3fv(p.up, 1, glm::value_ptr(frame_.cameraUp));
    if (p.top >= 0) glUniform4fv(p.top, 1, glm::value_ptr(frame_.backgroundTop));
    if (p.bottom >= 0) glUniform4fv(p.bottom, 1, glm::value_ptr(frame_.backgroundBottom));
    if (p.screen >= 0)
        glUniform2f(p.screen, static_cast<float>(frame_.width), static_cast<float>(frame_.height));
    // The atlas sampler reads unit 0, the one Execute binds textures to.
    if (p.atlas >= 0) glUniform1i(p.atlas, 0);
}

// Draws go to whichever framebuffer the caller has bound for drawing, and its properties are read
// anew each frame. Much of the state below has to be set before any clear, because the scissor
// test and the write masks limit glClear as well.
void GlBackend::BeginFrame(const FrameParams& frame) {
    frame_ = frame;
    ++frameNumber_;
    GLint target = 0, sampleBuffers = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    target_ = static_cast<unsigned>(target);
    targetMultisampled_ = sampleBuffers > 0;
    GLint readFormat = GL_RGBA;
    // The preferred read format belongs to the framebuffer bound for reading, so the target is
    // bound there before asking.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    targetBgra_ = static_cast<GLenum>(readFormat) == kGlBgra;
    uiBound_ = uiRefused_ = false;
    // A window's frame under the software renderer goes through a framebuffer of our own.
    forWindow_ = target_ == 0 && !targetMultisampled_ && softwareWindow_ &&
                 softwareWindow_->Bind({frame.width, frame.height}, targetBgra_);
    // From here on the frame is drawn into this framebuffer instead of the window, and EndFrame
    // copies it across.
    if (forWindow_) target_ = softwareWindow_->framebuffer();
    topFirst_ = forWindow_ && softwareWindow_->topFirst();
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearDepthf(1.0f);
    // Colour and depth are cleared before the first draw, unless that draw is a background
    // copied over the whole target anyway. A warm-up draws no pixel: clearing would only keep
    // the rasteriser busy with 16 MB at 1080×1920 when the next frame wants it.
    colorClearPending_ = !frame.warmUp;
    depthClearPending_ = !frame.warmUp;
    glDepthFunc(GL_LEQUAL);
    // Meshes are wound clockwise seen from the front, and the view keeps that on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    sceneDraws_.clear();
    // A warm-up opens no scene, so its draws go straight to Execute and are neither recorded nor
    // compared.
    sceneOpen_ = !frame.warmUp;
    // Holding back starts only if target and frame parameters equal those of the kept scene; Draw
    // then checks the calls one by one.
    deferring_ = sceneOpen_ && sceneKept_ && !targetMultisampled_ && target_ == keptTarget_ &&
                 SameFrame(frame_, keptFrame_);
}

// Called before every real draw, and does nothing once both flags are down. Whoever fills the
// target by copying lowers the flag instead, so the copied pixels are not wiped.
void GlBackend::ClearIfPending() {
    GLbitfield mask = 0;
    if (colorClearPending_) {
        glClearColor(frame_.clearColor.r, frame_.clearColor.g, frame_.clearColor.b,
                     frame_.clearColor.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depthClearPending_) {
        // Stencil too, when there is one: depth alone in a packed buffer is a slower clear.
        glDepthMask(GL_TRUE);
        // The stencil mask limits the clear just as the depth mask does, so both are opened fully
        // first.
        glStencilMask(0xff);
        glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    colorClearPending_ = depthClearPending_ = false;
    if (mask) glClear(mask);
}

// Works out the sized format of the target's depth buffer from its bit counts, because a depth
// copy needs the same format on both sides. For example, 24 depth bits and 8 stencil bits give
// GL_DEPTH24_STENCIL8, while 16 with any stencil matches nothing and gives GL_NONE. It reads the
// framebuffer bound for drawing, so the target has to be bound there.
unsigned GlBackend::TargetDepthFormat() const {
    // The default framebuffer names its buffers GL_DEPTH and GL_STENCIL, objects attachments.
    const GLenum depth = target_ ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    const GLenum stencil = target_ ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    GLint depthBits = 0, stencilBits = 0, type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    if (depthBits > 0)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth,
                                              GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &type);
    GLint stencilType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencilType);
    // Asking for the size of an absent attachment is an error, so its type is checked first.
    if (stencilType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    glGetError();  // a query the driver refuses means no copy; nothing else went wrong
    if (depthBits == 16 && stencilBits == 0) return GL_DEPTH_COMPONENT16;
    if (depthBits == 24) return stencilBits == 8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    if (depthBits == 32 && type == GL_FLOAT)
        return stencilBits == 8 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
    return GL_NONE;
}

// Makes sure the stored gradient fits this frame and redraws it only when the size, channel order,
// row order or either colour has changed. On return from a rebuild the target is bound again,
// whether it succeeded or not.
bool GlBackend::MakeBackground() {
    // A multisampled target cannot take a copy; it gets the gradient drawn.
    if (targetMultisampled_) return false;
    const int w = frame_.width, h = frame_.height;
    if (!backgroundFramebuffer_ || backgroundSize_ != glm::ivec2(w, h) ||
        backgroundBgra_ != targetBgra_ || backgroundTopFirst_ != topFirst_ ||
        backgroundTop_ != frame_.backgroundTop || backgroundBottom_ != frame_.backgroundBottom) {
        if (!backgroundFramebuffer_) glGenFramebuffers(1, &backgroundFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, backgroundFramebuffer_);
        if (backgroundTopFirst_ != topFirst_) StoreRowsTopFirst(topFirst_);
        backgroundTopFirst_ = topFirst_;
        AttachColor(backgroundColor_, targetBgra_, w, h);
        backgroundBgra_ = targetBgra_;
        // A depth buffer like the target's, cleared once, copied with the colour.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_);
        const GLenum depthFormat = TargetDepthFormat();
        glBindFramebuffer(GL_FRAMEBUFFER, backgroundFramebuffer_);
        depthCopy_ = 0;
        // New storage may behave differently in a copy, so the depth copy has to prove itself
        // again.
        depthCopyChecked_ = false;
        if (depthFormat != GL_NONE) depthCopy_ = AttachDepth(backgroundDepth_, depthFormat, w, h);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            if (depthCopy_) {
                glDepthMask(GL_TRUE);
                glStencilMask(0xff);
                glClearStencil(0);
                glClear(depthCopy_);
            }
            // Runs after the depth clear and writes no depth, so the stored depth stays at the far
            // value that every frame should start with.
            DrawGradient();
            backgroundSize_ = {w, h};
            backgroundTop_ = frame_.backgroundTop;
            backgroundBottom_ = frame_.backgroundBottom;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        if (!complete) return false;
    }
    return true;
}

// Fills the target's colour from the stored gradient and its depth too where the driver allows it.
// True promises only the colour; depthClearPending_ tells the caller whether depth still has to be
// cleared.
bool GlBackend::CopyBackground() {
    if (!MakeBackground()) return false;
    const int w = frame_.width, h = frame_.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backgroundFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_);
    if (depthCopy_ && !depthCopyChecked_) {
        // Whether the driver copies this depth format into this target is known only by trying.
        KeepPendingError();
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | depthCopy_, GL_NEAREST);
        depthCopyChecked_ = true;
        // A refused blit copies nothing at all, so the fallback has to repeat the colour by
        // itself; later frames then leave depth out from the start.
        if (glGetError() == GL_NO_ERROR) {
            depthClearPending_ = false;
        } else {
            depthCopy_ = 0;
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | depthCopy_, GL_NEAREST);
        if (depthCopy_) depthClearPending_ = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    return true;
}

// Leaves depth testing, culling and blending off. Execute sets all of these again for each draw of
// another program, so nothing needs restoring here.
void GlBackend::DrawGradient() {
    UseProgram(GpuProgram::Background);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Two draws are equal only if their buffers also have the same versions: the same buffer at
// version 12 and at version 15 makes two different draws. Textures have no version; creating or
// destroying one drops the kept scene instead.
bool GlBackend::SceneDraw::operator==(const SceneDraw& o) const {
    const DrawCall& a = draw;
    const DrawCall& b = o.draw;
    return a.pass == b.pass && a.program == b.program && a.blend == b.blend &&
           a.depthTest == b.depthTest && a.depthWrite == b.depthWrite &&
           a.cullBackFaces == b.cullBackFaces && a.vertices == b.vertices &&
           a.indices == b.indices && a.instances == b.instances && a.texture == b.texture &&
           a.first == b.first && a.count == b.count && a.instanceCount == b.instanceCount &&
           vertices == o.vertices && indices == o.indices && instances == o.instances;
}

bool GlBackend::InScene(const DrawCall& d) {
    // The particles move on while the rest stands still (the result screen): they stay out.
    return d.pass == RenderPass::Background || d.pass == RenderPass::Opaque ||
           d.pass == RenderPass::Transparent;
}

// 0 stands for a buffer that is not known, such as the index buffer of a draw without indices.
std::uint64_t GlBackend::VersionOf(GpuBuffer buffer) const {
    const auto it = buffers_.find(buffer);
    return it == buffers_.end() ? 0 : it->second.version;
}

GlBackend::SceneDraw GlBackend::Recorded(const DrawCall& d) const {
    return {d, VersionOf(d.vertices), VersionOf(d.indices), VersionOf(d.instances)};
}

// Sorts each call into one of three ways: held back, drawn and recorded, or just drawn. The first
// call outside the scene passes closes the scene for this frame, and scene calls that come after
// it are drawn without being recorded.
void GlBackend::Draw(const DrawCall& d) {
    if (sceneOpen_ && InScene(d)) {
        sceneDraws_.push_back(Recorded(d));
        // While every draw is the one the kept scene was drawn from, nothing is drawn yet.
        if (deferring_) {
            const std::size_t i = sceneDraws_.size() - 1;
            // The flush also runs the call just recorded, so this path must not execute it again.
            // If the third of five draws differs, draws one to three run here, and the last two
            // run as they come.
            if (i >= keptDraws_.size() || !(sceneDraws_[i] == keptDraws_[i])) FlushDeferred();
            return;
        }
        Execute(d);
        return;
    }
    if (sceneOpen_) CloseScene();
    Execute(d);
}

// Runs the held-back draws in their original order. The flag goes down first, and the list is kept
// because CloseScene still compares it with the last frame.
void GlBackend::FlushDeferred() {
    deferring_ = false;
    for (const SceneDraw& s : sceneDraws_) Execute(s.draw);
}

// Ends the recorded part of the frame, either by copying the kept scene or by deciding whether the
// one just drawn should be kept. It must run before any later pass is drawn, because what it
// stores is the target as it stands now.
void GlBackend::CloseScene() {
    sceneOpen_ = false;
    if (deferring_) {
        deferring_ = false;
        // Equal sizes matter: the calls so far match, but a shorter list would be only the
        // beginning of the kept scene. If the copy fails, the held-back draws run after all.
        if (sceneDraws_.size() == keptDraws_.size() && RestoreScene()) {
            ++sceneCopies_;
            std::swap(lastDraws_, sceneDraws_);
            return;
        }
        for (const SceneDraw& s : sceneDraws_) Execute(s.draw);
    }
    // Drawn alike three times in a row: likely again next frame, so it is kept. (Twice is
    // common in a running game, a frame drawn again without a step between.)
    const bool same =
        target_ == lastTarget_ && SameFrame(frame_, lastFrame_) && sceneDraws_ == lastDraws_;
    // The first frame of a kind gives 0, the second 1 and the third 2, which stores the scene; the
    // fourth is the first that can be a copy.
    repeats_ = same ? repeats_ + 1 : 0;
    if (keepScenes_ && repeats_ >= 2 && sceneDraws_.size() > 1 && !targetMultisampled_ &&
        StoreScene()) {
        keptDraws_ = sceneDraws_;
        keptFrame_ = frame_;
        keptTarget_ = target_;
        sceneKept_ = true;
    }
    // Swapping passes the lists back and forth, so both keep their storage and BeginFrame clears
    // the old one.
    std::swap(lastDraws_, sceneDraws_);
    lastFrame_ = frame_;
    lastTarget_ = target_;
}

void GlBackend::KeepScenes(bool keep) {
    keepScenes_ = keep;
    if (!keep) DropSceneCache();
}

// Clearing the last draws as well restarts the count of repeats, since the next scene cannot equal
// an empty list. The framebuffer and its storage stay for the next scene to be kept.
void GlBackend::DropSceneCache() {
    sceneKept_ = false;
    lastDraws_.clear();
    keptDraws_.clear();
}

// Copies the target into the scene framebuffer. A colour clear still pending means that nothing
// has been drawn and the target's content is undefined, so there is nothing to keep. Once the
// driver has refused, sceneBroken_ stays set and later frames do not try again.
bool GlBackend::StoreScene() {
    if (sceneBroken_ || colorClearPending_) return false;
    const int w = frame_.width, h = frame_.height;
    KeepPendingError();
    if (!sceneFramebuffer_ || sceneSize_ != glm::ivec2(w, h) || sceneBgra_ != targetBgra_) {
        // Read before the scene framebuffer is bound, because the query looks at the framebuffer
        // bound for drawing.
        const GLenum depthFormat = TargetDepthFormat();
        if (!sceneFramebuffer_) glGenFramebuffers(1, &sceneFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
        AttachColor(sceneColor_, targetBgra_, w, h);
        sceneBgra_ = targetBgra_;
        sceneCopyMask_ = GL_COLOR_BUFFER_BIT;
        // Depth is kept along with the colour, so that what is drawn after a restored scene can
        // still be tested against it.
        if (depthFormat != GL_NONE) sceneCopyMask_ |= AttachDepth(sceneDepth_, depthFormat, w, h);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        glGetError();  // a format the driver refuses means no kept scene; nothing else went wrong
        if (!complete) {
            sceneBroken_ = true;
            return false;
        }
        sceneSize_ = {w, h};
    }
    if (sceneTopFirst_ != topFirst_) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
        StoreRowsTopFirst(topFirst_);
        sceneTopFirst_ = topFirst_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer_);
    // Source and destination rectangles are the same, so no pixel is scaled; depth can only be
    // copied with GL_NEAREST anyway.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, sceneCopyMask_, GL_NEAREST);
    const bool copied = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    if (!copied) sceneBroken_ = true;
    return copied;
}

// Puts the kept scene into the target. It declines when size, channel order or row order no longer
// fit, and CloseScene then draws the recorded calls instead.
bool GlBackend::RestoreScene() {
    if (sceneBroken_ || sceneSize_ != glm::ivec2(frame_.width, frame_.height) ||
        sceneBgra_ != targetBgra_ || sceneTopFirst_ != topFirst_)
        return false;
    const int w = frame_.width, h = frame_.height;
    KeepPendingError();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, sceneCopyMask_, GL_NEAREST);
    const bool copied = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    if (!copied) {
        // Gives up on kept scenes for good, so that the same failing copy is not tried every
        // frame.
        sceneBroken_ = true;
        DropSceneCache();
        return false;
    }
    // The copy has filled the colour, and a clear carried out now would wipe it.
    colorClearPending_ = false;
    if (sceneCopyMask_ & GL_DEPTH_BUFFER_BIT) depthClearPending_ = false;
    return true;
}

// Carries out one draw. The target is settled first (pending clears, then the choice between the
// full target and the one for the UI), followed by program, state and geometry. All the state a
// draw depends on is set each time, so calls can come in any order of state.
void GlBackend::Execute(const DrawCall& d) {
    if (d.program == GpuProgram::Background) {
        // Copying a gradient drawn once costs a fraction of drawing it over the whole target
        // every frame, which matters most under software rendering. A warm-up only makes it
        // (none for a multisampled target, which the first frame draws it on).
        if (frame_.warmUp) {
            MakeBackground();
            return;
        }
        // The copy covers the whole target, so it is allowed only while the colour clear is
        // pending, that is, before anything has been drawn.
        if (colorClearPending_ && CopyBackground()) {
            colorClearPending_ = false;
            ClearIfPending();  // the depth, when it was not copied
            return;
        }
        ClearIfPending();
        DrawGradient();
        return;
    }
    ClearIfPending();
    const bool hud = d.pass == RenderPass::Ui && !d.depthTest && !d.depthWrite;
    // Rebinds only when the kind of draw changes: the first flat UI draw binds the UI framebuffer,
    // the following ones keep it, and a draw that uses depth goes back to the target. The clears
    // above have to come first, because the UI framebuffer has no depth buffer to clear.
    if (hud != uiBound_ && !uiRefused_ && (!hud || BindUiTarget())) {
        if (!hud) glBindFramebuffer(GL_FRAMEBUFFER, target_);
        uiBound_ = hud;
    } else if (hud && !uiBound_) {
        uiRefused_ = true;  // for the rest of this frame
    }
    UseProgram(d.program);
    if (d.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    if (d.cullBackFaces)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    switch (d.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // The target's alpha stays opaque: translucent draws must not thin it out.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the source scaled by its alpha, and keeps the target's alpha as the blend above
            // does.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glBindVertexArray(VertexArrayFor(d));
    if (!d.indices) {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
    } else {
        // `first` counts indices, while GL wants bytes: starting at index 36 gives an offset of
        // 144.
        const void* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.first) *
                                                           sizeof(std::uint32_t));
        // An instance count of 0 means a plain draw, not an empty one.
        if (d.instanceCount > 0)
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                                    offset, static_cast<GLsizei>(d.instanceCount));
        else
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT, offset);
    }
    // With no vertex array left bound, a later index buffer binding cannot change a stored one.
    glBindVertexArray(0);
}

// On success the UI framebuffer is left bound; on failure the target is, so Execute can draw
// either way.
bool GlBackend::BindUiTarget() {
    // The target's own colour buffer in a framebuffer of its own without the depth buffer: a
    // software renderer draws flat quads far faster into colour alone (in its native channel
    // order). Only a framebuffer object's buffers can be shared; a window's cannot. Attached
    // anew each frame: a name may have come back for another buffer.
    if (!target_ || targetMultisampled_ || !targetBgra_) return false;
    GLint type = GL_NONE, name = 0, level = 0, depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // A target without depth is already colour alone, so a second framebuffer would gain nothing.
    if (depthType == GL_NONE || (type != GL_TEXTURE && type != GL_RENDERBUFFER)) return false;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    // A texture can be attached at a level other than 0, and the same one must be attached here;
    // renderbuffers have no levels.
    if (type == GL_TEXTURE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    if (!uiFramebuffer_) glGenFramebuffers(1, &uiFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, uiFramebuffer_);
    if (uiTopFirst_ != topFirst_) StoreRowsTopFirst(topFirst_);
    uiTopFirst_ = topFirst_;
    const GLuint buffer = static_cast<GLuint>(name);
    if (type == GL_TEXTURE)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer, level);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    glGetError();  // an attachment the driver refuses means drawing on the target itself
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    return false;
}

// The order matters: the scene is closed while its target is bound, the UI framebuffer is left,
// and only then is the finished picture copied to the window.
void GlBackend::EndFrame() {
    if (sceneOpen_) CloseScene();
    if (uiBound_) glBindFramebuffer(GL_FRAMEBUFFER, target_);
    uiBound_ = false;
    // A frame without a single draw still has to show its clear colour.
    ClearIfPending();
    if (forWindow_) {
        // A warm-up copies one pixel: a driver that copies with code of its own compiles it all
        // the same (llvmpipe, 30 ms, when the rows are stored the other way up).
        softwareWindow_->CopyToWindow(frame_.warmUp ? glm::ivec2(1)
                                                    : glm::ivec2(frame_.width, frame_.height));
        forWindow_ = false;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    KeepPendingError();
}

// Keeps the first error until TakeError collects it and does nothing while one is held. Calling it
// before a trial copy keeps an earlier error from being taken for the copy's own.
void GlBackend::KeepPendingError() {
    if (!error_.empty()) return;
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) error_ = ErrorName(e);
}

// Blocks until the driver has carried out everything submitted so far.
void GlBackend::Finish() {
    glFinish();
}

// Returns the oldest error known, the kept one before any still in GL, and empties both. The loop
// is needed because GL can hold several error flags and returns one per call. An empty string
// means no error.
std::string GlBackend::TakeError() {
    std::string out = std::move(error_);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    error_.clear();
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (out.empty()) out = ErrorName(e);
    return out;
}

std::string GlBackend::ContextDescription() {
    const auto str = [](GLenum name) {
        // Null, as without a current context, becomes a question mark, because a string cannot be
        // built from it.
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

}  // namespace tp
