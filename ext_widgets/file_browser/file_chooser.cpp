// The file chooser.
#include "ext_widgets/file_browser/file_chooser.h"

#include "core/mem.h"
#include "core/utils.h"
#include "ext_widgets/file_browser/file_browser_view.h"
#include "framework/events/events.h"
#include "framework/window/dialog.h"
#include "framework/window/window_base.h"
#include "framework/window/window_open.h"

namespace {

// Codes given to dialog_quit on OK and Cancel.
const uint32_t DIALOG_OK = 1;
const uint32_t DIALOG_CANCEL = 2;
// Longest filename read from the selected_file label; the buffer adds one byte for the terminator.
const uint32_t NAME_SIZE = 260;


widget_t* window_of(event_t* e) { return widget_get_window(WIDGET(e->target)); }

// Ends the window: a dialog with its code, any other window closed.
void end_window(widget_t* win, uint32_t code) {
  if (dialog_cast(win) != NULL) {
    dialog_quit(win, code);
  } else {
    window_close(win);
  }
}

// Copies the view's cwd and the selected_file label text into the chooser, then asks the done
// subscribers. Only when they accept does it unhook the cancel and window handlers, so
// on_window_destroy cannot free the chooser a second time. It then ends the window and frees the
// chooser, and RET_REMOVE drops this handler too.
ret_t on_ok(void* ctx, event_t* e) {
  file_chooser_t* chooser = (file_chooser_t*)ctx;
  widget_t* win = window_of(e);
  widget_t* view = widget_lookup_by_type(win, "file_browser_view", true);
  const char* cwd = file_browser_view_get_cwd(view);
  // Without a view the cwd becomes empty.
  str_set(&chooser->cwd, cwd != NULL ? cwd : "");
  widget_t* selected = view != NULL ? widget_lookup(view, "selected_file", true) : NULL;
  str_clear(&chooser->filename);
  if (selected != NULL) {
    char name[NAME_SIZE + 1] = "";
    widget_get_text_utf8(selected, name, sizeof(name));
    str_set(&chooser->filename, name);
  }
  chooser->aborted = false;
  done_event_t done;
  // A subscriber that is not content keeps the window open for another choice.
  if (emitter_dispatch(&chooser->emitter, done_event_init(&done, 0)) != RET_OK) return RET_OK;
  widget_off_by_ctx(widget_lookup(win, "cancel", true), chooser);
  widget_off_by_ctx(win, chooser);
  end_window(win, DIALOG_OK);
  file_chooser_destroy(chooser);
  return RET_REMOVE;
}

// Unlike OK, the subscribers' answer is ignored. Cancel always unhooks OK and the destroy handler,
// ends the window and frees the chooser.
ret_t on_cancel(void* ctx, event_t* e) {
  file_chooser_t* chooser = (file_chooser_t*)ctx;
  widget_t* win = window_of(e);
  chooser->aborted = true;
  done_event_t done;
  emitter_dispatch(&chooser->emitter, done_event_init(&done, 0));
  widget_off_by_ctx(widget_lookup(win, "ok", true), chooser);
  widget_off_by_ctx(win, chooser);
  end_window(win, DIALOG_CANCEL);
  file_chooser_destroy(chooser);
  return RET_REMOVE;
}

// The chooser does not outlive its window, even when the window goes without a choice.
ret_t on_window_destroy(void* ctx, event_t*) {
  file_chooser_destroy((file_chooser_t*)ctx);
  return RET_REMOVE;
}

// Opens the named UI and hooks ok, cancel and window destroy with the chooser as context. It
// pushes the filter, init folder and top folder into the view, then fills it. From here on, the
// window's handlers free the chooser; a missing view makes the view calls return RET_BAD_PARAMS.
ret_t run(file_chooser_t* chooser, const char* ui) {
  return_value_if_fail(chooser != NULL, RET_BAD_PARAMS);
  chooser->ui = ui;
  widget_t* win = window_open(ui);
  if (win == NULL) return RET_FAIL;
  widget_t* view = widget_lookup_by_type(win, "file_browser_view", true);
  widget_child_on(win, "ok", EVT_CLICK, on_ok, chooser);
  widget_child_on(win, "cancel", EVT_CLICK, on_cancel, chooser);
  widget_on(win, EVT_DESTROY, on_window_destroy, chooser);
  // With only a filter given, set_init_dir still runs, with a NULL init_dir; with neither, the
  // view keeps its own init_dir.
  if (chooser->filter != NULL || chooser->init_dir != NULL) {
    if (chooser->filter != NULL) file_browser_view_set_filter(view, chooser->filter);
    file_browser_view_set_init_dir(view, chooser->init_dir);
  }
  if (chooser->top_dir != NULL) file_browser_view_set_top_dir(view, chooser->top_dir);
  file_browser_view_reload(view);
  // Only dialogs are made modal; other windows just stay open.
  if (dialog_cast(win) != NULL) dialog_modal(win);
  return RET_OK;
}

}  // namespace

file_chooser_t* file_chooser_create(void) {
  // Zeroed, so the folder and filter strings start as NULL and aborted as false.
  file_chooser_t* chooser = VE_ZALLOC(file_chooser_t);
  return_value_if_fail(chooser != NULL, NULL);
  emitter_init(&chooser->emitter);
  str_init(&chooser->cwd, 0);
  str_init(&chooser->filename, 0);
  return chooser;
}

ret_t file_chooser_set_init_dir(file_chooser_t* chooser, const char* init_dir) {
  return_value_if_fail(chooser != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&chooser->init_dir, init_dir);
}

ret_t file_chooser_set_top_dir(file_chooser_t* chooser, const char* top_dir) {
  return_value_if_fail(chooser != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&chooser->top_dir, top_dir);
}

ret_t file_chooser_set_filter(file_chooser_t* chooser, const char* filter) {
  return_value_if_fail(chooser != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&chooser->filter, filter);
}

// No type check is made; any pointer is returned as a chooser.
file_chooser_t* file_chooser_cast(void* data) { return (file_chooser_t*)data; }

ret_t file_chooser_choose_file_for_save(file_chooser_t* chooser) {
  return run(chooser, "file_chooser_for_save");
}

ret_t file_chooser_choose_file_for_open(file_chooser_t* chooser) {
  return run(chooser, "file_chooser_for_open");
}

ret_t file_chooser_choose_folder(file_chooser_t* chooser) {
  return_value_if_fail(chooser != NULL, RET_BAD_PARAMS);
  // Overwrites any filter set before with "dir_only".
  file_chooser_set_filter(chooser, "dir_only");
  return run(chooser, "folder_chooser");
}

const char* file_chooser_get_dir(file_chooser_t* chooser) {
  if (chooser == NULL) return NULL;
  // Gives "" rather than NULL when the string holds no buffer, as before any choice.
  return chooser->cwd.str != NULL ? chooser->cwd.str : "";
}

const char* file_chooser_get_filename(file_chooser_t* chooser) {
  if (chooser == NULL) return NULL;
  return chooser->filename.str != NULL ? chooser->filename.str : "";
}

bool file_chooser_is_aborted(file_chooser_t* chooser) {
  return chooser != NULL && chooser->aborted;
}

ret_t file_chooser_destroy(file_chooser_t* chooser) {
  return_value_if_fail(chooser != NULL, RET_BAD_PARAMS);
  str_reset(&chooser->cwd);
  str_reset(&chooser->filename);
  VE_FREE(chooser->init_dir);
  VE_FREE(chooser->top_dir);
  VE_FREE(chooser->filter);
  emitter_deinit(&chooser->emitter);
  VE_FREE(chooser);
  return RET_OK;
}
