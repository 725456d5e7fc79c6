// Creating, referencing and destroying widgets, and keeping the tree of parents and children.
#include <unordered_set>

#include "core/idle.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/timer.h"
#include "framework/layout/children_layouter.h"
#include "framework/layout/self_layouter.h"
#include "framework/widget/widget.h"
#include "framework/window/window_base.h"
#include "framework/window_manager/window_manager.h"

namespace {

const uint32_t CHILDREN_INITIAL_CAPACITY = 4;
// Copied into each new widget's dirty_rect_tolerance.
const uint16_t DEFAULT_DIRTY_RECT_TOLERANCE = 4;
// Full opacity for a new widget.
const uint8_t OPAQUE = 255;

// Every widget from its initialisation to its destruction. A pointer that arrives from outside
// (a script value) is checked here before anything reads it as a widget. Never freed: a widget
// may be destroyed by a static destructor after this set would have gone.
std::unordered_set<const void*>& live_widgets() {
  static std::unordered_set<const void*>* set = new std::unordered_set<const void*>();
  return *set;
}

// widget_init sets ref_count to 1 and vt, and widget_destroy_sync zeroes the whole widget_t before
// freeing it. Alive therefore means initialised and not yet destroyed.
bool widget_is_alive(widget_t* widget) {
  return widget != NULL && widget->ref_count > 0 && widget->vt != NULL;
}

// Comparing first characters before strcmp rejects most names cheaply during tree searches. NULL
// on either side never matches.
bool names_equal(const char* a, const char* b) {
  return a != NULL && b != NULL && a[0] == b[0] && strcmp(a, b) == 0;
}

// Once ref_count is down to the single reference, the widget is destroyed synchronously. A widget
// no longer alive just drops the idle.
ret_t widget_destroy_in_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  if (!widget_is_alive(widget)) return RET_REMOVE;
  // Someone still holds the widget (a dispatch in progress): try again at the next idle turn.
  if (widget->ref_count > 1) return RET_REPEAT;
  widget_destroy_sync(widget);
  return RET_REMOVE;
}

// Looks for a pending widget_destroy_in_idle for this widget; without an idle manager nothing can
// be pending.
bool widget_destroy_is_queued(widget_t* widget) {
  return idle_manager() != NULL && idle_exist(widget_destroy_in_idle, widget);
}

// Used by widget_destroy_async: the full widget_destroy, including removal from the parent, runs
// at the next idle turn instead of now.
ret_t widget_destroy_later(const idle_info_t* idle) {
  widget_destroy(WIDGET(idle->ctx));
  return RET_REMOVE;
}

// A widget without a window, or a window without a "stage" property, reads 0.
int32_t widget_window_stage(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  return win != NULL ? widget_get_prop_int(win, "stage", 0) : 0;
}

// Links in order: first the parent pointer and the child's on_attach_parent hook, then the push; a
// failed push clears the parent pointer again. Style work is skipped while the child is still
// initializing, because widget_init does its own style setup after the add.
ret_t widget_attach_child(widget_t* parent, widget_t* child) {
  return_value_if_fail(parent != NULL && child != NULL && child->parent == NULL,
                       RET_BAD_PARAMS);
  event_t e = event_init(EVT_CHILD_ADDED, parent);
  child->parent = parent;
  if (child->vt->on_attach_parent != NULL) child->vt->on_attach_parent(child, parent);
  ret_t ret = darray_push(parent->children, child);
  if (ret != RET_OK) {
    child->parent = NULL;
    return ret;
  }
  if (!widget_is_window_manager(parent)) widget_set_need_relayout_children(parent);
  // A child joining a tree that already has a window gets its styles created or retyped, and
  // marked for update, across its whole subtree.
  if (!child->initializing && widget_get_window(child) != NULL) {
    widget_set_need_update_style_recursive(child);
    widget_ensure_style_recursive(child);
  }
  widget_dispatch(parent, &e);
  return RET_OK;
}

