// The tab button: activation deactivates its siblings and shows its page in the pages widget
// next to its group; a tab without a pages widget yet finishes its activation at a later paint.
#include "widgets/tab_button.h"

#include "core/idle_info.h"
#include "core/mem.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_paint.h"

namespace {

// The visual states the pointer handling switches between.
const char* const STATE_NORMAL = "normal";
const char* const STATE_PRESSED = "pressed";
const char* const STATE_OVER = "over";

tab_button_t* tab_button_of(widget_t* widget) { return (tab_button_t*)tab_button_cast(widget); }

// The nearest pages widget: inside the group's parent, else one level further up.
widget_t* find_pages(widget_t* widget) {
  // The search starts at the grandparent, because the parent is the tab group. It searches that
  // widget's subtree, then its parent's, and stops at the window manager. For example, a tab in a
  // group inside a view inside a window looks in the view, then in the window.
  widget_t* up = widget->parent != NULL ? widget->parent->parent : NULL;
  for (int level = 0; level < 2 && up != NULL && !widget_is_window_manager(up); level++) {
    widget_t* pages = widget_lookup_by_type(up, "pages", true);
    if (pages != NULL) return pages;
    up = up->parent;
  }
  return NULL;
}

// Position among the siblings whose type is "tab_button"; -1 when not found.
int32_t index_among_tabs(widget_t* widget) {
  // Only siblings of type "tab_button" are counted. For example, the siblings [label, tab, this
  // tab] give index 1.
  int32_t index = 0;
  int32_t n = widget_count_children(widget->parent);
  for (int32_t i = 0; i < n; i++) {
    widget_t* sibling = widget_get_child(widget->parent, i);
    if (sibling == widget) return index;
    if (strcmp(widget_get_type(sibling), "tab_button") == 0) index++;
  }
  return -1;
}

// Without load_ui, the page is chosen by setting the pages widget's value to the tab index. With
// load_ui, the UI is loaded once as a new child of pages; this is skipped while the tab itself is
// loading, which the idle retry covers. A failed load still returns RET_OK.
ret_t show_page(widget_t* widget, widget_t* pages) {
  tab_button_t* tab = tab_button_of(widget);
  if (tab->load_ui == NULL) {
    int32_t index = index_among_tabs(widget);
    if (index < 0) return RET_BAD_PARAMS;
    return widget_set_value(pages, (float)index);
  }
  if (tab->page == NULL && !widget->loading) {
    tab->page = ui_loader_load_widget_with_parent(tab->load_ui, pages);
  }
  return RET_OK;
}

// The listener removes itself only after the page was shown. Until pages exist it stays and is
// tried again before each paint.
ret_t show_page_when_painted(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  widget_t* pages = find_pages(widget);
  if (pages == NULL) return RET_OK;
  return show_page(widget, pages) == RET_OK ? RET_REMOVE : RET_OK;
}

// A handler of the will-change event can veto by returning RET_STOP; the value is then left
// unchanged and RET_OK is still returned. The same event record is then sent again as
// value-changed.
ret_t set_value_only(widget_t* widget, bool value) {
  tab_button_t* tab = tab_button_of(widget);
  if (tab->value == value) return RET_OK;
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
  value_set_bool(&e.old_value, tab->value);
  value_set_bool(&e.new_value, value);
  if (widget_dispatch(widget, &e.e) == RET_STOP) return RET_OK;
  tab->value = value;
  // Deactivation goes through the property once more, so that a loaded page is dropped; an
  // activation still waiting for the pages widget is dropped too, or the first paint would show
  // this tab's page under another active tab.
  if (!value) {
    widget_off_by_func(widget, EVT_BEFORE_PAINT, show_page_when_painted, widget);
    // Going through the property calls tab_button_set_value(false), which destroys the page. Its
    // own call to set_value_only returns at once because the value is already false, so the
    // re-entry ends there.
    widget_set_prop_bool(widget, "value", false);
  }
  widget_set_need_update_style(widget);
  e.e.type = EVT_VALUE_CHANGED;
  widget_dispatch(widget, &e.e);
  return RET_OK;
}

// Siblings are matched by vtable, not by type name. Each tab sibling is set, this one to true and
// all others to false, before its page is shown.
ret_t activate(widget_t* widget) {
  const widget_vtable_t* vt = widget->vt;
  int32_t n = widget_count_children(widget->parent);
  for (int32_t i = 0; i < n; i++) {
    widget_t* sibling = widget_get_child(widget->parent, i);
    if (sibling->vt == vt) set_value_only(sibling, sibling == widget);
  }
  ret_t ret = RET_OK;
  widget_t* pages = find_pages(widget);
  if (pages == NULL) {
    // Removing before adding leaves at most one pending paint listener when activation repeats.
    widget_off_by_func(widget, EVT_BEFORE_PAINT, show_page_when_painted, widget);
    widget_on(widget, EVT_BEFORE_PAINT, show_page_when_painted, widget);
  } else {
    ret = show_page(widget, pages);
  }
  widget_ensure_visible_in_viewport(widget);
  return ret;
}

// Runs once, after creation. A tab that became active while it was still loading (so show_page
// skipped the load) is activated again so that its page loads.
ret_t reactivate_on_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  tab_button_t* tab = tab_button_of(widget);
  if (tab != NULL && tab->value && tab->load_ui != NULL) activate(widget);
  return RET_REMOVE;
}

