// The edit widget: single-line text entry over the text edit engine, with the value commit,
// status, activation, blur, keys, caret blink and the child buttons that step or clear it.
#include "widgets/edit.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "core/idle.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "core/text_form.h"
#include "core/timer.h"
#include "core/utils.h"
#include "framework/clipboard/clip_board.h"
#include "framework/input/widget_input.h"
#include "framework/input_method/input_method.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "io/resources/locale_info.h"

namespace {

// Each timer tick flips the caret's visibility, so the caret is shown for 600 ms and hidden for
// 600 ms.
const uint32_t CARET_BLINK_MS = 600;
// Default maximum length for text types, set in edit_create_ex through edit_set_text_limit(0,
// 1024). edit_set_text_value cuts non-number text to max when max > 0.
const uint32_t DEFAULT_MAX = 1024;
const uint8_t DEFAULT_MARGIN = 2;
// Number types keep at most 64 units in edit_set_text_value whatever max is, because for them max
// is a value limit, not a length.
const uint32_t NUMBER_TEXT_MAX = 64;
// edit_input_text converts at most 32 UTF-16 units, so a longer committed text is cut there.
const uint32_t INPUT_TEXT_UNITS = 32;
// Buffer for edit_set_double_ex; snprintf truncates longer output to fit.
const uint32_t DOUBLE_TEXT_SIZE = 64;
// App types compared with system_info's app_type. On either of them, Enter in an active edit does
// not move the focus.
const int32_t APP_TYPE_DESKTOP = 2;
const int32_t APP_TYPE_DESKTOP_WEB = 3;
const char* const DEFAULT_DOUBLE_FORMAT = "%2.2lf";
// Substituted for a wstr whose buffer is NULL, so callers always get a terminated string.
const wchar16_t EMPTY_TEXT[1] = {0};

edit_t* edit_of(widget_t* widget) { return (edit_t*)edit_cast(widget); }

// The old string is freed before the new one is duplicated. NULL text leaves the field NULL.
void set_owned(char** field, const char* text) {
  ve_mem_free(*field);
  *field = text != NULL ? ve_strdup(text) : NULL;
}

const wchar16_t* text_or_empty(const wstr_t* ws) { return ws->str != NULL ? ws->str : EMPTY_TEXT; }

bool is_value_number_type(int32_t type) {
  return type == INPUT_INT || type == INPUT_UINT || type == INPUT_FLOAT || type == INPUT_UFLOAT;
}

bool is_float_type(int32_t type) { return type == INPUT_FLOAT || type == INPUT_UFLOAT; }

bool is_password_type(int32_t type) {
  return type == INPUT_PASSWORD || type == INPUT_CUSTOM_PASSWORD;
}

// Returns 0 when there is no global system info, which counts as neither desktop type.
int32_t app_type(void) {
  system_info_t* info = system_info_get_global();
  return info != NULL ? info->app_type : 0;
}

bool im_is_native(void) { return input_method_is_native(input_method()); }

const char* translate(widget_t* widget, const char* id) {
  return locale_info_tr(widget_get_locale_info(widget), id);
}

// Used after a size or margin change: the model recomputes its layout, then the widget is
// repainted.
ret_t relayout(edit_t* edit) {
  text_edit_layout(edit->model);
  return widget_invalidate(WIDGET(edit), NULL);
}

// A selection exists only when its start and end differ.
bool has_selection(edit_t* edit) {
  return edit->model->state.select_start != edit->model->state.select_end;
}

/* caret blink */

ret_t on_caret_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  edit_t* edit = edit_of(widget);
  if (edit == NULL) return RET_REMOVE;
  widget_invalidate_force(widget, NULL);
  text_edit_invert_caret_visible(edit->model);
  if (widget->focused) return RET_REPEAT;
  edit->timer_id = 0;
  text_edit_set_caret_visible(edit->model, false);
  return RET_REMOVE;
}

// An existing timer is reset rather than a second one added. This keeps one timer per edit and
// shows the caret for a full period after each key or click.
ret_t start_caret_timer(edit_t* edit) {
  if (edit->timer_id != 0) {
    timer_reset(edit->timer_id);
  } else {
    edit->timer_id = timer_add(on_caret_timer, edit, CARET_BLINK_MS);
  }
  return text_edit_set_caret_visible(edit->model, true);
}

/* input method */

ret_t request_input_method(edit_t* edit) {
  // Read-only edits never request the input method.
  if (edit->readonly) return RET_OK;
  input_method_t* im = input_method();
  input_method_request(im, WIDGET(edit));
  // The action text is translated through the widget's locale before it labels the input method's
  // action button.
  if (edit->action_text != NULL) {
    input_method_update_action_button_info(im, translate(WIDGET(edit), edit->action_text), true);
  }
  return RET_OK;
}

// One-shot handler: returning RET_REMOVE unsubscribes it after the first window open.
ret_t on_window_open_request_im(void* ctx, event_t* e) {
  (void)e;
  edit_t* edit = edit_of(WIDGET(ctx));
  if (edit != NULL) request_input_method(edit);
  return RET_REMOVE;
}

// Runs as an idle, after the focus change has settled. open_im_when_focused is checked again
// because it may have been cleared meanwhile. If the window has not opened yet, the request waits
// for EVT_WINDOW_OPEN.
ret_t on_idle_open_im(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  edit_t* edit = edit_of(widget);
  if (edit == NULL || !edit->open_im_when_focused) return RET_REMOVE;
  if (widget_is_window_opened(widget)) {
    request_input_method(edit);
  } else {
    widget_t* win = widget_get_window(widget);
    if (win != NULL) widget_on(win, EVT_WINDOW_OPEN, on_window_open_request_im, widget);
  }
  return RET_REMOVE;
}

ret_t on_idle_select_all(const idle_info_t* idle) {
  edit_t* edit = edit_of(WIDGET(idle->ctx));
  if (edit == NULL) return RET_REMOVE;
  text_edit_select_all(edit->model);
  // With a fix_value hook set, the cursor is placed at 0 after selecting all.
  if (edit->fix_value != NULL) text_edit_set_cursor(edit->model, 0);
  return RET_REMOVE;
}

