// The image animation. A core timer steps the frames; with auto_play the first paint starts
// it, after an optional delay, so an animation on a hidden page does not run ahead.
#include "ext_widgets/image_animation.h"

#include <cctype>
#include <cstdio>

#include "core/idle.h"
#include "core/mem.h"
#include "core/timer.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"

namespace {

// The interval between frames, set at creation, is 16 ms.
const uint32_t DEFAULT_INTERVAL = 16;
// The prefix comes first, then the decimal index: prefix "ani" and index 3 give "ani3".
const char* const DEFAULT_FORMAT = "%s%d";
// Frame names are at most this long; the prefix of a sequence frame is cut to leave room for
// its character.
const uint32_t NAME_MAX_CHARS = 30;

// Returns null for widgets of any other type, which the callers reject.
image_animation_t* animation_of(widget_t* widget) {
  return (image_animation_t*)image_animation_cast(widget);
}

// Widths and precisions beyond two digits would have printf pad out millions of characters.
const uint32_t MAX_FIELD_DIGITS = 2;

// Skips the digits of a width or precision; false when there are too many.
bool skip_field(const char** q) {
  uint32_t digits = 0;
  while (isdigit((unsigned char)**q)) {
    (*q)++;
    digits++;
  }
  // Example: "%08d" has 2 digits and passes, while "%100d" has 3 and fails.
  return digits <= MAX_FIELD_DIGITS;
}

// The conversion letter of the printf directive after the '%' at *p, leaving *p on it; '\0'
// when the directive is cut short or a field is too wide.
char conversion_at(const char** p) {
  // Scanning starts after the '%' and skips any flag characters.
  const char* q = *p + 1;
  while (*q != '\0' && strchr("-+ #0", *q) != NULL) q++;
  bool fits = skip_field(&q);
  // A precision after '.' is checked the same way. Both fields must fit.
  if (*q == '.') {
    q++;
    fits = skip_field(&q) && fits;
  }
  *p = q;
  // A directive cut off at the end, such as a trailing "%5", returns the terminator '\0'.
  return fits ? *q : '\0';
}

// A frame format hands printf exactly the prefix and then the number; anything else would read
// arguments that are not there.
bool is_frame_format(const char* format) {
  // kinds records the letters of the first two directives in order.
  char kinds[2] = {0, 0};
  uint32_t n = 0;
  for (const char* p = format; *p != '\0'; p++) {
    if (*p != '%') continue;
    // "%%" prints a literal percent and takes no argument, so it is skipped.
    if (p[1] == '%') {
      p++;
      continue;
    }
    char kind = conversion_at(&p);
    // A malformed directive or a third one rejects the format.
    if (kind == '\0' || n == 2) return false;
    kinds[n++] = kind;
  }
  // Example: "%s_%03d" passes, "%d%s" fails on order, and "%s%f" fails on the letter.
  return n == 2 && kinds[0] == 's' && strchr("diuxXo", kinds[1]) != NULL;
}

void name_from_format(const char* format, const char* prefix, int32_t n, char name[32]) {
  // A missing or rejected format falls back to "%s%d", so snprintf only ever sees a checked
  // format.
  if (format == NULL || !is_frame_format(format)) format = DEFAULT_FORMAT;
  const char* p = strrchr(format, '%');
  char kind = conversion_at(&p);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // d and i receive a signed int, while u, x, X and o receive the same value as unsigned, so the
  // argument type matches the letter.
  if (kind == 'd' || kind == 'i') {
    // The output is at most 30 characters plus the terminator; longer names are cut.
    snprintf(name, NAME_MAX_CHARS + 1, format, prefix, n);
  } else {
    snprintf(name, NAME_MAX_CHARS + 1, format, prefix, (unsigned)n);
  }
#pragma GCC diagnostic pop
}

ret_t on_play_timer(const timer_info_t* timer);

void reset(image_animation_t* a) {
  // With show_when_done the last index stays, so the final frame remains painted. Otherwise the
  // index becomes -1, which paint treats as nothing to draw.
  a->index = a->show_when_done ? a->index : -1;
  a->playing = 0;
}

void restart(image_animation_t* a) {
  // A sequence restarts at its first character, and a numbered range restarts at start_index.
  a->index = a->sequence != NULL ? 0 : (int32_t)a->start_index;
}

ret_t on_update(widget_t* widget) {
  image_animation_t* a = animation_of(widget);
  // playing is set on each tick, so is_playing turns true only after the first tick, not when play
  // is called.
  a->playing = 1;
  if (a->image == NULL) return RET_REMOVE;
  ret_t ret = RET_REPEAT;
  // next returns RET_DONE once the current frame is the last.
  if (image_animation_next(widget) == RET_DONE) {
    if (a->loop) {
      // In a loop, listeners get EVT_ANIM_ONCE per completed pass before the index rewinds.
      widget_dispatch_simple_event(widget, EVT_ANIM_ONCE);
      restart(a);
    } else {
      // Without loop, the timer removes itself, so timer_id is cleared to let a later play add a
      // new one.
      reset(a);
      a->timer_id = 0;
      widget_dispatch_simple_event(widget, EVT_ANIM_END);
      ret = RET_REMOVE;
    }
  }
  // Every tick repaints the widget, including the tick that ends the animation.
  widget_invalidate_force(widget, NULL);
  return ret;
}

ret_t on_play_timer(const timer_info_t* timer) { return on_update(WIDGET(timer->ctx)); }

ret_t on_delay_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  // timer_id is cleared before playing because play adds a timer only when none is held, and this
  // delay timer is ending.
  animation_of(widget)->timer_id = 0;
  image_animation_play(widget);
  return RET_REMOVE;
}

