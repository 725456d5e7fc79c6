// Keyboard focus: the focus path from the window manager down to the focused widget, which
// widgets may take the focus, moving it by keys (next, previous and by direction), the default
// key processing that activates widgets and moves the focus, and few-key navigation.
#include <cctype>

#include "core/log.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "framework/base/enums.h"
#include "framework/input/widget_input.h"

namespace {

// Compared with the window's "stage" prop; a widget whose window is at this stage cannot change
// its focus.
const int32_t WINDOW_STAGE_BACKGROUND = 5;
// Only the starting capacity handed to darray for the candidate lists.
const uint32_t FOCUS_CANDIDATES_CAPACITY = 10;
const uint32_t KEY_SPACE = 32;
const uint32_t KEY_RETURN = 13;
const uint32_t KEY_KP_ENTER = 0x40000058;
const uint32_t KEY_RIGHT = 0x4000004F;
const uint32_t KEY_LEFT = 0x40000050;
const uint32_t KEY_DOWN = 0x40000051;
const uint32_t KEY_UP = 0x40000052;
// The system's keyboard_type at which arrow keys step through the focus order instead of moving by
// direction.
const int32_t KEYBOARD_KIND_NEXT_PREV = 2;

int32_t window_stage(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  // 0 when the widget has no window, so such a widget never counts as being in the background.
  return win != NULL ? widget_get_prop_int(win, "stage", 0) : 0;
}

bool key_is_enter(uint32_t key) {
  return key == KEY_RETURN || key == KEY_KP_ENTER;
}

ret_t collect_visit(void* ctx, widget_t* v) {
  // Insensitive, hidden or disabled widgets are left out together with their whole subtree.
  if (!v->sensitive || !v->visible || !v->enable) return RET_SKIP;
  darray_t* all = (darray_t*)ctx;
  // A kind with its own collector decides what it adds, and its answer steers the walk. Otherwise
  // a focusable widget is added in pre-order, and the WIDGET_FLAG_SKIP_CHILDREN_FOCUS flag keeps
  // its children out.
  if (v->vt->collect_focusable != NULL) return v->vt->collect_focusable(v, all);
  if (widget_is_focusable(v)) darray_push(all, v);
  return (v->vt->flags & WIDGET_FLAG_SKIP_CHILDREN_FOCUS) != 0 ? RET_SKIP : RET_OK;
}

// Pre-order like widget_foreach, but a SKIP leaves out the widget's subtree only.
ret_t collect(widget_t* widget, darray_t* all) {
  ret_t ret = collect_visit(all, widget);
  if (ret == RET_SKIP) return RET_OK;
  // Any other non-OK answer from the visit, such as STOP, DONE or a failure, ends the walk and is
  // passed up.
  if (ret != RET_OK) return ret;
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    ret = collect(widget_get_child(widget, i), all);
    // Only STOP or DONE from a child ends the loop; any other answer from a child lets its
    // siblings be collected.
    if (ret == RET_STOP || ret == RET_DONE) return ret;
  }
  return RET_OK;
}

int32_t index_in(darray_t* all, widget_t* widget) {
  return darray_find_index(all, widget);
}

// Wraps around: with four candidates and the widget at index 3, (3 + 1) % 4 gives 0, the first. A
// widget not in the list gives NULL.
widget_t* choose_next(widget_t* widget, darray_t* all) {
  int32_t i = index_in(all, widget);
  if (i < 0) return NULL;
  return WIDGET(all->elms[(uint32_t)(i + 1) % all->size]);
}

widget_t* choose_prev(widget_t* widget, darray_t* all) {
  int32_t i = index_in(all, widget);
  if (i < 0) return NULL;
  // Index 0 wraps to the last candidate.
  return WIDGET(all->elms[i == 0 ? all->size - 1 : (uint32_t)(i - 1)]);
}

// Screen coordinates, so that widgets in different containers can be compared.
rect_t screen_rect(widget_t* widget) {
  point_t p = {0, 0};
  widget_to_screen(widget, &p);
  return rect_init(p.x, p.y, widget->w, widget->h);
}

int32_t center_x(const rect_t& r) {
  // Integer division: x 10 with w 5 gives 12.
  return r.x + r.w / 2;
}

int32_t center_y(const rect_t& r) {
  return r.y + r.h / 2;
}

bool in_range(int32_t v, int32_t from, int32_t len) {
  // Half-open: from is inside the range, from + len is not.
  return v >= from && v < from + len;
}

