#pragma once
// The part every chart series shares: the record that follows the widget record, the binding to
// the FIFO that holds the samples, the common properties, and the front ends through which the
// application and the other chart widgets reach any series kind via its operation table.
#include "chart/series_data_ops.h"
#include "chart/series_fifo.h"
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

typedef struct _series_vtable_t series_vtable_t;

// Builds the animator that moves a series' values on a set (float, colourful or min/max units).
typedef widget_animator_t* (*series_animator_factory_t)(widget_t* series, uint32_t duration,
                                                       uint32_t delay, int32_t easing);
// Writes the tooltip text of one unit.
typedef ret_t (*series_tooltip_formatter_t)(void* ctx, const void* unit, wstr_t* out);
// Chooses the FIFO actually attached when one is set through the "fifo" property; the result is
// adopted as it is (the hook hands over one reference).
typedef series_fifo_t* (*series_fifo_hook_t)(widget_t* series, void* ctx, series_fifo_t* fifo);

typedef enum _series_display_mode_t {
  SERIES_DISPLAY_NONE = 0,  // never set: behaves like push
  SERIES_DISPLAY_PUSH = 1,
  SERIES_DISPLAY_COVER = 2,
} series_display_mode_t;

// Bits of series_t.flags.
#define SERIES_FLAG_PAINTED 1u

typedef struct _series_t {
  widget_t widget;
  series_fifo_t* fifo;  // owned: one reference
  uint32_t offset;      // newest units scrolled out of view
  int32_t display_mode;
  uint32_t value_animation;  // ms; 0 switches the animations off
  series_animator_factory_t create_value_animator;
  series_tooltip_formatter_t tooltip_formatter;
  void* tooltip_formatter_ctx;
  series_fifo_hook_t fifo_hook;
  void* fifo_hook_ctx;
  const series_vtable_t* vt;
  uint8_t flags;
  uint32_t new_period;  // newest units of the current sweep, 1 .. n once data was pushed
  uint8_t is_show_old_period;
  float clip_range;  // steps of the current sweep still hidden while they are revealed
  uint32_t coverage;  // gap in steps between the current and the previous sweep
} series_t;

struct _series_vtable_t {
  uint32_t (*count)(widget_t* widget);
  ret_t (*set)(widget_t* widget, uint32_t index, const void* data, uint32_t count);
  ret_t (*set_from_end)(widget_t* widget, uint32_t n, const void* data, uint32_t count);
  ret_t (*push)(widget_t* widget, const void* data, uint32_t count);
  ret_t (*clear)(widget_t* widget);
  void* unused;  // empty in every kind
  void* (*get)(widget_t* widget, uint32_t index);
  ret_t (*get_visible_range)(widget_t* widget, uint32_t* first, uint32_t* last,
                             uint32_t* period_start);
  bool (*is_point_in)(widget_t* widget, int32_t x, int32_t y, bool is_local);
  int32_t (*index_of_point)(widget_t* widget, int32_t x, int32_t y, bool is_local);
  ret_t (*to_local)(widget_t* widget, uint32_t index, point_t* p);
  // Paints draw points first .. first + count - 1 of points, offset by (ox, oy), inside clip.
  ret_t (*draw)(widget_t* widget, canvas_t* c, float ox, float oy, series_fifo_t* points,
                uint32_t first, uint32_t count, const rect_t* clip);
  const series_data_ops_t* data_ops;
};

#define SERIES(widget) ((series_t*)(series_cast(WIDGET(widget))))

// The class record between the widget base and the series kinds.
const widget_vtable_t* series_base_vt(void);
bool widget_is_series(widget_t* widget);
// The type name of a widget's class record (not the "type" property, which reaches the kind).
const char* series_class_type(widget_t* widget);
widget_t* series_cast(widget_t* widget);

widget_t* series_create(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                        int32_t w, int32_t h);

/* front ends */
uint32_t series_count(widget_t* widget);
ret_t series_set(widget_t* widget, uint32_t index, const void* data, uint32_t count);
ret_t series_set_from_end(widget_t* widget, uint32_t n, const void* data, uint32_t count);
ret_t series_push(widget_t* widget, const void* data, uint32_t count);
ret_t series_clear(widget_t* widget);
void* series_get(widget_t* widget, uint32_t index);
ret_t series_get_visible_range(widget_t* widget, uint32_t* first, uint32_t* last,
                               uint32_t* period_start);
bool series_is_point_in(widget_t* widget, int32_t x, int32_t y, bool is_local);
int32_t series_index_of_point(widget_t* widget, int32_t x, int32_t y, bool is_local);
ret_t series_to_local(widget_t* widget, uint32_t index, point_t* p);
// The n oldest units, all of them when n is 0. No table holds it.
ret_t series_pop(widget_t* widget, uint32_t n);

/* the slots every kind shares */
uint32_t series_op_count(widget_t* widget);
ret_t series_op_set(widget_t* widget, uint32_t index, const void* data, uint32_t count);
ret_t series_op_set_from_end(widget_t* widget, uint32_t n, const void* data, uint32_t count);
ret_t series_op_push(widget_t* widget, const void* data, uint32_t count);
ret_t series_op_clear(widget_t* widget);
void* series_op_get(widget_t* widget, uint32_t index);

/* FIFO binding */
ret_t series_attach_fifo(widget_t* widget, series_fifo_t* fifo);
ret_t series_detach_fifo(widget_t* widget);
ret_t series_set_fifo(widget_t* widget, series_fifo_t* fifo);
ret_t series_set_fifo_hook(widget_t* widget, series_fifo_hook_t hook, void* ctx);
ret_t series_set_tooltip_formatter(widget_t* widget, series_tooltip_formatter_t formatter,
                                   void* ctx);
ret_t series_get_tooltip_text(widget_t* widget, uint32_t index, wstr_t* text);
ret_t series_set_capacity(widget_t* widget, uint32_t capacity);

ret_t series_set_title(widget_t* widget, const char* utf8);
const wchar16_t* series_get_title(widget_t* widget);

/* axes */
widget_t* series_lookup_series_axis(widget_t* widget, const char* name);
widget_t* series_lookup_value_axis(widget_t* widget, const char* name);
bool series_is_value_axis_y(widget_t* widget);
float series_get_step(widget_t* widget);

int32_t series_display_mode_from_name(const char* name);

/* the common properties, tried first by every kind */
ret_t series_get_prop_base(widget_t* widget, const char* name, value_t* v);
ret_t series_set_prop_base(widget_t* widget, const char* name, const value_t* v);
