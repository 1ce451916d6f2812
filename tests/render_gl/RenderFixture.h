#pragma once
// Draws an engine's frame offscreen at a chosen size with the real renderer, on a hidden GL context
// that the whole test program shares.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "FrameImage.h"
#include "engine/runtime/Engine.h"
#include "render_gl/HiddenGlContext.h"
#include "render_gl/OffscreenTarget.h"
#include "render_gl/Renderer.h"

class RenderFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context = std::make_unique<render_gl::HiddenGlContext>();
    renderer = std::make_unique<render_gl::Renderer>(std::string(MOWBALL_SOURCE_DIR) + "/assets", MOWBALL_FONT_FILE);
  }
  static void TearDownTestSuite() {
    renderer.reset();
    context.reset();
  }

  /// The engine's current frame drawn into a framebuffer of `width` x `height` pixels.
  static FrameImage Draw(engine::Engine& engine, int width, int height) {
    render_gl::OffscreenTarget target(width, height);
    target.Bind();
    renderer->Render(engine, width, height);
    return {width, height, target.Read()};
  }

  static inline std::unique_ptr<render_gl::HiddenGlContext> context;
  static inline std::unique_ptr<render_gl::Renderer> renderer;
};