void start_auto_play(image_animation_t* a) {
  // inited makes auto play start only on the first paint.
  if (a->inited) return;
  widget_t* widget = &a->widget;
  if (a->auto_play) {
    if (a->delay != 0) {
      // While the delay is pending, timer_id holds the delay timer. A play call in that time does
      // nothing, and a pause removes the delay timer.
      a->timer_id = widget_add_timer(widget, on_delay_timer, a->delay);
    } else {
      image_animation_play(widget);
    }
  }
  a->inited = 1;
}

ret_t unload_painted_frame(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  image_animation_t* a = animation_of(widget);
  // The buffer drawn on the last paint is unloaded through a bitmap that carries only that buffer,
  // then forgotten.
  if (a != NULL && a->unload_buffer != NULL) {
    bitmap_t bitmap;
    memset(&bitmap, 0, sizeof(bitmap));
    bitmap.buffer = (graphic_buffer_t*)a->unload_buffer;
    widget_unload_image(widget, &bitmap);
    a->unload_buffer = NULL;
  }
  return RET_REMOVE;
}

ret_t image_animation_on_paint_self(widget_t* widget, canvas_t* c) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && c != NULL, RET_BAD_PARAMS);
  // Without an image, nothing is drawn and auto play is not armed.
  if (a->image == NULL) return RET_BAD_PARAMS;
  start_auto_play(a);
  char name[32];
  bitmap_t bitmap;
  // A negative index, an unnamable frame or a failed load draws nothing but still reports OK.
  if (a->index < 0 || image_animation_get_image_name(widget, name) != RET_OK ||
      widget_load_image(widget, name, &bitmap) != RET_OK) {
    return RET_OK;
  }
  rect_t src = rect_init(0, 0, bitmap.w, bitmap.h);
  rect_t dst = rect_init(0, 0, widget->w, widget->h);
  // The whole frame is drawn into the widget's full rectangle.
  canvas_draw_image_scale_down(c, &bitmap, &src, &dst);
  if (a->unload_after_paint) {
    // The buffer is kept for the idle callback, which unloads it after this paint.
    a->unload_buffer = bitmap.buffer;
    widget_add_idle(widget, unload_painted_frame);
  }
  return RET_OK;
}

