// Makes widgets scriptable: the framework hands every "on:<event>" property to the engine, and
// scripts get the functions that open and close windows, find widgets by path, read, evaluate
// and write their properties, run per-widget timers, send keys, change locale and theme, show
// dialogs and choose files.
#include "script/widget/vscript_widget.h"

#include <string>

#include "core/log.h"
#include "core/main_loop.h"
#include "core/mem.h"
#include "core/object_array.h"
#include "core/object_default.h"
#include "core/timer.h"
#include "core/utf8.h"
#include "ext_widgets/file_dialog.h"
#include "framework/base/enums.h"
#include "framework/events/events.h"
#include "framework/widget/object_widget.h"
#include "framework/widget/widget_factory.h"
#include "framework/widget/widget_resources.h"
#include "framework/window/window_base.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "script/widget/vscript_info.h"
#include "widgets/dialog_helper.h"
#include "widgets/dialog_toast.h"

namespace {

// The name under which a handler's context object keeps its widget as a pointer; self_of reads it
// back from vscript->obj.
const char SELF_PROP[] = "self";
// A widget property holding the id of the widget's one script timer; timer_of reads it with a
// default of 0, so 0 means the widget has no timer.
const char TIMER_ID_PROP[] = "_timer_id_";
// When the third argument of notify_model_changed is exactly this text, the global object is used
// as the model instead of an object argument.
const char GLOBAL_MODEL[] = "global";

/* the widgets a script names */

// "self" of the script's object, only while it is a live widget: a script can rebind the name.
widget_t* self_of(vscript_t* vscript) {
  // The pointer goes through widget_is_live before the cast, so a destroyed widget, or anything
  // else stored under the name, gives NULL; the built-ins then fail their VSCRIPT_FUNC_CHECK
  // instead of touching it.
  void* p = ve_object_get_prop_pointer(vscript->obj, SELF_PROP);
  return widget_is_live(p) ? WIDGET(p) : NULL;
}

// Compares a segment that is not NUL-terminated with a whole name. The length test comes first so
// that a prefix never matches: for "self.x" with len 4, "self" matches, while "selfie" with len 6
// does not.
bool segment_is(const char* seg, uint32_t len, const char* name) {
  return strlen(name) == len && memcmp(seg, name, len) == 0;
}

// "parent", "self", "window" and "window_manager" name widgets relative to start.
bool special_widget(widget_t* start, const char* seg, uint32_t len, widget_t** found) {
  // Answers true once the segment is one of the four names, even when the widget found is NULL
  // (the "parent" of a widget without one). In that case the caller does not go on to search
  // children.
  if (segment_is(seg, len, "parent")) {
    *found = start->parent;
  } else if (segment_is(seg, len, "self")) {
    *found = start;
  } else if (segment_is(seg, len, "window")) {
    *found = widget_get_window(start);
  } else if (segment_is(seg, len, "window_manager")) {
    *found = widget_get_window_manager(start);
  } else {
    // An ordinary name: the caller looks for it among the children.
    return false;
  }
  return true;
}

// Searches one level only, in child order, so with two children of the same name the first wins;
// unnamed children are skipped.
widget_t* direct_child(widget_t* parent, const char* seg, uint32_t len) {
  int32_t n = widget_count_children(parent);
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(parent, i);
    if (child->name != NULL && segment_is(seg, len, child->name)) return child;
  }
  return NULL;
}

// A dotted path: the first segment is special or a direct child of start, each further one a
// direct child of the widget reached so far.
widget_t* walk_path(widget_t* start, const char* path, uint32_t len) {
  // Example: "window.ok.label" goes from start to its window, then to the child "ok", then to the
  // child "label" of "ok". Only the first segment may be special, so "a.parent" looks for a child
  // named "parent" under "a".
  widget_t* widget = start;
  bool first = true;
  const char* end = path + len;
  // The walk stops as soon as a segment matches nothing, and NULL is returned. When seg reaches
  // end after a trailing dot, memchr is given size 0 and the empty segment is looked up as a child
  // name.
  for (const char* seg = path; widget != NULL && seg <= end;) {
    const char* dot = (const char*)memchr(seg, '.', (size_t)(end - seg));
    uint32_t seg_len = (uint32_t)((dot != NULL ? dot : end) - seg);
    widget_t* next = NULL;
    // Short-circuiting keeps special_widget off every segment but the first; a special name that
    // is not matched still falls back to a child of the same name.
    if (!(first && special_widget(widget, seg, seg_len, &next))) {
      next = direct_child(widget, seg, seg_len);
    }
    widget = next;
    first = false;
    if (dot == NULL) break;
    seg = dot + 1;
  }
  return widget;
}

