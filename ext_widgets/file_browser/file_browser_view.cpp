// The file browser view. Rows are recycled through two pools; row k > 0 of the container shows
// item k - 1 of the model.
#include "ext_widgets/file_browser/file_browser_view.h"

#include <cstdio>
#include <cstring>

#include "core/idle.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "core/wstr.h"
#include "framework/base/date_time_format.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"

namespace {

// Initial slot count for the selected-items list and both row pools; the arrays grow past it.
const uint32_t LIST_CAPACITY = 10;
const size_t ICON_PROP_SIZE = 32;
// Pattern given to date_time_format_timestamp for the "mtime" and "ctime" labels of a row.
const char* const TIME_FORMAT = "YY-MM-DD hh:mm:ss";

file_browser_view_t* view_of(widget_t* widget) {
  return (file_browser_view_t*)file_browser_view_cast(widget);
}

// Element destructor of both row pools, so deinitializing a pool drops the view's reference to
// every row still parked in it.
ret_t release_widget(void* data) { return widget_unref(WIDGET(data)); }


// Re-sorts the model's current entries from sort_by and sort_ascending. Without sort_by, or with a
// key other than name, size, mtime or type, nothing is sorted and RET_OK is returned. The rows on
// screen keep their old order until the next reload.
ret_t apply_order(file_browser_view_t* v) {
  const char* by = v->sort_by;
  if (by == NULL) return RET_OK;
  bool up = v->sort_ascending;
  if (strcmp(by, "name") == 0) return file_browser_sort_by_name(v->browser, up);
  if (strcmp(by, "size") == 0) return file_browser_sort_by_size(v->browser, up);
  if (strcmp(by, "mtime") == 0) return file_browser_sort_by_mtime(v->browser, up);
  if (strcmp(by, "type") == 0) return file_browser_sort_by_type(v->browser, up);
  return RET_OK;
}

// Runs once (RET_REMOVE) after a navigation click, so the clicked row is not taken out of the
// container while its own click is still being handled. The cast keeps reload from running on a
// context that is not a file browser view.
ret_t reload_in_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  if (file_browser_view_cast(widget) != NULL) file_browser_view_reload(widget);
  return RET_REMOVE;
}

// Sends EVT_VALUE_CHANGED with the model's cwd as the new string value.
ret_t announce_cwd(file_browser_view_t* v) {
  widget_t* widget = &v->widget;
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_CHANGED, widget);
  value_set_str(&e.new_value, v->browser->cwd);
  widget_dispatch(widget, &e.e);
  log_debug("cwd: %s\n", v->browser->cwd);
  return RET_OK;
}

// Shared click handler of the return_up row and every cloned row. The model moves and the cwd is
// announced at once, while the rows follow at the next idle reload. A file click only copies the
// name into the selected_file label, and the cwd is still announced.
ret_t on_row_click(void* ctx, event_t* e) {
  file_browser_view_t* v = (file_browser_view_t*)ctx;
  widget_t* row = WIDGET(e->target);
  if (row == v->return_up) {
    file_browser_up(v->browser);
    widget_add_idle(&v->widget, reload_in_idle);
    return announce_cwd(v);
  }
  // Child 0 of the container is the return_up row, so row k shows item k - 1; for example, the
  // third child (index 2) shows item 1. A negative index, or one past the model's items, gives
  // RET_FAIL.
  int32_t index = widget_index_of(row) - 1;
  file_browser_item_t* item = index >= 0 ? file_browser_get_item(v->browser, (uint32_t)index)
                                         : NULL;
  if (item == NULL) return RET_FAIL;
  // Folders are told from files by the row's name, which it keeps from the template it was cloned
  // from.
  if (row->name != NULL && strcmp(row->name, "folder") == 0) {
    file_browser_enter(v->browser, item->name);
    widget_add_idle(&v->widget, reload_in_idle);
  } else if (v->selected_file_label != NULL) {
    widget_set_text_utf8(v->selected_file_label, item->name);
  }
  return announce_cwd(v);
}

// Takes the rows out of the container, keeping them for reuse.
void take_rows_out(file_browser_view_t* v) {
  widget_t* container = v->container;
  // Works from the last child down. Each row goes to the pool matching its name, and return_up is
  // marked out of the tree so that destroy releases it.
  while (widget_count_children(container) > 0) {
    widget_t* row = widget_get_child(container, widget_count_children(container) - 1);
    widget_remove_child(container, row);
    if (row == v->return_up) {
      v->return_up_in_tree = false;
    } else if (row->name != NULL && strcmp(row->name, "file") == 0) {
      darray_push(&v->file_pool, row);
    } else if (row->name != NULL && strcmp(row->name, "folder") == 0) {
      darray_push(&v->folder_pool, row);
    }
  }
}

