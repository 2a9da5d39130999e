/*
 * Tests GLState, the cache of GL bindings reached through GLState::current(). A repeated bind is
 * skipped, a deleted name that GL hands out again is bound again, and forget() drops the cached
 * values so later calls reach GL. Another context made current starts with an empty cache. The
 * fixture's context is current when each test starts.
 */
#include <gtest/gtest.h>

#include "platform/app/EAGLContext.h"
#include "platform/app/GLState.h"
#include "tests/support/GLFixture.h"

namespace platform {
namespace {

using GLStateTest = testsupport::HeadlessGLTest;

// Asks GL directly, so the tests compare the real binding with what the cache let through.
GLuint boundTexture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

GLuint newTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

TEST_F(GLStateTest, ABindOfTheBoundTextureDoesNotReachGLAndADifferentOneDoes) {
    GLState& state = GLState::current();
    const GLuint first = newTexture(), second = newTexture();
    state.bindTexture2D(first);
    // textureBinds counts binds that reached GL, so an unchanged count means the second bind of
    // first was skipped.
    const auto binds = state.textureBinds();
    state.bindTexture2D(first);
    EXPECT_EQ(binds, state.textureBinds());
    state.bindTexture2D(second);
    EXPECT_EQ(binds + 1, state.textureBinds());
    EXPECT_EQ(second, boundTexture());
    GLState::deleteTextures(1, &first);
    GLState::deleteTextures(1, &second);
}

TEST_F(GLStateTest, ANameGivenAgainAfterADeletionIsBoundAgain) {
    GLState& state = GLState::current();
    GLuint texture = newTexture();
    state.bindTexture2D(texture);
    GLState::deleteTextures(1, &texture);  // GL unbinds it
    ASSERT_EQ(0u, boundTexture());
    const GLuint reused = newTexture();
    // Were the deleted name still cached, a reused name equal to it would be skipped and left
    // unbound.
    state.bindTexture2D(reused);
    EXPECT_EQ(reused, boundTexture());
    GLState::deleteTextures(1, &reused);
}

TEST_F(GLStateTest, AfterForgetTheNextCallsReachGL) {
    GLState& state = GLState::current();
    const GLuint texture = newTexture();
    state.bindTexture2D(texture);
    state.blendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, 0);  // behind the cache's back
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Without forget, the cache would still hold the texture and ONE/ZERO and skip both calls. GL
    // would be left with texture 0 and SRC_ALPHA/ONE.
    state.forget();
    state.bindTexture2D(texture);
    state.blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(texture, boundTexture());
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(GL_ONE, source);
    EXPECT_EQ(GL_ZERO, destination);
    GLState::deleteTextures(1, &texture);
}

TEST_F(GLStateTest, AnotherContextMadeCurrentStartsWithNothingCached) {
    const GLuint texture = newTexture();
    GLState::current().bindTexture2D(texture);
    Ref<EAGLContext> other =
        Ref<EAGLContext>::adopt(EAGLContext::newContext(EAGLRenderingAPI::OpenGLES1, context_->sharegroup()));
    ASSERT_TRUE(other);
    ASSERT_TRUE(EAGLContext::setCurrentContext(other));
    // The new context starts with no texture bound, whatever the first context has bound.
    EXPECT_EQ(0u, boundTexture());
    GLState::current().bindTexture2D(texture);  // bound here too, though the first context has it
    EXPECT_EQ(texture, boundTexture());
    ASSERT_TRUE(EAGLContext::setCurrentContext(context_));
    GLState::deleteTextures(1, &texture);
}

}  // namespace
}  // namespace platform
