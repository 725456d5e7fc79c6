// Feeds arbitrary text as a text selector's options (a list or a formatted range, from UI
// descriptions and scripts), then selects, steps and paints nothing: the reader and the value
// and text look-ups are what outside text reaches.
#include <string>

#include "ext_widgets/text_selector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 100, 100);
  widget_t* ts = text_selector_create(root, 0, 0, 50, 52);
  text_selector_set_enable_value_animator(ts, false);
  text_selector_set_options(ts, text.c_str());
  widget_layout_children(ts);
  int32_t count = text_selector_count_options(ts);
  if (count > 0) {
    text_selector_set_selected_index(ts, (uint32_t)(count - 1));
    text_selector_set_text(ts, text_selector_get_text(ts));
    text_selector_set_value(ts, text_selector_get_value(ts));
  }
  text_selector_set_range_options_ex(ts, -3, 5, 7, text.c_str());
  widget_destroy_sync(root);
  return 0;
}