// A dotted path always walks direct children and ignores recursive. A plain name is tried as a
// special name first, then handed to widget_lookup, which may search deeper when recursive is set.
widget_t* widget_resolve_path(widget_t* start, const char* path, uint32_t len, bool recursive) {
  if (start == NULL || path == NULL) return NULL;
  if (memchr(path, '.', len) != NULL) return walk_path(start, path, len);
  widget_t* found = NULL;
  if (special_widget(start, path, len, &found)) return found;
  // widget_lookup needs a NUL-terminated name, and path is only len bytes long here, so the name
  // is copied out first.
  std::string name(path, len);
  return widget_lookup(start, name.c_str(), recursive);
}

// Turns a script value into a live widget: a path string, a raw pointer or a widget object. Any
// other type, or a value that names nothing, gives NULL.
widget_t* vscript_value_to_widget(vscript_t* vscript, const value_t* v) {
  switch (v->type) {
    case VALUE_TYPE_STRING: {
      widget_t* self = self_of(vscript);
      const char* path = value_str(v);
      // A string value can hold no text at all (a failed read gives one); it names no widget.
      if (path == NULL) return NULL;
      // A path is first resolved from the script's own widget, searching all of its descendants.
      uint32_t len = (uint32_t)strlen(path);
      widget_t* widget = widget_resolve_path(self, path, len, true);
      // If that fails, the same path is tried from the script's window, so a handler deep in the
      // tree can still name a widget elsewhere in its window.
      return widget != NULL ? widget : widget_resolve_path(widget_get_window(self), path, len, true);
    }
    case VALUE_TYPE_POINTER:
      // A pointer names a widget only while one lives there; a stale or foreign one names none.
      return widget_is_live(v->value.ptr) ? WIDGET(v->value.ptr) : NULL;
    // object_widget_cast gives NULL for objects that wrap no widget, and the wrapped widget must
    // still be alive.
    case VALUE_TYPE_OBJECT: {
      object_widget_t* o = object_widget_cast(value_object(v));
      return o != NULL && widget_is_live(o->widget) ? o->widget : NULL;
    }
    default:
      return NULL;
  }
}

// The property is the text after the last "."; what comes before it is always a dotted path.
widget_t* prop_owner(widget_t* widget, const char* path, const char** name) {
  // Example: "dlg.ok.text" gives the owner reached by walking "dlg.ok" and the property name
  // "text"; "text" alone is a property of the widget itself.
  const char* dot = strrchr(path, '.');
  if (dot == NULL) {
    *name = path;
    return widget;
  }
  *name = dot + 1;
  return walk_path(widget, path, (uint32_t)(dot - path));
}

// Reads a property given as "path.to.widget.prop". The owner is resolved without the search that
// vscript_value_to_widget does.
ret_t widget_get_prop_by_path(widget_t* widget, const char* path, value_t* v) {
  const char* name = NULL;
  widget_t* owner = prop_owner(widget, path, &name);
  return_value_if_fail(owner != NULL, RET_BAD_PARAMS);
  ret_t ret = widget_get_prop(owner, name, v);
  // Wide strings are converted to a UTF-8 copy so that scripts always get ordinary strings. The
  // flag marks the copy as the result's own, so resetting the result frees it.
  if (ret == RET_OK && v->type == VALUE_TYPE_WSTRING) {
    char* text = ve_utf8_dup_utf16(value_wstr(v), -1);
    return_value_if_fail(text != NULL, RET_OOM);
    value_set_str(v, text);
    v->owns_payload = 1;
  }
  return ret;
}

// Writes the value to the property named last in the path, on the widget the rest of the path
// leads to; the return value is widget_set_prop's.
ret_t widget_set_prop_by_path(widget_t* widget, const char* path, const value_t* v) {
  const char* name = NULL;
  widget_t* owner = prop_owner(widget, path, &name);
  return_value_if_fail(owner != NULL, RET_BAD_PARAMS);
  return widget_set_prop(owner, name, v);
}

