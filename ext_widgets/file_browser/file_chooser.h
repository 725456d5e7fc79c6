#pragma once
// The file chooser: one interaction in which the user chooses a file or a folder in a window
// of the UI assets holding a file_browser_view and the buttons "ok" and "cancel". The outcome
// reaches the subscribers of its done event; after "ok" (with every subscriber content) or
// "cancel" the chooser frees itself.
#include "core/emitter.h"
#include "core/str.h"

typedef struct _file_chooser_t {
  emitter_t emitter;
  char* init_dir;
  char* top_dir;
  char* filter;
  str_t cwd;
  str_t filename;
  bool aborted;
  const char* ui;  // the window to open
} file_chooser_t;

file_chooser_t* file_chooser_create(void);
ret_t file_chooser_set_init_dir(file_chooser_t* chooser, const char* init_dir);
ret_t file_chooser_set_top_dir(file_chooser_t* chooser, const char* top_dir);
ret_t file_chooser_set_filter(file_chooser_t* chooser, const char* filter);
file_chooser_t* file_chooser_cast(void* data);
ret_t file_chooser_choose_file_for_save(file_chooser_t* chooser);
ret_t file_chooser_choose_file_for_open(file_chooser_t* chooser);
ret_t file_chooser_choose_folder(file_chooser_t* chooser);
const char* file_chooser_get_dir(file_chooser_t* chooser);
const char* file_chooser_get_filename(file_chooser_t* chooser);
bool file_chooser_is_aborted(file_chooser_t* chooser);
ret_t file_chooser_destroy(file_chooser_t* chooser);