bool same_row(const rect_t& a, const rect_t& b) {
  // True when either widget's centre falls inside the other's vertical span, so a tall widget
  // shares a row with a short one beside it.
  return in_range(center_y(b), a.y, a.h) || in_range(center_y(a), b.y, b.h);
}

bool same_column(const rect_t& a, const rect_t& b) {
  return in_range(center_x(b), a.x, a.w) || in_range(center_x(a), b.x, b.w);
}

uint32_t center_distance(const rect_t& c, const rect_t& r) {
  int32_t dx = center_x(c) - center_x(r);
  int32_t dy = center_y(c) - center_y(r);
  // Squared distance; only comparisons use it, so no square root is needed.
  return (uint32_t)(dx * dx) + (uint32_t)(dy * dy);
}

enum direction_t { UP, DOWN, LEFT, RIGHT };

// A candidate counts only when its centre lies at or beyond the current widget's edge. For DOWN
// with the current widget at y 100, h 40, a candidate centred at y 140 qualifies and one centred
// at 139 does not.
bool is_candidate(direction_t d, const rect_t& c, const rect_t& r) {
  switch (d) {
    case UP:
      return center_y(r) <= c.y;
    case DOWN:
      return center_y(r) >= c.y + c.h;
    case LEFT:
      return center_x(r) <= c.x;
    default:
      return center_x(r) >= c.x + c.w;
  }
}

// Both in the current widget's column (row for left and right): the nearer edge wins.
bool nearer_in_line(direction_t d, const rect_t& r, const rect_t& best) {
  // For UP, the lower bottom edge is nearer. The test is strict, so on a tie the earlier best
  // stays.
  switch (d) {
    case UP:
      return r.y + r.h > best.y + best.h;
    case DOWN:
      return r.y < best.y;
    case LEFT:
      return r.x + r.w > best.x + best.w;
    default:
      return r.x < best.x;
  }
}

// A candidate in the current widget's column (its row for LEFT and RIGHT) beats one outside it.
// Two candidates in line compare by their near edges, and two outside compare by centre distance.
bool beats(direction_t d, const rect_t& c, const rect_t& r, const rect_t& best) {
  bool vertical = d == UP || d == DOWN;
  bool r_in = vertical ? same_column(c, r) : same_row(c, r);
  bool best_in = vertical ? same_column(c, best) : same_row(c, best);
  if (r_in && !best_in) return true;
  if (r_in && best_in) return nearer_in_line(d, r, best);
  if (!r_in && best_in) return false;
  return center_distance(c, r) < center_distance(c, best);
}

// Gives NULL when the widget is not among the candidates or no candidate lies in that direction.
// The comparisons are strict, so ties keep the earliest widget in collection order.
widget_t* choose_by_direction(widget_t* widget, darray_t* all, direction_t d) {
  if (index_in(all, widget) < 0) return NULL;
  rect_t c = screen_rect(widget);
  widget_t* best = NULL;
  rect_t best_r = rect_init(0, 0, 0, 0);
  for (uint32_t i = 0; i < all->size; i++) {
    widget_t* w = WIDGET(all->elms[i]);
    if (w == widget) continue;
    rect_t r = screen_rect(w);
    if (!is_candidate(d, c, r)) continue;
    if (best == NULL || beats(d, c, r, best_r)) {
      best = w;
      best_r = r;
    }
  }
  return best;
}

widget_t* choose_up(widget_t* w, darray_t* all) {
  return choose_by_direction(w, all, UP);
}

widget_t* choose_down(widget_t* w, darray_t* all) {
  return choose_by_direction(w, all, DOWN);
}

widget_t* choose_left(widget_t* w, darray_t* all) {
  return choose_by_direction(w, all, LEFT);
}

widget_t* choose_right(widget_t* w, darray_t* all) {
  return choose_by_direction(w, all, RIGHT);
}

// The spec is a prop of the widget's window; the window manager, and a widget with no window,
// never match.
bool window_key_matches(widget_t* widget, const char* prop, key_event_t* e) {
  if (widget_is_window_manager(widget)) return false;
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return false;
  const char* spec = widget_get_prop_str(win, prop, NULL);
  return spec != NULL && key_spec_match(spec, e);
}

struct direction_key_t {
  const char* prop;
  ret_t (*move)(widget_t* widget);
};