// Called on focus when open_im_when_focused is set, and on Enter when no caret timer runs. The
// caret always starts. Opening the input method and selecting all are queued only when no child is
// the event target, and the select-all is skipped under select_none_when_focused.
ret_t edit_on_activate(edit_t* edit) {
  widget_t* widget = WIDGET(edit);
  start_caret_timer(edit);
  if (widget->target == NULL) {
    widget_add_idle(widget, on_idle_open_im);
    if (!edit->select_none_when_focused) widget_add_idle(widget, on_idle_select_all);
  }
  return edit_update_status(widget);
}

// Order matters here. The input method is closed, then the value is validated, which may auto-fix
// the text. Any preedit is confirmed and the selection dropped before VALUE_CHANGED goes out. Then
// the commit saves last_value for cancel.
ret_t edit_on_blur(edit_t* edit) {
  widget_t* widget = WIDGET(edit);
  if (edit->close_im_when_blured) {
    // Clearing is_key_inputing makes the "inputing" property false again.
    edit->is_key_inputing = 0;
    input_method_request(input_method(), NULL);
  }
  edit_update_status(widget);
  edit_check_value(widget);
  text_edit_preedit_confirm(edit->model);
  text_edit_unselect(edit->model);
  edit_dispatch_value_event(widget, EVT_VALUE_CHANGED);
  edit_commit_value(widget);
  // The commit's status refresh would hide the "error" mark of an invalid value.
  return edit_check_value(widget);
}

/* keys */

ret_t pre_input(edit_t* edit, uint32_t key) {
  // With no hook every key is accepted. A hook returning RET_STOP swallows the key.
  return edit->pre_input != NULL ? edit->pre_input(WIDGET(edit), key) : RET_OK;
}

// Letters that, with Ctrl or Cmd held, are editing shortcuts handed to the text edit engine. v and
// V are routed to edit_paste instead.
bool is_letter_shortcut(uint32_t key) {
  switch (key) {
    case 'a': case 'A': case 'c': case 'C': case 'v': case 'V':
    case 'x': case 'X': case 'y': case 'Y': case 'z': case 'Z':
      return true;
    default:
      return false;
  }
}

// Numeric types are taken as the enum range from INPUT_INT to INPUT_UFLOAT. Any edit with an
// inc_value hook also steps.
bool steps_with_arrows(edit_t* edit) {
  return (edit->input_type >= INPUT_INT && edit->input_type <= INPUT_UFLOAT) ||
         edit->inc_value != NULL;
}

ret_t on_arrow_up_down(edit_t* edit, key_event_t* e, bool up) {
  widget_t* widget = WIDGET(edit);
  // A key the widget treats as a focus-move key returns RET_OK so that focus handling further up
  // sees it. Otherwise, numeric edits step and other edits move the focus; both cases stop the
  // event.
  if (widget_is_move_focus_key(widget, e)) return RET_OK;
  if (steps_with_arrows(edit)) {
    up ? edit_inc(widget) : edit_dec(widget);
  } else {
    up ? widget_focus_prev(widget) : widget_focus_next(widget);
  }
  return RET_STOP;
}

ret_t edit_on_key_down(edit_t* edit, key_event_t* e) {
  widget_t* widget = WIDGET(edit);
  uint32_t key = e->key;
  bool ctrl = e->ctrl || e->cmd;
  // pre_input is skipped while Ctrl or Cmd is held, so the hook cannot filter shortcuts.
  if (!ctrl && pre_input(edit, key) == RET_STOP) return RET_STOP;
  // Tab, Escape and F1 to F12 return RET_OK untouched so that parents and windows can handle them.
  if (key == SDLK_TAB || key == SDLK_ESCAPE || (key >= SDLK_F1 && key <= SDLK_F12)) return RET_OK;
  uint32_t cursor = text_edit_get_cursor(edit->model);
  // Left at the start and Right at the end are swallowed without moving. For example, with text
  // "abc" and the cursor at 3, Right stops here.
  if ((key == SDLK_LEFT && cursor == 0) || (key == SDLK_RIGHT && cursor >= widget->text.size)) {
    return RET_STOP;
  }
  if (key == SDLK_DOWN) return on_arrow_up_down(edit, e, false);
  if (key == SDLK_UP) return on_arrow_up_down(edit, e, true);
  bool moves = key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_HOME || key == SDLK_END;
  if (moves || key == SDLK_BACKSPACE || key == SDLK_DELETE || (ctrl && is_letter_shortcut(key))) {
    if (ctrl && (key == 'v' || key == 'V')) {
      edit_paste(widget);
    } else {
      text_edit_key_down(edit->model, e);
    }
    // Movement keys do not change the text, so only Backspace, Delete and the shortcuts announce
    // VALUE_CHANGING.
    if (!moves) edit_dispatch_value_event(widget, EVT_VALUE_CHANGING);
    return RET_STOP;
  }
  // Printable ASCII, 0x20 to 0x7E. With a native input method the text arrives later as an IM
  // commit, so the key is only consumed here.
  if (key >= ' ' && key < 0x7F) {
    if (!im_is_native()) edit_input_char(widget, (wchar16_t)key);
    return RET_STOP;
  }
  // Any other key, such as Enter, is redispatched to the edit's own listeners with the edit as
  // target. The original target is restored afterwards.
  if (widget->emitter != NULL) {
    void* target = e->e.target;
    e->e.target = widget;
    emitter_dispatch(widget->emitter, &e->e);
    e->e.target = target;
  }
  return RET_STOP;
}

ret_t edit_on_key_up(edit_t* edit, key_event_t* e) {
  widget_t* widget = WIDGET(edit);
  // Enter activates an edit whose caret timer is not running. In an active edit on non-desktop
  // apps it moves the focus on and unfocuses this edit. Either way the key stops here.
  if (e->key == SDLK_RETURN || e->key == SDLK_KP_ENTER) {
    if (edit->timer_id == 0) {
      edit_on_activate(edit);
    } else if (app_type() != APP_TYPE_DESKTOP && app_type() != APP_TYPE_DESKTOP_WEB) {
      widget_focus_next(widget);
      widget_set_focused(widget, false);
    }
    return RET_STOP;
  }
  return text_edit_key_up(edit->model, e);
}

/* pointer */

