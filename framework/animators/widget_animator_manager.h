/*
 * Declares the manager record and the calls that attach, find, control and advance animators, plus
 * the constructors and parameter setters of the one- and two-property animators. Calls taking a
 * widget and a name treat NULL in either as matching any animator; find alone requires a widget.
 */
#pragma once
// The widget animator manager: every widget animator in one list, advanced in order from one
// repeating 8 ms timer, with a global time scale, and found by widget and name.
#include "framework/animators/widget_animator.h"

struct _widget_animator_manager_t {
  // Multiplies every delta before animators are advanced; changed by set_time_scale when widget
  // and name are both NULL.
  float time_scale;
  // 0 means no timer is registered; deinit sets it back to 0.
  uint32_t timer_id;
  // Timer time of the previous tick, 0 before the first one.
  uint64_t last_time;
  // Head of the list linked through each animator's next field; NULL when empty.
  widget_animator_t* first;
};

widget_animator_manager_t* widget_animator_manager(void);
ret_t widget_animator_manager_set(widget_animator_manager_t* manager);
widget_animator_manager_t* widget_animator_manager_create(void);
widget_animator_manager_t* widget_animator_manager_init(widget_animator_manager_t* manager);
ret_t widget_animator_manager_deinit(widget_animator_manager_t* manager);
// Animators still in the list are unlinked (not destroyed): none keeps pointing at the manager.
ret_t widget_animator_manager_destroy(widget_animator_manager_t* manager);
ret_t widget_animator_manager_add(widget_animator_manager_t* manager, widget_animator_t* animator);
ret_t widget_animator_manager_remove(widget_animator_manager_t* manager,
                                     widget_animator_t* animator);
// Counts by walking the list; 0 for a NULL manager.
uint32_t widget_animator_manager_count(widget_animator_manager_t* manager);
bool widget_animator_is_match(widget_animator_t* animator, widget_t* widget, const char* name);
widget_animator_t* widget_animator_manager_find(widget_animator_manager_t* manager,
                                                widget_t* widget, const char* name);
ret_t widget_animator_manager_start(widget_animator_manager_t* manager, widget_t* widget,
                                    const char* name);
ret_t widget_animator_manager_stop(widget_animator_manager_t* manager, widget_t* widget,
                                   const char* name);
ret_t widget_animator_manager_pause(widget_animator_manager_t* manager, widget_t* widget,
                                    const char* name);
ret_t widget_animator_manager_destroy_animators(widget_animator_manager_t* manager,
                                                widget_t* widget, const char* name);
ret_t widget_animator_manager_destroy_all(widget_animator_manager_t* manager);
ret_t widget_animator_manager_set_time_scale(widget_animator_manager_t* manager, widget_t* widget,
                                             const char* name, float time_scale);
// delta is multiplied by the manager's time_scale before any animator sees it.
ret_t widget_animator_manager_advance(widget_animator_manager_t* manager, uint32_t delta);

/* property animators: one numeric property, or two at once */
widget_animator_t* widget_animator_prop_create(widget_t* widget, uint32_t duration, uint32_t delay,
                                               int32_t easing, const char* prop_name);
ret_t widget_animator_prop_set_params(widget_animator_t* animator, double from, double to);
// Both properties share duration, delay and easing; an axis whose from equals its to is never
// written.
widget_animator_t* widget_animator_prop2_create(widget_t* widget, uint32_t duration,
                                                uint32_t delay, int32_t easing,
                                                const char* prop_name1, const char* prop_name2);
ret_t widget_animator_prop2_set_params(widget_animator_t* animator, double from1, double from2,
                                       double to1, double to2);
