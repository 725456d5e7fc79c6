// Feeds arbitrary text where UI descriptions and scripts write text into the basic widgets:
// progress bar and clock formats (which reach a formatter), colours, draw type names, and a
// page's saved focus path (which the pages widget parses when the page is shown).
#include <string>

#include "widgets/color_tile.h"
#include "widgets/digit_clock.h"
#include "widgets/image.h"
#include "widgets/pages.h"
#include "widgets/progress_bar.h"
#include "widgets/view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  const char* t = text.c_str();
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 100, 100);

  widget_t* bar = progress_bar_create(root, 0, 0, 10, 10);
  widget_set_prop_str(bar, "format", t);
  widget_set_prop_float(bar, "value", 33.5f);
  widget_set_prop_float(bar, "value", -1e30f);

  widget_t* clock = digit_clock_create(root, 0, 0, 10, 10);
  widget_set_prop_str(clock, "format", t);

  widget_t* tile = color_tile_create(root, 0, 0, 10, 10);
  widget_set_prop_str(tile, "bg_color", t);
  widget_set_prop_str(tile, "border_color", t);

  widget_t* image = image_create(root, 0, 0, 10, 10);
  widget_set_prop_str(image, "draw_type", t);
  widget_set_prop_str(image, "image", t);

  widget_t* pages = pages_create(root, 0, 0, 10, 10);
  view_create(pages, 0, 0, 10, 10);
  widget_t* page = view_create(pages, 0, 0, 10, 10);
  view_create(page, 0, 0, 5, 5);
  widget_set_prop_str(page, "save_target", t);
  widget_set_prop_str(page, "default_focused_child", t);
  pages_set_active(pages, 1);

  widget_destroy_sync(root);
  return 0;
}
