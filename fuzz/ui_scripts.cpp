// Arbitrary scripts as the "on:<event>" handlers of a window's widgets, written into its UI
// description as the program's descriptions hold them: the window opens, a button is clicked,
// a key pressed, a slider moved and timers run, each event running the script under the call,
// loop-round and memory budgets. The script functions are the program's, less those that would
// reach outside the process: file streams open only inside a scratch folder, and the functions
// that wait for a person, reach files, the network or a serial port, or set the clock answer
// false.
#include <unistd.h>

#include <string>

#include "core/mem.h"
#include "framework/ui_loader/ui_loader.h"
#include "io/fs.h"
#include "io/stream_file.h"
#include "script/ext/vscript_ext.h"
#include "script/widget/vscript_widget.h"
#include "support/bounded_script.h"
#include "support/toolkit.h"
#include "widgets/base_widgets.h"

// Scripts may link containers into a cycle (array_push(a, a)), which reference counting never
// frees; leaks are the unit tests' to find, so this target looks for memory faults only.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const uint32_t TIMER_RUN_MS = 200;
const uint32_t KEY_A = 'a';

std::string g_root;

void check(bool ok) {
  if (!ok) abort();
}

void remove_root() { fs_remove_dir_r(os_fs(), g_root.c_str()); }

ret_t refuse(vscript_t*, vscript_args_t*, value_t* result) {
  value_set_bool(result, false);
  return RET_OK;
}

// A stream over a file of the scratch folder: a plain name, no folder and no "..".
ret_t open_inside(vscript_args_t* args, value_t* result, const char* default_mode,
                  ve_object_t* (*create)(const char*, const char*)) {
  value_reset(result);
  const char* name = args->size >= 1 ? value_str(args->args) : NULL;
  const char* mode = args->size > 1 ? value_str(args->args + 1) : default_mode;
  if (name == NULL || mode == NULL || name[0] == '\0' || strchr(name, '/') != NULL ||
      strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
    return RET_BAD_PARAMS;
  }
  ve_object_t* stream = create((g_root + "/" + name).c_str(), mode);
  if (stream == NULL) return RET_OK;
  value_set_object(result, stream);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t istream_inside(vscript_t*, vscript_args_t* args, value_t* result) {
  return open_inside(args, result, "rb", ve_istream_file_create_ex);
}

ret_t ostream_inside(vscript_t*, vscript_args_t* args, value_t* result) {
  return open_inside(args, result, "wb+", ve_ostream_file_create_ex);
}

// Every function of the file-system module, and the others that wait (modal dialogs, file
// choosers, a toast's own loop) or reach outside the process.
const char* const REFUSED[] = {
    "file_read_text", "file_read_binary", "file_write", "file_write_append", "file_exist",
    "file_get_size", "file_remove", "file_rename", "file_copy", "file_stat", "path_create",
    "path_remove", "path_exist", "path_rename", "path_list", "path_get_exe", "path_get_cwd",
    "path_get_temp", "path_get_app_root", "path_get_user_storage_root", "fs_get_disk_info",
    "prompt", "iostream_tcp_create", "iostream_udp_create", "iostream_serial_create",
    "app_conf_save", "date_time_set", "require", "dialog_info", "dialog_warn", "dialog_confirm",
    "dialog_toast", "choose_files", "choose_file", "choose_folder", "choose_file_for_save", "quit",
    "window_quit",
};

// A later registration of a name replaces the earlier one.
ret_t register_script_funcs(void) {
  ret_t ret = vscript_ext_init();
  vscript_register_func("istream_file_create", istream_inside);
  vscript_register_func("ostream_file_create", ostream_inside);
  return ret;
}

ret_t register_widget_funcs(void) {
  ret_t ret = vscript_widget_register();
  for (const char* name : REFUSED) vscript_register_func(name, refuse);
  return ret;
}

const ve_init_hooks_t s_hooks = {
    .script_init = vscript_global_init,
    .script_ext_init = register_script_funcs,
    .script_widget_register = register_widget_funcs,
    .script_deinit = vscript_global_deinit,
    .base_widgets_register = base_widgets_register,
};

// The script as an XML attribute value.
std::string escaped(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; i++) {
    switch (data[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\0': break;
      default: out += (char)data[i];
    }
  }
  return out;
}

std::string description(const std::string& s) {
  return "<window name=\"fuzz\" x=\"0\" y=\"0\" w=\"320\" h=\"240\" on:window_open=\"" + s +
         "\">\n"
         "  <button name=\"b\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" text=\"b\" on:click=\"" + s +
         "\" on:key_down=\"" + s + "\"/>\n"
         "  <slider name=\"s\" x=\"10\" y=\"50\" w=\"200\" h=\"20\" on:value_changed=\"" + s +
         "\"/>\n"
         "  <label name=\"l\" x=\"10\" y=\"80\" w=\"200\" h=\"30\" text=\"l\" on:timer=\"" + s +
         "\"/>\n"
         "  <edit name=\"e\" x=\"10\" y=\"120\" w=\"200\" h=\"30\" text=\"e\"/>\n"
         "</window>";
}

// Each event runs with budgets of its own.
void fire(widget_t* target, event_t* e) {
  bounded_script::renew_budgets();
  widget_dispatch(target, e);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz_ui_scripts_XXXXXX";
  check(mkdtemp(tmpl) != nullptr);
  g_root = tmpl;
  atexit(remove_root);
  check(fuzz_toolkit::start(&s_hooks));
  for (const char* name : REFUSED) check(vscript_find_func(NULL, name, strlen(name)) == refuse);
  bounded_script::setup_once();
  log_set_level(LOG_LEVEL_ERROR + 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  std::string xml = description(escaped(data, size));
  bounded_script::renew_budgets();
  widget_t* win = ui_loader_load_with_data(NULL, (const uint8_t*)xml.data(), (uint32_t)xml.size());
  widget_t* button = win != NULL ? widget_lookup(win, "b", true) : NULL;
  widget_t* slider = win != NULL ? widget_lookup(win, "s", true) : NULL;
  if (button != NULL) {
    pointer_event_t click;
    fire(button, pointer_event_init(&click, EVT_CLICK, button, 20, 20));
    key_event_t key;
    fire(button, key_event_init(&key, EVT_KEY_DOWN, button, KEY_A));
  }
  if (slider != NULL) {
    bounded_script::renew_budgets();
    widget_set_value_int(slider, 70);
  }
  bounded_script::renew_budgets();
  fuzz_toolkit::advance(TIMER_RUN_MS);
  bounded_script::renew_budgets();
  fuzz_toolkit::close_all();
  return 0;
}
