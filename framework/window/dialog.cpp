/*
 * Implements the dialog window class on top of window_base, using a static record whose parent is
 * found through window_base_vt. It adds a "highlight" property, centres a dialog whose self layout
 * gives no position, and remembers the title and client children as they are added. dialog_modal
 * runs a nested main loop; dialog_quit stores the result code, restores the saved quit count and
 * quits that loop. The close itself is deferred to an idle callback. Every accessor goes through
 * dialog_cast, which accepts only widgets whose record chain reaches the dialog record.
 */
#include "framework/window/dialog.h"

#include "core/idle.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/mem.h"
#include "framework/layout/self_layouter.h"
#include "framework/window_manager/window_manager.h"

namespace {

dialog_t* dialog_of(widget_t* widget) { return (dialog_t*)dialog_cast(widget); }

ret_t dialog_get_prop(widget_t* widget, const char* name, value_t* v) {
  dialog_t* dialog = dialog_of(widget);
  return_value_if_fail(dialog != nullptr, RET_BAD_PARAMS);
  // "highlight" reads the stored string, which is NULL when none has been set.
  if (strcmp(name, "highlight") == 0) {
    value_set_str(v, dialog->highlight);
    return RET_OK;
  }
  return window_base_get_prop(widget, name, v);
}

// The default layouter's mark of a coordinate its descriptor leaves out.
const int32_t LAYOUT_ATTR_UNDEFINED = 6;

// A dialog whose layout gives no position is centred.
void centre_undefined_position(widget_t* widget) {
  // Only a layouter whose type is "default" is inspected; a missing layouter or any other kind
  // leaves the position untouched.
  self_layouter_t* layouter = widget->self_layouter;
  if (layouter == nullptr || layouter->vt == nullptr || layouter->vt->type == nullptr ||
      strcmp(layouter->vt->type, "default") != 0) {
    return;
  }
  if (self_layouter_get_param_int(layouter, "x_attr", 0) == LAYOUT_ATTR_UNDEFINED) {
    self_layouter_set_param_str(layouter, "x", "c");
  }
  if (self_layouter_get_param_int(layouter, "y_attr", 0) == LAYOUT_ATTR_UNDEFINED) {
    self_layouter_set_param_str(layouter, "y", "m");
  }
}

ret_t dialog_set_prop(widget_t* widget, const char* name, const value_t* v) {
  dialog_t* dialog = dialog_of(widget);
  return_value_if_fail(dialog != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "highlight") == 0) {
    const char* text = value_str(v);
    // A NULL string frees the highlight; otherwise the old buffer is passed to ve_str_copy and its
    // result is stored back.
    if (text == nullptr) {
      VE_FREE(dialog->highlight);
    } else {
      dialog->highlight = ve_str_copy(dialog->highlight, text);
    }
    return RET_OK;
  }
  // "self_layout" is answered here without reaching window_base_set_prop: the handler only adjusts
  // the widget's current self layouter, and v is not read.
  if (strcmp(name, "self_layout") == 0) {
    centre_undefined_position(widget);
    return RET_OK;
  }
  return window_base_set_prop(widget, name, v);
}

// Title and client pointers are stored without taking a reference, and a later child of the same
// type replaces the earlier one. The answer is RET_CONTINUE for every child, including children of
// other types.
ret_t dialog_on_add_child(widget_t* widget, widget_t* child) {
  dialog_t* dialog = dialog_of(widget);
  const char* type = widget_get_type(child);
  if (dialog != nullptr && type != nullptr) {
    if (strcmp(type, "dialog_title") == 0) {
      dialog->title = child;
    } else if (strcmp(type, "dialog_client") == 0) {
      dialog->client = child;
    }
  }
  return RET_CONTINUE;
}

// Frees the highlight, then lets window_base_on_destroy release the fields the base owns.
ret_t dialog_on_destroy(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  return_value_if_fail(dialog != nullptr, RET_BAD_PARAMS);
  VE_FREE(dialog->highlight);
  return window_base_on_destroy(widget);
}

ret_t dialog_on_copy(widget_t* widget, widget_t* other) {
  return window_base_on_copy(widget, other);
}

// Idle callback queued by dialog_modal; answering RET_REMOVE makes it run only once.
ret_t close_on_idle(const idle_info_t* idle) {
  dialog_close(WIDGET(idle->ctx));
  return RET_REMOVE;
}

// A list holding only the NULL end mark: the dialog adds no names of its own to cloning or
// persistence.
const char* const s_dialog_props[] = {NULL};