// Tried in this order, and the first spec that matches the key wins.
const direction_key_t s_direction_keys[] = {
    {"move_focus_up_key", widget_focus_up},
    {"move_focus_down_key", widget_focus_down},
    {"move_focus_left_key", widget_focus_left},
    {"move_focus_right_key", widget_focus_right},
};

// Only marks the style; widget_set_focused_internal asks for the redraw.
void mark_focus_changed(widget_t* widget) {
  widget_set_need_update_style(widget);
}

}  // namespace

bool widget_is_focusable(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, false);
  if (!widget->visible || !widget->sensitive || !widget->enable) return false;
  bool inputable = (widget->vt->flags & WIDGET_FLAG_INPUTABLE) != 0;
  // A visible, sensitive, enabled widget passes here when its own focusable bit is set or its kind
  // is flagged WIDGET_FLAG_INPUTABLE.
  if (!widget->focusable && !inputable) return false;
  // A kind that takes input may answer for itself (a read-only edit takes none, so it is not
  // focusable); its answer holds over the instance bit and the kind's flag.
  value_t v;
  if (inputable && widget->vt->get_prop != NULL &&
      widget->vt->get_prop(widget, "focusable", &v) == RET_OK) {
    return value_bool(&v);
  }
  return true;
}

bool widget_is_with_focus_state(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, false);
  return widget_get_prop_bool(widget, "with_focus_state", false);
}

// Walks up through the parents. It focuses each parent with EVT_FOCUS and points the parent's
// key_target at the child on the path. The recursion ends at a keyboard or at the root, and the
// widget's own focused flag is not set here.
ret_t widget_focus_path_up(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget_t* parent = widget->parent;
  if (widget_is_keyboard(widget) || parent == NULL) return RET_OK;
  if (!parent->focused) {
    parent->focused = 1;
    widget_dispatch_simple_event(parent, EVT_FOCUS);
    mark_focus_changed(parent);
  }
  // A sibling that held the parent's key_target is unfocused first, which also blurs that
  // sibling's own chain downward.
  if (parent->key_target != NULL && parent->key_target != widget) {
    widget_set_focused_internal(parent->key_target, false);
  }
  parent->key_target = widget;
  widget_focus_path_up(parent);
  // When the call comes from widget_set_focused_internal, the flag is already set, so there is no
  // second mark.
  if (!widget->focused) mark_focus_changed(widget);
  return RET_OK;
}

// Follows the key_target links down, clearing focused with EVT_BLUR on each widget and unlinking
// it from its parent's key_target.
ret_t widget_blur_path_down(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  for (widget_t* w = widget; w != NULL;) {
    // Held while its BLUR handlers run; next is read before the unref.
    widget_ref(w);
    if (w->focused) {
      w->focused = 0;
      widget_dispatch_simple_event(w, EVT_BLUR);
      mark_focus_changed(w);
    }
    if (w->parent != NULL && w->parent->key_target == w) w->parent->key_target = NULL;
    widget_t* next = w->key_target;
    widget_unref(w);
    w = next;
  }
  return RET_OK;
}

ret_t widget_set_focused_internal(widget_t* widget, bool focused) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Refused with RET_FAIL while the window is in the background. Setting the value the widget
  // already has does nothing.
  if (window_stage(widget) == WINDOW_STAGE_BACKGROUND) {
    log_debug("You can not set focus of a widget when window is in background\n");
    return RET_FAIL;
  }
  if ((bool)widget->focused == focused) return RET_OK;
  widget->focused = focused;
  mark_focus_changed(widget);
  if (focused) {
    // Walks up first, so that the parents are focused before the widget's own EVT_FOCUS is sent.
    widget_focus_path_up(widget);
    widget_dispatch_simple_event(widget, EVT_FOCUS);
  } else {
    widget_dispatch_simple_event(widget, EVT_BLUR);
    // The widget is already unfocused, so this sends no second BLUR for it; it still unlinks the
    // widget from its parent and blurs its key_target chain.
    widget_blur_path_down(widget);
  }
  widget_invalidate(widget, NULL);
  return RET_OK;
}

