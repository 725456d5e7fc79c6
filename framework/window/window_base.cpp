/*
 * Implements the state and behaviour every window class shares: a record between the widget base
 * and the concrete classes, text, flag and numeric properties, reactions to life-cycle events,
 * theme loading, applet resource managers, design-size scaling and invalidation.
 * window_base_create builds a widget for a given record, opens it through the window manager and
 * seeds the default focus keys. Events move the stage field from will-open through loaded and
 * opened to background and closed. Saved focus and grab counts travel with foreground and
 * background switches. window_base_on_destroy releases the owned strings, the theme and the
 * manager references.
 */
#include "framework/window/window_base.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "framework/base/enums.h"
#include "framework/input/widget_input.h"
#include "framework/native_window/native_window.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/image/image_manager.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"

namespace {

// NULL-terminated list of names that are copied on clone and persisted. "anim_hint" is included,
// and the getter answers it with the open hint.
const char* const s_window_base_props[] = {
    "anim_hint", "open_anim_hint", "disable_anim", "native_window", "close_anim_hint", "theme",
    "move_focus_prev_key", "move_focus_next_key", "move_focus_up_key", "move_focus_down_key",
    "move_focus_left_key", "move_focus_right_key", "single_instance", "strongly_focus",
    "design_w", "design_h", "auto_scale_children_x", "auto_scale_children_y",
    "auto_scale_children_w", "auto_scale_children_h", "closable", NULL};

// This record has no type and no handlers: only the size, the property lists and the parent link.
// The dialog and window records point their get_parent_vt at it, so instance tests on those
// widgets reach it.
const widget_vtable_t s_window_base_vtable = {
    .size = sizeof(window_base_t),
    .clone_props = s_window_base_props,
    .persistent_props = s_window_base_props,
    .get_parent_vt = widget_base_vt,
};

// Property rows that differ only in the field they read and write.
typedef char* window_base_t::*text_field_t;
// Pointer-to-member types let one table row name a field of window_base_t, read and written as
// win->*field. Each such property then needs a row rather than a branch of its own.
typedef uint8_t window_base_t::*flag_field_t;

struct text_row_t {
  const char* name;
  text_field_t field;
};

struct flag_row_t {
  const char* name;
  flag_field_t field;
};

// Each focus key field holds an owned heap string, freed in window_base_on_destroy.
const text_row_t s_key_rows[] = {
    {"move_focus_prev_key", &window_base_t::move_focus_prev_key},
    {"move_focus_next_key", &window_base_t::move_focus_next_key},
    {"move_focus_up_key", &window_base_t::move_focus_up_key},
    {"move_focus_down_key", &window_base_t::move_focus_down_key},
    {"move_focus_left_key", &window_base_t::move_focus_left_key},
    {"move_focus_right_key", &window_base_t::move_focus_right_key},
};

// One-byte flags: the setter stores 1 or 0, and the getter turns any non-zero value into true.
const flag_row_t s_flag_rows[] = {
    {"disable_anim", &window_base_t::disable_anim},
    {"single_instance", &window_base_t::single_instance},
    {"strongly_focus", &window_base_t::strongly_focus},
    {"auto_scale_children_x", &window_base_t::auto_scale_children_x},
    {"auto_scale_children_y", &window_base_t::auto_scale_children_y},
    {"auto_scale_children_w", &window_base_t::auto_scale_children_w},
    {"auto_scale_children_h", &window_base_t::auto_scale_children_h},
};

// Linear search by exact name; answers NULL when no row matches.
template <typename Row>
const Row* find_row(const Row* rows, size_t n, const char* name) {
  for (size_t i = 0; i < n; i++) {
    if (strcmp(rows[i].name, name) == 0) return rows + i;
  }
  return nullptr;
}

// Works only on true arrays, not pointers, because the row count comes from sizeof.
#define FIND_ROW(rows, name) find_row(rows, sizeof(rows) / sizeof(rows[0]), name)

bool is(const char* a, const char* b) { return strcmp(a, b) == 0; }

// An applet name names a folder of its own below the resource root: one plain component.
bool is_plain_name(const char* name) {
  // Example: "calc" passes, while "a/b", "a\\b" and "x..y" are refused; the last fails because any
  // ".." substring is rejected.
  return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr &&
         strstr(name, "..") == nullptr;
}

// Drops each applet manager reference the window holds and clears the fields, so later lookups
// fall back to the global managers.
void release_applet_managers(window_base_t* win) {
  if (win->assets_manager != nullptr) assets_managers_unref(win->assets_manager);
  if (win->image_manager != nullptr) image_managers_unref(win->image_manager);
  if (win->font_manager != nullptr) font_managers_unref(win->font_manager);
  if (win->locale_info != nullptr) locale_infos_unref(win->locale_info);
  win->assets_manager = nullptr;
  win->image_manager = nullptr;
  win->font_manager = nullptr;
  win->locale_info = nullptr;
}

assets_manager_t* window_assets_manager(window_base_t* win) {
  return win->assets_manager != nullptr ? win->assets_manager : assets_manager();
}

// saved_focus holds the reference taken in on_blur. Releasing and clearing it together stops it
// from being released twice.
void drop_saved_focus(window_base_t* win) {
  if (win->saved_focus != nullptr) widget_unref(win->saved_focus);
  win->saved_focus = nullptr;
}

// Undoes what on_window_to_background saved. The parent's grab count becomes the window's own
// count plus the saved extra, with the window as grab target when the total is non-zero; for
// example, an own count of 1 and a saved 2 give the parent 3. Focus returns to the saved leaf if
// there is one; otherwise the window takes focus itself when its parent is a window manager and it
// is sensitive.
ret_t on_window_to_foreground(widget_t* widget) {
  window_base_t* win = WINDOW_BASE(widget);
  win->stage = WINDOW_STAGE_OPENED;
  widget_t* parent = widget->parent;
  if (parent != nullptr) {
    parent->grab_widget_count = widget->grab_widget_count + win->saved_grab_count;
    if (parent->grab_widget_count != 0) parent->grab_widget = widget;
  }
  if (win->saved_focus != nullptr) {
    widget_set_focused_internal(win->saved_focus, true);
    drop_saved_focus(win);
  } else if (parent != nullptr && widget_is_window_manager(parent) && widget->sensitive) {
    widget_set_focused_internal(widget, true);
  }
  return RET_OK;
}

ret_t on_window_to_background(widget_t* widget) {
  window_base_t* win = WINDOW_BASE(widget);
  win->stage = WINDOW_STAGE_BACKGROUND;
  if (win->pointer_pressed) {
    // Pressed widgets of a covered window must not stay pressed.
    pointer_event_t abort;
    pointer_event_init(&abort, EVT_POINTER_DOWN_ABORT, widget, 0, 0);
    widget_on_pointer_up(widget, &abort);
    win->pointer_pressed = 0;
  }
  widget_t* parent = widget->parent;
  if (parent != nullptr && parent->grab_widget == widget) {
    // Keeps the part of the parent's grab count beyond the window's own and clears the parent's
    // grab. Example: parent 3 and window 1 save 2.
    win->saved_grab_count = parent->grab_widget_count - widget->grab_widget_count;
    parent->grab_widget_count = 0;
    parent->grab_widget = nullptr;
  } else {
    win->saved_grab_count = 0;
  }
  return RET_OK;
}

// Keeps a reference to the deepest key target, replacing any earlier one, so that
// on_window_to_foreground can focus it again. When the leaf is the window itself, nothing is kept.
ret_t on_blur(widget_t* widget) {
  window_base_t* win = WINDOW_BASE(widget);
  drop_saved_focus(win);
  widget_t* leaf = widget_get_key_target_leaf(widget);
  if (leaf != widget) win->saved_focus = widget_ref(leaf);
  return RET_OK;
}

// With YES the window is closed here. The answer is RET_OK only for CONFIRM and RET_STOP in every
// other case, including after a close.
ret_t on_request_close(widget_t* widget) {
  window_base_t* win = WINDOW_BASE(widget);
  log_debug("EVT_REQUEST_CLOSE_WINDOW\n");
  if (win->closable == WINDOW_CLOSABLE_YES) window_close(widget);
  return win->closable == WINDOW_CLOSABLE_CONFIRM ? RET_OK : RET_STOP;
}

// The field's address is passed so ve_str_replace can replace the owned string in place; a NULL
// string from value_str is passed on unchanged.
ret_t set_text_field(char** field, const value_t* v) {
  return ve_str_replace(field, value_str(v));
}

ret_t get_text_field(const char* text, value_t* v) {
  value_set_str(v, text);
  return RET_OK;
}

// Context for widget_foreach: the root, the two scale ratios, and which of x, y, w and h to scale.
struct scale_info_t {
  widget_t* root;
  float xr;
  float yr;
  bool sx, sy, sw, sh;
};

ret_t scale_visit(void* ctx, widget_t* widget) {
  scale_info_t* info = (scale_info_t*)ctx;
  // The root supplies the ratios and keeps its own geometry.
  if (widget == info->root) return RET_OK;
  bool placed_by_layout = (widget->parent != nullptr && widget->parent->children_layouter != nullptr) ||
                          widget->self_layouter != nullptr;
  // Widgets placed by their own layouter, or by their parent's children layouter, are left alone;
  // only freely placed widgets are scaled.
  if (placed_by_layout) return RET_OK;
  // Example: design_w 400 and a window 800 wide give xr 2.0, so a child at x 30 with w 50 becomes
  // x 60 with w 100. The int cast truncates fractional results toward zero.
  if (info->sx) widget->x = (int32_t)(widget->x * info->xr);
  if (info->sw) widget->w = (int32_t)(widget->w * info->xr);
  if (info->sy) widget->y = (int32_t)(widget->y * info->yr);
  if (info->sh) widget->h = (int32_t)(widget->h * info->yr);
  return RET_OK;
}

}  // namespace

