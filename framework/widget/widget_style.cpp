// The widget side of styles: which style kind a widget gets, when its style object is made,
// replaced or made mutable, the state name that selects style values, the theme switch, and
// the managers a widget loads its fonts, images, strings and assets from.
#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"
#include "framework/style/style.h"
#include "framework/style/style_factory.h"
#include "framework/style/theme.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"
#include "graphics/image/image_manager.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"

namespace {

// A longer "state:name" text is refused rather than cut.
const uint32_t STYLE_KEY_MAX = 256;

// One row per base state that has separate style states for when the widget is active or checked;
// state_of looks the base state up here.
struct state_suffix_t {
  const char* state;
  const char* of_active;
  const char* of_checked;
};

// Only these three base states get "_of_active" and "_of_checked" forms. Any other state goes
// through state_of unchanged or becomes a focused form.
const state_suffix_t s_state_suffixes[] = {
    {"normal", "normal_of_active", "normal_of_checked"},
    {"pressed", "pressed_of_active", "pressed_of_checked"},
    {"over", "over_of_active", "over_of_checked"},
};

// Walks up to the root, so a widget counts as disabled when it or any ancestor has enable cleared.
// A widget with no parent checks only itself.
bool widget_or_ancestor_disabled(widget_t* widget) {
  for (widget_t* iter = widget; iter != NULL; iter = iter->parent) {
    if (!iter->enable) return true;
  }
  return false;
}

ret_t mark_style_visit(void*, widget_t* widget) {
  return widget_set_need_update_style(widget);
}

// These visitors always return RET_OK because widget_foreach skips the subtree of any widget whose
// visit returns something else. One failing widget must not leave its children unstyled.
ret_t ensure_style_visit(void*, widget_t* widget) {
  widget_ensure_style(widget);
  return RET_OK;
}

ret_t update_style_visit(void*, widget_t* widget) {
  widget_update_style(widget);
  return RET_OK;
}

// Maps a base state and the active flag to a style state name. For example, "pressed" with active
// set gives "pressed_of_active", and with active clear gives "pressed_of_checked". A state outside
// the table, such as "focused", becomes "focused_of_active" or "focused_of_checked" only when
// focused_active is set; otherwise it is returned as it is.
const char* state_of(const char* s, bool active, bool focused_active) {
  for (const state_suffix_t& row : s_state_suffixes) {
    if (strcmp(row.state, s) == 0) return active ? row.of_active : row.of_checked;
  }
  if (focused_active) return active ? "focused_of_active" : "focused_of_checked";
  return s;
}

// The window's own "theme_obj" wins over its "default_theme_obj". A widget outside any window gets
// NULL, and widget_get_style_type reads that as "use the global theme".
theme_t* widget_theme(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return NULL;
  theme_t* t = (theme_t*)widget_get_prop_pointer(win, "theme_obj");
  return t != NULL ? t : (theme_t*)widget_get_prop_pointer(win, "default_theme_obj");
}

// Ties the new style to its widget; a NULL from the factory is passed back unchanged.
style_t* widget_new_style(widget_t* widget, const char* type) {
  style_t* s = style_factory_create_style(style_factory(), type);
  if (s != NULL) s->widget = widget;
  return s;
}

// The window manager answers the global managers; a window may carry its own.
template <typename T>
T* widget_manager(widget_t* widget, const char* name, T* global) {
  // The window manager and widgets outside any window take the global manager. Otherwise the
  // window's pointer property of the given name, when set, overrides the global one.
  if (widget == NULL || widget_is_window_manager(widget)) return global;
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return global;
  T* own = (T*)widget_get_prop_pointer(win, name);
  return own != NULL ? own : global;
}

// Two NULLs count as different here, so a style whose type is NULL is never taken as already
// matching.
bool streq(const char* a, const char* b) {
  return a != NULL && b != NULL && strcmp(a, b) == 0;
}

}  // namespace