widget_t* take_row(file_browser_view_t* v, bool folder) {
  // Pops a parked row of the wanted kind and re-adds it; a popped row already has its click
  // handler from when it was cloned. Only when the pool is empty is the template cloned into the
  // container and the handler attached. Returns NULL if cloning fails, and reload then skips that
  // entry.
  darray_t* pool = folder ? &v->folder_pool : &v->file_pool;
  widget_t* row = WIDGET(darray_pop(pool));
  if (row != NULL) {
    widget_add_child(v->container, row);
    return row;
  }
  row = widget_clone(folder ? v->folder_template : v->file_template, v->container);
  if (row != NULL) widget_on(row, EVT_CLICK, on_row_click, v);
  return row;
}

void set_child_text(widget_t* row, const char* name, const char* text) {
  // A row lacking a child with this name is left as it is, so templates may omit any of the
  // labels.
  widget_t* child = widget_lookup(row, name, true);
  if (child != NULL) widget_set_text_utf8(child, text);
}

void set_child_time(widget_t* row, const char* name, int64_t seconds) {
  widget_t* child = widget_lookup(row, name, true);
  if (child == NULL) return;
  wstr_t text;
  wstr_init(&text, 0);
  // The signed mtime/ctime is passed as an unsigned timestamp; the wide string is reset after the
  // label's text is set.
  date_time_format_timestamp(&text, TIME_FORMAT, (uint64_t)seconds);
  widget_set_text(child, text.str);
  wstr_reset(&text);
}

// The view's own "icon_<extension>" property, when the description gave one, names the image.
void set_file_icon(file_browser_view_t* v, widget_t* row, const char* name) {
  // The extension is what follows the last dot: "photo.tar.gz" looks up "icon_gz". Names without a
  // dot, or rows without an "icon" child, keep the template's image. The buffer cuts the property
  // name to 31 characters.
  const char* ext = strrchr(name, '.');
  widget_t* icon = widget_lookup(row, "icon", true);
  if (ext == NULL || icon == NULL) return;
  char prop[ICON_PROP_SIZE];
  snprintf(prop, sizeof(prop), "icon_%s", ext + 1);
  value_t image;
  if (widget_get_prop(&v->widget, prop, &image) == RET_OK && image.type == VALUE_TYPE_STRING) {
    widget_set_prop_str(icon, "image", value_str(&image));
  }
}

void fill_row(file_browser_view_t* v, widget_t* row, const file_browser_item_t* item) {
  // Folder rows keep the template icon; only files look one up by extension.
  if (!item->is_dir) set_file_icon(v, row, item->name);
  set_child_text(row, "name", item->name);
  char size[24];
  // Size as a decimal byte count, e.g. 1536 shows as "1536"; 24 bytes hold any 64-bit value.
  snprintf(size, sizeof(size), "%llu", (unsigned long long)item->size);
  set_child_text(row, "size", size);
  set_child_time(row, "mtime", item->mtime);
  set_child_time(row, "ctime", item->ctime);
  // Visibility follows show_check_button at every fill, so pooled rows pick up a changed setting.
  widget_t* check = widget_lookup_by_type(row, "check_button", true);
  if (check != NULL) widget_set_visible(check, v->show_check_button);
}

// Finds the named children of the UI description. Without "container", "file", "folder" and
// "return_up" it stops with RET_BAD_PARAMS, and reload then refuses to run; "cwd" and
// "selected_file" are optional.
ret_t find_children(file_browser_view_t* v) {
  widget_t* widget = &v->widget;
  v->container = widget_lookup(widget, "container", true);
  if (v->container == NULL) return RET_BAD_PARAMS;
  v->cwd_label = widget_lookup(widget, "cwd", true);
  v->selected_file_label = widget_lookup(widget, "selected_file", true);
  widget_t* file = widget_lookup(v->container, "file", true);
  widget_t* folder = widget_lookup(v->container, "folder", true);
  widget_t* up = widget_lookup(v->container, "return_up", true);
  if (file == NULL || folder == NULL || up == NULL) return RET_BAD_PARAMS;
  // Taken out of the tree and kept: the templates are cloned, the up row put back at reloads.
  for (widget_t* w : {file, folder, up}) widget_remove_child(w->parent, w);
  v->file_template = file;
  v->folder_template = folder;
  v->return_up = up;
  // Only return_up is hooked here; cloned rows get their handler in take_row.
  widget_on(up, EVT_CLICK, on_row_click, v);
  return RET_OK;
}