const widget_vtable_t* window_base_vt(void) { return &s_window_base_vtable; }

const widget_vtable_t* window_base_get_widget_vtable(void) { return &s_window_base_vtable; }

window_base_t* window_base_cast(widget_t* widget) {
  // Relies on the window flag of the record rather than walking the record chain: any widget whose
  // record carries WIDGET_FLAG_WINDOW is treated as a window_base_t.
  return widget_is_window(widget) ? WINDOW_BASE(widget) : nullptr;
}

widget_t* window_base_create(widget_t* wm, const widget_vtable_t* vt, int32_t x, int32_t y,
                             int32_t w, int32_t h) {
  // The widget is created without a parent and joins the tree only through
  // window_manager_open_window. If its record lacks the window flag or the open fails, the widget
  // is destroyed and NULL is returned.
  widget_t* widget = widget_create(nullptr, vt, x, y, w, h);
  return_value_if_fail(widget != nullptr, nullptr);
  const system_info_t* info = system_info_get_global();
  // Without global system info the kind defaults to 1, which is not one of the kinds that install
  // the extra key handler.
  int32_t keyboard_kind = info != nullptr ? info->keyboard_type : 1;
  if (wm == nullptr) wm = window_manager();
  if (!widget_is_window(widget) || window_manager_open_window(wm, widget) != RET_OK) {
    widget_destroy(widget);
    return nullptr;
  }
  window_base_t* win = WINDOW_BASE(widget);
  win->stage = WINDOW_STAGE_NONE;
  // Default focus keys are tab forward and shift+tab back; the other four keys stay NULL until
  // set.
  win->move_focus_next_key = ve_strdup("tab");
  win->move_focus_prev_key = ve_strdup("shift+tab");
  // Keyboards of 3 or 5 keys (kinds 2 and 3) move the focus with arrows and Return only.
  if (keyboard_kind == 2 || keyboard_kind == 3) {
    widget_on(widget, EVT_KEY_DOWN_BEFORE_CHILDREN, window_base_on_move_focus_key, widget);
  }
  return widget;
}