// The style type follows the widget's window theme. It falls back to the global theme when the
// widget has no window or its window has no theme.
const char* widget_get_style_type(widget_t* widget) {
  theme_t* t = widget_theme(widget);
  return theme_get_style_type(t != NULL ? t : theme());
}

// Makes a style object only when there is none. An existing one is kept even if the theme's style
// type has since changed; bringing it in line is widget_ensure_style's job.
ret_t widget_create_style_object(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->style_obj == NULL) {
    widget->style_obj = widget_new_style(widget, widget_get_style_type(widget));
  }
  return RET_OK;
}

// Brings the style object in line with the current style type, in three cases. With no style yet,
// one is created. With the same type, nothing is done. With another type, a mutable style keeps
// its object and only receives the fresh one as its defaults, while an immutable one is replaced.
ret_t widget_ensure_style(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  const char* type = widget_get_style_type(widget);
  style_t* current = widget->style_obj;
  if (current == NULL) {
    widget->style_obj = widget_new_style(widget, type);
  } else if (streq(style_get_style_type(current), type)) {
    return RET_OK;
  } else {
    style_t* fresh = widget_new_style(widget, type);
    if (style_is_mutable(current)) {
      // The values set on the widget stay; only what lies beneath them changes.
      style_factory_set_default(style_factory(), current, fresh);
    } else if (fresh != NULL) {
      // The old style is destroyed only once the fresh one exists, so a failed creation leaves the
      // old style in place rather than NULL.
      style_destroy(current);
      widget->style_obj = fresh;
    }
  }
  // Only a widget whose window is opened or in the background is marked for a style update here.
  if (widget_is_window_opened(widget)) widget_set_need_update_style(widget);
  return RET_OK;
}

ret_t widget_ensure_style_recursive(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_foreach(widget, ensure_style_visit, NULL);
}

// The factory builds the mutable style from the current one. On success it becomes the widget's
// style object and is tied back to the widget.
int widget_ensure_style_mutable(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (style_is_mutable(widget->style_obj)) return 0;
  style_t* s = style_factory_create_mutable(style_factory(), widget->style_obj);
  if (s == NULL) return 1;
  s->widget = widget;
  widget->style_obj = s;
  return 0;
}

ret_t widget_update_style(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->style_obj != NULL, RET_BAD_PARAMS);
  // The flag limits recomputation to once per change. It is cleared before notifying, so a change
  // requested during the notification marks the widget again.
  if (!widget->need_update_style) return RET_OK;
  widget->need_update_style = 0;
  return style_notify_widget_state_changed(widget->style_obj, widget);
}

ret_t widget_update_style_recursive(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_foreach(widget, update_style_visit, NULL);
}

ret_t widget_set_need_update_style(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Only the first mark forces a repaint; further marks before the next update only keep the flag
  // set.
  if (!widget->need_update_style) widget_invalidate_force(widget, NULL);
  widget->need_update_style = 1;
  return RET_OK;
}

ret_t widget_set_need_update_style_recursive(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_foreach(widget, mark_style_visit, NULL);
}

ret_t widget_destroy_style_object(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->style_obj != NULL) style_destroy(widget->style_obj);
  widget->style_obj = NULL;
  return RET_OK;
}

ret_t widget_use_style(widget_t* widget, const char* style) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // The widget is marked before the name changes, so the new style name is applied at the next
  // update even when its window is not open yet.
  widget_set_need_update_style(widget);
  widget->style = ve_str_copy(widget->style, style);
  if (widget_is_window_opened(widget)) {
    if (widget->style_obj != NULL) widget_update_style(widget);
    widget_invalidate(widget, NULL);
  }
  return RET_OK;
}