ret_t on_pointer_down(edit_t* edit, pointer_event_t* e) {
  widget_t* widget = WIDGET(edit);
  // Only a press outside any child places the caret and grabs the parent, so a drag can extend the
  // selection past the edit's bounds.
  if (widget_find_target(widget, e->x, e->y) == NULL) {
    text_edit_click(edit->model, e->x, e->y);
    if (widget->parent != NULL) widget_grab(widget->parent, widget);
  }
  if (widget->target == NULL) input_method_request(input_method(), widget);
  edit_update_status(widget);
  widget_invalidate(widget, NULL);
  start_caret_timer(edit);
  return RET_OK;
}

ret_t on_pointer_move(edit_t* edit, pointer_event_t* e) {
  widget_t* widget = WIDGET(edit);
  // Drag selection runs only while this edit holds the parent's grab, taken at pointer down.
  if (widget->parent == NULL || widget->parent->grab_widget != widget) return RET_OK;
  text_edit_drag(edit->model, e->x, e->y);
  widget_invalidate(widget, NULL);
  return RET_STOP;
}

ret_t on_im_commit(edit_t* edit, im_commit_event_t* e) {
  widget_t* widget = WIDGET(edit);
  // A pending preedit is cleared first so that the committed text replaces the composition; a
  // replacing commit clears the whole text.
  if (edit->model->preedit) text_edit_preedit_clear(edit->model);
  if (e->replace) edit_clear(widget);
  if (e->text != NULL) edit_input_text(widget, e->text);
  return widget_invalidate(widget, NULL);
}

ret_t on_im_action(edit_t* edit) {
  widget_t* widget = WIDGET(edit);
  // NULL action text is treated as "". "done" ends typing, validates and closes the input method,
  // "next" moves the focus, and any other action is only logged.
  const char* action = edit->action_text != NULL ? edit->action_text : "";
  if (strcmp(action, "done") == 0) {
    edit->is_key_inputing = 0;
    edit_check_value(widget);
    input_method_request(input_method(), NULL);
  } else if (strcmp(action, "next") == 0) {
    widget_focus_next(widget);
  }
  log_debug("action button:%s\n", action);
  return RET_OK;
}

/* child buttons */

ret_t on_inc_click(void* ctx, event_t* e) {
  (void)e;
  return edit_inc(WIDGET(ctx));
}

ret_t on_dec_click(void* ctx, event_t* e) {
  (void)e;
  return edit_dec(WIDGET(ctx));
}

ret_t on_clear_click(void* ctx, event_t* e) {
  (void)e;
  return edit_clear(WIDGET(ctx));
}

ret_t on_visible_changed(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  edit_t* edit = edit_of(widget);
  if (edit == NULL) return RET_REMOVE;
  widget_t* check = WIDGET(e->target);
  // Reads the check button's "value", falling back to the current password_visible when there is
  // no target or no such property.
  bool visible = check != NULL ? widget_get_prop_bool(check, "value", edit->password_visible)
                               : edit->password_visible;
  return edit_set_password_visible(widget, visible);
}

// emitter_exist keeps a repeated bind pass from attaching the same handler twice to one child.
void bind_once(widget_t* child, uint32_t type, event_handler_t handler, widget_t* edit) {
  if (child->emitter != NULL && emitter_exist(child->emitter, type, handler, edit)) return;
  widget_on(child, type, handler, edit);
}

ret_t bind_child(void* ctx, widget_t* child) {
  widget_t* edit = WIDGET(ctx);
  // Children are matched by type and name: buttons "inc", "dec" and "clear", and check_button
  // "visible". Unnamed children and the edit itself are skipped.
  if (child == edit || child->name == NULL) return RET_OK;
  const char* type = widget_get_type(child);
  if (type == NULL) return RET_OK;
  if (strcmp(type, "button") == 0) {
    if (strcmp(child->name, "inc") == 0) bind_once(child, EVT_CLICK, on_inc_click, edit);
    if (strcmp(child->name, "dec") == 0) bind_once(child, EVT_CLICK, on_dec_click, edit);
    if (strcmp(child->name, "clear") == 0) bind_once(child, EVT_CLICK, on_clear_click, edit);
  } else if (strcmp(type, "check_button") == 0 && strcmp(child->name, "visible") == 0) {
    bind_once(child, EVT_VALUE_CHANGED, on_visible_changed, edit);
  }
  return RET_OK;
}

// Scheduled by edit_on_add_child. Clearing idle_id lets a later added child schedule a new pass,
// and the value is validated once the children are bound.
ret_t on_idle_bind_children(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  edit_t* edit = edit_of(widget);
  if (edit == NULL) return RET_REMOVE;
  widget_foreach(widget, bind_child, widget);
  edit->idle_id = 0;
  edit_check_value(widget);
  return RET_REMOVE;
}

// Registered by edit_set_tr_tips when the edit had no window yet. It translates once before the
// first paint, then removes itself.
ret_t on_paint_begin_translate_tips(void* ctx, event_t* e) {
  (void)e;
  widget_t* widget = WIDGET(ctx);
  edit_t* edit = edit_of(widget);
  if (edit != NULL && edit->tr_tips != NULL) {
    edit_set_tips(widget, translate(widget, edit->tr_tips));
  }
  return RET_REMOVE;
}

/* properties */

int32_t side_margin(edit_t* edit, const char* style_name, uint8_t side) {
  style_t* s = WIDGET(edit)->style_obj;
  int32_t m = style_get_int(s, style_name, 0);
  if (m == 0) m = style_get_int(s, "margin", 0);
  if (m == 0) m = side;
  if (m == 0) m = edit->margin;
  return m;
}

// Maps a side property to its byte field and its style name. Returns NULL for other names, and
// style_name is written only on a match.
uint8_t* side_margin_field(edit_t* edit, const char* name, const char** style_name) {
  static const struct {
    const char* prop;
    const char* style;
    size_t offset;
  } sides[] = {
      {"left_margin", "margin_left", offsetof(edit_t, left_margin)},
      {"right_margin", "margin_right", offsetof(edit_t, right_margin)},
      {"top_margin", "margin_top", offsetof(edit_t, top_margin)},
      {"bottom_margin", "margin_bottom", offsetof(edit_t, bottom_margin)},
  };
  for (const auto& side : sides) {
    if (strcmp(name, side.prop) == 0) {
      if (style_name != NULL) *style_name = side.style;
      return (uint8_t*)edit + side.offset;
    }
  }
  return NULL;
}

