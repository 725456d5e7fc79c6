// The input method of devices without a platform text input: it opens the soft keyboard that
// suits the served edit, keeps the caret visible above it (lifting the edit's window or
// shrinking a multi-line edit) and closes it a moment after the edit lets go, so that moving
// the focus from one edit to the next keeps the keyboard up.
#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/utils.h"
#include "framework/base/enums.h"
#include "framework/input_method/input_engine.h"
#include "framework/input_method/input_method.h"
#include "framework/input_method/suggest_words.h"
#include "framework/style/style.h"
#include "framework/widget/widget.h"
#include "framework/window/window_base.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"

namespace {

// Delay before a released keyboard closes. A request for another widget within it cancels the
// close through close_info_free, so the keyboard is reused or replaced instead of closing first.
const uint32_t CLOSE_DELAY_MS = 100;
// Opened when the wanted keyboard window cannot be opened. It is also returned for input types
// outside s_keyboards.
const char* const DEFAULT_KEYBOARD = "kb_default";
const char* const HINT_POPUP = "popup";
const char* const HINT_POPDOWN = "popdown";
const char* const HINT_NONE = "";
// The lift the window animator undoes when the keyboard closes.
const char* const HINT_LIFT_FORMAT = "vtranslate(prev_win_y_range=%d)";
// Size of the close hint buffer, which also holds HINT_LIFT_FORMAT with the lift filled in.
const uint32_t HINT_SIZE = 64;
const char* const SUGGEST_WORDS_ASSET = "suggest_words_zh_cn.dat";

// Keyboard windows by input type; the custom types bring their own and get none.
const char* const s_keyboards[] = {
    "kb_default",  // text
    "kb_int",      "kb_uint",   "kb_hex",   "kb_float", "kb_ufloat",
    "kb_ascii",    // email
    "kb_ascii",    // password
    "kb_phone",
    "kb_uint",     // ipv4
    "kb_uint",     // date
    "kb_uint",     // time
    "kb_uint",     // time_full
    NULL,          // custom
    NULL,          // custom_password
    "kb_ascii",
};
// Indices of the two NULL entries of s_keyboards. input_method_default_get_keyboard_name returns
// NULL for them before indexing the table.
const int32_t INPUT_TYPE_CUSTOM = 13;
const int32_t INPUT_TYPE_CUSTOM_PASSWORD = 14;

// What a delayed close must find unchanged to close normally.
typedef struct _close_info_t {
  // The served widget and keyboard at scheduling time; on_close_timer compares them with the
  // current ones.
  widget_t* widget;
  widget_t* keyboard;
  input_method_t* im;
} close_info_t;

// Declared ahead because open_keyboard registers it on the edit's window.
ret_t on_edit_window_close(void* ctx, event_t* e);

// Keeps moved_window and the lift fields, which restore_layout needs.
void forget_served(input_method_t* im) {
  im->widget = NULL;
  im->keyboard = NULL;
}

int32_t min_i32(int32_t a, int32_t b) { return a < b ? a : b; }

point_t global_of(widget_t* widget) {
  point_t p = {0, 0};
  widget_to_global(widget, &p);
  return p;
}

int32_t y_in_window(widget_t* widget, widget_t* win) {
  point_t p = {0, 0};
  widget_to_ancestor(widget, win, &p);
  return p.y;
}

void move_y(widget_t* widget, int32_t y) { widget_move(widget, widget->x, y); }

// Grows a shrunk multi-line edit back to edit_old_h and puts the lifted window back at win_old_y,
// then clears the lift state. With no lifted window only the fields are cleared.
void restore_layout(input_method_t* im) {
  if (im->widget != NULL && im->edit_old_h != 0) {
    widget_resize(im->widget, im->widget->w, (int32_t)im->edit_old_h);
  }
  if (im->moved_window != NULL) move_y(im->moved_window, im->win_old_y);
  im->win_delta_y = 0;
  im->win_old_y = 0;
  im->moved_window = NULL;
}

// Cancels a pending delayed close and frees its close_info_t, which the timer would otherwise free
// when it fired. Does nothing when no close is pending.
void close_info_free(input_method_t* im) {
  if (im->close_timer_id == 0) return;
  timer_info_t* timer = timer_find(im->close_timer_id);
  if (timer != NULL) ve_mem_free(timer->ctx);
  timer_remove(im->close_timer_id);
  im->close_timer_id = 0;
}

// The top margin of the caret line: the widget's own, else its style's.
int32_t top_margin_of(widget_t* widget) {
  value_t v;
  if (widget_get_prop(widget, "top_margin", &v) == RET_OK) return value_int(&v);
  int32_t margin = style_get_int(widget->style_obj, "margin", 0);
  return style_get_int(widget->style_obj, "margin_top", margin);
}

// The lowest point the keyboard must leave visible.
int32_t edit_bottom(widget_t* widget, widget_t* keyboard) {
  int32_t caret_y = widget_get_prop_int(widget, "caret_y", 0);
  point_t p = global_of(widget);
  const char* type = widget_get_type(widget);
  // A single-line edit counts its full height plus caret_y.
  if (type != NULL && strcmp(type, "edit") == 0) return p.y + widget->h + caret_y;
  int32_t overlap = p.y + widget->h - keyboard->y;
  // For other widgets this applies when the keyboard overlaps them by less than their own global
  // y. Example: a widget at y 300, 100 high, over a keyboard at y 350 overlaps by 50, so the
  // bottom is 400.
  if (overlap > 0 && overlap < p.y) return p.y + widget->h;
  // Otherwise only the caret line must stay visible: its top plus line height and top margin.
  return p.y + caret_y + widget_get_prop_int(widget, "line_height", 0) + top_margin_of(widget);
}

// A floating keyboard goes below the edit, or above it without room, inside the screen.
ret_t place_floating(widget_t* widget, widget_t* keyboard) {
  widget_t* wm = window_manager();
  point_t p = global_of(widget);
  int32_t x = p.x;
  int32_t y = p.y + widget->h;
  // Example: an edit at y 400, 40 high, with a 200-high keyboard on a 480-high screen gives 640 >
  // 480, so the keyboard goes to y 200 above it.
  if (wm != NULL && y + keyboard->h > wm->h) y = p.y - keyboard->h;
  // Pulled left so its right edge meets the screen's; a vertical position above the screen is not
  // clamped.
  if (wm != NULL && x + keyboard->w > wm->w) x = wm->w - keyboard->w;
  widget_move(keyboard, x, y);
  return widget_set_self_layout(keyboard, NULL);
}

void shrink_multi_line_edit(input_method_t* im) {
  // Reset first so a widget that is not an mledit leaves nothing for restore_layout to resize.
  im->edit_old_h = 0;
  widget_t* widget = im->widget;
  const char* type = widget != NULL ? widget_get_type(widget) : NULL;
  if (type == NULL || strcmp(type, "mledit") != 0 || im->keyboard == NULL) return;
  // Recorded before the checks below, so restore_layout resizes to this height even when no shrink
  // happens.
  im->edit_old_h = (uint32_t)widget->h;
  point_t p = global_of(widget);
  if (p.y < 0) return;
  // Example: an edit at global y 200, 300 high, over a keyboard at y 400 overlaps by 100 and
  // shrinks to 200. An edit wholly above the keyboard keeps its height.
  int32_t overlap = p.y + widget->h - im->keyboard->y;
  if (overlap < 0) overlap = 0;
  widget_resize(widget, widget->w, widget->h - overlap);
}

ret_t on_keyboard_open(void* ctx, event_t* e) {
  input_method_t* im = (input_method_t*)ctx;
  // Only the keyboard still in use shrinks the edit; an outdated keyboard opening only clears the
  // flag. RET_REMOVE drops the handler after one open.
  if (e->target == im->keyboard) shrink_multi_line_edit(im);
  im->keyboard_opening = false;
  return RET_REMOVE;
}

ret_t on_keyboard_destroy(void* ctx, event_t* e) {
  input_method_t* im = (input_method_t*)ctx;
  widget_t* keyboard = WIDGET(e->target);
  // A keyboard that goes before it ever opened would leave every later request refused.
  if (keyboard != NULL && emitter_exist(keyboard->emitter, EVT_WINDOW_OPEN, on_keyboard_open, im)) {
    im->keyboard_opening = false;
  }
  // Only the current keyboard's destruction restores the layout and drops the served widget.
  // show_keyboard clears im->keyboard before closing an old keyboard, so that destruction leaves
  // the new edit alone.
  if (e->target == im->keyboard) {
    restore_layout(im);
    forget_served(im);
  }
  return RET_OK;
}

ret_t on_lift_window(void* ctx, event_t*) {
  input_method_t* im = (input_method_t*)ctx;
  widget_t* win = im->moved_window;
  if (win != NULL) {
    // The position is saved only for a real lift, so a zero lift leaves win_old_y as it was.
    // Example: a window at 0 lifted by 120 moves to -120, and win_old_y becomes 0.
    if (im->win_delta_y > 0) im->win_old_y = win->y;
    move_y(win, win->y - (int32_t)im->win_delta_y);
  }
  return RET_REMOVE;
}

ret_t on_widget_destroy(void* ctx, event_t* e) {
  input_method_t* im = (input_method_t*)ctx;
  if (e->target == im->widget && im->widget != NULL) {
    // The keyboard closes at once without the delay, and the lifted window is dropped without
    // being moved back.
    if (im->keyboard != NULL) window_close_force(im->keyboard);
    forget_served(im);
    im->moved_window = NULL;
  }
  return RET_REMOVE;
}

ret_t on_close_timer(const timer_info_t* timer) {
  close_info_t* info = (close_info_t*)timer->ctx;
  input_method_t* im = info->im;
  // Nothing changed since close_later: after the layout is restored, the keyboard closes normally
  // with its animation hints.
  if (im->keyboard == info->keyboard && im->widget == info->widget) {
    restore_layout(im);
    if (im->keyboard != NULL) window_close(im->keyboard);
    forget_served(im);
  } else if (im->widget == NULL) {
    if (info->keyboard != NULL) window_close_force(info->keyboard);
    forget_served(im);
  }
  // Cleared because RET_REMOVE ends this timer and the info is freed here, so close_info_free must
  // not find it again.
  im->close_timer_id = 0;
  ve_mem_free(info);
  return RET_REMOVE;
}

bool is_floating(widget_t* keyboard) { return widget_get_prop_bool(keyboard, "floating", false); }

bool overlaps_horizontally(widget_t* widget, widget_t* keyboard) {
  int32_t kx = global_of(keyboard).x;
  int32_t ex = widget->x;
  // Compares the keyboard's global x with the edit's own x. The ranges overlap when either start
  // lies inside the other range; for example a keyboard at 0, 480 wide, and an edit at 100
  // overlap.
  return (ex >= kx && ex < kx + keyboard->w) || (kx >= ex && kx < ex + widget->w);
}

// Lifts or settles the edit's window for a keyboard that does not float; fills the hints.
void settle_window(input_method_t* im, widget_t* keyboard, int32_t bottom, bool animate,
                   const char** open_hint, char* close_hint) {
  widget_t* widget = im->widget;
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return;
  // The keyboard would cover the edit, so the window is lifted when the keyboard opens, through
  // on_lift_window.
  if (bottom > keyboard->y) {
    im->moved_window = win;
    // A window still above the screen from an earlier lift is first put back, so the new lift
    // starts from its resting place.
    if (win->y < 0) move_y(win, im->win_old_y);
    if (overlaps_horizontally(widget, keyboard)) {
      // The lift is the covered depth but never more than the edit's offset within its window.
      // Example: an edit 300 into its window, bottom 450, keyboard at 400 gives min(300, 50) = 50
      // and the hint "vtranslate(prev_win_y_range=50)".
      im->win_delta_y = (uint32_t)min_i32(y_in_window(widget, win), bottom - keyboard->y);
      snprintf(close_hint, HINT_SIZE, HINT_LIFT_FORMAT, (int32_t)im->win_delta_y);
    } else {
      // No horizontal overlap means a zero lift, but the window is still recorded and the handler
      // still registered.
      im->win_delta_y = 0;
    }
    // With animation the keyboard opens with the hint it closes with. open_hint then points into
    // open_keyboard's buffer, which lives until the properties are set.
    if (animate) *open_hint = close_hint;
    widget_on(keyboard, EVT_WINDOW_OPEN, on_lift_window, im);
  } else if (widget_is_keyboard(win) && win->y + win->h < keyboard->y) {
    ve_strncpy(close_hint, "vtranslate", HINT_SIZE - 1);
    im->win_delta_y = (uint32_t)min_i32(y_in_window(widget, win), bottom - keyboard->y);
    move_y(win, im->win_old_y - (int32_t)im->win_delta_y);
  } else if (global_of(widget).y < im->win_old_y) {
    im->moved_window = win;
    move_y(win, im->win_old_y);
    im->win_delta_y = 0;
  }
}

ret_t open_keyboard(input_method_t* im, const char* name, bool animate) {
  // NULL or empty names, as for the custom input types, open nothing and succeed.
  if (name == NULL || *name == '\0') return RET_OK;
  const char* open_hint = animate ? HINT_POPUP : HINT_NONE;
  // Default close hint; the floating and lift cases overwrite it.
  char close_hint[HINT_SIZE] = "popup";
  // A lift still recorded is added to the measured bottom below. The field is cleared so
  // settle_window starts from zero.
  uint32_t d0 = im->win_delta_y;
  im->win_delta_y = 0;

  widget_t* keyboard = window_open(name);
  if (keyboard == NULL) {
    log_debug("Not found keyboard [%s], try default.\n", name);
    keyboard = window_open(DEFAULT_KEYBOARD);
    if (keyboard == NULL) return RET_NOT_FOUND;
  }
  im->keyboard = keyboard;
  // Set until the keyboard opens or is destroyed; meanwhile input_method_request refuses all
  // requests.
  im->keyboard_opening = true;
  widget_on(keyboard, EVT_WINDOW_OPEN, on_keyboard_open, im);
  widget_on(keyboard, EVT_DESTROY, on_keyboard_destroy, im);

  widget_t* widget = im->widget;
  int32_t bottom = edit_bottom(widget, keyboard) + (int32_t)d0;
  if (is_floating(keyboard)) {
    place_floating(widget, keyboard);
    // A keyboard placed above the edit pops up; one placed below pops down.
    const char* side = keyboard->y < global_of(widget).y ? HINT_POPUP : HINT_POPDOWN;
    open_hint = side;
    ve_strncpy(close_hint, side, HINT_SIZE - 1);
  } else {
    settle_window(im, keyboard, bottom, animate, &open_hint, close_hint);
  }

  widget_set_prop_str(keyboard, "open_anim_hint", open_hint);
  widget_set_prop_str(keyboard, "close_anim_hint", close_hint);
  widget_t* win = widget_get_window(widget);
  if (win != NULL) {
    // Removed before adding, so repeated opens leave one handler on the window.
    widget_off_by_func(win, EVT_WINDOW_CLOSE, on_edit_window_close, im);
    widget_on(win, EVT_WINDOW_CLOSE, on_edit_window_close, im);
  }
  return RET_OK;
}

ret_t on_edit_window_close(void* ctx, event_t*) {
  input_method_t* im = (input_method_t*)ctx;
  restore_layout(im);
  // With a delayed close pending, the timer closes the keyboard instead.
  if (im->keyboard != NULL && im->close_timer_id == 0) {
    window_close_force(im->keyboard);
    forget_served(im);
    im->moved_window = NULL;
  }
  return RET_REMOVE;
}

ret_t show_keyboard(input_method_t* im) {
  widget_t* widget = im->widget;
  const char* name = input_method_default_get_keyboard_name(widget);
  bool animate = true;
  if (im->keyboard != NULL) {
    widget_t* keyboard = im->keyboard;
    point_t p = global_of(widget);
    // The edit counts as visible when it lies fully on screen above the keyboard's top.
    bool visible = p.y >= 0 && p.y + widget->h <= keyboard->y;
    bool same = name != NULL && strcmp(name, im->keyboard_name) == 0;
    // The same floating keyboard is only moved to the new edit.
    if (same && is_floating(keyboard)) return place_floating(widget, keyboard);
    if (same && visible) return RET_OK;
    restore_layout(im);
    // Hints are cleared and im->keyboard dropped before closing, so the old keyboard leaves
    // without animation and its destroy handler spares the new served widget. The new keyboard
    // then opens without animation too.
    widget_set_prop_str(keyboard, "open_anim_hint", HINT_NONE);
    widget_set_prop_str(keyboard, "close_anim_hint", HINT_NONE);
    im->keyboard = NULL;
    window_close(keyboard);
    animate = false;
  }
  // Stored before opening, an empty string for custom types, so the next show_keyboard compares
  // against it.
  ve_strncpy_s(im->keyboard_name, sizeof(im->keyboard_name), name != NULL ? name : "",
               UINT32_MAX);
  return open_keyboard(im, name, animate);
}

void close_later(input_method_t* im) {
  close_info_t* info = VE_ZALLOC(close_info_t);
  // Without memory for the info the keyboard closes at once.
  if (info == NULL) {
    window_close(im->keyboard);
    forget_served(im);
    return;
  }
  info->widget = im->widget;
  info->keyboard = im->keyboard;
  info->im = im;
  im->close_timer_id = timer_add(on_close_timer, info, CLOSE_DELAY_MS);
  // When the timer cannot be added the info is freed and close_timer_id stays 0.
  if (im->close_timer_id == 0) ve_mem_free(info);
}

// Once: a missing data asset only means no suggestions, and the next request looks again.
void load_suggest_words(input_method_t* im) {
  if (im->suggest_words_asset != NULL) return;
  assets_manager_t* am = assets_manager();
  asset_info_t* asset = am != NULL ? assets_manager_ref(am, ASSET_TYPE_DATA, SUGGEST_WORDS_ASSET)
                                   : NULL;
  if (asset == NULL) return;
  // The asset reference is held until default_destroy releases it.
  im->suggest_words = suggest_words_create(asset);
  im->suggest_words_asset = asset;
}

ret_t default_request(input_method_t* im, widget_t* widget) {
  if (widget == im->widget) return RET_OK;
  if (im->engine != NULL) input_engine_reset_input(im->engine);
  // Every new request clears the engine's composition and the candidate bar and cancels any
  // pending delayed close before serving.
  input_method_dispatch_candidates(im, "", 0, 0);
  load_suggest_words(im);
  close_info_free(im);
  if (widget != NULL) {
    im->widget = widget;
    show_keyboard(im);
    // Removed then added, so a widget served again holds one destroy handler.
    widget_off_by_func(widget, EVT_DESTROY, on_widget_destroy, im);
    widget_on(widget, EVT_DESTROY, on_widget_destroy, im);
  } else if (im->keyboard != NULL) {
    // Releasing keeps the widget in im->widget until the delayed close runs.
    close_later(im);
  } else {
    im->widget = NULL;
  }
  return RET_OK;
}

ret_t default_destroy(input_method_t* im) {
  // A pending close would fire on a freed input method.
  close_info_free(im);
  emitter_deinit(&im->emitter);
  if (im->engine != NULL) {
    input_engine_deinit(im->engine);
    input_engine_destroy(im->engine);
  }
  if (im->suggest_words != NULL) suggest_words_destroy(im->suggest_words);
  if (im->suggest_words_asset != NULL) {
    assets_manager_unref(assets_manager(), im->suggest_words_asset);
  }
  ve_mem_free(im);
  return RET_OK;
}

// A name of the input-type table or a number; an unknown name counts as text.
int32_t input_type_of(widget_t* widget) {
  value_t v;
  if (widget_get_prop(widget, "input_type", &v) != RET_OK) return 0;
  if (v.type == VALUE_TYPE_STRING) {
    const name_value_entry_t* entry = input_type_find_by_name(value_str(&v));
    return entry != NULL ? entry->value : 0;
  }
  return value_int(&v);
}

}  // namespace