bool widget_has_style(widget_t* widget, const char* style_name, const char* state) {
  theme_t* t = widget_theme(widget);
  if (t == NULL || widget->vt == NULL) return false;
  // An empty or NULL style name falls back to "default", and an empty or NULL state to "normal".
  // The lookup uses the widget class's vt->type.
  if (style_name == NULL || *style_name == '\0') style_name = "default";
  if (state == NULL || *state == '\0') state = "normal";
  return theme_find_style(t, widget->vt->type, style_name, state) != NULL;
}

// Splits the key into state and property name at the first ':', or else at the first '.'. For
// example, "pressed:bg_color" sets bg_color for the pressed state, while "bg_color" alone sets it
// for normal. The style is made mutable before anything is parsed.
ret_t widget_set_style(widget_t* widget, const char* state_and_name, const value_t* value) {
  return_value_if_fail(widget != NULL && state_and_name != NULL && value != NULL,
                       RET_BAD_PARAMS);
  return_value_if_fail(widget_ensure_style_mutable(widget) == 0, RET_BAD_PARAMS);
  return_value_if_fail(strlen(state_and_name) < STYLE_KEY_MAX, RET_BAD_PARAMS);
  char key[STYLE_KEY_MAX];
  ve_strncpy(key, state_and_name, sizeof(key) - 1);
  char* sep = strchr(key, ':');
  if (sep == NULL) sep = strchr(key, '.');
  const char* state = "normal";
  const char* name = key;
  if (sep != NULL) {
    *sep = '\0';
    state = key;
    name = sep + 1;
  }
  // A repaint is requested before the value is stored; the caller gets style_set's result.
  widget_invalidate(widget, NULL);
  return style_set(widget->style_obj, state, name, value);
}

ret_t widget_set_style_int(widget_t* widget, const char* key, int32_t value) {
  value_t v;
  return widget_set_style(widget, key, value_set_int(&v, value));
}

ret_t widget_set_style_str(widget_t* widget, const char* key, const char* value) {
  return_value_if_fail(value != NULL, RET_BAD_PARAMS);
  value_t v;
  return widget_set_style(widget, key, value_set_str(&v, value));
}

ret_t widget_set_style_color(widget_t* widget, const char* key, uint32_t value) {
  value_t v;
  return widget_set_style(widget, key, value_set_uint32(&v, value));
}

// Tests run in a fixed order. Being disabled (the widget itself or any ancestor) wins over
// everything. Then focus is folded into the base state, and last the active or checked form is
// chosen. For example, an enabled, focusable, focused widget in state "normal", with active clear
// and checked set, yields "focused_of_checked".
const char* widget_get_state_for_style(widget_t* widget, bool active, bool checked) {
  if (widget == NULL) return "normal";
  const char* s = widget->state != NULL ? widget->state : "normal";
  if (widget_or_ancestor_disabled(widget)) {
    // active is tested before checked, so a disabled widget that is both gets "disable_of_active".
    return active ? "disable_of_active" : checked ? "disable_of_checked" : "disable";
  }
  bool focusable = widget_is_focusable(widget);
  // A widget that is focusable or has "with_focus_state" shows "focused" in place of "normal"
  // while focused, and goes back to "normal" when focus leaves. Other states, such as "pressed",
  // are left alone.
  if (focusable || widget_get_prop_bool(widget, "with_focus_state", false)) {
    if (widget->focused && strcmp(s, "normal") == 0) s = "focused";
    if (!widget->focused && strcmp(s, "focused") == 0) s = "normal";
  }
  if (!active && !checked) return s;
  return state_of(s, active, focusable && widget->focused);
}