ret_t window_base_get_prop(widget_t* widget, const char* name, value_t* v) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (is(name, "anim_hint") || is(name, "open_anim_hint")) {
    // While disable_anim is set, both hints read as NULL whatever is stored, and "anim_hint" reads
    // the open hint.
    return get_text_field(win->disable_anim ? nullptr : win->open_anim_hint, v);
  }
  if (is(name, "close_anim_hint")) {
    return get_text_field(win->disable_anim ? nullptr : win->close_anim_hint, v);
  }
  if (const flag_row_t* row = FIND_ROW(s_flag_rows, name)) {
    value_set_bool(v, win->*(row->field) != 0);
    return RET_OK;
  }
  if (const text_row_t* row = FIND_ROW(s_key_rows, name)) return get_text_field(win->*(row->field), v);
  if (is(name, "native_window")) {
    value_set_pointer(v, win->native_window);
  } else if (is(name, "theme")) {
    value_set_str(v, win->theme);
  } else if (is(name, "theme_obj")) {
    value_set_pointer(v, win->theme_obj);
  } else if (is(name, "default_theme_obj")) {
    value_set_pointer(v, theme());
  } else if (is(name, "image_manager")) {
    // Each manager lookup answers the applet manager when one is set and the global one otherwise.
    value_set_pointer(v, win->image_manager != nullptr ? win->image_manager : image_manager());
  } else if (is(name, "locale_info")) {
    value_set_pointer(v, win->locale_info != nullptr ? win->locale_info : locale_info());
  } else if (is(name, "font_manager")) {
    value_set_pointer(v, win->font_manager != nullptr ? win->font_manager : font_manager());
  } else if (is(name, "assets_manager")) {
    value_set_pointer(v, window_assets_manager(win));
  } else if (is(name, "stage")) {
    value_set_int32(v, (int32_t)win->stage);
  } else if (is(name, "closable")) {
    value_set_int32(v, (int32_t)win->closable);
  } else if (is(name, "design_w")) {
    value_set_uint32(v, win->design_w);
  } else if (is(name, "design_h")) {
    value_set_uint32(v, win->design_h);
  } else if (is(name, "applet_name")) {
    value_set_str(v, win->applet_name);
  } else if (is(name, "need_relayout")) {
    value_set_bool(v, win->need_relayout != 0);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t window_base_set_prop(widget_t* widget, const char* name, const value_t* v) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (is(name, "anim_hint")) {
    // "anim_hint" writes the same value into both hints; the first result is ignored and the
    // second is returned.
    set_text_field(&win->open_anim_hint, v);
    return set_text_field(&win->close_anim_hint, v);
  }
  if (is(name, "open_anim_hint")) return set_text_field(&win->open_anim_hint, v);
  if (is(name, "close_anim_hint")) return set_text_field(&win->close_anim_hint, v);
  if (const flag_row_t* row = FIND_ROW(s_flag_rows, name)) {
    win->*(row->field) = value_bool(v) ? 1 : 0;
    return RET_OK;
  }
  if (const text_row_t* row = FIND_ROW(s_key_rows, name)) return set_text_field(&(win->*(row->field)), v);
  if (is(name, "native_window")) {
    win->native_window = (native_window_t*)value_pointer(v);
  } else if (is(name, "theme")) {
    set_text_field(&win->theme, v);
    // Changing the theme name reloads the theme object at once.
    return window_base_reload_theme_obj(widget);
  } else if (is(name, "closable")) {
    // A string is looked up by name, and an unknown name leaves closable unchanged; any other
    // value is stored as a number.
    if (v->type == VALUE_TYPE_STRING) {
      const name_value_entry_t* entry = window_closable_find_by_name(value_str(v));
      if (entry != nullptr) win->closable = (uint32_t)entry->value;
    } else {
      win->closable = value_uint32(v);
    }
  } else if (is(name, "design_w")) {
    // Design sizes are stored in 16 bits, so larger values wrap; for example, 70000 is stored as
    // 4464.
    win->design_w = (uint16_t)value_uint32(v);
  } else if (is(name, "design_h")) {
    win->design_h = (uint16_t)value_uint32(v);
  } else if (is(name, "applet_name")) {
    // The name goes through validation and manager switching instead of being stored directly.
    return window_base_set_applet_name(widget, value_str(v));
  } else if (is(name, "need_relayout")) {
    return window_base_set_need_relayout(widget, value_bool(v));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t window_base_on_event(widget_t* widget, event_t* e) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr && e != nullptr, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_WINDOW_WILL_OPEN:
      // The theme is loaded before styles are ensured and the layout is run, so both of those
      // steps use it.
      win->stage = WINDOW_STAGE_WILL_OPEN;
      window_base_load_theme_obj(widget);
      widget_ensure_style_recursive(widget);
      widget_layout(widget);
      if (widget->sensitive) widget_set_focused_internal(widget, true);
      break;
    case EVT_WINDOW_OPEN:
      win->stage = WINDOW_STAGE_OPENED;
      if (widget->sensitive) widget_set_focused_internal(widget, true);
      break;
    case EVT_WINDOW_LOAD:
      win->stage = WINDOW_STAGE_LOADED;
      window_base_load_theme_obj(widget);
      widget_layout(widget);
      // Auto-scaling runs only after the layout, and only when both design sizes are set and at
      // least one axis flag is on.
      if (win->design_w != 0 && win->design_h != 0 &&
          (win->auto_scale_children_x || win->auto_scale_children_y ||
           win->auto_scale_children_w || win->auto_scale_children_h)) {
        window_base_auto_scale_children(widget);
      }
      break;
    case EVT_WINDOW_CLOSE:
      win->stage = WINDOW_STAGE_CLOSED;
      // On close, the window manager drops every handler registered with this window as its
      // context.
      if (window_manager() != nullptr) widget_off_by_ctx(window_manager(), widget);
      break;
    case EVT_THEME_CHANGED: window_base_reload_theme_obj(widget); break;
    // These cases answer their handler's result rather than RET_OK.
    case EVT_REQUEST_CLOSE_WINDOW: return on_request_close(widget);
    case EVT_WINDOW_TO_FOREGROUND: return on_window_to_foreground(widget);
    case EVT_WINDOW_TO_BACKGROUND: return on_window_to_background(widget);
    case EVT_BLUR: return on_blur(widget);
    // pointer_pressed records an outstanding press, so that moving to the background can abort it.
    case EVT_POINTER_DOWN: win->pointer_pressed = 1; break;
    case EVT_POINTER_UP: win->pointer_pressed = 0; break;
    default: break;
  }
  return RET_OK;
}