// Flags read and written as booleans.
uint8_t* flag_field(edit_t* edit, const char* name) {
  static const struct {
    const char* prop;
    size_t offset;
  } flags[] = {
      {"readonly", offsetof(edit_t, readonly)},
      {"cancelable", offsetof(edit_t, cancelable)},
      {"auto_fix", offsetof(edit_t, auto_fix)},
      {"select_none_when_focused", offsetof(edit_t, select_none_when_focused)},
      {"open_im_when_focused", offsetof(edit_t, open_im_when_focused)},
      {"close_im_when_blured", offsetof(edit_t, close_im_when_blured)},
  };
  for (const auto& flag : flags) {
    // Each listed field is read and written as a single byte.
    if (strcmp(name, flag.prop) == 0) return (uint8_t*)edit + flag.offset;
  }
  return NULL;
}

// The value type follows input_type. INPUT_INT truncates toward zero, so max 99.9 gives 99.
// Text-like types report min and max as unsigned lengths, and other types give RET_NOT_FOUND.
ret_t get_limit(edit_t* edit, double limit, value_t* v) {
  switch (edit->input_type) {
    case INPUT_INT:
      value_set_int(v, (int32_t)limit);
      return RET_OK;
    case INPUT_TEXT:
    case INPUT_UINT:
    case INPUT_EMAIL:
    case INPUT_PASSWORD:
    case INPUT_ASCII:
      value_set_uint32(v, (uint32_t)limit);
      return RET_OK;
    case INPUT_FLOAT:
    case INPUT_UFLOAT:
      value_set_double(v, limit);
      return RET_OK;
    default:
      return RET_NOT_FOUND;
  }
}

// True when the input method is bound to this widget or a key arrived since the last blur or
// "done". It is also true when the widget is focused before its window has opened.
bool is_inputing(edit_t* edit) {
  widget_t* widget = WIDGET(edit);
  input_method_t* im = input_method();
  if ((im != NULL && im->widget == widget) || edit->is_key_inputing) return true;
  return !widget_is_window_opened(widget) && widget->focused;
}

ret_t set_limit(edit_t* edit, double* field, const value_t* v) {
  *field = is_float_type(edit->input_type) ? value_double(v) : (double)value_int32(v);
  return RET_OK;
}

ret_t set_input_type_prop(widget_t* widget, const value_t* v) {
  edit_t* edit = edit_of(widget);
  int32_t type = edit->input_type;
  // A string is looked up by name, and an unknown name keeps the current type. Any other value is
  // taken as the type number.
  if (v->type == VALUE_TYPE_STRING) {
    const name_value_entry_t* entry = input_type_find_by_name(value_str(v));
    if (entry != NULL) type = entry->value;
  } else {
    type = value_int(v);
  }
  return edit_set_input_type(widget, type);
}

/* the class record */

const char* const s_edit_props[] = {
    "min",         "max",        "step",          "input_type",   "readonly",
    "cancelable",  "auto_fix",   "margin",        "left_margin",  "right_margin",
    "top_margin",  "bottom_margin", "action_text", "tips",         "tr_tips",
    "keyboard",    "password_visible", NULL};

// The same property list serves cloning and persistence. The flags make the edit focusable and a
// text input.
const widget_vtable_t s_edit_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(edit_t);
  vt.type = "edit";
  vt.clone_props = s_edit_props;
  vt.persistent_props = s_edit_props;
  vt.flags = WIDGET_FLAG_FOCUSABLE | WIDGET_FLAG_INPUTABLE;
  vt.get_parent_vt = widget_base_vt;
  vt.cursor = "cursor_text";
  vt.create = edit_create;
  vt.get_prop = edit_get_prop;
  vt.set_prop = edit_set_prop;
  vt.on_copy = edit_on_copy;
  vt.on_re_translate = edit_on_re_translate;
  vt.on_paint_self = edit_on_paint_self;
  vt.on_add_child = edit_on_add_child;
  vt.on_event = edit_on_event;
  vt.on_destroy = edit_on_destroy;
  return vt;
}();

}  // namespace

widget_t* edit_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return edit_create_ex(parent, &s_edit_vtable, x, y, w, h);
}

// Subclasses pass their own vtable. edit_set_text_limit also sets input_type to INPUT_TEXT. If the
// model cannot be created, the half-built widget is destroyed and NULL returned. The password mask
// starts on, with "done" as the action text.
widget_t* edit_create_ex(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                         int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, vt, x, y, w, h);
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, NULL);
  edit->margin = DEFAULT_MARGIN;
  edit->close_im_when_blured = 1;
  edit->open_im_when_focused = 1;
  edit_set_text_limit(widget, 0, DEFAULT_MAX);
  edit_update_status(widget);
  edit->timer_id = 0;
  edit->model = text_edit_create(widget, true);
  if (edit->model == NULL) {
    widget_destroy(widget);
    return NULL;
  }
  widget_set_text(widget, EMPTY_TEXT);
  wstr_init(&edit->last_value, 0);
  edit_set_password_visible(widget, false);
  edit_set_action_text(widget, "done");
  return widget;
}

widget_t* edit_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_edit_vtable) ? widget : NULL;
}

const widget_vtable_t* edit_get_widget_vtable(void) { return &s_edit_vtable; }

