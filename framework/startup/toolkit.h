#pragma once
// Start-up and shut-down of the toolkit: every process-wide service is created here in one
// fixed order and destroyed again; also the run and quit calls, running a function on the UI
// thread from any thread, and the reaction to failed allocations (cache clearing).
#include "core/main_loop.h"
#include "core/types_def.h"

// The script engine and the basic widget kinds live in libraries above this one; a program
// hands their entry points over before ve_init. A missing entry is skipped.
typedef struct _ve_init_hooks_t {
  ret_t (*script_init)(void);             // the engine core
  ret_t (*script_ext_init)(void);         // the script functions outside the core
  ret_t (*script_widget_register)(void);  // makes "on:" properties of widgets run scripts
  ret_t (*script_deinit)(void);
  ret_t (*base_widgets_register)(void);   // the basic widget kinds by type name
} ve_init_hooks_t;

// The table is used, not copied: it must outlive the toolkit. NULL removes it.
ret_t ve_set_init_hooks(const ve_init_hooks_t* hooks);

// Once per process: the platform layer and the data reader and writer registries.
ret_t ve_pre_init(void);
// FAIL when a step fails; the services made before it are destroyed again and the step is
// named in the log.
ret_t ve_init(int32_t w, int32_t h, int32_t app_type, const char* app_name, const char* app_root);
// Turns the preloaded font and style assets of the global assets manager into fonts and the
// theme.
ret_t ve_init_assets(void);
ret_t ve_run(void);
// The quit happens inside the loop, from a timer.
ret_t ve_quit(void);
ret_t ve_exit(void);
ret_t ve_deinit(void);

int32_t ve_get_pointer_x(void);
int32_t ve_get_pointer_y(void);
bool ve_is_pointer_pressed(void);
ret_t ve_set_lcd_orientation(int32_t orientation);
ret_t ve_switch_unsupported(bool flag);

// A function to run on the UI thread, and what a waiting caller reads back.
typedef struct _idle_callback_info_t {
  void* ctx;
  uint8_t done;  // written with release order on the UI thread, read with acquire
  uint8_t sync;
  int32_t result;
  ve_callback_t fn;
} idle_callback_info_t;

idle_callback_info_t* idle_callback_info_create(ve_callback_t fn, void* ctx);
ret_t idle_callback_info_destroy(idle_callback_info_t* info);
// Any thread. On the UI thread fn runs at once; from another thread it runs from an idle
// callback, and with wait the caller sleeps until it has run and gets its answer.
ret_t ve_run_in_ui_thread(ve_callback_t fn, void* ctx, bool wait);

// Frees memory in steps: 1 stale images and glyph caches cut to 10, 2 every image not in use
// and every glyph cache, 3 every font and EVT_LOW_MEMORY, above EVT_OUT_OF_MEMORY. While a
// frame is being painted the clearing waits for the end of the frame.
ret_t ve_clear_cache(uint32_t level);
// The window manager calls this after each frame: runs a clearing held back during the frame.
ret_t ve_clear_cache_between_frames(void);
// The allocator's out-of-memory handler; any thread.
ret_t ve_on_out_of_memory(void* ctx, uint32_t tries, uint32_t size);