// The theme is unloaded before the applet managers are released, because unloading returns the
// asset through window_assets_manager, which falls back to the global manager once the applet
// fields are cleared.
ret_t window_base_on_destroy(widget_t* widget) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  drop_saved_focus(win);
  char** owned[] = {&win->theme, &win->open_anim_hint, &win->close_anim_hint,
                    &win->move_focus_prev_key, &win->move_focus_next_key,
                    &win->move_focus_up_key, &win->move_focus_down_key,
                    &win->move_focus_left_key, &win->move_focus_right_key, &win->applet_name};
  for (char** text : owned) {
    VE_FREE(*text);
    *text = nullptr;
  }
  window_base_unload_theme_obj(widget);
  release_applet_managers(win);
  return RET_OK;
}

ret_t window_base_on_copy(widget_t* widget, widget_t* other) {
  return widget_copy_props(widget, other, s_window_base_props);
}

// The window draws nothing itself; it only dispatches a stack-built EVT_PAINT event to its
// handlers.
ret_t window_base_on_paint_self(widget_t* widget, canvas_t* c) {
  paint_event_t e;
  paint_event_init(&e, EVT_PAINT, widget, c);
  widget_dispatch(widget, &e.e);
  return RET_OK;
}

// Points the canvas at the window's font and assets managers (applet ones when set) and ties the
// image manager to the same assets manager.
ret_t window_base_on_paint_begin(widget_t* widget, canvas_t* c) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr && c != nullptr, RET_BAD_PARAMS);
  font_manager_t* fm = win->font_manager != nullptr ? win->font_manager : font_manager();
  assets_manager_t* am = window_assets_manager(win);
  image_manager_t* im = win->image_manager != nullptr ? win->image_manager : image_manager();
  canvas_set_font_manager(c, fm);
  canvas_set_assets_manager(c, am);
  if (im != nullptr) image_manager_set_assets_manager(im, am);
  return RET_OK;
}