// Clears every pointer the parent keeps to the child (target, grab, key focus) but leaves the
// children array alone. widget_remove_child and widget_destroy_children handle the array.
ret_t widget_detach_child(widget_t* parent, widget_t* child) {
  return_value_if_fail(parent != NULL && child != NULL, RET_BAD_PARAMS);
  if (!widget_is_window_manager(parent)) widget_set_need_relayout_children(parent);
  // Forced while the child is still attached, so the area it covered gets repainted.
  widget_invalidate_force(child, NULL);
  if (parent->target == child) parent->target = NULL;
  if (parent->grab_widget == child) {
    parent->grab_widget = NULL;
    parent->grab_widget_count = 0;
  }
  if (parent->key_target == child) {
    widget_blur_path_down(child);
    parent->key_target = NULL;
  }
  // When the parent's on_remove_child returns RET_OK, the parent has taken over the detaching. The
  // child's on_detach_parent hook and its parent pointer are then left to it.
  bool handled = parent->vt->on_remove_child != NULL &&
                 parent->vt->on_remove_child(parent, child) == RET_OK;
  if (!handled) {
    if (child->vt->on_detach_parent != NULL) child->vt->on_detach_parent(child, parent);
    child->parent = NULL;
  }
  return RET_OK;
}

// Frees every owned string, drops the custom property object, empties the text and destroys the
// style object.
void widget_free_fields(widget_t* widget) {
  VE_FREE(widget->name);
  VE_FREE(widget->state);
  VE_FREE(widget->style);
  VE_FREE(widget->tr_text);
  VE_FREE(widget->animation);
  VE_FREE(widget->pointer_cursor);
  if (widget->custom_props != NULL) {
    ve_object_unref(widget->custom_props);
    widget->custom_props = NULL;
  }
  wstr_reset(&widget->text);
  widget_destroy_style_object(widget);
}

typedef bool (*widget_match_t)(widget_t* widget, const char* key);

bool match_name(widget_t* widget, const char* name) {
  return names_equal(widget->name, name);
}

bool match_type(widget_t* widget, const char* type) {
  return widget->vt != NULL && names_equal(widget->vt->type, type);
}

// Depth first, pre-order: a child, its subtree, then the next child.
widget_t* widget_lookup_by(widget_t* widget, const char* key, bool recursive, widget_match_t match) {
  return_value_if_fail(widget != NULL && key != NULL, NULL);
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    // Pre-order means a grandchild under the first child is found before a later direct child with
    // the same key.
    if (match(child, key)) return child;
    if (recursive) {
      widget_t* found = widget_lookup_by(child, key, true, match);
      if (found != NULL) return found;
    }
  }
  return NULL;
}

}  // namespace

// Allocates vt->size bytes, so a subclass record that begins with widget_t fits, and sizes smaller
// than widget_t are refused. The memory is zeroed, so every field widget_init does not set starts
// as 0 or NULL.
widget_t* widget_real_create(const widget_vtable_t* vt) {
  return_value_if_fail(vt != NULL && vt->size >= sizeof(widget_t), NULL);
  widget_t* widget = (widget_t*)ve_mem_calloc(1, vt->size, "widget_real_create", __LINE__);
  return_value_if_fail(widget != NULL, NULL);
  widget->vt = vt;
  return widget;
}

// The widget is registered as live and attached before its text and style are set up. initializing
// stays 1 throughout, which makes widget_attach_child skip the recursive style pass.
widget_t* widget_init(widget_t* widget, widget_t* parent, const widget_vtable_t* vt, int32_t x,
                      int32_t y, int32_t w, int32_t h) {
  return_value_if_fail(widget != NULL && vt != NULL, NULL);
  widget->x = x;
  widget->y = y;
  widget->w = w;
  widget->h = h;
  widget->vt = vt;
  widget->dirty = 1;
  widget->ref_count = 1;
  widget->opacity = OPAQUE;
  widget->enable = 1;
  widget->visible = 1;
  widget->sensitive = 1;
  widget->feedback = 0;
  widget->auto_adjust_size = 0;

  widget->emitter = NULL;
  widget->children = NULL;
  widget->initializing = 1;
  widget->state = ve_strdup("normal");
  widget->target = NULL;
  widget->key_target = NULL;
  widget->grab_widget = NULL;
  widget->grab_widget_count = 0;
  widget->focused = 0;
  widget->focusable = 0;
  widget->with_focus_state = 0;
  widget->dirty_rect_tolerance = DEFAULT_DIRTY_RECT_TOLERANCE;
  // Starts marked, so the first widget_update_style after the window opens recomputes the style.
  widget->need_update_style = 1;
  live_widgets().insert(widget);

  // The widget is attached before the style check below, since widget_get_window has to see the
  // new parent to find the window.
  if (parent != NULL) widget_add_child(parent, widget);
  wstr_init(&widget->text, 0);

  // A widget outside any window that is not the window manager gets no style object here.
  // widget_attach_child creates one when it later joins a tree with a window.
  if (widget->style_obj == NULL &&
      (widget_is_window_manager(widget) || widget_get_window(widget) != NULL)) {
    widget_create_style_object(widget);
    int32_t stage = widget_window_stage(widget);
    if (stage == WINDOW_STAGE_OPENED || stage == WINDOW_STAGE_BACKGROUND) {
      widget_set_need_update_style(widget);
    }
  }
  widget_invalidate_force(widget, NULL);
  widget->initializing = 0;
  return widget;
}