/* results */

void set_widget_result(value_t* result, widget_t* widget) {
  // When the widget is NULL or the wrapper cannot be created, result is left as it was.
  ve_object_t* obj = widget != NULL ? object_widget_create(widget) : NULL;
  if (obj == NULL) return;
  // The wrapper object is made the result's own, so releasing the result releases the wrapper.
  value_set_object(result, obj);
  result->owns_payload = 1;
}

// Takes over a heap string from the file dialogs. A NULL text, as from a cancelled dialog, leaves
// result unchanged.
void set_owned_str(value_t* result, char* text) {
  if (text == NULL) return;
  value_set_str(result, text);
  result->owns_payload = 1;
}

// The script sees true only for RET_OK; every other code gives false.
void set_ok_result(value_t* result, ret_t ret) { value_set_bool(result, ret == RET_OK); }

// The first argument names the widget when there are more than `plain` arguments; the rest
// follow it. Without it the script's own widget is meant.
widget_t* widget_and_rest(vscript_t* vscript, vscript_args_t* args, uint32_t plain,
                          uint32_t* first) {
  // Example with plain 1: widget_get("text") has one argument, so it reads from the script's
  // widget with first 0; widget_get("win.ok", "text") has two, so argument 0 picks the widget and
  // the path is read at first 1.
  if (args->size > plain) {
    *first = 1;
    return vscript_value_to_widget(vscript, args->args);
  }
  *first = 0;
  return self_of(vscript);
}

// An index past the arguments gives NULL, which the callers reject with their checks.
const char* str_arg(vscript_args_t* args, uint32_t i) {
  return i < args->size ? value_str(args->args + i) : NULL;
}

/* windows */

ret_t open_window(vscript_t* vscript, vscript_args_t* args, value_t* result,
                  bool close_current) {
  // The arguments are the window name, then optionally close_current and switch_to_if_exist.
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_window_open");
  const char* name = value_str(args->args);
  VSCRIPT_FUNC_CHECK(name != NULL, "func_window_open");
  // An explicit second argument overrides the default that comes from the name the script called
  // (open or window_close_and_open).
  if (args->size > 1) close_current = value_bool(args->args + 1);
  bool switch_to_if_exist = args->size > 2 && value_bool(args->args + 2);
  widget_t* curr = widget_get_window(self_of(vscript));
  widget_t* wm = window_manager();
  // The existing window is searched only among the window manager's direct children, and only when
  // the third argument is true.
  widget_t* win = switch_to_if_exist ? widget_find_child(wm, name) : NULL;
  if (win != NULL) {
    window_manager_switch_to(wm, curr, win, close_current);
  } else {
    // window_open_ex is given the current window so that it closes while the new one opens;
    // window_open leaves it open.
    win = close_current ? window_open_ex(name, curr) : window_open(name);
  }
  // When opening failed, win is NULL and result keeps its value.
  set_widget_result(result, win);
  return RET_OK;
}

ret_t func_window_open(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return open_window(vscript, args, result, false);
}

ret_t func_window_close_and_open(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return open_window(vscript, args, result, true);
}

ret_t func_window_close(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // Exactly one argument names a window to force-close by name. With no arguments, or with two or
  // more, the script's own window is closed the usual way.
  bool by_name = args->size == 1;
  const char* name = str_arg(args, 0);
  widget_t* win = by_name ? (name != NULL ? widget_find_child(window_manager(), name) : NULL)
                          : widget_get_window(self_of(vscript));
  VSCRIPT_FUNC_CHECK(win != NULL, "func_window_close");
  ret_t ret = by_name ? window_manager_close_window_force(window_manager(), win)
                      : window_close(win);
  // The outcome is both stored as a bool result and returned, so a failed close also reaches the
  // caller as an error code.
  set_ok_result(result, ret);
  return ret;
}

ret_t func_back(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript, (void)args, (void)result;
  // back, back_to_home and quit take no arguments; any that are given are ignored.
  window_manager_back(window_manager());
  return RET_OK;
}

ret_t func_back_to_home(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript, (void)args, (void)result;
  window_manager_back_to_home(window_manager());
  return RET_OK;
}

