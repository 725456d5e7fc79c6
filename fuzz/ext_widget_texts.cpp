// Feeds arbitrary text where UI descriptions and serial logs write text into the extended
// widgets: a multi-line edit's loaded text cut to its line and character limits, lines appended
// to a rolling log, and a slide view page's saved focus path (parsed when the page is shown).
#include <string>

#include "ext_widgets/mledit.h"
#include "ext_widgets/slide_view.h"
#include "framework/events/events.h"
#include "widgets/view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t max_lines = data[0] % 8;
  uint32_t max_chars = data[1] % 4 == 0 ? 0 : data[1];
  std::string text((const char*)data + 2, size - 2);
  const char* t = text.c_str();
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 100, 100);

  widget_t* loaded = mledit_create(root, 0, 0, 50, 50);
  widget_set_prop_int(loaded, "max_lines", (int32_t)max_lines);
  widget_set_prop_int(loaded, "max_chars", (int32_t)max_chars);
  widget_set_text_utf8(loaded, t);
  event_t load = event_init(EVT_WIDGET_LOAD, loaded);
  widget_dispatch(loaded, &load);

  widget_t* log = mledit_create(root, 0, 0, 50, 50);
  mledit_set_overwrite(log, true);
  mledit_set_max_lines(log, max_lines + 1);
  mledit_insert_text(log, 0, t);
  mledit_insert_text(log, UINT32_MAX, t);
  mledit_insert_text(log, data[0], t);

  widget_t* slides = slide_view_create(root, 0, 0, 10, 10);
  view_create(slides, 0, 0, 10, 10);
  widget_t* page = view_create(slides, 0, 0, 10, 10);
  view_create(page, 0, 0, 5, 5);
  widget_set_prop_str(page, "save_target", t);
  widget_set_prop_str(page, "default_focused_child", t);
  slide_view_set_active(slides, 1);

  widget_destroy_sync(root);
  return 0;
}