ret_t file_browser_view_on_event(widget_t* widget, event_t* e) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL && e != NULL, RET_BAD_PARAMS);
  // Children are looked up once, at load; the result of find_children is not passed on.
  if (e->type == EVT_WIDGET_LOAD) find_children(v);
  return RET_OK;
}

ret_t file_browser_view_on_paint_self(widget_t*, canvas_t*) { return RET_OK; }

// The string properties are NULL until set.
ret_t file_browser_view_get_prop(widget_t* widget, const char* name, value_t* value) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL && name != NULL && value != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "init_dir") == 0) {
    value_set_str(value, v->init_dir);
  } else if (strcmp(name, "top_dir") == 0) {
    value_set_str(value, v->top_dir);
  } else if (strcmp(name, "ignore_hidden_files") == 0) {
    value_set_bool(value, v->ignore_hidden_files);
  } else if (strcmp(name, "sort_ascending") == 0) {
    value_set_bool(value, v->sort_ascending);
  } else if (strcmp(name, "show_check_button") == 0) {
    value_set_bool(value, v->show_check_button);
  } else if (strcmp(name, "sort_by") == 0) {
    value_set_str(value, v->sort_by);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t file_browser_view_set_prop(widget_t* widget, const char* name, const value_t* value) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL && name != NULL && value != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "init_dir") == 0) return file_browser_view_set_init_dir(widget, value_str(value));
  if (strcmp(name, "top_dir") == 0) return file_browser_view_set_top_dir(widget, value_str(value));
  // Hidden-file and sort changes reach the model now but the rows only at the next reload;
  // show_check_button reloads at once.
  if (strcmp(name, "ignore_hidden_files") == 0) {
    v->ignore_hidden_files = value_bool(value);
    return file_browser_set_ignore_hidden_files(v->browser, v->ignore_hidden_files);
  }
  if (strcmp(name, "sort_ascending") == 0) {
    v->sort_ascending = value_bool(value);
    return apply_order(v);
  }
  if (strcmp(name, "show_check_button") == 0) {
    v->show_check_button = value_bool(value);
    return file_browser_view_reload(widget);
  }
  if (strcmp(name, "sort_by") == 0) {
    ve_str_replace(&v->sort_by, value_str(value));
    return apply_order(v);
  }
  return RET_NOT_FOUND;
}

// The templates are always held by the view. return_up is released here only while it is out of
// the container; otherwise the container owns it. Deinitializing the pools releases every parked
// row.
ret_t file_browser_view_on_destroy(widget_t* widget) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  VE_FREE(v->init_dir);
  VE_FREE(v->top_dir);
  VE_FREE(v->filter);
  VE_FREE(v->sort_by);
  file_browser_destroy(v->browser);
  for (widget_t* w : {v->file_template, v->folder_template}) {
    if (w != NULL) widget_unref(w);
  }
  if (v->return_up != NULL && !v->return_up_in_tree) widget_unref(v->return_up);
  darray_deinit(&v->selected_items);
  darray_deinit(&v->file_pool);
  darray_deinit(&v->folder_pool);
  return RET_OK;
}

// Shared by clone_props and persistent_props; top_dir and show_check_button are not listed.
const char* const s_file_browser_view_props[] = {"sort_by", "init_dir", "sort_ascending",
                                                 "ignore_hidden_files", NULL};

const widget_vtable_t s_file_browser_view_vtable = {
    .size = sizeof(file_browser_view_t),
    .type = "file_browser_view",
    .clone_props = s_file_browser_view_props,
    .persistent_props = s_file_browser_view_props,
    .parent = widget_base_vt(),
    .create = file_browser_view_create,
    .get_prop = file_browser_view_get_prop,
    .set_prop = file_browser_view_set_prop,
    .on_paint_self = file_browser_view_on_paint_self,
    .on_event = file_browser_view_on_event,
    .on_destroy = file_browser_view_on_destroy,
};

}  // namespace