// The font and image managers are emptied, the locale is reloaded and the assets theme is switched
// before the "default" style asset is read. All later loads therefore come from the new theme.
// Listeners on the window manager get EVT_THEME_WILL_CHANGE first and EVT_THEME_CHANGED at the
// end.
ret_t widget_set_theme(widget_t* widget, const char* name) {
  theme_change_event_t e;
  theme_change_event_init(&e, EVT_THEME_WILL_CHANGE, name);
  if (window_manager() != NULL) widget_dispatch(window_manager(), &e.e);
  assets_manager_t* am = widget_get_assets_manager(widget);
  return_value_if_fail(am != NULL && name != NULL, RET_BAD_PARAMS);

  font_managers_unload_all();
  image_managers_unload_all();
  if (locale_info() != NULL) locale_info_reload(locale_info());
  assets_managers_set_theme(name);
  widget_reset_canvas(widget);

  asset_info_t* info = assets_manager_ref(am, ASSET_TYPE_STYLE, "default");
  if (info != NULL) {
    theme_t* t = theme_load_from_data(info->name, info->data, info->size);
    // A theme that fails to load leaves the previous global theme in place; the asset reference is
    // dropped either way.
    if (t != NULL) theme_set(t);
    assets_manager_unref(am, info);
  }

  widget_t* wm = widget_get_window_manager(widget);
  if (wm != NULL) {
    theme_change_event_init(&e, EVT_THEME_CHANGED, name);
    widget_dispatch(wm, &e.e);
    // The whole window manager is forced to repaint, since every window may look different under
    // the new theme.
    widget_invalidate_force(wm, NULL);
  }
  log_debug("theme changed: %s\n", name);
  return RET_OK;
}

const char* widget_get_theme_name(widget_t* widget) {
  assets_manager_t* am = widget_get_assets_manager(widget);
  return am != NULL ? assets_manager_get_theme_name(am) : NULL;
}

// The locale, image and font lookups are not cached, so each call sees the widget's current
// window.
locale_info_t* widget_get_locale_info(widget_t* widget) {
  return widget_manager(widget, "locale_info", locale_info());
}

image_manager_t* widget_get_image_manager(widget_t* widget) {
  return widget_manager(widget, "image_manager", image_manager());
}

font_manager_t* widget_get_font_manager(widget_t* widget) {
  return widget_manager(widget, "font_manager", font_manager());
}

assets_manager_t* widget_get_assets_manager(widget_t* widget) {
  // A NULL widget gets the global manager without anything being cached. A widget with no window
  // caches the global manager, and whatever is cached is kept from then on.
  if (widget == NULL) return assets_manager();
  if (widget->assets_manager == NULL) {
    widget->assets_manager = widget_manager(widget, "assets_manager", assets_manager());
  }
  return widget->assets_manager;
}

ret_t widget_load_image(widget_t* widget, const char* name, bitmap_t* bitmap) {
  return_value_if_fail(widget != NULL && name != NULL && bitmap != NULL, RET_BAD_PARAMS);
  image_manager_t* im = widget_get_image_manager(widget);
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  return image_manager_get_bitmap(im, name, bitmap);
}

ret_t widget_unload_image(widget_t* widget, bitmap_t* bitmap) {
  return_value_if_fail(widget != NULL && bitmap != NULL, RET_BAD_PARAMS);
  image_manager_t* im = widget_get_image_manager(widget);
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  return image_manager_unload_bitmap(im, bitmap);
}

const asset_info_t* widget_load_asset(widget_t* widget, asset_type_t type, const char* name) {
  return widget_load_asset_ex(widget, type, 0, name);
}

const asset_info_t* widget_load_asset_ex(widget_t* widget, asset_type_t type, uint16_t subtype,
                                         const char* name) {
  return_value_if_fail(widget != NULL && name != NULL, NULL);
  assets_manager_t* am = widget_get_assets_manager(widget);
  return_value_if_fail(am != NULL, NULL);
  return assets_manager_ref_ex(am, type, subtype, name);
}

ret_t widget_unload_asset(widget_t* widget, const asset_info_t* asset) {
  return_value_if_fail(widget != NULL && asset != NULL, RET_BAD_PARAMS);
  assets_manager_t* am = widget_get_assets_manager(widget);
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  return assets_manager_unref(am, (asset_info_t*)asset);
}