ret_t window_base_on_paint_end(widget_t* widget, canvas_t* c) {
  (void)widget;
  (void)c;
  return RET_OK;
}

ret_t window_base_invalidate(widget_t* widget, const rect_t* r) {
  return_value_if_fail(widget != nullptr && r != nullptr, RET_BAD_PARAMS);
  widget_t* parent = widget->parent;
  if (parent != nullptr) {
    // Example: a top window at 0,0 of 800x480 lies above and fully covers a window at 100,50 of
    // 200x100, so that window's invalidation is dropped. The edge sums are formed in 64 bits so
    // that x plus w cannot overflow.
    widget_t* top = window_manager_get_top_main_window(parent);
    // Nothing of a window that a window above it covers completely can be seen.
    if (top != nullptr && top != widget && widget_index_of(widget) < widget_index_of(top) &&
        top->x <= widget->x && top->y <= widget->y &&
        (int64_t)top->x + top->w >= (int64_t)widget->x + widget->w &&
        (int64_t)top->y + top->h >= (int64_t)widget->y + widget->h) {
      return RET_OK;
    }
  }
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(widget, "native_window"));
  if (nw == nullptr) return RET_OK;
  rect_t area = *r;
  // For a shared native window the rectangle is shifted by the window's position; the sum is
  // formed in 64 bits and then truncated to int32.
  if (nw->shared) {
    area.x = value_truncate_i32((double)((int64_t)area.x + widget->x));
    area.y = value_truncate_i32((double)((int64_t)area.y + widget->y));
  }
  return native_window_invalidate(nw, &area);
}