// Example: a scrollable 100 high at yoffset 0, with the child at y 150 and h 30 in its
// coordinates. ny becomes 150 + 30 - 100 = 80, which puts the child's bottom at the view's bottom.
// A child above the view scrolls to its top edge, but for a child taller than the view the bottom
// rule runs last and wins.
ret_t scroll_view_ensure_child_visible(widget_t* scrollable, widget_t* widget) {
  return_value_if_fail(scrollable != NULL && widget != NULL, RET_BAD_PARAMS);
  point_t p = {0, 0};
  widget_to_ancestor(widget, scrollable, &p);
  rect_t r = rect_init(p.x, p.y, widget->w, widget->h);
  int32_t ox = widget_get_prop_int(scrollable, "xoffset", 0);
  int32_t oy = widget_get_prop_int(scrollable, "yoffset", 0);
  int32_t nx = ox;
  int32_t ny = oy;
  if (r.y < oy) ny = r.y;
  if (r.x < ox) nx = r.x;
  if (scrollable->h + ny < r.y + r.h) ny = r.y + r.h - scrollable->h;
  if (scrollable->w + nx < r.x + r.w) nx = r.x + r.w - scrollable->w;
  // Only offsets that change are written.
  if (nx != ox) widget_set_prop_int(scrollable, "xoffset", nx);
  if (ny != oy) widget_set_prop_int(scrollable, "yoffset", ny);
  return RET_OK;
}

bool widget_is_strongly_focus(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  // false when the widget has no window.
  return win != NULL && widget_get_prop_bool(win, "strongly_focus", false);
}

// Descends the key_target chain from the widget's window. Answers the first widget whose focusable
// bit and focused flag are both set; if none is, it answers the deepest widget on the chain.
widget_t* widget_get_focused_widget(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  if (win == NULL || win->key_target == NULL) return NULL;
  widget_t* last = NULL;
  for (widget_t* w = win->key_target; w != NULL; w = w->key_target) {
    if (w->focusable && w->focused) return w;
    last = w;
  }
  return last;
}

bool widget_window_has_focused_focusable(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return false;
  for (widget_t* w = win->key_target; w != NULL; w = w->key_target) {
    // Unlike widget_get_focused_widget, this applies the full widget_is_focusable test, so a
    // hidden or disabled widget on the chain does not count.
    if (w->focused && widget_is_focusable(w)) return true;
  }
  return false;
}

// The nearest window or keyboard at or above the widget; focus moves stay inside it.
widget_t* widget_get_focus_root(widget_t* widget) {
  for (widget_t* w = widget; w != NULL; w = w->parent) {
    if (widget_is_window(w) || widget_is_keyboard(w)) return w;
  }
  return NULL;
}

ret_t widget_collect_focusable_visit(void* ctx, widget_t* widget) {
  return collect_visit(ctx, widget);
}

ret_t widget_collect_focusable_widgets(widget_t* widget, darray_t* all) {
  widget_t* root = widget_get_focus_root(widget);
  return_value_if_fail(root != NULL && all != NULL, RET_BAD_PARAMS);
  // Collects from the focus root rather than from the widget, so next and previous cycle through
  // the whole root.
  return collect(root, all);
}

widget_t* widget_get_first_focusable(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return NULL;
  darray_t all;
  // The array has no destroy function, so freeing it leaves the widgets alone.
  return_value_if_fail(darray_init(&all, FOCUS_CANDIDATES_CAPACITY, NULL, NULL) != NULL, NULL);
  collect(win, &all);
  widget_t* first = all.size > 0 ? WIDGET(all.elms[0]) : NULL;
  darray_deinit(&all);
  return first;
}

ret_t widget_focus_first(widget_t* widget) {
  widget_t* first = widget_get_first_focusable(widget);
  // Focus is set through the "focused" prop. A window with no focusable widget gives RET_OK with
  // nothing focused.
  if (first != NULL) widget_set_prop_bool(first, "focused", true);
  return RET_OK;
}

ret_t widget_move_focus(widget_t* widget, widget_focus_chooser_t chooser) {
  // Only a focused widget moves the focus.
  if (widget == NULL || !widget->focused || chooser == NULL) return RET_FAIL;
  darray_t* all = darray_create(FOCUS_CANDIDATES_CAPACITY, NULL, NULL);
  return_value_if_fail(all != NULL, RET_OOM);
  widget_collect_focusable_widgets(widget, all);
  ret_t ret = RET_FAIL;
  // With fewer than two candidates, or when the chooser answers NULL or the widget itself, nothing
  // changes and RET_FAIL is returned.
  if (all->size > 1) {
    widget_t* q = chooser(widget, all);
    if (q != NULL && q != widget) {
      // The old widget is unfocused before the new one is focused.
      widget_set_prop_bool(widget, "focused", false);
      widget_set_prop_bool(q, "focused", true);
      ret = RET_OK;
    }
  }
  darray_destroy(all);
  return ret;
}

