// Feeds arbitrary text as the animation hint and the highlight descriptor of windows, as UI
// description files give them: the animator is made and run through its frames over two
// windows on an in-memory display, and the highlighter answers its alphas and draws its mask.
#include <string>
#include <vector>

#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/widget/widget.h"
#include "framework/window_animators/window_animator.h"
#include "framework/window_animators/window_animator_factory.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd_mem.h"

namespace {

const int32_t SCREEN_W = 64;
const int32_t SCREEN_H = 48;

void install_factories() {
  static bool done = false;
  if (done) return;
  done = true;
  font_manager_set(font_manager_create(NULL));  // canvases need one; no font is loaded
  window_animator_factory_set(window_animator_factory_create());
  window_animator_register_builtins();
  dialog_highlighter_factory_set(dialog_highlighter_factory_create());
  dialog_highlighter_register_builtins();
}

void run_frames(window_animator_t* wa, canvas_t* c, widget_t* prev, widget_t* curr) {
  // What preparation sets, without snapshots: drawing an empty image must do no harm.
  wa->canvas = c;
  wa->prev_win = prev;
  wa->curr_win = curr;
  wa->ratio = 1.0f;
  if (wa->duration == 0) wa->duration = 500;
  for (uint64_t t : {1ull, 2ull, 200ull, 499ull, 100000ull}) {
    window_animator_begin_frame(wa);
    window_animator_update(wa, t);
    window_animator_end_frame(wa);
  }
  wa->prev_win = NULL;  // the windows are the caller's
  wa->curr_win = NULL;
  window_animator_destroy(wa);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_factories();
  std::string text((const char*)data, size);
  std::vector<uint32_t> fb(SCREEN_W * SCREEN_H);
  lcd_t* lcd = lcd_mem_rgba8888_create_single_fb(SCREEN_W, SCREEN_H, (uint8_t*)fb.data());
  canvas_t c;
  canvas_init(&c, lcd, font_manager());
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, SCREEN_W, SCREEN_H);
  widget_t* prev = widget_create(root, widget_base_vt(), 0, 0, SCREEN_W, SCREEN_H);
  widget_t* curr = widget_create(root, widget_base_vt(), 4, 4, 40, 30);

  for (bool open : {true, false}) {
    window_animator_t* wa = window_animator_create_from_desc(text.c_str(), open);
    if (wa != NULL) run_frames(wa, &c, prev, curr);
  }
  dialog_highlighter_t* h = dialog_highlighter_factory_create_highlighter(
      dialog_highlighter_factory(), text.c_str(), NULL);
  if (h != NULL) {
    dialog_highlighter_get_alpha(h, 0.5f);
    dialog_highlighter_is_dynamic(h);
    dialog_highlighter_set_system_bar_alpha(h, 0x80);
    canvas_begin_frame(&c, NULL, 1);
    dialog_highlighter_draw_mask(h, &c, 0.999f);
    canvas_end_frame(&c);
    dialog_highlighter_destroy(h);
  }
  widget_destroy_sync(root);
  canvas_deinit(&c);
  lcd_destroy(lcd);
  return 0;
}