widget_t* widget_create(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                        int32_t w, int32_t h) {
  widget_t* widget = widget_real_create(vt);
  return_value_if_fail(widget != NULL, NULL);
  return widget_init(widget, parent, vt, x, y, w, h);
}

widget_t* widget_ref(widget_t* widget) {
  // Dead widgets are refused with NULL, so a stale pointer gains no reference.
  return_value_if_fail(widget_is_alive(widget), NULL);
  widget->ref_count++;
  return widget;
}

// Dropping the last reference destroys the widget at once, unless widget_destroy has already
// queued its idle. In that case the count stays at 1 and the idle frees the widget.
ret_t widget_unref(widget_t* widget) {
  return_value_if_fail(widget_is_alive(widget), RET_BAD_PARAMS);
  if (widget->ref_count > 1) {
    widget->ref_count--;
  } else if (!widget_destroy_is_queued(widget)) {
    widget_destroy_sync(widget);
  }
  return RET_OK;
}

// The widget is detached now but freed later: the idle repeats until its ref_count is 1. Calling
// this again while the idle is queued adds no second idle.
ret_t widget_destroy(widget_t* widget) {
  return_value_if_fail(widget_is_alive(widget), RET_BAD_PARAMS);
  if (widget->parent != NULL) widget_remove_child(widget->parent, widget);
  if (!widget_destroy_is_queued(widget)) {
    // Tagged as the widget's own idle, so a direct destruction drops it with the others.
    return_value_if_fail(
        idle_add_with_type(widget_destroy_in_idle, widget, IDLE_INFO_WIDGET_ADD) != 0, RET_FAIL);
  }
  return RET_OK;
}

// Unlike widget_destroy, the widget stays in its parent until the idle runs. It then goes through
// widget_destroy, which queues a second idle for the actual freeing.
ret_t widget_destroy_async(widget_t* widget) {
  return_value_if_fail(widget_is_alive(widget), RET_BAD_PARAMS);
  uint32_t id = idle_add_with_type(widget_destroy_later, widget, IDLE_INFO_WIDGET_ADD);
  return id != 0 ? RET_OK : RET_FAIL;
}

// Frees at once whatever ref_count is. EVT_DESTROY goes out while the emitter and children still
// exist, and children are destroyed before the layouters. The class hook runs before the shared
// fields are freed, and the live set forgets the pointer before the memory goes.
ret_t widget_destroy_sync(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, RET_BAD_PARAMS);
  // A child still attached leaves its parent first: the parent's list, target, grab and focus
  // must not keep the freed record.
  if (widget->parent != NULL) widget_remove_child(widget->parent, widget);
  event_t e = event_init(EVT_DESTROY, widget);
  widget_destroy_animator(widget, NULL);
  // destroying is set only across the event dispatch and child teardown, and is cleared before
  // on_destroy runs.
  widget->destroying = 1;
  // Drops pending idles and timers tagged to this widget, including a queued
  // widget_destroy_in_idle, which would otherwise run on a freed widget.
  idle_remove_all_by_ctx_and_type(IDLE_INFO_WIDGET_ADD, widget);
  timer_remove_all_by_ctx_and_type(IDLE_INFO_WIDGET_ADD, widget);
  if (widget->emitter != NULL) {
    widget_dispatch(widget, &e);
    emitter_destroy(widget->emitter);
    widget->emitter = NULL;
  }
  if (widget->children != NULL) {
    widget_destroy_children(widget);
    darray_destroy(widget->children);
    widget->children = NULL;
  }
  children_layouter_destroy(widget->children_layouter);
  widget->children_layouter = NULL;
  self_layouter_destroy(widget->self_layouter);
  widget->self_layouter = NULL;
  widget->destroying = 0;

  if (widget->vt->on_destroy != NULL) widget->vt->on_destroy(widget);
  widget_free_fields(widget);
  live_widgets().erase(widget);
  // Zeroing sets ref_count and vt to 0, so widget_is_alive reports false for this pointer until
  // the memory is reused.
  memset(widget, 0, sizeof(widget_t));
  ve_mem_free(widget);
  return RET_OK;
}