// From a timer, so that the script that asked ends first.
ret_t quit_on_timer(const timer_info_t* timer) {
  (void)timer;
  main_loop_t* loop = main_loop();
  if (loop != NULL) {
    // The flag is set on the loop before main_loop_quit is asked to stop it.
    loop->app_quited = 1;
    main_loop_quit(loop);
  }
  // RET_REMOVE makes the timer run once.
  return RET_REMOVE;
}

ret_t func_quit(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript, (void)args, (void)result;
  // A zero duration makes the quit timer due at once, but it can only run after the script has
  // returned to the main loop.
  timer_add(quit_on_timer, NULL, 0);
  return RET_OK;
}

/* texts, locale and theme */

ret_t func_tr(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_tr");
  uint32_t first = 0;
  // Either tr(text) or tr(widget, text); the widget only chooses which locale_info translates.
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_tr");
  locale_info_t* info = widget_get_locale_info(widget);
  VSCRIPT_FUNC_CHECK(info != NULL, "func_tr");
  const char* text = locale_info_tr(info, str_arg(args, first));
  // value_dup_str gives the result its own copy of the translation. A NULL translation leaves
  // result unchanged.
  if (text != NULL) value_dup_str(result, text);
  return RET_OK;
}

ret_t func_locale_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  uint32_t first = 0;
  // With plain 0, any argument at all is taken as the widget, and none means the script's own
  // widget.
  widget_t* widget = widget_and_rest(vscript, args, 0, &first);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_locale_get");
  locale_info_t* info = widget_get_locale_info(widget);
  VSCRIPT_FUNC_CHECK(info != NULL, "func_locale_get");
  ve_object_t* obj = object_default_create();
  if (obj == NULL) {
    vscript_set_error(vscript, RET_OOM, "func_locale_get", "obj != NULL not satisfied.");
    return RET_OOM;
  }
  // The result is a new object with two string properties, owned by the result, so each call
  // builds a fresh one.
  ve_object_set_prop_str(obj, "language", info->language);
  ve_object_set_prop_str(obj, "country", info->country);
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_locale_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_locale_set");
  uint32_t first = 0;
  // Either (language, country) or (widget, language, country), chosen by the count of arguments.
  widget_t* widget = widget_and_rest(vscript, args, 2, &first);
  const char* language = str_arg(args, first);
  const char* country = str_arg(args, first + 1);
  VSCRIPT_FUNC_CHECK(widget != NULL && language != NULL && country != NULL, "func_locale_set");
  locale_info_t* info = widget_get_locale_info(widget);
  VSCRIPT_FUNC_CHECK(info != NULL, "func_locale_set");
  set_ok_result(result, locale_info_change(info, language, country));
  return RET_OK;
}

ret_t func_theme_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  uint32_t first = 0;
  widget_t* widget = widget_and_rest(vscript, args, 0, &first);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_theme_get");
  assets_manager_t* am = widget_get_assets_manager(widget);
  VSCRIPT_FUNC_CHECK(am != NULL, "func_theme_get");
  const char* theme = assets_manager_get_theme_name(am);
  // When the assets manager reports no theme name, result is left unchanged.
  if (theme != NULL) value_dup_str(result, theme);
  return RET_OK;
}

ret_t func_theme_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_theme_set");
  uint32_t first = 0;
  // Either theme_set(name) or theme_set(widget, name).
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  const char* name = str_arg(args, first);
  VSCRIPT_FUNC_CHECK(widget != NULL && name != NULL, "func_theme_set");
  set_ok_result(result, widget_set_theme(widget, name));
  return RET_OK;
}

// The result borrows the argument's text. A text the argument owns (one computed for this
// call) is handed over instead, as the argument is freed when the call returns.
ret_t func_to_name(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_to_name");
  value_t* v = args->args;
  // A non-string argument leaves result unchanged; every name in the table mapped here
  // (window_name, widget_type and the rest) returns its string argument as it is.
  if (v->type != VALUE_TYPE_STRING) return RET_OK;
  value_set_str(result, value_str(v));
  result->owns_payload = v->owns_payload;
  v->owns_payload = 0;
  return RET_OK;
}

/* widgets and properties */

