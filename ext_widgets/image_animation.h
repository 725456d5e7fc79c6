#pragma once
// The image animation: plays frames that are separate images, named by a prefix and either a
// frame number (a range and a format) or one character of a sequence.
#include "framework/widget/widget.h"

typedef struct _image_animation_t {
  widget_t widget;
  char* image;     // frame name prefix
  char* sequence;  // frame characters; NULL for the numeric range
  uint32_t start_index;
  uint32_t end_index;
  uint8_t reverse;
  uint8_t loop;
  uint8_t auto_play;
  uint8_t unload_after_paint;
  char* format;  // prefix and number; NULL for "%s%d"
  uint32_t interval;
  uint32_t delay;  // ms from the first paint to the start, with auto_play
  uint8_t show_when_done;
  uint8_t playing;
  uint8_t inited;  // auto play has been considered
  int32_t index;   // -1: nothing shown
  uint32_t timer_id;
  void* unload_buffer;  // pixels of the last painted frame, dropped after the paint
} image_animation_t;

widget_t* image_animation_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* image_animation_cast(widget_t* widget);
const widget_vtable_t* image_animation_get_widget_vtable(void);
ret_t image_animation_set_image(widget_t* widget, const char* image);
ret_t image_animation_set_loop(widget_t* widget, bool loop);
ret_t image_animation_set_auto_play(widget_t* widget, bool auto_play);
ret_t image_animation_set_delay(widget_t* widget, uint32_t delay);
ret_t image_animation_set_reverse(widget_t* widget, bool reverse);
ret_t image_animation_set_unload_after_paint(widget_t* widget, bool unload_after_paint);
ret_t image_animation_set_show_when_done(widget_t* widget, bool show_when_done);
ret_t image_animation_set_interval(widget_t* widget, uint32_t interval);
ret_t image_animation_set_sequence(widget_t* widget, const char* sequence);
ret_t image_animation_set_range_sequence(widget_t* widget, uint32_t start_index,
                                         uint32_t end_index);
// Frames are named with it only when it is one %s followed by one integer conversion (d i u
// x X o, with flags, and a width and a precision of at most two digits each; "%%" aside);
// "%s%d" is used otherwise.
ret_t image_animation_set_format(widget_t* widget, const char* format);
ret_t image_animation_play(widget_t* widget);
ret_t image_animation_pause(widget_t* widget);
ret_t image_animation_stop(widget_t* widget);
bool image_animation_is_playing(widget_t* widget);
// The current frame's image name, at most 30 characters.
ret_t image_animation_get_image_name(widget_t* widget, char name[32]);
ret_t image_animation_next(widget_t* widget);
