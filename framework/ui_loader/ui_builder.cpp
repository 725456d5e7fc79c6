/*
 * Passes the loaders' parse events to a builder's callback slots, and supplies the default builder
 * that turns those events into a widget tree. Each wrapper checks its arguments and calls the
 * slot. Start, end and destroy may be left unset and then answer OK; the widget slots must be set,
 * or the call answers BAD_PARAMS. The default builder keeps a cursor in b->widget: a widget start
 * creates a child under it and moves down, and a widget end sends the load event and moves back to
 * the parent, so starts and ends must pair. The first widget created is kept as the root, and the
 * end step names it and finishes loading it.
 */
#include "framework/ui_loader/ui_builder.h"

#include "core/log.h"
#include "core/mem.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"

ret_t ui_builder_on_start(ui_builder_t* b) {
  return_value_if_fail(b != NULL, RET_BAD_PARAMS);
  return b->on_start != NULL ? b->on_start(b) : RET_OK;
}

ret_t ui_builder_on_widget_start(ui_builder_t* b, const widget_desc_t* desc) {
  return_value_if_fail(b != NULL && desc != NULL && b->on_widget_start != NULL, RET_BAD_PARAMS);
  return b->on_widget_start(b, desc);
}

ret_t ui_builder_on_widget_prop(ui_builder_t* b, const char* name, const char* value) {
  return_value_if_fail(b != NULL && name != NULL && value != NULL, RET_BAD_PARAMS);
  // Name and value are both checked before the slot runs, so a slot never sees a NULL string.
  return_value_if_fail(b->on_widget_prop != NULL, RET_BAD_PARAMS);
  return b->on_widget_prop(b, name, value);
}

ret_t ui_builder_on_widget_prop_end(ui_builder_t* b) {
  return_value_if_fail(b != NULL && b->on_widget_prop_end != NULL, RET_BAD_PARAMS);
  return b->on_widget_prop_end(b);
}

ret_t ui_builder_on_widget_end(ui_builder_t* b) {
  return_value_if_fail(b != NULL && b->on_widget_end != NULL, RET_BAD_PARAMS);
  return b->on_widget_end(b);
}

ret_t ui_builder_on_end(ui_builder_t* b) {
  return_value_if_fail(b != NULL, RET_BAD_PARAMS);
  return b->on_end != NULL ? b->on_end(b) : RET_OK;
}

ret_t ui_builder_destroy(ui_builder_t* b) {
  return_value_if_fail(b != NULL, RET_BAD_PARAMS);
  return b->destroy != NULL ? b->destroy(b) : RET_OK;
}

namespace {

// The new widget becomes a child of b->widget. Before the first start that is the caller's parent,
// which may be NULL; the first widget is then a free root.
ret_t default_on_widget_start(ui_builder_t* b, const widget_desc_t* desc) {
  widget_t* w = widget_factory_create_widget(widget_factory(), desc->type, b->widget, desc->x,
                                             desc->y, desc->w, desc->h);
  if (w == NULL) {
    // An unknown type becomes a "view" with the same geometry, so the element's children still get
    // a parent to attach to. The start reports OOM only when that fallback fails too.
    log_debug("%s: not supported type %s\n", "ui_builder_default_on_widget_start", desc->type);
    w = widget_factory_create_widget(widget_factory(), "view", b->widget, desc->x, desc->y,
                                     desc->w, desc->h);
    return_value_if_fail(w != NULL, RET_OOM);
  }
  b->widget = w;
  // loading stays set while this widget's properties and children are reported, and is cleared by
  // its matching widget end.
  w->loading = 1;
  // Only the first widget created becomes the root; later starts leave root alone.
  if (b->root == NULL) b->root = w;
  return RET_OK;
}

// Every value reaches the widget as text, and the setter's answer is ignored.
ret_t default_on_widget_prop(ui_builder_t* b, const char* name, const char* value) {
  // A property the widget refuses is left out; the description goes on.
  if (b->widget != NULL) widget_set_prop_str(b->widget, name, value);
  return RET_OK;
}

ret_t default_on_widget_prop_end(ui_builder_t* b) {
  (void)b;
  return RET_OK;
}

// Closes the current widget and moves the cursor to its parent. When the root closes, the cursor
// returns to the caller's parent, which is NULL when none was given; the binary loader reads that
// NULL as "root closed".
ret_t default_on_widget_end(ui_builder_t* b) {
  widget_t* w = b->widget;
  if (w == NULL) return RET_OK;
  event_t e = event_init(EVT_WIDGET_LOAD, w);
  // The end arrives after all of w's properties and children have been reported, so the load event
  // sees the widget complete.
  widget_dispatch(w, &e);
  w->loading = 0;
  b->widget = w->parent;
  return RET_OK;
}

ret_t default_on_end(ui_builder_t* b) {
  widget_t* root = b->root;
  if (root == NULL) return RET_OK;
  // The whole root is redrawn once the tree is built, because its widgets were created while
  // loading.
  widget_invalidate_force(root, NULL);
  if ((root->name == NULL || root->name[0] == '\0') && b->name != NULL) {
    widget_set_name(root, b->name);
  }
  // Only a window root gets EVT_WINDOW_LOAD, and it goes out after the whole tree exists.
  if (widget_is_window(root)) {
    event_t e = event_init(EVT_WINDOW_LOAD, root);
    widget_dispatch_recursive(root, &e);
  }
  // Cleared here as well, so a root whose end never came (a description cut short) does not stay
  // in the loading state.
  root->loading = 0;
  return RET_OK;
}

ret_t default_destroy(ui_builder_t* b) {
  // Frees only the builder; the widgets it built stay with the caller through root.
  VE_FREE(b);
  return RET_OK;
}

}  // namespace

// The zeroed allocation leaves root, widget and on_start NULL. The name is borrowed, so it must
// stay valid until on_end has run.
ui_builder_t* ui_builder_default_create(const char* name) {
  ui_builder_t* b = VE_ZALLOC(ui_builder_t);
  return_value_if_fail(b != NULL, NULL);
  b->on_widget_start = default_on_widget_start;
  b->on_widget_prop = default_on_widget_prop;
  b->on_widget_prop_end = default_on_widget_prop_end;
  b->on_widget_end = default_on_widget_end;
  b->on_end = default_on_end;
  b->destroy = default_destroy;
  b->name = name;
  return b;
}