ret_t edit_get_prop(widget_t* widget, const char* name, value_t* v) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  int32_t type = edit->input_type;
  const char* style_name = NULL;
  // "step" is reported as float32 for float types and as a double for int types. Other types give
  // RET_NOT_FOUND.
  if (strcmp(name, "min") == 0) return get_limit(edit, edit->min, v);
  if (strcmp(name, "max") == 0) return get_limit(edit, edit->max, v);
  if (strcmp(name, "step") == 0) {
    if (is_float_type(type)) {
      value_set_float32(v, (float)edit->step);
    } else if (type == INPUT_INT || type == INPUT_UINT) {
      value_set_double(v, edit->step);
    } else {
      return RET_NOT_FOUND;
    }
    return RET_OK;
  }
  if (strcmp(name, "input_type") == 0) {
    value_set_uint32(v, (uint32_t)type);
    return RET_OK;
  }
  if (uint8_t* flag = flag_field(edit, name)) {
    value_set_bool(v, *flag != 0);
    return RET_OK;
  }
  if (uint8_t* side = side_margin_field(edit, name, &style_name)) {
    value_set_int(v, side_margin(edit, style_name, *side));
    return RET_OK;
  }
  if (strcmp(name, "password_visible") == 0) {
    value_set_bool(v, edit->password_visible);
  } else if (strcmp(name, "action_text") == 0) {
    value_set_str(v, edit->action_text);
  } else if (strcmp(name, "tips") == 0) {
    value_set_str(v, edit->tips);
  } else if (strcmp(name, "tr_tips") == 0) {
    value_set_str(v, edit->tr_tips);
  } else if (strcmp(name, "keyboard") == 0) {
    value_set_str(v, edit->keyboard);
  } else if (strcmp(name, "focusable") == 0) {
    // "focusable" is derived from readonly rather than stored.
    value_set_bool(v, !edit->readonly);
  } else if (strcmp(name, "value") == 0) {
    // "value" follows input_type: parsed int, uint or double, or the raw text for other types.
    if (type == INPUT_INT) {
      value_set_int32(v, edit_get_int(widget));
    } else if (type == INPUT_UINT) {
      value_set_uint32(v, (uint32_t)edit_get_int(widget));
    } else if (is_float_type(type)) {
      value_set_double(v, edit_get_double(widget));
    } else {
      value_set_wstr(v, text_or_empty(&widget->text));
    }
  } else if (strcmp(name, "caret_x") == 0 || strcmp(name, "caret_y") == 0 ||
             strcmp(name, "line_height") == 0) {
    text_edit_state_t state;
    text_edit_get_state(edit->model, &state);
    // A name starting with 'l' is line_height. Otherwise index 6, the character after "caret_",
    // picks x or y; for example, "caret_x"[6] is 'x'.
    int32_t n = name[0] == 'l' ? state.line_height : name[6] == 'x' ? state.caret.x : state.caret.y;
    value_set_int(v, n);
  } else if (strcmp(name, "inputing") == 0) {
    value_set_bool(v, is_inputing(edit));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t edit_set_prop(widget_t* widget, const char* name, const value_t* v) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "min") == 0) return set_limit(edit, &edit->min, v);
  if (strcmp(name, "max") == 0) return set_limit(edit, &edit->max, v);
  if (strcmp(name, "step") == 0) {
    edit->step = value_double(v);
    return RET_OK;
  }
  if (strcmp(name, "input_type") == 0) return set_input_type_prop(widget, v);
  if (uint8_t* flag = flag_field(edit, name)) {
    *flag = value_bool(v) ? 1 : 0;
    return RET_OK;
  }
  if (strcmp(name, "margin") == 0) {
    edit->margin = (uint8_t)value_int(v);
    return relayout(edit);
  }
  if (uint8_t* side = side_margin_field(edit, name, NULL)) {
    *side = (uint8_t)value_int(v);
    return relayout(edit);
  }
  if (strcmp(name, "password_visible") == 0) return edit_set_password_visible(widget, value_bool(v));
  // Both "focus" and "focused" set focus and refresh the status.
  if (strcmp(name, "focus") == 0 || strcmp(name, "focused") == 0) {
    return edit_set_focus(widget, value_bool(v));
  }
  if (strcmp(name, "action_text") == 0) return edit_set_action_text(widget, value_str(v));
  if (strcmp(name, "tips") == 0) return edit_set_tips(widget, value_str(v));
  if (strcmp(name, "tr_tips") == 0) return edit_set_tr_tips(widget, value_str(v));
  if (strcmp(name, "keyboard") == 0) return edit_set_keyboard(widget, value_str(v));
  // "value" and "text" share one setter, so both truncate, validate and announce the change.
  if (strcmp(name, "value") == 0 || strcmp(name, "text") == 0) {
    return edit_set_text_value(widget, v);
  }
  // Unhandled names still refresh the status, then return RET_NOT_FOUND so other handlers can take
  // them.
  edit_update_status(widget);
  return RET_NOT_FOUND;
}

ret_t edit_on_copy(widget_t* widget, widget_t* other) {
  edit_t* edit = edit_of(widget);
  edit_t* from = edit_of(other);
  return_value_if_fail(edit != NULL && from != NULL, RET_BAD_PARAMS);
  edit->min = from->min;
  edit->max = from->max;
  edit->step = from->step;
  edit->readonly = from->readonly;
  edit->auto_fix = from->auto_fix;
  edit->top_margin = from->top_margin;
  edit->bottom_margin = from->bottom_margin;
  edit->left_margin = from->left_margin;
  edit->right_margin = from->right_margin;
  edit->password_visible = from->password_visible;
  // input_type goes through its setter. Tips are copied only when the source has them, so a
  // source's NULL leaves this edit's tips unchanged.
  edit_set_input_type(widget, from->input_type);
  if (from->tips != NULL) edit_set_tips(widget, from->tips);
  if (from->tr_tips != NULL) edit_set_tr_tips(widget, from->tr_tips);
  return RET_OK;
}

// Called when the locale changes: the tips are retranslated from the stored key.
ret_t edit_on_re_translate(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  if (edit->tr_tips != NULL) edit_set_tips(widget, translate(widget, edit->tr_tips));
  return RET_OK;
}

ret_t edit_paint_with_caret_at(widget_t* widget, canvas_t* c, uint32_t readonly_caret) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && c != NULL, RET_BAD_PARAMS);
  // A read-only edit pins the cursor at readonly_caret on every paint.
  if (edit->readonly) text_edit_set_cursor(edit->model, readonly_caret);
  // The mask set at creation is turned off on each paint for non-password types, so it affects
  // only password input.
  if (!is_password_type(edit->input_type)) text_edit_set_mask(edit->model, false);
  return text_edit_paint(edit->model, c);
}

ret_t edit_on_paint_self(widget_t* widget, canvas_t* c) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Combo boxes paint with the caret at the start of their text; other edits at its end.
  bool combo = strcmp(widget->vt->type, "combo_box") == 0;
  return edit_paint_with_caret_at(widget, c, combo ? 0 : widget->text.size);
}

ret_t edit_on_add_child(widget_t* widget, widget_t* child) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && child != NULL, RET_BAD_PARAMS);
  // At most one bind idle is pending at a time. RET_CONTINUE lets the normal child add proceed.
  if (edit->idle_id == 0) edit->idle_id = widget_add_idle(widget, on_idle_bind_children);
  return RET_CONTINUE;
}