ret_t widget_focus_next(widget_t* widget) {
  return widget_move_focus(widget, choose_next);
}

ret_t widget_focus_prev(widget_t* widget) {
  return widget_move_focus(widget, choose_prev);
}

ret_t widget_focus_up(widget_t* widget) {
  return widget_move_focus(widget, choose_up);
}

ret_t widget_focus_down(widget_t* widget) {
  return widget_move_focus(widget, choose_down);
}

ret_t widget_focus_left(widget_t* widget) {
  // Falls back to up when the move left fails, so in a single column the left key still moves the
  // focus.
  if (widget_move_focus(widget, choose_left) == RET_OK) return RET_OK;
  return widget_focus_up(widget);
}

ret_t widget_focus_right(widget_t* widget) {
  // Falls back to down when the move right fails.
  if (widget_move_focus(widget, choose_right) == RET_OK) return RET_OK;
  return widget_focus_down(widget);
}

bool key_spec_match(const char* spec, key_event_t* e) {
  if (spec == NULL || e == NULL) return false;
  const name_value_entry_t* entry = key_code_find_by_value(e->key);
  if (entry == NULL) return false;
  // For the spec "ctrl+k", the key part is "k" and is compared case-insensitively with the key's
  // name. Every modifier named anywhere in the spec must match the event's flags exactly, so "k"
  // alone fails while ctrl is held. alt is not compared.
  const char* plus = strrchr(spec, '+');
  const char* key_name = plus != NULL ? plus + 1 : spec;
  if (strcasecmp(key_name, entry->name) != 0) return false;
  bool cmd = strstr(spec, "cmd") != NULL;
  bool ctrl = strstr(spec, "ctrl") != NULL;
  bool shift = strstr(spec, "shift") != NULL;
  return cmd == (bool)e->cmd && ctrl == (bool)e->ctrl && shift == (bool)e->shift;
}

bool widget_is_move_focus_prev_key(widget_t* widget, key_event_t* e) {
  return window_key_matches(widget, "move_focus_prev_key", e);
}

bool widget_is_move_focus_next_key(widget_t* widget, key_event_t* e) {
  return window_key_matches(widget, "move_focus_next_key", e);
}

bool widget_is_move_focus_up_key(widget_t* widget, key_event_t* e) {
  return window_key_matches(widget, "move_focus_up_key", e);
}

bool widget_is_move_focus_down_key(widget_t* widget, key_event_t* e) {
  return window_key_matches(widget, "move_focus_down_key", e);
}

bool widget_is_move_focus_left_key(widget_t* widget, key_event_t* e) {
  return window_key_matches(widget, "move_focus_left_key", e);
}

bool widget_is_move_focus_right_key(widget_t* widget, key_event_t* e) {
  return window_key_matches(widget, "move_focus_right_key", e);
}

bool widget_is_move_focus_key(widget_t* widget, key_event_t* e) {
  return widget_is_move_focus_prev_key(widget, e) || widget_is_move_focus_next_key(widget, e) ||
         widget_is_move_focus_up_key(widget, e) || widget_is_move_focus_down_key(widget, e) ||
         widget_is_move_focus_left_key(widget, e) || widget_is_move_focus_right_key(widget, e);
}

bool widget_is_activate_key(widget_t* widget, key_event_t* e) {
  if (widget == NULL || widget->vt == NULL || e == NULL) return false;
  uint32_t flags = widget->vt->flags;
  // Space counts for kinds flagged WIDGET_FLAG_SPACE_ACTIVATES; return and keypad enter count for
  // those flagged WIDGET_FLAG_RETURN_ACTIVATES.
  return ((flags & WIDGET_FLAG_SPACE_ACTIVATES) != 0 && e->key == KEY_SPACE) ||
         ((flags & WIDGET_FLAG_RETURN_ACTIVATES) != 0 && key_is_enter(e->key));
}