// Unlike widget_is_alive, this never reads through p, so it accepts pointers of unknown origin.
bool widget_is_live(const void* p) { return p != NULL && live_widgets().count(p) != 0; }

// Each child is detached, unreferenced and its slot cleared in place, and the size is reset once
// at the end, so indices do not shift during the loop. A child that someone else still references
// survives, detached.
ret_t widget_destroy_children(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->children == NULL) return RET_OK;
  darray_t* children = widget->children;
  for (uint32_t i = 0; i < children->size; i++) {
    widget_t* child = WIDGET(children->elms[i]);
    widget_detach_child(widget, child);
    widget_unref(child);
    children->elms[i] = NULL;
  }
  children->size = 0;
  return RET_OK;
}

// The children array is created on first use. A parent whose on_add_child returns RET_OK has added
// the child itself, and the generic attach and EVT_CHILD_ADDED are skipped.
ret_t widget_add_child(widget_t* parent, widget_t* child) {
  return_value_if_fail(parent != NULL && child != NULL && child->parent == NULL, RET_BAD_PARAMS);
  if (parent->children == NULL) {
    parent->children = darray_create(CHILDREN_INITIAL_CAPACITY, NULL, NULL);
    return_value_if_fail(parent->children != NULL, RET_OOM);
  }
  if (parent->vt->on_add_child != NULL && parent->vt->on_add_child(parent, child) == RET_OK) {
    return RET_OK;
  }
  return widget_attach_child(parent, child);
}

ret_t widget_remove_child(widget_t* parent, widget_t* child) {
  return_value_if_fail(parent != NULL && child != NULL, RET_BAD_PARAMS);
  // A widget that is not a child is left as it is: detaching it would take its parent, its
  // grab and its focus away from a tree it still belongs to.
  if (parent->children == NULL || darray_find_index(parent->children, child) < 0) {
    return RET_NOT_FOUND;
  }
  widget_detach_child(parent, child);
  ret_t ret = darray_remove(parent->children, child);
  if (ret == RET_OK) {
    event_t e = event_init(EVT_CHILD_REMOVED, parent);
    widget_dispatch(parent, &e);
  }
  return ret;
}

ret_t widget_insert_child(widget_t* parent, uint32_t index, widget_t* child) {
  // The child is appended first and then moved to index; an index past the end leaves it last.
  return_value_if_fail(widget_add_child(parent, child) == RET_OK, RET_FAIL);
  return widget_restack(child, index);
}

// Moves the widget among its siblings by shifting the ones in between. For example, in [A,B,C,D],
// moving A to 2 shifts B and C left and gives [B,C,A,D]. Moving D to 1 shifts B and C right and
// gives [A,D,B,C]. An index at or past the end means the last slot.
ret_t widget_restack(widget_t* widget, uint32_t index) {
  return_value_if_fail(widget != NULL && widget->parent != NULL, RET_BAD_PARAMS);
  darray_t* siblings = widget->parent->children;
  return_value_if_fail(siblings != NULL, RET_BAD_PARAMS);
  int32_t from = darray_find_index(siblings, widget);
  return_value_if_fail(from >= 0, RET_BAD_PARAMS);
  uint32_t to = index < siblings->size ? index : siblings->size - 1;
  void** elms = siblings->elms;
  if (to > (uint32_t)from) {
    memmove(elms + from, elms + from + 1, (to - from) * sizeof(void*));
  } else if (to < (uint32_t)from) {
    memmove(elms + to + 1, elms + to, (from - to) * sizeof(void*));
  }
  elms[to] = widget;
  return RET_OK;
}

int32_t widget_count_children(widget_t* widget) {
  return widget != NULL && widget->children != NULL ? (int32_t)widget->children->size : 0;
}

widget_t* widget_get_child(widget_t* widget, int32_t index) {
  return_value_if_fail(widget != NULL && widget->children != NULL, NULL);
  // The cast turns a negative index into a huge unsigned one, so it returns NULL just like any
  // index past the end.
  return (uint32_t)index < widget->children->size ? WIDGET(widget->children->elms[index]) : NULL;
}

int32_t widget_index_of(widget_t* widget) {
  if (widget == NULL || widget->parent == NULL || widget->parent->children == NULL) return -1;
  return darray_find_index(widget->parent->children, widget);
}