ret_t image_animation_get_prop(widget_t* widget, const char* name, value_t* v) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "image") == 0) {
    value_set_str(v, a->image);
  } else if (strcmp(name, "sequence") == 0) {
    value_set_str(v, a->sequence);
  } else if (strcmp(name, "format") == 0) {
    value_set_str(v, a->format);
  } else if (strcmp(name, "start_index") == 0) {
    value_set_int(v, (int32_t)a->start_index);
  } else if (strcmp(name, "end_index") == 0) {
    value_set_int(v, (int32_t)a->end_index);
  } else if (strcmp(name, "interval") == 0) {
    value_set_int(v, (int32_t)a->interval);
  } else if (strcmp(name, "delay") == 0) {
    value_set_int(v, (int32_t)a->delay);
  } else if (strcmp(name, "loop") == 0) {
    value_set_bool(v, a->loop);
  } else if (strcmp(name, "auto_play") == 0) {
    value_set_bool(v, a->auto_play);
  } else if (strcmp(name, "reverse") == 0) {
    value_set_bool(v, a->reverse);
  } else if (strcmp(name, "unload_after_paint") == 0) {
    value_set_bool(v, a->unload_after_paint);
  } else if (strcmp(name, "show_when_done") == 0) {
    value_set_bool(v, a->show_when_done);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t exec(widget_t* widget, const char* action) {
  // Each action applies only when the playing state allows it. Unknown or null actions are ignored
  // with RET_OK.
  bool playing = image_animation_is_playing(widget);
  if (action == NULL) return RET_OK;
  if (strcmp(action, "start_animator") == 0 && !playing) image_animation_play(widget);
  if (strcmp(action, "stop_animator") == 0 && playing) image_animation_stop(widget);
  if (strcmp(action, "pause_animator") == 0 && playing) image_animation_pause(widget);
  return RET_OK;
}

ret_t image_animation_set_prop(widget_t* widget, const char* name, const value_t* v) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "image") == 0) return image_animation_set_image(widget, value_str(v));
  if (strcmp(name, "sequence") == 0) return image_animation_set_sequence(widget, value_str(v));
  if (strcmp(name, "format") == 0) return image_animation_set_format(widget, value_str(v));
  if (strcmp(name, "interval") == 0) {
    return image_animation_set_interval(widget, (uint32_t)value_int(v));
  }
  if (strcmp(name, "exec") == 0) return exec(widget, value_str(v));
  if (strcmp(name, "start_index") == 0) {
    a->start_index = value_uint32(v);
    // Setting start_index also moves the current frame to it.
    a->index = (int32_t)a->start_index;
  } else if (strcmp(name, "end_index") == 0) {
    a->end_index = value_uint32(v);
  } else if (strcmp(name, "delay") == 0) {
    // The delay is read only on the first paint, in start_auto_play.
    a->delay = (uint32_t)value_int(v);
  } else if (strcmp(name, "loop") == 0) {
    a->loop = value_bool(v);
  } else if (strcmp(name, "auto_play") == 0) {
    a->auto_play = value_bool(v);
  } else if (strcmp(name, "reverse") == 0) {
    a->reverse = value_bool(v);
  } else if (strcmp(name, "unload_after_paint") == 0) {
    a->unload_after_paint = value_bool(v);
  } else if (strcmp(name, "show_when_done") == 0) {
    a->show_when_done = value_bool(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t image_animation_on_destroy(widget_t* widget) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Removes any pending delay or play timer, then frees the three owned strings.
  if (a->timer_id != 0) timer_remove(a->timer_id);
  a->timer_id = 0;
  a->unload_buffer = NULL;
  VE_FREE(a->image);
  VE_FREE(a->sequence);
  VE_FREE(a->format);
  return RET_OK;
}

// Only these properties are copied when the widget is cloned.
const char* const s_image_animation_clone_props[] = {
    "loop", "sequence", "start_index", "end_index", "interval", "auto_play", NULL};

const widget_vtable_t s_image_animation_vtable = {
    .size = sizeof(image_animation_t),
    .type = "image_animation",
    .clone_props = s_image_animation_clone_props,
    .parent = widget_base_vt(),
    .create = image_animation_create,
    .get_prop = image_animation_get_prop,
    .set_prop = image_animation_set_prop,
    .on_paint_self = image_animation_on_paint_self,
    .on_destroy = image_animation_on_destroy,
};

template <typename T>
ret_t store(widget_t* widget, T image_animation_t::*field, T value) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  a->*field = value;
  return RET_OK;
}

}  // namespace

widget_t* image_animation_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_image_animation_vtable, x, y, w, h);
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, NULL);
  // New animations loop by default and step every 16 ms.
  a->loop = 1;
  a->interval = DEFAULT_INTERVAL;
  return widget;
}

widget_t* image_animation_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_image_animation_vtable) ? widget
                                                                                    : NULL;
}

const widget_vtable_t* image_animation_get_widget_vtable(void) {
  return &s_image_animation_vtable;
}

ret_t image_animation_set_image(widget_t* widget, const char* image) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && image != NULL, RET_BAD_PARAMS);
  // The widget owns the copied name and frees it on destroy.
  a->image = ve_str_copy(a->image, image);
  return RET_OK;
}

ret_t image_animation_set_loop(widget_t* widget, bool loop) {
  return store<uint8_t>(widget, &image_animation_t::loop, loop);
}
ret_t image_animation_set_auto_play(widget_t* widget, bool auto_play) {
  return store<uint8_t>(widget, &image_animation_t::auto_play, auto_play);
}
ret_t image_animation_set_delay(widget_t* widget, uint32_t delay) {
  return store<uint32_t>(widget, &image_animation_t::delay, delay);
}
ret_t image_animation_set_reverse(widget_t* widget, bool reverse) {
  return store<uint8_t>(widget, &image_animation_t::reverse, reverse);
}
ret_t image_animation_set_unload_after_paint(widget_t* widget, bool unload_after_paint) {
  return store<uint8_t>(widget, &image_animation_t::unload_after_paint, unload_after_paint);
}
ret_t image_animation_set_show_when_done(widget_t* widget, bool show_when_done) {
  return store<uint8_t>(widget, &image_animation_t::show_when_done, show_when_done);
}