ret_t edit_on_event(widget_t* widget, event_t* e) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && e != NULL, RET_BAD_PARAMS);
  // Hidden edits ignore every event. Read-only edits only relayout on a resize.
  if (!widget->visible) return RET_OK;
  if (edit->readonly) {
    if (e->type == EVT_RESIZE || e->type == EVT_MOVE_RESIZE) relayout(edit);
    return RET_OK;
  }
  switch (e->type) {
    case EVT_POINTER_DOWN:
      return on_pointer_down(edit, (pointer_event_t*)e);
    case EVT_POINTER_MOVE:
      return on_pointer_move(edit, (pointer_event_t*)e);
    case EVT_POINTER_UP:
      // Releases the grab taken at pointer down, ending drag selection.
      if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
      widget_invalidate(widget, NULL);
      return RET_STOP;
    case EVT_WHEEL: {
      // Only the edit being typed in steps its value: a wheel that merely passes over an edit
      // scrolls the view around it.
      if (!widget->focused) return RET_OK;
      int32_t dy = ((wheel_event_t*)e)->dy;
      // dy > 0 decrements and dy < 0 increments; dy == 0 changes nothing but still stops the
      // event.
      if (dy > 0) {
        edit_dec(widget);
      } else if (dy < 0) {
        edit_inc(widget);
      }
      return RET_STOP;
    }
    case EVT_POINTER_DOWN_ABORT:
      if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
      widget_set_state(widget, "normal");
      widget_invalidate(widget, NULL);
      return RET_OK;
    case EVT_CONTEXT_MENU: {
      pointer_event_t* p = (pointer_event_t*)e;
      text_edit_show_edit_menu(edit->model, p->x, p->y);
      return RET_OK;
    }
    case EVT_POINTER_ENTER:
      // The hover state distinguishes empty text, as edit_update_status does.
      widget_set_state(widget, widget->text.size > 0 ? "over" : "empty_over");
      return RET_OK;
    case EVT_POINTER_LEAVE:
      edit_update_status(widget);
      return RET_OK;
    case EVT_FOCUS:
      // The text at focus is saved as the value edit_cancel restores.
      if (edit->open_im_when_focused) edit_on_activate(edit);
      edit_save_value(widget);
      return RET_OK;
    case EVT_BLUR:
      edit_on_blur(edit);
      return RET_OK;
    case EVT_KEY_DOWN: {
      // After each key, the status is refreshed, the widget repainted and the caret timer
      // restarted, so the caret stays visible while typing.
      edit->is_key_inputing = 1;
      ret_t ret = edit_on_key_down(edit, (key_event_t*)e);
      edit_update_status(widget);
      widget_invalidate(widget, NULL);
      start_caret_timer(edit);
      return ret;
    }
    case EVT_KEY_UP: {
      edit->is_key_inputing = 1;
      ret_t ret = edit_on_key_up(edit, (key_event_t*)e);
      widget_invalidate(widget, NULL);
      return ret;
    }
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      relayout(edit);
      return RET_OK;
    case EVT_VALUE_CHANGING:
      edit_update_status(widget);
      widget_invalidate(widget, NULL);
      return RET_OK;
    case EVT_IM_COMMIT:
      on_im_commit(edit, (im_commit_event_t*)e);
      return RET_OK;
    case EVT_IM_CLEAR:
      edit_clear(widget);
      return RET_OK;
    case EVT_IM_CANCEL:
      edit_cancel(widget);
      return RET_OK;
    case EVT_IM_PREEDIT:
      text_edit_preedit(edit->model);
      return RET_OK;
    case EVT_IM_PREEDIT_CONFIRM:
      text_edit_preedit_confirm(edit->model);
      return RET_OK;
    case EVT_IM_PREEDIT_ABORT:
      text_edit_preedit_abort(edit->model);
      return RET_OK;
    case EVT_IM_ACTION:
      return on_im_action(edit);
    default:
      return RET_OK;
  }
}

// The timer and idle are removed so that their callbacks cannot run against a destroyed edit. Then
// the owned strings, last_value and the model are freed.
ret_t edit_on_destroy(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  if (edit->timer_id != 0) timer_remove(edit->timer_id);
  edit->timer_id = 0;
  if (edit->idle_id != 0) idle_remove(edit->idle_id);
  edit->idle_id = 0;
  VE_FREE(edit->tips);
  VE_FREE(edit->tr_tips);
  VE_FREE(edit->keyboard);
  VE_FREE(edit->action_text);
  wstr_reset(&edit->last_value);
  if (edit->model != NULL) text_edit_destroy(edit->model);
  edit->model = NULL;
  return RET_OK;
}

/* values */

int32_t edit_get_int(widget_t* widget) {
  return_value_if_fail(edit_of(widget) != NULL, 0);
  int32_t n = 0;
  // Empty or unparsable text gives 0, the same as the text "0".
  if (widget->text.size == 0 || wstr_to_int(&widget->text, &n) != RET_OK) return 0;
  return n;
}

double edit_get_double(widget_t* widget) {
  return_value_if_fail(edit_of(widget) != NULL, 0);
  double x = 0;
  if (widget->text.size == 0 || wstr_to_float(&widget->text, &x) != RET_OK) return 0;
  return x;
}

ret_t edit_set_int(widget_t* widget, int32_t value) {
  value_t v;
  return edit_set_text_value(widget, value_set_int(&v, value));
}

ret_t edit_set_double(widget_t* widget, double value) {
  value_t v;
  return edit_set_text_value(widget, value_set_double(&v, value));
}

// The format must take one double. NULL uses "%2.2lf", so 3.14159 becomes "3.14".
ret_t edit_set_double_ex(widget_t* widget, const char* format, double value) {
  return_value_if_fail(edit_of(widget) != NULL, RET_BAD_PARAMS);
  char text[DOUBLE_TEXT_SIZE] = {0};
  snprintf(text, sizeof(text), format != NULL ? format : DEFAULT_DOUBLE_FORMAT, value);
  value_t v;
  return edit_set_text_value(widget, value_set_str(&v, text));
}

