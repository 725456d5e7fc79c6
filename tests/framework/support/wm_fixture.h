#pragma once
// The default window manager painting into an in-memory RGBA8888 native window, with idle and
// timer managers, the window animator and dialog highlighter factories and a log of the window
// events that reach the window manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/color.h"
#include "mem_native_window.h"
#include "framework/window_manager/window_manager_default.h"
#include "graphics/canvas/canvas.h"

const int32_t WM_TEST_W = 320;
const int32_t WM_TEST_H = 240;


struct window_event_log_t {
  std::vector<std::string> seen;
};

class WindowManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A normal window of that name (its open idle waits for the next idle_dispatch).
  widget_t* open(const char* name, int32_t w = WM_TEST_W, int32_t h = WM_TEST_H);
  window_manager_default_t* d() { return WINDOW_MANAGER_DEFAULT(wm); }
  uint32_t pixel(int32_t x, int32_t y) { return mem->fb[y * mem->w + x]; }
  color_t colour_at(int32_t x, int32_t y);
  // Paints until the running animation has ended (each frame a little later than the last).
  void finish_animation();

  widget_t* wm = NULL;
  mem_window_t* mem = NULL;
  window_event_log_t log;
};

int32_t window_stage(widget_t* w);
// The window paints itself in one colour.
void paint_solid(widget_t* window, color_t colour);
bool same_colour(color_t a, color_t b, int32_t tolerance = 0);
