#pragma once
// Input routing through the widget tree: pointer events follow the widget under the pointer,
// keys and the wheel follow the keyboard focus path, and each routed widget gets a
// before-children step, the step of one child, and its own step. Also the keyboard focus
// path itself, moving the focus with keys, and key activation.
#include "framework/widget/widget.h"

ret_t widget_on_pointer_down(widget_t* widget, pointer_event_t* e);
ret_t widget_on_pointer_move(widget_t* widget, pointer_event_t* e);
ret_t widget_on_pointer_up(widget_t* widget, pointer_event_t* e);
ret_t widget_on_context_menu(widget_t* widget, pointer_event_t* e);
ret_t widget_on_wheel(widget_t* widget, wheel_event_t* e);
ret_t widget_on_keydown(widget_t* widget, key_event_t* e);
ret_t widget_on_keyup(widget_t* widget, key_event_t* e);
ret_t widget_on_multi_gesture(widget_t* widget, multi_gesture_event_t* e);
ret_t widget_dispatch_leave_event(widget_t* widget, pointer_event_t* e);

// Replaces the key by the widget's "map_key:<name>" property, when it has one.
ret_t widget_map_key(widget_t* widget, key_event_t* e);

// "grab_keys": the widget that takes key input in place of its window manager.
widget_t* widget_find_grab_keys_widget(widget_t* widget);
widget_t* widget_get_key_grab_widget(widget_t* wm);
ret_t widget_set_key_grab_widget(widget_t* wm, widget_t* widget);
// Called when "grab_keys" was stored on a widget.
ret_t widget_on_grab_keys_changed(widget_t* widget, const value_t* v);

ret_t widget_update_pointer_cursor(widget_t* widget);
ret_t widget_begin_wait_pointer_cursor(widget_t* widget, bool lock_cursor);
ret_t widget_end_wait_pointer_cursor(widget_t* widget);

/* focus and keyboard navigation */
typedef widget_t* (*widget_focus_chooser_t)(widget_t* widget, darray_t* candidates);
bool widget_is_with_focus_state(widget_t* widget);
bool widget_is_strongly_focus(widget_t* widget);
widget_t* widget_get_focused_widget(widget_t* widget);
bool widget_window_has_focused_focusable(widget_t* widget);
widget_t* widget_get_focus_root(widget_t* widget);
ret_t widget_collect_focusable_widgets(widget_t* widget, darray_t* all);
// The visitor of that collection, for widget_foreach over a subtree (ctx: the darray_t*).
ret_t widget_collect_focusable_visit(void* ctx, widget_t* widget);
widget_t* widget_get_first_focusable(widget_t* widget);
ret_t widget_focus_first(widget_t* widget);
ret_t widget_move_focus(widget_t* widget, widget_focus_chooser_t chooser);
ret_t widget_focus_next(widget_t* widget);
ret_t widget_focus_prev(widget_t* widget);
ret_t widget_focus_up(widget_t* widget);
ret_t widget_focus_down(widget_t* widget);
ret_t widget_focus_left(widget_t* widget);
ret_t widget_focus_right(widget_t* widget);
ret_t widget_focus_path_up(widget_t* widget);
ret_t scroll_view_ensure_child_visible(widget_t* scrollable, widget_t* widget);
bool key_spec_match(const char* spec, key_event_t* e);
bool widget_is_move_focus_prev_key(widget_t* widget, key_event_t* e);
bool widget_is_move_focus_next_key(widget_t* widget, key_event_t* e);
bool widget_is_move_focus_up_key(widget_t* widget, key_event_t* e);
bool widget_is_move_focus_down_key(widget_t* widget, key_event_t* e);
bool widget_is_move_focus_left_key(widget_t* widget, key_event_t* e);
bool widget_is_move_focus_right_key(widget_t* widget, key_event_t* e);
bool widget_is_move_focus_key(widget_t* widget, key_event_t* e);
bool widget_is_activate_key(widget_t* widget, key_event_t* e);
ret_t widget_on_keydown_general(widget_t* widget, key_event_t* e);
ret_t widget_on_keyup_general(widget_t* widget, key_event_t* e);
// Few-key navigation of a window (arrows and Return only).
ret_t window_base_on_move_focus_key(void* ctx, event_t* e);

// The feedback hook the routing calls for widgets with their feedback bit set.
ret_t ui_feedback_on_event(widget_t* widget, event_t* e);