ret_t func_widget_lookup(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_widget_lookup");
  uint32_t first = 0;
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  const char* path = str_arg(args, first);
  VSCRIPT_FUNC_CHECK(widget != NULL && path != NULL, "func_widget_lookup");
  // A recursive search happens only when a widget is given explicitly and a third argument is
  // true. lookup("ok") finds only a special name or a direct child of the script's widget, while
  // lookup(win, "ok", true) searches all of win's descendants.
  bool recursive = first == 1 && args->size > 2 && value_bool(args->args + 2);
  widget_t* found = widget_resolve_path(widget, path, (uint32_t)strlen(path), recursive);
  if (found == NULL) {
    // A failed lookup clears the result and returns RET_NOT_FOUND instead of leaving a stale
    // value.
    value_reset(result);
    return RET_NOT_FOUND;
  }
  set_widget_result(result, found);
  return RET_OK;
}

ret_t func_widget_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_widget_get");
  uint32_t first = 0;
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  const char* path = str_arg(args, first);
  VSCRIPT_FUNC_CHECK(widget != NULL && path != NULL, "func_widget_get");
  // The result is filled by widget_get_prop_by_path, and its return code is passed on to the
  // script as it is.
  return widget_get_prop_by_path(widget, path, result);
}

// Runs the property's text as a script: what a UI description stores there is code.
ret_t func_widget_eval(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_widget_eval");
  uint32_t first = 0;
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  const char* path = str_arg(args, first);
  VSCRIPT_FUNC_CHECK(widget != NULL && path != NULL, "func_widget_eval");
  value_t code;
  // Starting as a number means value_reset is harmless even when the read fails and writes nothing
  // into code.
  value_set_int32(&code, 0);
  ret_t ret = RET_OK;
  if (widget_get_prop_by_path(widget, path, &code) == RET_OK && value_str(&code) != NULL) {
    // The text is evaluated over the same context object, so it sees and changes the same
    // variables as the calling script.
    ret = vscript_eval(vscript->obj, value_str(&code), result);
  }
  // Releases the property text, including a UTF-8 copy converted from a wide string, once the
  // evaluation has finished.
  value_reset(&code);
  return ret;
}

ret_t func_widget_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_widget_set");
  uint32_t first = 0;
  // With two arguments the value is args[1] and the script's widget is meant; with three a widget
  // comes first and the value is args[2].
  widget_t* widget = widget_and_rest(vscript, args, 2, &first);
  const char* path = str_arg(args, first);
  VSCRIPT_FUNC_CHECK(widget != NULL && path != NULL, "func_widget_set");
  ret_t ret = widget_set_prop_by_path(widget, path, args->args + first + 1);
  set_ok_result(result, ret);
  return ret;
}

ret_t func_widget_add_value(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // Takes exactly a widget and a number; the number is read as a float and handed to
  // widget_add_value, which does the adding.
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_widget_add_value");
  widget_t* widget = vscript_value_to_widget(vscript, args->args);
  ret_t ret = widget_add_value(widget, value_float(args->args + 1));
  set_ok_result(result, ret);
  return ret;
}

ret_t func_widget_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // Takes (type, parent, x, y, w, h), exactly six arguments; the four geometry values are
  // converted with value_int.
  VSCRIPT_FUNC_CHECK(args->size == 6, "func_widget_create");
  const char* type = value_str(args->args);
  widget_t* parent = vscript_value_to_widget(vscript, args->args + 1);
  // A missing type or parent returns RET_BAD_PARAMS directly, with no result set.
  if (type == NULL || parent == NULL) return RET_BAD_PARAMS;
  const value_t* a = args->args;
  widget_t* widget = widget_factory_create_widget(widget_factory(), type, parent, value_int(a + 2),
                                                  value_int(a + 3), value_int(a + 4),
                                                  value_int(a + 5));
  set_widget_result(result, widget);
  return RET_OK;
}

ret_t func_widget_clone(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_widget_clone");
  widget_t* widget = vscript_value_to_widget(vscript, args->args);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_widget_clone");
  // The clone is placed under the same parent as the original and returned as a widget object.
  set_widget_result(result, widget_clone(widget, widget->parent));
  return RET_OK;
}

ret_t func_widget_destroy(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_widget_destroy");
  widget_t* widget = vscript_value_to_widget(vscript, args->args);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_widget_destroy");
  // The script gets a bool that is true only when widget_destroy returns RET_OK; the call itself
  // always returns RET_OK.
  set_ok_result(result, widget_destroy(widget));
  return RET_OK;
}

