#pragma once
// The program around the main loop: start the toolkit with the main window's size and the
// resource tree, select the theme, hand over to the application, run, and shut down again.
#include "framework/widget/widget.h"

enum {
  PROGRAM_DEFAULT_W = 1400,
  PROGRAM_DEFAULT_H = 730,
  // The smallest window that keeps every control of every page in reach, no larger than the
  // smallest window the program is started with (1024 x 600): the side panel and the chart
  // toolbars fit, the caption rows and the views scroll.
  PROGRAM_MIN_W = 1024,
  PROGRAM_MIN_H = 600,
};

// Only the theme "default" exists: NOT_IMPL for any other name, BAD_PARAMS without a name or
// without an assets manager.
ret_t app_set_theme(const char* name);
ret_t app_theme_init(void);
// Preloads the default style and turns the preloaded fonts and style into the theme.
ret_t app_theme_load_default(void);
bool theme_is_default(const char* name);
// Switches the theme of a running window tree.
ret_t app_change_theme(widget_t* widget, const char* name);
ret_t application_exit(void);

// Width from argument 1, height from argument 2; a missing argument, or one that does not read
// as a number above 0, keeps the default.
void program_window_size(int argc, char** argv, int32_t* w, int32_t* h);
// Where the main window stands on a screen whose usable area (without task bars) is usable:
// the size asked for where the screen holds it, else the usable size, never below the minimum;
// centred on the usable area, from its top left corner where the screen is below the minimum.
rect_t program_window_place(int32_t w, int32_t h, const rect_t* usable);
// The resource tree "res" next to the program's folder (the build and install layouts put the
// program one folder below it), else the fallback; found the same from any working folder.
// FAIL when neither holds an "assets" folder (out then holds the fallback).
ret_t program_find_res_root(const char* fallback, char* out, uint32_t size);
// The toolkit's start-up up to the application: FAIL when the toolkit cannot start.
ret_t program_start(int32_t w, int32_t h, const char* res_root);
// The whole program; the exit status.
int program_main(int argc, char** argv, const char* fallback_res_root);
