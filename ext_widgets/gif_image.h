#pragma once
// The GIF widget: plays an animated GIF whose frames the image loader stacks vertically in one
// tall bitmap, each frame shown for its own delay.
#include "widgets/image_base.h"

// A play count of all bits set never runs out.
#define GIF_LOOP_ENDLESS 0xFFFFFFFFu

typedef struct _gif_image_t {
  image_base_t image_base;
  uint8_t running;  // frames advance on each tick
  uint32_t loop;    // complete passes left; 0 holds the last frame
  uint32_t index;
  uint32_t delay;  // ms of the frame shown: the timer's period
  uint32_t timer_id;
} gif_image_t;

widget_t* gif_image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* gif_image_cast(widget_t* widget);
const widget_vtable_t* gif_image_get_widget_vtable(void);
ret_t gif_image_play(widget_t* widget);
ret_t gif_image_pause(widget_t* widget);
ret_t gif_image_stop(widget_t* widget);
ret_t gif_image_set_loop(widget_t* widget, uint32_t loop);