ret_t func_widget_destroy_children(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_widget_destroy_children");
  widget_t* widget = vscript_value_to_widget(vscript, args->args);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_widget_destroy_children");
  // Only the children are destroyed; the widget itself stays.
  set_ok_result(result, widget_destroy_children(widget));
  return RET_OK;
}

// A key name ("RETURN") gives its code; any other text the code of its first character.
ret_t func_widget_send_key(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_widget_send_key");
  widget_t* widget = vscript_value_to_widget(vscript, args->args);
  VSCRIPT_FUNC_CHECK(widget != NULL, "func_widget_send_key");
  const char* key = value_str(args->args + 1);
  VSCRIPT_FUNC_CHECK(key != NULL, "func_widget_send_key");
  // Empty text sends nothing and answers false; otherwise the answer is true whether or not anyone
  // handles the keys.
  value_set_bool(result, key[0] != '\0');
  if (key[0] == '\0') return RET_OK;
  const name_value_entry_t* entry = key_code_find_by_name(key);
  // Example: "RETURN" is found in the key-name table, while "a" decodes to the code point of 'a';
  // only the first character of longer text that is not a key name counts.
  uint32_t code = entry != NULL ? (uint32_t)entry->value : (uint32_t)ve_utf8_decode_char(key, NULL);
  key_event_t e;
  // A press and a release are dispatched straight to the widget, and the event record is set up
  // again for each one.
  widget_dispatch(widget, key_event_init(&e, EVT_KEY_DOWN, widget, code));
  widget_dispatch(widget, key_event_init(&e, EVT_KEY_UP, widget, code));
  return RET_OK;
}

ret_t func_notify_model_changed(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_notify_model_changed");
  ve_object_t* model = NULL;
  // Arguments are (name, change_type[, model]); without a third the model is NULL, and a
  // non-string third is read as an object.
  if (args->size > 2) {
    const char* name = value_str(args->args + 2);
    model = name != NULL && strcmp(name, GLOBAL_MODEL) == 0 ? vscript_get_global_object()
                                                            : value_object(args->args + 2);
  }
  // The event is dispatched from the window manager. The script sees whether dispatch returned
  // RET_OK, while the call itself returns RET_OK either way.
  ret_t ret = widget_dispatch_model_event(window_manager(), value_str(args->args),
                                          value_str(args->args + 1), model);
  set_ok_result(result, ret);
  return RET_OK;
}

/* timers, one per widget, ended with it */

ret_t widget_timer_on_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  // When any handler of the timer event answers RET_REMOVE, as a vscript handler does once its
  // script sets RET_REMOVE, the stored id is cleared and the timer ends; otherwise it repeats.
  if (widget_dispatch_simple_event(widget, EVT_TIMER) == RET_REMOVE) {
    widget_set_prop_int(widget, TIMER_ID_PROP, 0);
    return RET_REMOVE;
  }
  return RET_REPEAT;
}

uint32_t timer_of(widget_t* widget) {
  // 0 when the widget has never had a timer or its timer was stopped.
  return (uint32_t)widget_get_prop_int(widget, TIMER_ID_PROP, 0);
}

ret_t func_widget_add_timer(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_widget_add_timer");
  uint32_t first = 0;
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  // Either start_timer(duration) or start_timer(widget, duration). A missing or zero duration
  // fails the check below, so no timer is made.
  uint32_t duration = first < args->size ? value_uint32(args->args + first) : 0;
  VSCRIPT_FUNC_CHECK(widget != NULL && duration > 0, "func_widget_add_timer");
  // A widget keeps at most one timer: a running one is removed before the new one is added.
  if (timer_of(widget) != 0) {
    log_debug("timer exist, remove it.\n");
    timer_remove(timer_of(widget));
  }
  uint32_t id = widget_add_timer(widget, widget_timer_on_timer, duration);
  // The id is stored on the widget so that the stop, reset, suspend, resume and modify built-ins
  // can find it; it is also returned to the script.
  widget_set_prop_int(widget, TIMER_ID_PROP, (int32_t)id);
  value_set_uint32(result, id);
  return RET_OK;
}