ret_t end_press(widget_t* widget) {
  tab_button_t* tab = tab_button_of(widget);
  widget_set_state(widget, STATE_NORMAL);
  tab->pressed = false;
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
  return RET_OK;
}

// A click is made from pointer-up only when the press began on this tab and ends inside it. The
// click then activates the tab through EVT_CLICK, and the up event returns the click's dispatch
// result.
ret_t tab_button_on_event(widget_t* widget, event_t* e) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      widget_set_state(widget, STATE_PRESSED);
      tab->pressed = true;
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      return RET_OK;
    case EVT_POINTER_UP: {
      pointer_event_t* up = (pointer_event_t*)e;
      ret_t ret = RET_OK;
      if (tab->pressed && widget_is_point_in(widget, up->x, up->y, false)) {
        pointer_event_t click = *up;
        click.e.type = EVT_CLICK;
        ret = widget_dispatch(widget, &click.e);
      }
      end_press(widget);
      return ret;
    }
    case EVT_POINTER_DOWN_ABORT:
      return end_press(widget);
    case EVT_POINTER_ENTER:
      return widget_set_state(widget, STATE_OVER);
    case EVT_POINTER_LEAVE:
      return widget_set_state(widget, STATE_NORMAL);
    case EVT_CLICK:
      tab_button_set_value(widget, true);
      return RET_OK;
    default:
      return RET_OK;
  }
}

// Text width plus half the height, plus the style margins, plus one height when either icon is
// set. For example, text 60, h 30, margins 4 and 4, and an icon give 60+15+8+30 = 113.
int32_t min_width(widget_t* widget) {
  tab_button_t* tab = tab_button_of(widget);
  float t = widget_measure_text(widget, widget->text.str) + widget->h / 2;
  int32_t w = (int32_t)t;
  style_t* s = widget->style_obj;
  if (s != NULL) w += style_get_int(s, "margin_left", 0) + style_get_int(s, "margin_right", 0);
  if (tab->icon != NULL || tab->active_icon != NULL) w += widget->h;
  return w;
}