ret_t window_base_set_need_relayout(widget_t* widget, bool need) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  win->need_relayout = need ? 1 : 0;
  return RET_OK;
}

ret_t window_base_auto_scale_children(widget_t* widget) {
  window_base_t* win = window_base_cast(widget);
  // Zero design sizes are refused, so widget_auto_scale_children never divides by zero.
  return_value_if_fail(win != nullptr && win->design_w != 0 && win->design_h != 0,
                       RET_BAD_PARAMS);
  return widget_auto_scale_children(widget, win->design_w, win->design_h,
                                    win->auto_scale_children_x, win->auto_scale_children_y,
                                    win->auto_scale_children_w, win->auto_scale_children_h);
}

ret_t window_base_set_auto_scale_children(widget_t* widget, uint32_t design_w, uint32_t design_h) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr && design_w != 0 && design_h != 0, RET_BAD_PARAMS);
  // Sizes are narrowed to 16 bits; all four axes are then switched on and scaling runs at once.
  win->design_w = (uint16_t)design_w;
  win->design_h = (uint16_t)design_h;
  win->auto_scale_children_x = win->auto_scale_children_y = 1;
  win->auto_scale_children_w = win->auto_scale_children_h = 1;
  return window_base_auto_scale_children(widget);
}

ret_t widget_auto_scale_children(widget_t* widget, int32_t design_w, int32_t design_h,
                                 bool scale_x, bool scale_y, bool scale_w, bool scale_h) {
  return_value_if_fail(widget != nullptr && design_w != 0 && design_h != 0, RET_BAD_PARAMS);
  // Ratios are the widget's current size over the design size, computed in float.
  scale_info_t info = {widget, (float)widget->w / design_w, (float)widget->h / design_h,
                       scale_x, scale_y, scale_w, scale_h};
  widget_foreach(widget, scale_visit, &info);
  return RET_OK;
}

