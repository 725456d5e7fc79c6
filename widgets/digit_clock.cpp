// The digit clock: formats the local time by its pattern and repaints only when the text
// changed.
#include "widgets/digit_clock.h"

#include "core/date_time.h"
#include "core/timer_info.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/base/date_time_format.h"
#include "framework/widget/widget_paint.h"
#include "io/resources/locale_info.h"

namespace {

// Used while no format has been set.
const char* const DEFAULT_FORMAT = "Y-M-D h:m:s";
// Patterns this long or longer are refused: the text stays as it was.
const size_t FORMAT_MAX = 64;
// The text is refreshed every second, whatever the pattern shows.
const uint32_t REFRESH_MS = 1000;
// Starting capacity of the copy of the last text shown.
const uint32_t LAST_TEXT_CAPACITY = 32;

digit_clock_t* digit_clock_of(widget_t* widget) {
  return (digit_clock_t*)digit_clock_cast(widget);
}

// The text is formatted into widget->text and compared with last_text, so with "Y-M-D h:m" the
// one-second timer repaints once a minute.
ret_t digit_clock_update_time(widget_t* widget) {
  digit_clock_t* clock = digit_clock_of(widget);
  return_value_if_fail(clock != nullptr, RET_BAD_PARAMS);
  const char* format = clock->format != nullptr ? clock->format : DEFAULT_FORMAT;
  // An over-long pattern leaves the old text showing and returns RET_BAD_PARAMS.
  if (strlen(format) >= FORMAT_MAX) return RET_BAD_PARAMS;
  date_time_t dt;
  date_time_init(&dt);
  // On failure last_text is left as it was, so the next change still causes a repaint.
  if (date_time_format(&widget->text, format, &dt) != RET_OK) return RET_FAIL;
  if (!wstr_equal(&widget->text, &clock->last_text)) {
    widget_invalidate(widget, nullptr);
    wstr_set_with_len(&clock->last_text, widget->text.str, widget->text.size);
  }
  return RET_OK;
}

ret_t on_timer(const timer_info_t* timer) {
  // The timer's context is the widget; once it is no longer a digit clock the timer removes
  // itself.
  widget_t* widget = digit_clock_cast(WIDGET(timer->ctx));
  if (widget == nullptr) return RET_REMOVE;
  digit_clock_update_time(widget);
  return RET_REPEAT;
}

// Reformats at once on a locale change rather than waiting up to a second.
ret_t on_locale_changed(void* ctx, event_t*) {
  digit_clock_update_time(WIDGET(ctx));
  return RET_OK;
}

ret_t digit_clock_get_prop(widget_t* widget, const char* name, value_t* v) {
  digit_clock_t* clock = digit_clock_of(widget);
  return_value_if_fail(clock != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  // Only "format" is answered here; any other name gives RET_NOT_FOUND.
  if (strcmp(name, "format") != 0) return RET_NOT_FOUND;
  // Gives NULL while no format has been set, even though DEFAULT_FORMAT is then in use.
  value_set_str(v, clock->format);
  return RET_OK;
}

ret_t digit_clock_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(digit_clock_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "format") != 0) return RET_NOT_FOUND;
  // Goes through digit_clock_set_format, so a property set also refreshes the text.
  return digit_clock_set_format(widget, value_str(v));
}

ret_t digit_clock_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, nullptr, nullptr);
}

// Unsubscribes from locale changes only when a subscription was made and locale_info is still
// there, then frees the pattern and the text copy.
ret_t digit_clock_on_destroy(widget_t* widget) {
  digit_clock_t* clock = digit_clock_of(widget);
  return_value_if_fail(clock != nullptr, RET_BAD_PARAMS);
  if (clock->locale_subscription != 0 && locale_info() != nullptr) {
    locale_info_off(locale_info(), clock->locale_subscription);
  }
  VE_FREE(clock->format);
  wstr_reset(&clock->last_text);
  return RET_OK;
}

// The NULL-terminated list of properties that are cloned and persisted with the widget.
const char* const s_digit_clock_props[] = {"format", NULL};

const widget_vtable_t s_digit_clock_vtable = {
    .size = sizeof(digit_clock_t),
    .type = "digit_clock",
    .clone_props = s_digit_clock_props,
    .persistent_props = s_digit_clock_props,
    .parent = widget_base_vt(),
    .create = digit_clock_create,
    .get_prop = digit_clock_get_prop,
    .set_prop = digit_clock_set_prop,
    .on_paint_self = digit_clock_on_paint_self,
    .on_destroy = digit_clock_on_destroy,
};

}  // namespace

// last_text is initialised before the first update writes to it, so the first formatted text
// always counts as a change.
widget_t* digit_clock_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_digit_clock_vtable, x, y, w, h);
  digit_clock_t* clock = digit_clock_of(widget);
  return_value_if_fail(clock != nullptr, nullptr);
  wstr_init(&clock->last_text, LAST_TEXT_CAPACITY);
  digit_clock_update_time(widget);
  widget_add_timer(widget, on_timer, REFRESH_MS);
  if (locale_info() != nullptr) {
    clock->locale_subscription =
        locale_info_on(locale_info(), EVT_LOCALE_CHANGED, on_locale_changed, widget);
  }
  return widget;
}

widget_t* digit_clock_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_digit_clock_vtable) ? widget : nullptr;
}

const widget_vtable_t* digit_clock_get_widget_vtable(void) { return &s_digit_clock_vtable; }

// A NULL format returns the clock to DEFAULT_FORMAT; otherwise ve_str_copy replaces the previous
// copy. Either way the text is refreshed at once.
ret_t digit_clock_set_format(widget_t* widget, const char* format) {
  digit_clock_t* clock = digit_clock_of(widget);
  return_value_if_fail(clock != nullptr, RET_BAD_PARAMS);
  if (format == nullptr) {
    VE_FREE(clock->format);
  } else {
    clock->format = ve_str_copy(clock->format, format);
  }
  return digit_clock_update_time(widget);
}
