/*
 * Opens a window by loading its UI description, and can force-close another window once the new
 * one reports EVT_WINDOW_OPEN. A heap link ties the two windows: it listens for either one's
 * destruction, hands over the window to close at most once, and is freed when the opened window is
 * destroyed. Names containing ',' or '$' are passed to the system info visitor one alternative at
 * a time.
 */
#include "framework/window/window_open.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "framework/events/events.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/window_manager/window_manager.h"

namespace {

// The new window and the one it is to close: either may go first, so each tells the link when
// it goes, and the link never holds a window that was freed.
typedef struct _close_link_t {
  // NULL once the window to close has been destroyed or taken; the link itself lives until the
  // opened window is destroyed.
  widget_t* to_close;
} close_link_t;

ret_t close_link_on_to_close_destroy(void* ctx, event_t* e) {
  (void)e;
  ((close_link_t*)ctx)->to_close = NULL;
  return RET_REMOVE;
}

// The link's window to close, which no longer needs to tell the link of its going.
widget_t* close_link_take(close_link_t* link) {
  widget_t* to_close = link->to_close;
  link->to_close = NULL;
  // Unhooks only this link's handler, so the to-close window's later destruction cannot write into
  // a link that may be freed next.
  if (to_close != NULL) widget_off_by_func(to_close, EVT_DESTROY, close_link_on_to_close_destroy, link);
  return to_close;
}

ret_t close_link_on_opened_destroy(void* ctx, event_t* e) {
  (void)e;
  close_link_t* link = (close_link_t*)ctx;
  close_link_take(link);
  VE_FREE(link);
  return RET_REMOVE;
}

ret_t window_on_open_close_other(void* ctx, event_t* e) {
  widget_t* opened = WIDGET(e->target);
  // With no link (no window to close, or its allocation failed) the new window still opens and
  // nothing is closed.
  widget_t* to_close = ctx != NULL ? close_link_take((close_link_t*)ctx) : NULL;
  if (opened != NULL && opened->name != NULL) log_debug("window %s open\n", opened->name);
  if (to_close == NULL) return RET_REMOVE;
  log_debug("window %s close\n", to_close->name != NULL ? to_close->name : "");
  window_manager_close_window_force(to_close->parent, to_close);
  return RET_REMOVE;
}

typedef struct _open_list_ctx_t {
  widget_t* to_close;
  widget_t* result;
} open_list_ctx_t;

ret_t open_list_part(void* ctx, const char* name) {
  open_list_ctx_t* c = (open_list_ctx_t*)ctx;
  // Each alternative overwrites result, so the caller gets the window from the alternative tried
  // last, or NULL.
  c->result = window_open_one(name, c->to_close);
  return c->result != NULL ? RET_OK : RET_FAIL;
}

}  // namespace

widget_t* window_open_one(const char* name, widget_t* to_close) {
  widget_t* wm = window_manager();
  widget_t* existing = wm != NULL ? widget_find_child(wm, name) : NULL;
  // A single_instance window already open under the same name is force-closed before loading, so
  // the new one replaces it.
  if (existing != NULL && widget_get_prop_bool(existing, "single_instance", false)) {
    window_manager_close_window_force(wm, existing);
  }
  widget_t* win = ui_loader_load_widget(name);
  if (win == NULL) return NULL;
  close_link_t* link = to_close != NULL ? VE_ZALLOC(close_link_t) : NULL;
  if (link != NULL) {
    link->to_close = to_close;
    widget_on(to_close, EVT_DESTROY, close_link_on_to_close_destroy, link);
    widget_on(win, EVT_DESTROY, close_link_on_opened_destroy, link);
  }
  widget_on(win, EVT_WINDOW_OPEN, window_on_open_close_other, link);
  return win;
}

widget_t* window_open_list(const char* names, widget_t* to_close) {
  open_list_ctx_t ctx = {to_close, NULL};
  system_info_visit_alternatives(system_info_get_global(), names, open_list_part, &ctx);
  return ctx.result;
}

widget_t* window_open_ex(const char* name, widget_t* to_close) {
  return_value_if_fail(name != NULL, NULL);
  if (strchr(name, ',') != NULL || strchr(name, '$') != NULL) return window_open_list(name, to_close);
  return window_open_one(name, to_close);
}

widget_t* window_open(const char* name) { return window_open_ex(name, NULL); }

widget_t* window_open_by_name(const char* name) { return window_open(name); }