// Names not listed return RET_NOT_FOUND. "state_for_style" treats the tab's value as its active
// flag.
ret_t tab_button_get_prop(widget_t* widget, const char* name, value_t* v) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_bool(v, tab->value);
  } else if (strcmp(name, "icon") == 0) {
    value_set_str(v, tab->icon);
  } else if (strcmp(name, "active_icon") == 0) {
    value_set_str(v, tab->active_icon);
  } else if (strcmp(name, "load_ui") == 0) {
    value_set_str(v, tab->load_ui);
  } else if (strcmp(name, "min_w") == 0) {
    value_set_int(v, min_width(widget));
  } else if (strcmp(name, "state_for_style") == 0) {
    value_set_str(v, widget_get_state_for_style(widget, tab->value, false));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t tab_button_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(tab_button_of(widget) != NULL && name != NULL && v != NULL,
                       RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return tab_button_set_value(widget, value_bool(v));
  if (strcmp(name, "icon") == 0) return tab_button_set_icon(widget, value_str(v));
  if (strcmp(name, "active_icon") == 0) return tab_button_set_active_icon(widget, value_str(v));
  if (strcmp(name, "load_ui") == 0) return tab_button_set_load_ui(widget, value_str(v));
  return RET_NOT_FOUND;
}

ret_t tab_button_on_paint_self(widget_t* widget, canvas_t* c) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL, RET_BAD_PARAMS);
  return widget_paint_icon_text(widget, c, tab->value ? tab->active_icon : tab->icon, NULL);
}

// The three strings are freed here; the loaded page is not touched.
ret_t tab_button_on_destroy(widget_t* widget) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL, RET_BAD_PARAMS);
  VE_FREE(tab->icon);
  VE_FREE(tab->active_icon);
  VE_FREE(tab->load_ui);
  return RET_OK;
}

// Only "value" is cloned; the icons and load_ui are not.
const char* const s_tab_button_clone_props[] = {"value", NULL};

const widget_vtable_t s_tab_button_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(tab_button_t);
  vt.type = "tab_button";
  vt.clone_props = s_tab_button_clone_props;
  // Space and Return activate the tab the way a click does.
  vt.flags = WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES;
  vt.get_parent_vt = widget_base_vt;
  vt.create = tab_button_create;
  vt.get_prop = tab_button_get_prop;
  vt.set_prop = tab_button_set_prop;
  vt.on_paint_self = tab_button_on_paint_self;
  vt.on_event = tab_button_on_event;
  vt.on_destroy = tab_button_on_destroy;
  return vt;
}();

}  // namespace

widget_t* tab_button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_tab_button_vtable, x, y, w, h);
  return_value_if_fail(widget != NULL, NULL);
  // Every tab gets this one-shot idle, whether it will load a UI or not.
  widget_add_idle(widget, reactivate_on_idle);
  return widget;
}

widget_t* tab_button_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_tab_button_vtable) ? widget : NULL;
}

const widget_vtable_t* tab_button_get_widget_vtable(void) { return &s_tab_button_vtable; }

// Deactivation, or any value set on a parentless tab, goes through set_value_only. Deactivation
// first destroys the loaded page, and the pointer is cleared before the destroy so that re-entry
// sees no page. Activation with a parent goes through activate.
ret_t tab_button_set_value(widget_t* widget, bool value) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL, RET_BAD_PARAMS);
  if (!value || widget->parent == NULL) {
    if (!value && tab->page != NULL) {
      widget_t* page = tab->page;
      tab->page = NULL;
      widget_destroy(page);
    }
    return set_value_only(widget, value);
  }
  return activate(widget);
}

ret_t tab_button_set_icon(widget_t* widget, const char* name) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL, RET_BAD_PARAMS);
  // The stored copy is replaced; no repaint or style update is requested.
  tab->icon = ve_str_copy(tab->icon, name);
  return RET_OK;
}

ret_t tab_button_set_active_icon(widget_t* widget, const char* name) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL, RET_BAD_PARAMS);
  tab->active_icon = ve_str_copy(tab->active_icon, name);
  return RET_OK;
}

ret_t tab_button_set_load_ui(widget_t* widget, const char* name) {
  tab_button_t* tab = tab_button_of(widget);
  return_value_if_fail(tab != NULL, RET_BAD_PARAMS);
  tab->load_ui = ve_str_copy(tab->load_ui, name);
  return RET_OK;
}
