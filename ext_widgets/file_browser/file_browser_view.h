#pragma once
// The file browser view: the entries of a folder as rows cloned from the "file" and "folder"
// templates of its UI description, with a "return_up" row first; going up, entering folders
// and picking a file by clicking rows. Its model is a file_browser_t over the OS file system.
#include "core/darray.h"
#include "ext_widgets/file_browser/file_browser.h"
#include "framework/widget/widget.h"

typedef struct _file_browser_view_t {
  widget_t widget;
  char* init_dir;
  char* top_dir;
  char* filter;
  char* sort_by;
  bool ignore_hidden_files;
  bool sort_ascending;
  bool show_check_button;
  file_browser_t* browser;
  widget_t* cwd_label;
  widget_t* selected_file_label;
  widget_t* container;
  widget_t* file_template;
  widget_t* folder_template;
  widget_t* return_up;
  bool return_up_in_tree;  // then it goes with the container, else the view releases it
  darray_t selected_items;
  darray_t file_pool;
  darray_t folder_pool;
} file_browser_view_t;

widget_t* file_browser_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* file_browser_view_cast(widget_t* widget);
ret_t file_browser_view_register(void);
ret_t file_browser_view_set_init_dir(widget_t* widget, const char* init_dir);
ret_t file_browser_view_set_top_dir(widget_t* widget, const char* top_dir);
// "files_only", "dir_only", or a list of extensions with their dots; used at the next reread.
ret_t file_browser_view_set_filter(widget_t* widget, const char* filter);
ret_t file_browser_view_reload(widget_t* widget);
const char* file_browser_view_get_cwd(widget_t* widget);
// The items whose row's check button is checked, in row order (owned by the view).
darray_t* file_browser_view_get_selected_items(widget_t* widget);
ret_t file_browser_view_create_dir(widget_t* widget, const char* name);
ret_t file_browser_view_create_file(widget_t* widget, const char* name, const char* data,
                                    uint32_t size);