const widget_vtable_t s_dialog_vtable = {
    .size = sizeof(dialog_t),
    .type = "dialog",
    .clone_props = s_dialog_props,
    .persistent_props = s_dialog_props,
    .flags = WIDGET_FLAG_WINDOW,
    .get_parent_vt = window_base_vt,
    .create = dialog_create,
    .get_prop = dialog_get_prop,
    .set_prop = dialog_set_prop,
    .on_copy = dialog_on_copy,
    .on_paint_self = window_base_on_paint_self,
    .on_paint_begin = window_base_on_paint_begin,
    .on_paint_end = window_base_on_paint_end,
    .on_add_child = dialog_on_add_child,
    .on_event = window_base_on_event,
    .on_destroy = dialog_on_destroy,
};

}  // namespace

widget_t* dialog_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return window_base_create(parent, &s_dialog_vtable, x, y, w, h);
}

widget_t* dialog_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_dialog_vtable) ? widget : nullptr;
}

const widget_vtable_t* dialog_get_widget_vtable(void) { return &s_dialog_vtable; }

widget_t* dialog_get_title(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  return dialog != nullptr ? dialog->title : nullptr;
}

widget_t* dialog_get_client(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  return dialog != nullptr ? dialog->client : nullptr;
}

ret_t dialog_set_title(widget_t* widget, const char* text) {
  dialog_t* dialog = dialog_of(widget);
  return_value_if_fail(dialog != nullptr && text != nullptr, RET_BAD_PARAMS);
  return widget_set_text_utf8(dialog->title, text);
}

uint32_t dialog_modal(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  main_loop_t* loop = main_loop();
  return_value_if_fail(dialog != nullptr && loop != nullptr, 0);
  log_debug("%s run\n", "dialog_modal");
  // The flags are reset before the run, so a dialog that is run again does not keep the answer
  // from its previous run.
  dialog->quited = 0;
  dialog->is_modal = 1;
  widget_invalidate(widget, nullptr);
  // The outer quit count is kept in the dialog and restored by dialog_quit just before it quits
  // the nested loop.
  dialog->saved_quit_num = loop->quit_num;
  loop->quit_num = 0;
  main_loop_run(loop);
  log_debug("%s quit\n", "dialog_modal");
  // The close is queued rather than done here, so it runs from the main loop after this call has
  // returned its code.
  idle_add(close_on_idle, widget);
  // A quit from outside (the application closing) is no answer of the user: never OK.
  return dialog->quited ? dialog->quit_code : DIALOG_QUIT_CANCEL;
}

ret_t dialog_quit(widget_t* widget, uint32_t code) {
  dialog_t* dialog = dialog_of(widget);
  main_loop_t* loop = main_loop();
  return_value_if_fail(dialog != nullptr && loop != nullptr, RET_BAD_PARAMS);
  // A second quit, or one made while dialog_can_quit refuses, gives RET_BAD_PARAMS and leaves the
  // first code in place.
  return_value_if_fail(!dialog->quited && dialog_can_quit(widget), RET_BAD_PARAMS);
  dialog->quited = 1;
  dialog->quit_code = code;
  loop->quit_num = dialog->saved_quit_num;
  return main_loop_quit(loop);
}

bool dialog_is_quited(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  return dialog != nullptr && dialog->quited;
}

bool dialog_is_modal(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  return dialog != nullptr && dialog->is_modal;
}

// An opened dialog may always quit. A background dialog may quit only if no dialog above it among
// its siblings is still unquitted. Example: dialogs A and B at indexes 2 and 3, with B not yet
// quitted, means A is refused; once B has quitted, A may quit. Any other stage, or a dialog
// without a parent, may not quit.
bool dialog_can_quit(widget_t* widget) {
  dialog_t* dialog = dialog_of(widget);
  return_value_if_fail(dialog != nullptr, false);
  uint32_t stage = dialog->window.stage;
  if (stage == WINDOW_STAGE_OPENED) return true;
  if (stage != WINDOW_STAGE_BACKGROUND || widget->parent == nullptr) return false;
  widget_t* parent = widget->parent;
  for (int32_t i = widget_index_of(widget) + 1; i < widget_count_children(parent); i++) {
    widget_t* above = widget_get_child(parent, i);
    if (widget_is_dialog(above) && !dialog_is_quited(above)) return false;
  }
  return true;
}

ret_t dialog_close(widget_t* widget) {
  return_value_if_fail(widget != nullptr, RET_BAD_PARAMS);
  // The close is handed to the dialog's parent, which is taken to be its window manager.
  return window_manager_close_window(widget->parent, widget);
}
