// Reading a series' "value" text, and the axis-name properties of the series kinds.
#include "chart/series_value.h"

#include <cstring>

#include "core/mem.h"
#include "core/tokenizer.h"
#include "core/utils.h"

namespace {

// Colourful and min/max units are both taken as 8 bytes each; only float samples use the size of a
// float.
uint32_t unit_size_of(series_value_kind_t kind) {
  return kind == SERIES_VALUE_FLOAT ? sizeof(float) : 8;
}

// Fills the temporary FIFO from the tokens, up to its capacity.
void collect(series_fifo_t* tmp, const char* text, series_value_kind_t kind, uint32_t capacity) {
  // Stops at capacity or at the end of the text, so capacity 0 collects nothing and surplus
  // samples are dropped. Colourful samples before any '#' token are opaque black. A min/max unit
  // needs two numbers: "1,2,3" yields one unit {1, 2}, and the unmatched 3 is discarded.
  tokenizer_t t;
  tokenizer_init(&t, text, 0xFFFFFFFF, ",");
  color_t color = color_init(0, 0, 0, 255);
  bool have_min = false;
  float min = 0;
  while (series_fifo_get_size(tmp) < capacity && tokenizer_has_more(&t)) {
    const char* token = tokenizer_next(&t);
    if (token == NULL) break;
    if (kind == SERIES_VALUE_FLOAT) {
      float v = (float)ve_atof(token);
      series_fifo_push(tmp, &v, 1);
    } else if (kind == SERIES_VALUE_COLORFUL) {
      if (token[0] == '#') {
        color = color_parse(token);
        // A colour token only changes the colour of the samples after it; it takes no slot and
        // does not count towards capacity.
        continue;
      }
      series_colorful_unit_t u = {(float)ve_atof(token), color};
      series_fifo_push(tmp, &u, 1);
    } else if (!have_min) {
      min = (float)ve_atof(token);
      have_min = true;
    } else {
      series_minmax_unit_t u = {min, (float)ve_atof(token)};
      series_fifo_push(tmp, &u, 1);
      have_min = false;
    }
  }
  tokenizer_deinit(&t);
}

bool is_name(const char* name, const char* expected) { return strcmp(name, expected) == 0; }

}  // namespace

ret_t series_set_value_text(widget_t* widget, const char* text, series_value_kind_t kind) {
  return_value_if_fail(series_cast(widget) != NULL && text != NULL, RET_BAD_PARAMS);
  value_t cap;
  uint32_t capacity = widget_get_prop(widget, "capacity", &cap) == RET_OK ? value_uint32(&cap) : 0;
  series_fifo_t* tmp = series_fifo_default_create(capacity, unit_size_of(kind));
  return_value_if_fail(tmp != NULL, RET_OOM);
  collect(tmp, text, kind, capacity);
  uint32_t count = series_fifo_get_size(tmp);
  // Pushed into an empty ring, the units lie in order from its first slot.
  const void* units = count > 0 ? series_fifo_get(tmp, 0) : NULL;
  ret_t ret = series_set(widget, 0, units, count);
  // Released only after series_set, because units points into the temporary FIFO's storage.
  ve_object_unref(VE_OBJECT(tmp));
  return ret;
}

// The _obj names look the axis up by its current name on every read; any name other than the four
// answers RET_NOT_FOUND.
ret_t series_get_axis_prop(widget_t* widget, char* const* series_axis, char* const* value_axis,
                           const char* name, value_t* v) {
  if (is_name(name, "series_axis")) {
    value_set_str(v, *series_axis);
  } else if (is_name(name, "value_axis")) {
    value_set_str(v, *value_axis);
  } else if (is_name(name, "series_axis_obj")) {
    value_set_pointer(v, series_lookup_series_axis(widget, *series_axis));
  } else if (is_name(name, "value_axis_obj")) {
    value_set_pointer(v, series_lookup_value_axis(widget, *value_axis));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t series_set_axis_prop(char** series_axis, char** value_axis, const char* name,
                           const value_t* v) {
  // Only the two names are writable; the _obj properties answer RET_NOT_FOUND here.
  char** field = is_name(name, "series_axis")  ? series_axis
                 : is_name(name, "value_axis") ? value_axis
                                               : NULL;
  if (field == NULL) return RET_NOT_FOUND;
  return ve_str_replace(field, value_str(v));
}
