#pragma once
// How a series answers its FIFO: written values glide to their new values, pushed points are
// revealed one after another, and the current sweep's length can slide.
#include "chart/series.h"

ret_t series_on_fifo_will_set(void* ctx, event_t* e);
ret_t series_on_fifo_pushed(void* ctx, event_t* e);
ret_t series_on_fifo_popped(void* ctx, event_t* e);
// A series given another FIFO starts as if all its units had just been pushed into it: the
// period, offset and reveal the old FIFO left count units the new one does not hold.
ret_t series_fit_to_fifo(widget_t* widget);

ret_t series_set_new_period_ex(widget_t* widget, uint32_t value, bool animate);
ret_t series_set_new_period(widget_t* widget, uint32_t value);
// Run once at the first paint: animators created before it wait for it and for the window.
ret_t series_start_animators(widget_t* widget);
ret_t series_on_window_open(void* ctx, event_t* e);
ret_t series_on_destroy_before_open(void* ctx, event_t* e);
