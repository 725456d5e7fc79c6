// The pages widget: switching pages with value events, keeping visibility in step with the
// active page, routing input to it, and saving and restoring each page's focus.
#include "widgets/pages.h"

#include "core/idle.h"
#include "core/idle_info.h"
#include "core/value.h"
#include "framework/events/events.h"
#include "framework/input/widget_input.h"
#include "framework/widget/widget_paint.h"
#include "widgets/focus_path.h"
#include "widgets/value_change.h"

namespace {

// Only the starting capacity of the path strings; they can hold longer paths.
const uint32_t FOCUS_PATH_CAPACITY = 16;
// The page property that holds the path of the widget last focused inside that page.
const char* const PROP_SAVE_TARGET = "save_target";

pages_t* pages_of(widget_t* widget) { return (pages_t*)pages_cast(widget); }

bool is_pages(widget_t* widget) {
  // Matches by type name, so nested pages widgets stop the key_target walk below.
  return widget->vt->type != nullptr && strcmp(widget->vt->type, "pages") == 0;
}

widget_t* active_page(widget_t* widget) {
  pages_t* pages = pages_of(widget);
  // Null while active is -1, its value from creation, or out of range after pages are removed.
  if (pages->active < 0 || pages->active >= widget_count_children(widget)) return nullptr;
  return widget_get_child(widget, pages->active);
}

ret_t save_focus_of_active_page(widget_t* widget) {
  widget_t* page = active_page(widget);
  if (page == nullptr) return RET_OK;
  widget_t* iter = page;
  // Follows the chain of key targets down to the focused widget, but stops at a nested pages
  // widget, because that one saves its own pages' focus.
  while (iter->key_target != nullptr) {
    iter = iter->key_target;
    if (is_pages(iter)) break;
  }
  // Nothing focused inside the page: any path saved earlier is kept.
  if (iter == page) return RET_OK;
  str_t path;
  str_init(&path, FOCUS_PATH_CAPACITY);
  focus_path_build(widget, iter, &path);
  widget_set_prop_str(page, PROP_SAVE_TARGET, path.str);
  str_reset(&path);
  return RET_OK;
}

ret_t on_restore_idle(const idle_info_t* idle) {
  widget_t* widget = pages_cast(WIDGET(idle->ctx));
  if (widget == nullptr) return RET_REMOVE;
  pages_t* pages = pages_of(widget);
  // Cleared first so a later restore can schedule a new idle; the idle reads whatever path is
  // stored when it runs.
  pages->restore_idle_id = 0;
  widget_t* target = focus_path_resolve(widget, pages->focus_path.str);
  focus_path_focus(target);
  return RET_REMOVE;
}

ret_t restore_focus_of_active_page(widget_t* widget) {
  pages_t* pages = pages_of(widget);
  widget_t* page = active_page(widget);
  if (page == nullptr) return RET_OK;
  const char* saved = widget_get_prop_str(page, PROP_SAVE_TARGET, nullptr);
  // Uses the saved path when there is one and the page's default child otherwise.
  widget_t* candidate = saved != nullptr && *saved != '\0' ? focus_path_resolve(widget, saved)
                                                             : focus_path_default_child(page);
  widget_t* target = page;
  // Falls back to the page itself when no candidate was found, when it has no parent, or when it
  // is this pages widget.
  if (candidate != nullptr && candidate->parent != nullptr && candidate != widget) {
    target = candidate;
  }
  // A nested pages widget restores its own active page instead of taking the focus itself.
  if (pages_cast(target) != nullptr) return restore_focus_of_active_page(target);
  focus_path_build(widget, target, &pages->focus_path);
  // At most one restore idle is pending; further calls before it runs only change the path it will
  // read.
  if (pages->restore_idle_id == 0) {
    pages->restore_idle_id = widget_add_idle(widget, on_restore_idle);
  }
  return RET_OK;
}

ret_t on_init_idle(const idle_info_t* idle) {
  widget_t* widget = pages_cast(WIDGET(idle->ctx));
  if (widget == nullptr) return RET_REMOVE;
  pages_of(widget)->init_idle_id = 0;
  // Runs once, at the first idle after creation, when the active page can be known.
  restore_focus_of_active_page(widget);
  return RET_REMOVE;
}

ret_t show_only_active(widget_t* widget) {
  int32_t active = pages_of(widget)->active;
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    // Each child is visible only when its index equals active, so active -1 hides them all.
    widget_set_visible(widget_get_child(widget, i), i == active);
  }
  return RET_OK;
}

