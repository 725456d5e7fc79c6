// Feeds arbitrary text to an axis's label list ("data"): no more labels than the separators
// allow, none longer than the text, nothing kept from a refused list, and the labels must then
// take their positions along the axis without fault.
#include <string>

#include "chart/x_axis.h"
#include "core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  std::string text((const char*)data, size);
  widget_t* axis = x_axis_create(NULL, 0, 0, 320, 20);
  if (axis == NULL) return 0;
  ret_t ret = widget_set_prop_str(axis, "data", text.c_str());
  darray_t* labels = AXIS(axis)->data;
  if (ret != RET_OK && labels->size != 0) __builtin_trap();
  size_t bound = 1;
  for (char c : text) bound += (c == '[' || c == ',' || c == ']') ? 1 : 0;
  if (labels->size > bound) __builtin_trap();
  // A label holds one token: never more characters than the text had bytes.
  for (uint32_t i = 0; i < labels->size; i++) {
    if (((axis_data_t*)labels->elms[i])->text.size > size) __builtin_trap();
  }
  for (const char* type : {"category", "value"}) {
    widget_set_prop_str(axis, "axis_type", type);
    axis_invalidate_data(axis);
    widget_get_vtable(axis)->on_paint_begin(axis, NULL);
    (void)axis_get_step(axis);
  }
  widget_destroy_sync(axis);
  return 0;
}