ret_t edit_set_text_value(widget_t* widget, const value_t* value) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && value != NULL, RET_BAD_PARAMS);
  wstr_t text;
  wstr_init(&text, 0);
  if (wstr_from_value(&text, value) != RET_OK) {
    wstr_reset(&text);
    return RET_BAD_PARAMS;
  }
  // Unchanged text sends no events but is still force-repainted.
  if (!wstr_equal(&text, &widget->text)) {
    // The text is cut to 64 units for number types, or to max for other types when max > 0. For
    // example, max 5 and "abcdefg" store "abcde".
    uint32_t keep = text.size;
    if (is_value_number_type(edit->input_type)) {
      keep = std::min(keep, NUMBER_TEXT_MAX);
    } else if (edit->max > 0) {
      keep = std::min(keep, (uint32_t)edit->max);
    }
    wstr_set_with_len(&widget->text, text_or_empty(&text), keep);
    // The cursor moves to the end and the selection collapses there. After VALUE_CHANGED, the
    // check may auto-fix the new text.
    edit->model->state.cursor = (int)widget->text.size;
    edit->model->state.select_start = edit->model->state.select_end = edit->model->state.cursor;
    text_edit_layout(edit->model);
    edit_dispatch_value_event(widget, EVT_VALUE_CHANGED);
    edit_update_status(widget);
    edit_check_value(widget);
  }
  wstr_reset(&text);
  widget_invalidate_force(widget, NULL);
  return RET_OK;
}

// Forces INPUT_TEXT, replacing any earlier type such as password. For text types, min and max are
// lengths.
ret_t edit_set_text_limit(widget_t* widget, uint32_t min, uint32_t max) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  edit->min = min;
  edit->max = max;
  edit->input_type = INPUT_TEXT;
  return RET_OK;
}

ret_t edit_set_int_limit(widget_t* widget, int32_t min, int32_t max, uint32_t step) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  edit->min = min;
  edit->max = max;
  edit->step = step;
  // INPUT_UINT is kept if already set; any other type becomes INPUT_INT.
  if (edit->input_type != INPUT_UINT) edit->input_type = INPUT_INT;
  return RET_OK;
}

ret_t edit_set_float_limit(widget_t* widget, double min, double max, double step) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  edit->min = min;
  edit->max = max;
  edit->step = step;
  // INPUT_UFLOAT is kept if already set; any other type becomes INPUT_FLOAT.
  if (edit->input_type != INPUT_UFLOAT) edit->input_type = INPUT_FLOAT;
  return RET_OK;
}

// Each flag setter stores the bool as 0 or 1.
#define EDIT_FLAG_SETTER(name)                                \
  ret_t edit_set_##name(widget_t* widget, bool value) {       \
    edit_t* edit = edit_of(widget);                           \
    return_value_if_fail(edit != NULL, RET_BAD_PARAMS);       \
    edit->name = value ? 1 : 0;                               \
    return RET_OK;                                            \
  }

EDIT_FLAG_SETTER(readonly)
EDIT_FLAG_SETTER(cancelable)
EDIT_FLAG_SETTER(auto_fix)
EDIT_FLAG_SETTER(select_none_when_focused)
EDIT_FLAG_SETTER(open_im_when_focused)
EDIT_FLAG_SETTER(close_im_when_blured)

#undef EDIT_FLAG_SETTER

ret_t edit_set_action_text(widget_t* widget, const char* action_text) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  set_owned(&edit->action_text, action_text);
  return RET_OK;
}

ret_t edit_set_tips(widget_t* widget, const char* tips) {
  edit_t* edit = edit_of(widget);
  // tips must be non-null; the copy is stored and also handed to the model for display.
  return_value_if_fail(edit != NULL && tips != NULL, RET_BAD_PARAMS);
  set_owned(&edit->tips, tips);
  text_edit_set_tips(edit->model, tips, false);
  return widget_invalidate(widget, NULL);
}

ret_t edit_set_tr_tips(widget_t* widget, const char* tr_tips) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && tr_tips != NULL, RET_BAD_PARAMS);
  // An empty key clears only the stored key; the tips already shown stay.
  if (*tr_tips == '\0') {
    VE_FREE(edit->tr_tips);
    return RET_OK;
  }
  set_owned(&edit->tr_tips, tr_tips);
  // With a window the key is translated now; without one, translation waits for the first paint.
  if (widget_get_window(widget) != NULL) {
    return edit_set_tips(widget, translate(widget, tr_tips));
  }
  widget_on(widget, EVT_BEFORE_PAINT, on_paint_begin_translate_tips, widget);
  return RET_OK;
}

ret_t edit_set_keyboard(widget_t* widget, const char* keyboard) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL && keyboard != NULL, RET_BAD_PARAMS);
  set_owned(&edit->keyboard, keyboard);
  return RET_OK;
}

ret_t edit_set_password_visible(widget_t* widget, bool password_visible) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  edit->password_visible = password_visible ? 1 : 0;
  // Hiding masks the text with '*'. The cursor moves to the end either way.
  text_edit_set_mask(edit->model, !password_visible);
  text_edit_set_mask_char(edit->model, '*');
  text_edit_set_cursor(edit->model, widget->text.size);
  return widget_invalidate(widget, NULL);
}

ret_t edit_set_focus(widget_t* widget, bool focus) {
  return_value_if_fail(edit_of(widget) != NULL, RET_BAD_PARAMS);
  widget_set_focused(widget, focus);
  return edit_update_status(widget);
}

ret_t edit_set_cursor(widget_t* widget, uint32_t cursor) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  return text_edit_set_cursor(edit->model, cursor);
}

uint32_t edit_get_cursor(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return edit != NULL && edit->model != NULL ? text_edit_get_cursor(edit->model) : 0;
}

ret_t edit_set_select(widget_t* widget, uint32_t start, uint32_t end) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  return text_edit_set_select(edit->model, start, end);
}

char* edit_get_selected_text(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, NULL);
  return text_edit_get_selected_text(edit->model);
}

// A NULL hook restores the default behaviour wherever a default exists, as in edit_inc, edit_dec
// and edit_check_value.
#define EDIT_HOOK_SETTER(name)                                        \
  ret_t edit_set_##name(widget_t* widget, edit_##name##_t name) {     \
    edit_t* edit = edit_of(widget);                                   \
    return_value_if_fail(edit != NULL, RET_BAD_PARAMS);               \
    edit->name = name;                                                \
    return RET_OK;                                                    \
  }

