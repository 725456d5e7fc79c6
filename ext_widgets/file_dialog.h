#pragma once
// Choosing files and folders: several files to open, one file to open, a folder, or a file name
// to save to. Paths are UTF-8 texts owned by the caller. A desktop application keeps the
// contract of a system dialog (a cancel gives NULL); other application types get the chooser's
// (a cancel gives an empty text). Both are carried out by the toolkit's chooser windows.
#include "core/darray.h"

// filters: a run of extensions with their dots (".png.jpg"), or NULL or empty for all files.
// init_dir: the start folder; NULL for the current folder.
darray_t* file_dialog_choose_files(const char* filters, const char* init_dir);
char* file_dialog_choose_file(const char* filters, const char* init_dir);
char* file_dialog_choose_folder(const char* init_dir);
char* file_dialog_choose_file_for_save(const char* filters, const char* init_dir);

// The dotted extension run as a comma-separated list (".png.jpg" gives "png,jpg").
ret_t file_dialog_convert_filters(const char* filters, char* out, uint32_t size);
