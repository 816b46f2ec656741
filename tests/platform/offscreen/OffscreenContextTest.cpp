/*
 * Clears areas of an offscreen OpenGL ES framebuffer and compares the pixels read back, with and
 * without multisampling. A context is current as soon as it is created, so the tests call GL
 * directly and then read the image through the context. A size of zero must give no context but an
 * error text.
 */
#include "platform/offscreen/OffscreenContext.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace tp {
namespace {

// No GPU is needed: Mesa renders in software. A machine without Mesa's EGL cannot run
// these, and says so.
std::unique_ptr<OffscreenContext> Context(int w, int h, int samples) {
    std::string error;
    auto ctx = OffscreenContext::Create(w, h, samples, error);
    // ADD_FAILURE does not end the test, so null still reaches the caller, which must assert on it
    // before any GL call.
    if (!ctx) ADD_FAILURE() << "no offscreen OpenGL ES 3 context (Mesa's EGL is needed): " << error;
    return ctx;
}

class OffscreenContextTest : public ::testing::TestWithParam<int> {};

TEST_P(OffscreenContextTest, ReadsBackWhatWasDrawnWithTheTopRowFirst) {
    auto ctx = Context(64, 32, GetParam());
    ASSERT_NE(ctx, nullptr);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The upper quarter in red (GL counts rows from the bottom).
    glEnable(GL_SCISSOR_TEST);
    // GL rows 24 to 31 turn red; with the top row first they are image rows 0 to 7.
    glScissor(0, 24, 64, 8);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const PixelImage image = ctx->Read();
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 32);
    EXPECT_EQ(image.At(10, 0), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(image.At(63, 7), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Row 8 is the first blue one, so an image shifted by a row or upside down fails.
    EXPECT_EQ(image.At(10, 8), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(image.At(0, 31), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Samples, OffscreenContextTest, ::testing::Values(0, 4), [](const auto& p) {
    return p.param ? std::string("msaa") : std::string("plain");
});

TEST(OffscreenContext, AnEmptyFramebufferIsRefused) {
    std::string error;
    EXPECT_EQ(OffscreenContext::Create(0, 10, 0, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(OffscreenContext, ContextsComeAndGoOneAfterAnother) {
    for (int i = 0; i < 3; ++i) {
        // Each context is destroyed at the end of its pass, before the next is created.
        auto ctx = Context(16, 16, 4);
        ASSERT_NE(ctx, nullptr);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(ctx->Read().At(8, 8), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    }
}

}  // namespace
}  // namespace tp