ret_t update_visibility(widget_t* widget) {
  if (active_page(widget) != nullptr) return show_only_active(widget);
  // When no valid page is active, the first page is chosen; with no children set_active only
  // stores 0.
  return pages_set_active(widget, 0);
}

ret_t pages_get_prop(widget_t* widget, const char* name, value_t* v) {
  pages_t* pages = pages_of(widget);
  return_value_if_fail(pages != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "value") != 0 && strcmp(name, "active") != 0) return RET_NOT_FOUND;
  value_set_uint32(v, (uint32_t)pages->active);
  return RET_OK;
}

ret_t pages_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(pages_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "value") != 0 && strcmp(name, "active") != 0) return RET_NOT_FOUND;
  return pages_set_active(widget, value_int(v));
}

// Pointer input goes to the active page wherever the point lies.
widget_t* pages_find_target(widget_t* widget, int32_t, int32_t) {
  return pages_of(widget) != nullptr ? active_page(widget) : nullptr;
}

ret_t collect_focusable(widget_t* widget, darray_t* all) {
  // Insensitive, hidden or disabled widgets are skipped along with their whole subtree.
  if (!widget->sensitive || !widget->visible || !widget->enable) return RET_OK;
  // A widget with its own collector takes over for its subtree, as a nested pages widget does.
  if (widget->vt->collect_focusable != nullptr) return widget->vt->collect_focusable(widget, all);
  if (widget_is_focusable(widget)) darray_push(all, widget);
  if ((widget->vt->flags & WIDGET_FLAG_SKIP_CHILDREN_FOCUS) != 0) return RET_OK;
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    collect_focusable(widget_get_child(widget, i), all);
  }
  return RET_OK;
}

// Hidden pages are left out: only the active page's widgets can take the focus by keys.
ret_t pages_collect_focusable(widget_t* widget, darray_t* all) {
  return_value_if_fail(pages_of(widget) != nullptr && all != nullptr, RET_BAD_PARAMS);
  widget_t* page = active_page(widget);
  if (page != nullptr) collect_focusable(page, all);
  return RET_SKIP;
}

ret_t pages_on_paint_children(widget_t* widget, canvas_t* c) {
  return widget_on_paint_children_clip(widget, c);
}

ret_t pages_on_remove_child(widget_t* widget, widget_t* child) {
  pages_t* pages = pages_of(widget);
  return_value_if_fail(pages != nullptr && child != nullptr, RET_BAD_PARAMS);
  // While the whole widget is being destroyed, active is left alone.
  if (widget->destroying) return RET_CONTINUE;
  int32_t index = widget_index_of(child);
  if (index < 0) return RET_BAD_PARAMS;
  bool is_last = index == widget_count_children(widget) - 1;
  // Keeps the same page active: removing a page before it shifts active down, and removing the
  // active last page moves to the new last. For example, with 4 pages and active 2, removing index
  // 0 gives 1; with active 3, removing index 3 gives 2. Removing the active page from the middle
  // keeps the index, so the next page takes its place.
  if (index < pages->active || (index == pages->active && is_last)) {
    pages->active = pages->active > 1 ? pages->active - 1 : 0;
  }
  return RET_CONTINUE;
}