ret_t window_base_load_theme_obj(widget_t* widget) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  // Loading happens only once. An existing object or asset counts as already loaded, so a reload
  // must unload first.
  if (win->theme_obj != nullptr || win->theme_asset != nullptr) return RET_OK;
  // A NULL or empty theme name falls back to the widget's own name.
  const char* name = win->theme != nullptr && *win->theme ? win->theme : widget->name;
  assets_manager_t* am = window_assets_manager(win);
  if (name == nullptr || am == nullptr) return RET_OK;
  win->theme_asset = assets_manager_ref(am, ASSET_TYPE_STYLE, name);
  if (win->theme_asset == nullptr) return RET_OK;  // the window stays on the global theme
  // If parsing fails, the asset stays held, and the check above skips later loads until an unload
  // clears it.
  win->theme_obj = theme_load_from_data(name, win->theme_asset->data, win->theme_asset->size);
  if (win->theme_obj != nullptr) {
    widget_update_style_recursive(widget);
    widget_layout(widget);
  }
  return RET_OK;
}

ret_t window_base_unload_theme_obj(widget_t* widget) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  // The theme may read the asset's bytes, so it goes first.
  if (win->theme_obj != nullptr) theme_destroy(win->theme_obj);
  win->theme_obj = nullptr;
  if (win->theme_asset != nullptr) {
    assets_manager_unref(window_assets_manager(win), win->theme_asset);
  }
  win->theme_asset = nullptr;
  return RET_OK;
}

ret_t window_base_reload_theme_obj(widget_t* widget) {
  window_base_unload_theme_obj(widget);
  // Styles are marked for update even when the new load finds no theme asset, so widgets drop the
  // old theme's styles.
  widget_set_need_update_style_recursive(widget);
  return window_base_load_theme_obj(widget);
}

ret_t window_base_set_applet_name(widget_t* widget, const char* name) {
  window_base_t* win = window_base_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  // Names containing slashes or ".." are refused before anything changes.
  return_value_if_fail(name == nullptr || is_plain_name(name), RET_BAD_PARAMS);
  const char* old = win->applet_name;
  // Both NULL, or an equal name, is a no-op, so the managers are not acquired again.
  if ((old == nullptr && name == nullptr) || (old != nullptr && name != nullptr && is(old, name))) {
    return RET_OK;
  }
  widget->assets_manager = nullptr;  // the cached lookup must find the new manager
  if (old != nullptr) release_applet_managers(win);
  // An empty string is handled like NULL: the name is freed and the window uses the global
  // managers.
  if (name != nullptr && *name) {
    win->applet_name = ve_str_copy(win->applet_name, name);
    win->assets_manager = assets_managers_ref(name);
    win->image_manager = image_managers_ref(name);
    win->font_manager = font_managers_ref(name);
    win->locale_info = locale_infos_ref(name);
  } else {
    VE_FREE(win->applet_name);
    win->applet_name = nullptr;
  }
  return RET_OK;
}

// Follows key_target links down to the first widget that has none; that is the widget itself when
// it has no key target.
widget_t* widget_get_key_target_leaf(widget_t* widget) {
  return_value_if_fail(widget != nullptr, nullptr);
  widget_t* iter = widget;
  while (iter->key_target != nullptr) iter = iter->key_target;
  return iter;
}

// Closes the window that contains widget, so any descendant may be passed. A window without a
// parent is closed through the global window manager.
ret_t window_close(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  return window_manager_close_window(win->parent != nullptr ? win->parent : window_manager(), win);
}

// Same window lookup as window_close, but closes through the forced path.
ret_t window_close_force(widget_t* widget) {
  widget_t* win = widget_get_window(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  return window_manager_close_window_force(win->parent != nullptr ? win->parent : window_manager(),
                                           win);
}