widget_t* file_browser_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_file_browser_view_vtable, x, y, w, h);
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, NULL);
  // Defaults are hidden files ignored and ascending order, with the model over the OS file system.
  v->ignore_hidden_files = true;
  v->sort_ascending = true;
  v->browser = file_browser_create(os_fs());
  // The three arrays are initialized before the browser check, so they are in a defined state
  // whichever path follows. selected_items has no destructor because it only points at model
  // items.
  darray_init(&v->selected_items, LIST_CAPACITY, NULL, NULL);
  darray_init(&v->file_pool, LIST_CAPACITY, release_widget, NULL);
  darray_init(&v->folder_pool, LIST_CAPACITY, release_widget, NULL);
  if (v->browser == NULL) {
    widget_destroy(widget);
    return NULL;
  }
  return widget;
}

widget_t* file_browser_view_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_file_browser_view_vtable) ? widget
                                                                                        : NULL;
}

ret_t file_browser_view_register(void) {
  return widget_factory_register(widget_factory(), "file_browser_view", file_browser_view_create);
}

// Stores the path and moves the model's cwd there; NULL clears the stored value and leaves the cwd
// as it is. The rows change only at the next reload.
ret_t file_browser_view_set_init_dir(widget_t* widget, const char* init_dir) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  ve_str_replace(&v->init_dir, init_dir);
  return init_dir != NULL ? file_browser_set_cwd(v->browser, init_dir) : RET_OK;
}

ret_t file_browser_view_set_top_dir(widget_t* widget, const char* top_dir) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  ve_str_replace(&v->top_dir, top_dir);
  return top_dir != NULL ? file_browser_set_top_dir(v->browser, top_dir) : RET_OK;
}

// The stored string is the context of the extension filter, so it stays in use by the model until
// replaced. "files_only" and "dir_only" pick the fixed filters with no context.
ret_t file_browser_view_set_filter(widget_t* widget, const char* filter) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL && filter != NULL, RET_BAD_PARAMS);
  ve_str_replace(&v->filter, filter);
  if (strcmp(filter, "files_only") == 0) {
    return file_browser_set_filter(v->browser, file_browser_filter_files_only, NULL);
  }
  if (strcmp(filter, "dir_only") == 0) {
    return file_browser_set_filter(v->browser, file_browser_filter_dirs_only, NULL);
  }
  return file_browser_set_filter(v->browser, file_browser_filter_by_ext_name, v->filter);
}

// Parks all rows, puts return_up back as child 0, then takes one row per model item in model
// order, so child k + 1 shows item k. Needs find_children to have succeeded.
ret_t file_browser_view_reload(widget_t* widget) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  if (v->container == NULL || v->return_up == NULL) return RET_BAD_PARAMS;
  take_rows_out(v);
  if (v->cwd_label != NULL) widget_set_text_utf8(v->cwd_label, v->browser->cwd);
  // The flag tells destroy whether the container now owns return_up.
  v->return_up_in_tree = widget_add_child(v->container, v->return_up) == RET_OK;
  for (uint32_t i = 0; i < file_browser_get_items_nr(v->browser); i++) {
    const file_browser_item_t* item = file_browser_get_item(v->browser, i);
    widget_t* row = take_row(v, item->is_dir);
    if (row != NULL) fill_row(v, row, item);
  }
  return widget_layout(widget);
}

const char* file_browser_view_get_cwd(widget_t* widget) {
  file_browser_view_t* v = view_of(widget);
  return v != NULL ? v->browser->cwd : NULL;
}

// Rebuilt on every call from the rows' check buttons; rows without a check button never count. The
// pointers are into the model's items.
darray_t* file_browser_view_get_selected_items(widget_t* widget) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, NULL);
  darray_clear(&v->selected_items);
  if (v->container == NULL) return &v->selected_items;
  for (int32_t k = 1; k < widget_count_children(v->container); k++) {
    widget_t* check = widget_lookup_by_type(widget_get_child(v->container, k), "check_button", true);
    file_browser_item_t* item = file_browser_get_item(v->browser, (uint32_t)(k - 1));
    if (check != NULL && item != NULL && widget_get_value(check) != 0) {
      darray_push(&v->selected_items, item);
    }
  }
  return &v->selected_items;
}

// Both creators act on the model's cwd; nothing here rereads the folder or reloads the rows.
ret_t file_browser_view_create_dir(widget_t* widget, const char* name) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  return file_browser_create_dir(v->browser, name);
}

ret_t file_browser_view_create_file(widget_t* widget, const char* name, const char* data,
                                    uint32_t size) {
  file_browser_view_t* v = view_of(widget);
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  return file_browser_create_file(v->browser, name, data, size);
}