ret_t widget_on_keydown_general(widget_t* widget, key_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  if (widget_is_window_manager(widget)) return RET_OK;
  // An activate key shows the pressed state and stops; the click follows on key up.
  if (widget_is_activate_key(widget, e)) {
    widget_set_state(widget, "pressed");
    return RET_STOP;
  }
  bool next = widget_is_move_focus_next_key(widget, e);
  if (next || widget_is_move_focus_prev_key(widget, e)) {
    // A focusable widget moves the focus and stops the key.
    if (widget_is_focusable(widget)) {
      if (next) widget_focus_next(widget);
      if (!next) widget_focus_prev(widget);
      return RET_STOP;
    }
    // A window with no focused focusable widget focuses its first one. Any other widget lets the
    // key pass on.
    if (widget_is_window(widget) && !widget_window_has_focused_focusable(widget)) {
      widget_focus_first(widget);
      return RET_STOP;
    }
    return RET_OK;
  }
  for (const direction_key_t& d : s_direction_keys) {
    if (!window_key_matches(widget, d.prop, e)) continue;
    // Direction keys move the focus only from a focusable widget.
    if (!widget_is_focusable(widget)) return RET_OK;
    d.move(widget);
    return RET_STOP;
  }
  return RET_OK;
}

// Mirrors the key-down decisions, so a key that stopped on key down also stops on key up.
ret_t widget_on_keyup_general(widget_t* widget, key_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  if (widget_is_activate_key(widget, e)) {
    // Restores the state and posts EVT_CLICK asynchronously in a pointer record at (0, 0).
    widget_set_state(widget, widget_is_focusable(widget) ? "focused" : "normal");
    pointer_event_t click;
    pointer_event_init(&click, EVT_CLICK, widget, 0, 0);
    widget_dispatch_async(widget, &click.e);
    return RET_STOP;
  }
  if (widget_is_move_focus_next_key(widget, e) || widget_is_move_focus_prev_key(widget, e)) {
    bool window_without_focus =
        widget_is_window(widget) && !widget_window_has_focused_focusable(widget);
    return widget_is_focusable(widget) || window_without_focus ? RET_STOP : RET_OK;
  }
  for (const direction_key_t& d : s_direction_keys) {
    if (window_key_matches(widget, d.prop, e)) {
      return widget_is_focusable(widget) ? RET_STOP : RET_OK;
    }
  }
  return RET_OK;
}

// Few-key navigation on the focused widget of the window. When that widget is activated by return,
// moving_focus_mode is forced on; otherwise RETURN toggles the mode and returns without stopping
// the key. While the mode is on, arrow keys move the focus and are stopped.
ret_t window_base_on_move_focus_key(void* ctx, event_t* event) {
  widget_t* win = WIDGET(ctx);
  key_event_t* e = key_event_cast(event);
  return_value_if_fail(win != NULL && e != NULL, RET_BAD_PARAMS);
  widget_t* f = widget_get_focused_widget(win);
  if (f == NULL) return RET_OK;
  int32_t old = widget_get_prop_int(win, "moving_focus_mode", 0);
  if ((f->vt->flags & WIDGET_FLAG_RETURN_ACTIVATES) != 0) {
    widget_set_prop_int(win, "moving_focus_mode", 1);
  } else if (e->key == KEY_RETURN) {
    int32_t mode = old ? 0 : 1;
    widget_set_prop_int(win, "moving_focus_mode", mode);
    log_debug("change moving_focus_mode:%d\n", mode);
    return RET_OK;
  }
  // old is the mode read before this key. Example: the mode is 0 and a return-activated widget has
  // the focus; a right key sets the mode to 1 but passes through, and the next right key moves the
  // focus.
  if (old == 0) return RET_OK;
  system_info_t* info = system_info_get_global();
  // With no system info the kind defaults to 1, which takes the directional moves.
  int32_t kind = info != NULL ? info->keyboard_type : 1;
  bool next_prev = kind == KEYBOARD_KIND_NEXT_PREV;
  switch (e->key) {
    case KEY_RIGHT:
      // On a next/prev keyboard, right and down move to the next widget, left and up to the
      // previous one.
      next_prev ? widget_focus_next(f) : widget_focus_right(f);
      return RET_STOP;
    case KEY_DOWN:
      next_prev ? widget_focus_next(f) : widget_focus_down(f);
      return RET_STOP;
    case KEY_LEFT:
      next_prev ? widget_focus_prev(f) : widget_focus_left(f);
      return RET_STOP;
    case KEY_UP:
      next_prev ? widget_focus_prev(f) : widget_focus_up(f);
      return RET_STOP;
    default:
      return RET_OK;
  }
}