// The widget of the optional first argument, else the script's own.
widget_t* optional_widget(vscript_t* vscript, vscript_args_t* args) {
  // Any first argument is taken as the widget. If it names no widget, the result is NULL rather
  // than the script's own widget.
  return args->size > 0 ? vscript_value_to_widget(vscript, args->args) : self_of(vscript);
}

// The widget's timer; 0, with the debug line, when it has none. The result tells which.
uint32_t running_timer(widget_t* widget, value_t* result) {
  uint32_t id = timer_of(widget);
  if (id == 0) log_debug("not found timer\n");
  value_set_bool(result, id != 0);
  return id;
}

// An action on a widget's running timer. on_running_timer discards its return code, so the
// script's bool only says whether a timer was found.
typedef ret_t (*timer_op_t)(widget_t* widget, uint32_t id);

ret_t on_running_timer(vscript_t* vscript, vscript_args_t* args, value_t* result,
                       const char* func_name, timer_op_t op) {
  widget_t* widget = optional_widget(vscript, args);
  VSCRIPT_FUNC_CHECK(widget != NULL, func_name);
  uint32_t id = running_timer(widget, result);
  if (id != 0) op(widget, id);
  return RET_OK;
}

ret_t stop_op(widget_t* widget, uint32_t id) {
  // The id is cleared before the removal so that a later start_timer does not try to remove a
  // timer that is already gone.
  widget_set_prop_int(widget, TIMER_ID_PROP, 0);
  return timer_remove(id);
}
// The comma expression discards widget, which these actions do not need, and returns the timer
// call's code.
ret_t reset_op(widget_t* widget, uint32_t id) { return (void)widget, timer_reset(id); }
ret_t suspend_op(widget_t* widget, uint32_t id) { return (void)widget, timer_suspend(id); }
ret_t resume_op(widget_t* widget, uint32_t id) { return (void)widget, timer_resume(id); }

ret_t func_widget_remove_timer(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return on_running_timer(vscript, args, result, "func_widget_remove_timer", stop_op);
}

ret_t func_widget_reset_timer(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return on_running_timer(vscript, args, result, "func_widget_reset_timer", reset_op);
}

ret_t func_widget_suspend_timer(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return on_running_timer(vscript, args, result, "func_widget_suspend_timer", suspend_op);
}

ret_t func_widget_resume_timer(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return on_running_timer(vscript, args, result, "func_widget_resume_timer", resume_op);
}

ret_t func_widget_modify_timer(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_widget_modify_timer");
  uint32_t first = 0;
  widget_t* widget = widget_and_rest(vscript, args, 1, &first);
  // Same argument forms as start_timer. A widget without a timer gets false and no new timer;
  // otherwise only the existing timer's duration changes.
  uint32_t duration = first < args->size ? value_uint32(args->args + first) : 0;
  VSCRIPT_FUNC_CHECK(widget != NULL && duration > 0, "func_widget_modify_timer");
  uint32_t id = running_timer(widget, result);
  if (id != 0) timer_modify(id, duration);
  return RET_OK;
}

/* files, dialogs and frame rate */

ret_t func_choose_files(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_choose_files");
  // Cleared first, so a cancelled dialog (NULL paths) or a failed array leaves an empty result
  // rather than an old one.
  value_reset(result);
  darray_t* paths = file_dialog_choose_files(value_str(args->args), value_str(args->args + 1));
  if (paths == NULL) return RET_OK;
  ve_object_t* array = object_array_create();
  for (uint32_t i = 0; array != NULL && i < paths->size; i++) {
    value_t v;
    // Each chosen path is pushed into the array as a string value, in the order the dialog gave
    // them.
    object_array_push(array, value_set_str(&v, (const char*)paths->elms[i]));
  }
  // The dialog's list is destroyed here whether or not the array could be created.
  darray_destroy(paths);
  if (array != NULL) {
    value_set_object(result, array);
    result->owns_payload = 1;
  }
  return RET_OK;
}

ret_t func_choose_file(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_choose_file");
  // Both string arguments go to the dialog as they are; the chosen path becomes a string the
  // result owns.
  set_owned_str(result, file_dialog_choose_file(value_str(args->args), value_str(args->args + 1)));
  return RET_OK;
}

ret_t func_choose_folder(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_choose_folder");
  set_owned_str(result, file_dialog_choose_folder(value_str(args->args)));
  return RET_OK;
}