EDIT_HOOK_SETTER(inc_value)
EDIT_HOOK_SETTER(dec_value)
EDIT_HOOK_SETTER(fix_value)
EDIT_HOOK_SETTER(pre_input)
EDIT_HOOK_SETTER(is_valid_char)
EDIT_HOOK_SETTER(is_valid_value)

#undef EDIT_HOOK_SETTER

ret_t edit_inc(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // A set hook replaces the default step entirely.
  return edit->inc_value != NULL ? edit->inc_value(widget) : edit_inc_default(widget);
}

ret_t edit_dec(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  return edit->dec_value != NULL ? edit->dec_value(widget) : edit_dec_default(widget);
}

ret_t edit_clear(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // The cursor and selection are reset to 0. A fix_value hook may then refill the text. No value
  // event is sent here.
  wstr_clear(&widget->text);
  edit->model->state.cursor = edit->model->state.select_start = edit->model->state.select_end = 0;
  text_edit_layout(edit->model);
  edit_update_status(widget);
  if (edit->fix_value != NULL) edit->fix_value(widget);
  return widget_invalidate_force(widget, NULL);
}

ret_t edit_cancel(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // Without cancelable this does nothing. Otherwise the text returns to last_value, which may be
  // empty.
  if (!edit->cancelable) return RET_OK;
  return widget_set_text(widget, text_or_empty(&edit->last_value));
}

ret_t edit_save_value(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // last_value is written only for cancelable edits.
  if (edit->cancelable) wstr_set_with_len(&edit->last_value, text_or_empty(&widget->text), widget->text.size);
  return RET_OK;
}

ret_t edit_commit_value(widget_t* widget) {
  ret_t ret = edit_save_value(widget);
  if (ret != RET_OK) return ret;
  return edit_update_status(widget);
}

ret_t edit_update_status(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // Empty text wins over every other state, including "changed" and "error".
  if (widget->text.size == 0) {
    return widget_set_state(widget, widget->focused ? "empty_focus" : "empty");
  }
  if (edit->cancelable) {
    // While loading, last_value follows the text, so loaded text never shows as "changed".
    if (widget->loading) {
      wstr_set_with_len(&edit->last_value, text_or_empty(&widget->text), widget->text.size);
    } else if (!wstr_equal(&widget->text, &edit->last_value)) {
      return widget_set_state(widget, "changed");
    }
  }
  return widget_set_state(widget, widget->focused ? "focused" : "normal");
}

ret_t edit_check_value(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // A valid value leaves the state alone. With auto_fix, VALUE_CHANGED is sent only if the fix
  // actually changed the text. Otherwise non-empty invalid text gets "error", and empty text keeps
  // its empty state.
  bool valid = edit->is_valid_value != NULL ? edit->is_valid_value(widget)
                                            : edit_is_valid_value_default(widget);
  if (valid) return RET_OK;
  if (edit->auto_fix) {
    wstr_t before;
    wstr_init(&before, 0);
    wstr_set_with_len(&before, text_or_empty(&widget->text), widget->text.size);
    edit->fix_value != NULL ? edit->fix_value(widget) : edit_fix_value_default(widget);
    if (!wstr_equal(&before, &widget->text)) edit_dispatch_value_event(widget, EVT_VALUE_CHANGED);
    wstr_reset(&before);
  } else if (widget->text.size > 0) {
    widget_set_state(widget, "error");
  }
  return RET_OK;
}

ret_t edit_input_char(widget_t* widget, wchar16_t c) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // The hook may change the selection. If whether one exists changed, it is dropped before
  // inserting so the character does not replace that selection.
  bool had_selection = has_selection(edit);
  if (pre_input(edit, c) == RET_STOP) return RET_OK;
  bool has_selection_now = has_selection(edit);
  bool valid = edit->is_valid_char != NULL ? edit->is_valid_char(widget, c)
                                           : edit_is_valid_char_default(widget, c);
  // An invalid character is rejected without an event. A valid one is inserted as a one-unit paste
  // followed by VALUE_CHANGING.
  if (!valid) return RET_BAD_PARAMS;
  if (had_selection != has_selection_now) text_edit_unselect(edit->model);
  ret_t ret = text_edit_paste(edit->model, &c, 1);
  edit_dispatch_value_event(widget, EVT_VALUE_CHANGING);
  return ret;
}

ret_t edit_input_text(widget_t* widget, const char* text) {
  return_value_if_fail(edit_of(widget) != NULL && text != NULL, RET_BAD_PARAMS);
  wchar16_t units[INPUT_TEXT_UNITS] = {0};
  // At most 32 units are converted, stopping at the first zero. Each unit is validated on its own,
  // so invalid ones are skipped while the rest go in.
  ve_utf8_to_utf16(text, units, INPUT_TEXT_UNITS);
  for (uint32_t i = 0; i < INPUT_TEXT_UNITS && units[i] != 0; i++) edit_input_char(widget, units[i]);
  return RET_OK;
}

ret_t edit_paste(widget_t* widget) {
  return_value_if_fail(edit_of(widget) != NULL, RET_BAD_PARAMS);
  // An empty clipboard is not an error.
  const char* text = clip_board_get_text();
  if (text == NULL) return RET_OK;
  wstr_t ws;
  wstr_init(&ws, 0);
  if (wstr_set_utf8(&ws, text) == RET_OK) {
    // Newlines become spaces to keep the text on one line. Each unit then passes the same
    // validation as typed input.
    wstr_normalize_newline(&ws, ' ');
    for (uint32_t i = 0; i < ws.size; i++) edit_input_char(widget, ws.str[i]);
  }
  wstr_reset(&ws);
  return RET_OK;
}

ret_t edit_dispatch_value_event(widget_t* widget, uint32_t type) {
  return_value_if_fail(edit_of(widget) != NULL, RET_BAD_PARAMS);
  value_change_event_t e;
  value_change_event_init(&e, type, widget);
  // Old and new value both carry the current text, so listeners cannot read the previous text from
  // the event.
  value_set_wstr(&e.old_value, text_or_empty(&widget->text));
  value_set_wstr(&e.new_value, text_or_empty(&widget->text));
  return widget_dispatch(widget, &e.e);
}