input_method_t* input_method_default_create(void) {
  // Zeroed memory leaves every pointer NULL and every flag false; only the action button is then
  // enabled.
  auto* im = (input_method_t*)ve_mem_calloc(1, sizeof(input_method_t), __func__, __LINE__);
  if (im == NULL) return NULL;
  emitter_init(&im->emitter);
  im->action_button_enable = true;
  im->request = default_request;
  im->destroy = default_destroy;
  // An engine that cannot be created leaves engine NULL, and the input method is returned anyway.
  im->engine = input_engine_create(im);
  if (im->engine != NULL) input_engine_init(im->engine);
  return im;
}

const char* input_method_default_get_keyboard_name(widget_t* widget) {
  return_value_if_fail(widget != NULL, NULL);
  const char* own = widget_get_prop_str(widget, "keyboard", NULL);
  // A non-empty "keyboard" property wins over the input type.
  if (own != NULL && *own != '\0') return own;
  int32_t type = input_type_of(widget);
  if (type == INPUT_TYPE_CUSTOM || type == INPUT_TYPE_CUSTOM_PASSWORD) {
    log_debug("custom keyboard\n");
    return NULL;
  }
  // Types outside the table, negative or 16 and above, get the default keyboard.
  if (type < 0 || type >= (int32_t)ARRAY_SIZE(s_keyboards)) return DEFAULT_KEYBOARD;
  return s_keyboards[type];
}