// Pre-order. A visit result other than RET_OK skips that widget's subtree and is returned. Only
// RET_STOP or RET_DONE from a child's walk also ends the parent's loop. The child count and array
// are read once before the loop, so visitors must not add or remove children of the widget being
// walked.
ret_t widget_foreach(widget_t* widget, widget_visit_t visit, void* ctx) {
  return_value_if_fail(widget != NULL && visit != NULL, RET_BAD_PARAMS);
  ret_t ret = visit(ctx, widget);
  if (ret != RET_OK) return ret;
  if (widget->children == NULL) return RET_OK;
  uint32_t n = widget->children->size;
  void** elms = widget->children->elms;
  for (uint32_t i = 0; i < n; i++) {
    ret = widget_foreach(WIDGET(elms[i]), visit, ctx);
    if (ret == RET_STOP || ret == RET_DONE) return ret;
  }
  return RET_OK;
}

// Direct children only.
widget_t* widget_find_child(widget_t* widget, const char* name) {
  return widget_lookup_by(widget, name, false, match_name);
}

widget_t* widget_lookup(widget_t* widget, const char* name, bool recursive) {
  return widget_lookup_by(widget, name, recursive, match_name);
}

widget_t* widget_lookup_by_type(widget_t* widget, const char* type, bool recursive) {
  return widget_lookup_by(widget, type, recursive, match_type);
}

widget_t* widget_find_parent_by_name(widget_t* widget, const char* name) {
  return_value_if_fail(widget != NULL && name != NULL, NULL);
  for (widget_t* iter = widget->parent; iter != NULL; iter = iter->parent) {
    if (names_equal(iter->name, name)) return iter;
  }
  return NULL;
}

widget_t* widget_find_parent_by_type(widget_t* widget, const char* type) {
  return_value_if_fail(widget != NULL && type != NULL, NULL);
  for (widget_t* iter = widget->parent; iter != NULL; iter = iter->parent) {
    // Matches the "type" property read through widget_get_prop_str, whereas widget_lookup_by_type
    // reads vt->type.
    if (names_equal(widget_get_type(iter), type)) return iter;
  }
  return NULL;
}

// The walk starts at the widget's parent, so a widget is never its own ancestor.
bool widget_is_ancestor_of(widget_t* ancestor, widget_t* widget) {
  return_value_if_fail(ancestor != NULL && widget != NULL, false);
  for (widget_t* iter = widget->parent; iter != NULL; iter = iter->parent) {
    if (iter == ancestor) return true;
  }
  return false;
}

bool widget_is_direct_parent_of(widget_t* parent, widget_t* widget) {
  return parent != NULL && widget != NULL && widget->parent == parent;
}

const char* widget_get_type(widget_t* widget) {
  return widget != NULL ? widget_get_prop_str(widget, "type", NULL) : NULL;
}

// The walk includes the widget itself, so a window returns itself.
widget_t* widget_get_window(widget_t* widget) {
  for (widget_t* iter = widget; iter != NULL; iter = iter->parent) {
    if (widget_is_window(iter)) return iter;
  }
  return NULL;
}

widget_t* widget_get_window_manager(widget_t* widget) {
  return_value_if_fail(widget != NULL, NULL);
  for (widget_t* iter = widget; iter != NULL; iter = iter->parent) {
    if (widget_is_window_manager(iter)) return iter;
  }
  // A widget not under any window manager gets the global one.
  return window_manager();
}

void* widget_get_native_window(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  return win != NULL ? widget_get_prop_pointer(win, "native_window") : NULL;
}

bool widget_is_window_opened(widget_t* widget) {
  int32_t stage = widget_window_stage(widget);
  return stage == WINDOW_STAGE_OPENED || stage == WINDOW_STAGE_BACKGROUND;
}

// Loaded also covers the loaded and will-open stages, which come before a window counts as opened.
bool widget_is_window_loaded(widget_t* widget) {
  int32_t stage = widget_window_stage(widget);
  return stage == WINDOW_STAGE_LOADED || stage == WINDOW_STAGE_WILL_OPEN ||
         stage == WINDOW_STAGE_OPENED || stage == WINDOW_STAGE_BACKGROUND;
}

// The window keeps the request as its "need_relayout" flag and lays itself out before it
// paints next; the request goes straight to the window's class so that it is not announced
// as a property change.
ret_t widget_set_need_relayout(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget_t* win = widget_get_window(widget);
  if (win == NULL || win->vt->set_prop == NULL) return RET_OK;
  value_t v;
  value_set_bool(&v, true);
  win->vt->set_prop(win, "need_relayout", &v);
  return RET_OK;
}

ret_t widget_set_need_relayout_children(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // A widget without children asks for no relayout.
  return widget_count_children(widget) > 0 ? widget_set_need_relayout(widget) : RET_OK;
}