ret_t image_animation_set_interval(widget_t* widget, uint32_t interval) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  a->interval = interval;
  // A held timer is given the new interval only when it differs. A stopped animation uses the
  // value on the next play.
  timer_info_t* timer = a->timer_id != 0 ? timer_find(a->timer_id) : NULL;
  if (timer != NULL && timer->duration != interval) timer_modify(a->timer_id, interval);
  return RET_OK;
}

ret_t image_animation_set_sequence(widget_t* widget, const char* sequence) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && sequence != NULL, RET_BAD_PARAMS);
  // A non-empty sequence resets the index and the range to 0. An empty string frees it, which
  // switches back to numbered frames.
  if (*sequence != '\0') {
    a->index = 0;
    a->start_index = 0;
    a->end_index = 0;
    a->sequence = ve_str_copy(a->sequence, sequence);
  } else {
    VE_FREE(a->sequence);
  }
  return widget_invalidate(widget, NULL);
}

ret_t image_animation_set_range_sequence(widget_t* widget, uint32_t start_index,
                                         uint32_t end_index) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Setting the range also rewinds the current frame to its start.
  a->index = (int32_t)start_index;
  a->start_index = start_index;
  a->end_index = end_index;
  return RET_OK;
}

ret_t image_animation_set_format(widget_t* widget, const char* format) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && format != NULL, RET_BAD_PARAMS);
  // An empty format frees the stored one, so names use "%s%d".
  if (*format != '\0') {
    a->format = ve_str_copy(a->format, format);
  } else {
    VE_FREE(a->format);
  }
  return widget_invalidate(widget, NULL);
}

ret_t image_animation_play(widget_t* widget) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Play adds a timer only when none is held, so repeated calls do not stack timers.
  if (a->timer_id == 0) a->timer_id = widget_add_timer(widget, on_play_timer, a->interval);
  return RET_OK;
}

ret_t image_animation_pause(widget_t* widget) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Pause keeps the index, so the next play resumes from the same frame.
  if (a->timer_id != 0) {
    timer_remove(a->timer_id);
    a->timer_id = 0;
    a->playing = 0;
  }
  return RET_OK;
}

ret_t image_animation_stop(widget_t* widget) {
  ret_t ret = image_animation_pause(widget);
  // Stop is a pause followed by reset: the index goes to -1 unless show_when_done is set.
  if (ret == RET_OK) reset(animation_of(widget));
  return ret;
}

bool image_animation_is_playing(widget_t* widget) {
  image_animation_t* a = animation_of(widget);
  return a != NULL && a->playing;
}

ret_t image_animation_get_image_name(widget_t* widget, char name[32]) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL && a->image != NULL && name != NULL, RET_BAD_PARAMS);
  if (a->sequence != NULL) {
    // Nothing is shown at a negative index; naming it would read before the sequence.
    if (a->index < 0) return RET_BAD_PARAMS;
    int32_t length = (int32_t)strlen(a->sequence);
    // An index past the end of the sequence wraps to 0 and is stored.
    if (a->index >= length) a->index = 0;
    // Reverse reads from the end: with length 5, index 0 gives character 4.
    int32_t at = a->reverse ? length - a->index - 1 : a->index;
    // Example: image "ani", sequence "abc" and index 1 give "anib". "%.30s" caps the prefix, so
    // the name fits the 32-byte buffer.
    ve_snprintf(name, NAME_MAX_CHARS + 2, "%.30s%c", a->image, a->sequence[at]);
    return RET_OK;
  }
  // Counted in 64 bits: indices from a description may be anything, and the count wraps as
  // 32-bit arithmetic would, without overflowing.
  int64_t back = (int64_t)a->end_index + a->start_index - a->index;
  // Reverse mirrors the index inside the range: start 2 and end 5 map index 2 to 5 and index 5 to
  // 2.
  int32_t n = a->reverse ? (int32_t)(uint32_t)back : a->index;
  name_from_format(a->format, a->image, n, name);
  return RET_OK;
}

ret_t image_animation_next(widget_t* widget) {
  image_animation_t* a = animation_of(widget);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  if (a->sequence != NULL) {
    // A sequence is done on its last character: for "abc", index 2 returns RET_DONE.
    if (a->index + 1 >= (int32_t)strlen(a->sequence)) return RET_DONE;
  } else if (a->index >= (int32_t)a->end_index) {
    // A range is done once the index reaches end_index, so end_index itself is the last frame
    // shown.
    return RET_DONE;
  }
  a->index++;
  return RET_OK;
}