ret_t func_choose_file_for_save(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_choose_file_for_save");
  set_owned_str(result, file_dialog_choose_file_for_save(value_str(args->args),
                                                          value_str(args->args + 1)));
  return RET_OK;
}

ret_t func_dialog_info(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_dialog_info");
  // The script's result is true only when the dialog call returns RET_OK; the built-in itself
  // returns RET_OK.
  set_ok_result(result, dialog_info(value_str(args->args), value_str(args->args + 1)));
  return RET_OK;
}

ret_t func_dialog_warn(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_dialog_warn");
  set_ok_result(result, dialog_warn(value_str(args->args), value_str(args->args + 1)));
  return RET_OK;
}

ret_t func_dialog_confirm(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_dialog_confirm");
  set_ok_result(result, dialog_confirm(value_str(args->args), value_str(args->args + 1)));
  return RET_OK;
}

ret_t func_dialog_toast(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_dialog_toast");
  // The second argument is read as an unsigned integer and passed on as the toast's duration.
  set_ok_result(result, dialog_toast(value_str(args->args), value_uint32(args->args + 1)));
  return RET_OK;
}

ret_t func_show_fps(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_show_fps");
  // The single argument is read as a bool, turning the frame-rate display on or off.
  set_ok_result(result, window_manager_set_show_fps(window_manager(), value_bool(args->args)));
  return RET_OK;
}

// Several script names map to the same function (open and window_open, tr and widget_tr, the four
// name functions, and more); the NULL entry ends the table for vscript_register_funcs.
const vscript_func_table_item_t s_widget_funcs[] = {
    {"open", func_window_open},
    {"close", func_window_close},
    {"window_open", func_window_open},
    {"window_close_and_open", func_window_close_and_open},
    {"window_close", func_window_close},
    {"back", func_back},
    {"back_to_home", func_back_to_home},
    {"quit", func_quit},
    {"tr", func_tr},
    {"window_back", func_back},
    {"window_back_to_home", func_back_to_home},
    {"window_quit", func_quit},
    {"widget_tr", func_tr},
    {"widget_lookup", func_widget_lookup},
    {"widget_get", func_widget_get},
    {"widget_eval", func_widget_eval},
    {"widget_set", func_widget_set},
    {"widget_add_value", func_widget_add_value},
    {"widget_create", func_widget_create},
    {"widget_clone", func_widget_clone},
    {"widget_destroy", func_widget_destroy},
    {"widget_destroy_children", func_widget_destroy_children},
    {"start_timer", func_widget_add_timer},
    {"stop_timer", func_widget_remove_timer},
    {"reset_timer", func_widget_reset_timer},
    {"modify_timer", func_widget_modify_timer},
    {"suspend_timer", func_widget_suspend_timer},
    {"resume_timer", func_widget_resume_timer},
    {"send_key", func_widget_send_key},
    {"widget_send_key", func_widget_send_key},
    {"locale_get", func_locale_get},
    {"locale_set", func_locale_set},
    {"theme_get", func_theme_get},
    {"theme_set", func_theme_set},
    {"notify_model_changed", func_notify_model_changed},
    {"widget_locale_get", func_locale_get},
    {"widget_locale_set", func_locale_set},
    {"widget_theme_get", func_theme_get},
    {"widget_theme_set", func_theme_set},
    {"window_name", func_to_name},
    {"widget_name", func_to_name},
    {"widget_type", func_to_name},
    {"widget_prop_name", func_to_name},
    {"choose_files", func_choose_files},
    {"choose_file", func_choose_file},
    {"choose_folder", func_choose_folder},
    {"choose_file_for_save", func_choose_file_for_save},
    {"dialog_info", func_dialog_info},
    {"dialog_warn", func_dialog_warn},
    {"dialog_confirm", func_dialog_confirm},
    {"dialog_toast", func_dialog_toast},
    {"show_fps", func_show_fps},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_widget_register(void) {
  // The built-ins are registered before the installer is set, and a failed registration returns
  // early without setting it.
  ret_t ret = vscript_register_funcs(s_widget_funcs);
  return_value_if_fail(ret == RET_OK, ret);
  // From here on widget_set_prop hands every property named "on:<event>" to vscript_info_install,
  // which subscribes a script handler for that event.
  return widget_set_on_handler_installer(vscript_info_install);
}
