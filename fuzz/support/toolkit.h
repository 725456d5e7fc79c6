#pragma once
// Starts the whole toolkit once, as the program does, for the fuzz targets that build widget
// trees from UI descriptions: SDL's dummy video driver, the build's resource tree, every widget
// kind, the default font and theme, and a clock that the target moves.
#include <stdlib.h>

#include "chart/chart_view.h"
#include "core/idle.h"
#include "core/log.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/startup/toolkit.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"

namespace fuzz_toolkit {

const int32_t APP_TYPE_DESKTOP = 2;
const int32_t SCREEN_W = 320;
const int32_t SCREEN_H = 240;
const uint32_t STEP_MS = 16;

inline uint64_t s_now = 0;
inline uint64_t now() { return s_now; }

inline bool start(const ve_init_hooks_t* hooks) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  log_set_level(LOG_LEVEL_ERROR + 1);
  ve_set_init_hooks(hooks);
  if (ve_init(SCREEN_W, SCREEN_H, APP_TYPE_DESKTOP, "fuzz", VE_RES_ROOT) != RET_OK) return false;
  ext_widgets_register();
  chart_widgets_register();
  assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default");
  assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, "default");
  ve_init_assets();
  s_now = time_now_ms();
  timer_manager()->get_time = now;
  return true;
}

// Timers and idle callbacks over ms of the clock, as the main loop would run them.
inline void advance(uint32_t ms) {
  for (uint32_t done = 0; done < ms; done += STEP_MS) {
    s_now += STEP_MS;
    timer_dispatch();
    idle_dispatch();
  }
}

// Lays out and paints every open window once.
inline void paint() {
  window_manager_check_and_layout(window_manager());
  window_manager_paint(window_manager());
}

// Closes every window and runs the idle callbacks that destroy them.
inline void close_all() {
  window_manager_close_all(window_manager());
  advance(STEP_MS);
  idle_dispatch();
}

}  // namespace fuzz_toolkit