ret_t pages_on_event(widget_t* widget, event_t* e) {
  return_value_if_fail(pages_of(widget) != nullptr && e != nullptr, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_WIDGET_LOAD:
      update_visibility(widget);
      break;
    case EVT_CHILD_ADDED:
    case EVT_CHILD_REMOVED:
      // While loading, the pages are handled once, at EVT_WIDGET_LOAD.
      if (!widget->loading) update_visibility(widget);
      break;
    case EVT_BLUR:
      // Saved when focus leaves, so coming back to this page restores the same widget.
      save_focus_of_active_page(widget);
      break;
    default:
      break;
  }
  return RET_OK;
}

ret_t pages_on_destroy(widget_t* widget) {
  pages_t* pages = pages_of(widget);
  return_value_if_fail(pages != nullptr, RET_BAD_PARAMS);
  // Both pending idles are removed so that neither runs after the widget is destroyed.
  if (pages->init_idle_id != 0) idle_remove(pages->init_idle_id);
  if (pages->restore_idle_id != 0) idle_remove(pages->restore_idle_id);
  str_reset(&pages->focus_path);
  return RET_OK;
}

const char* const s_pages_clone_props[] = {"value", NULL};

const widget_vtable_t s_pages_vtable = {
    .size = sizeof(pages_t),
    .type = "pages",
    .clone_props = s_pages_clone_props,
    .flags = WIDGET_FLAG_FOCUSABLE,
    .parent = widget_base_vt(),
    .create = pages_create,
    .get_prop = pages_get_prop,
    .set_prop = pages_set_prop,
    .find_target = pages_find_target,
    .collect_focusable = pages_collect_focusable,
    .on_paint_self = widget_paint_null,
    .on_paint_children = pages_on_paint_children,
    .on_remove_child = pages_on_remove_child,
    .on_event = pages_on_event,
    .on_destroy = pages_on_destroy,
};

}  // namespace

widget_t* pages_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_pages_vtable, x, y, w, h);
  pages_t* pages = pages_of(widget);
  return_value_if_fail(pages != nullptr, nullptr);
  str_init(&pages->focus_path, FOCUS_PATH_CAPACITY);
  // Starting at -1 makes the first choice of page 0 a real change, so value events fire and focus
  // is restored.
  pages->active = -1;
  pages->init_idle_id = widget_add_idle(widget, on_init_idle);
  return widget;
}

widget_t* pages_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_pages_vtable) ? widget : nullptr;
}

const widget_vtable_t* pages_get_widget_vtable(void) { return &s_pages_vtable; }

ret_t pages_set_active(widget_t* widget, int32_t index) {
  pages_t* pages = pages_of(widget);
  return_value_if_fail(pages != nullptr, RET_BAD_PARAMS);
  // No value events when nothing changes or there are no pages; the index is still stored.
  if (pages->active == index || widget_count_children(widget) == 0) {
    pages->active = index;
    return RET_OK;
  }
  // The old page's focus is saved before active changes, while active still names it.
  save_focus_of_active_page(widget);
  value_t old_value, new_value;
  value_set_uint32(&old_value, (uint32_t)pages->active);
  value_set_uint32(&new_value, (uint32_t)index);
  // A handler can refuse the change; active then stays as it was.
  if (widget_value_will_change(widget, &old_value, &new_value)) {
    pages->active = index;
    show_only_active(widget);
    widget_value_changed(widget, &old_value, &new_value);
    widget_invalidate(widget, nullptr);
  }
  // Runs even when the change was refused, so focus goes back into whichever page is active.
  return restore_focus_of_active_page(widget);
}

ret_t pages_set_active_by_name(widget_t* widget, const char* name) {
  return_value_if_fail(pages_of(widget) != nullptr && name != nullptr, RET_BAD_PARAMS);
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    // The first child with a matching name wins; children without a name are skipped.
    if (child->name != nullptr && strcmp(child->name, name) == 0) {
      return pages_set_active(widget, i);
    }
  }
  return RET_NOT_FOUND;
}
