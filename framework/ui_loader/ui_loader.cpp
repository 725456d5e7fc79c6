/*
 * Finds a UI asset by name, picks the XML or binary loader for its bytes, and runs the default
 * builder over them to return the root widget. A dotted name with an applets root set is split
 * into an applet name and an asset name, and that applet's manager supplies the asset. Every path
 * that took an asset or applet reference releases it before it returns.
 */
#include "framework/ui_loader/ui_loader.h"

#include <cstring>

#include "core/log.h"
#include "core/utils.h"
#include "io/resources/assets_manager.h"

namespace {

#define APPLET_NAME_MAX 31
#define BASE_NAME_MAX 126
const char* const FILE_PREFIX = "file://";

// The text after the last backslash, else after the last '/'.
void base_name(const char* name, char* out) {
  const char* slash = strrchr(name, '\\');
  if (slash == NULL) slash = strrchr(name, '/');
  // Copies at most BASE_NAME_MAX bytes, so out must hold BASE_NAME_MAX + 1, as base does.
  ve_strncpy(out, slash != NULL ? slash + 1 : name, BASE_NAME_MAX);
}

}  // namespace

// Only the pointers are checked; an empty or short buffer is left to the loader (the binary one
// refuses fewer than 4 bytes).
ret_t ui_loader_load(ui_loader_t* loader, const uint8_t* data, uint32_t size, ui_builder_t* b) {
  return_value_if_fail(loader != NULL && loader->load != NULL && data != NULL && b != NULL,
                       RET_BAD_PARAMS);
  return loader->load(loader, data, size, b);
}

widget_t* ui_loader_load_widget(const char* name) {
  return ui_loader_load_widget_with_parent(name, NULL);
}

widget_t* ui_loader_load_widget_with_parent(const char* name, widget_t* parent) {
  return_value_if_fail(name != NULL, NULL);
  assets_manager_t* am = assets_manager();
  assets_manager_t* applet = NULL;
  const char* asset_name = name;
  bool is_file = ve_str_start_with(name, FILE_PREFIX);
  const char* dot = strchr(name, '.');
  if (!is_file && dot != NULL && assets_managers_has_applets_root()) {
    char applet_name[APPLET_NAME_MAX + 1] = {0};
    uint32_t len = (uint32_t)(dot - name);
    // Only the first dot splits. "shop.main" gives applet "shop" and asset "main", and "a.b.c"
    // gives applet "a" and asset "b.c". An applet name longer than 31 bytes is cut to its first
    // 31.
    ve_strncpy(applet_name, name, len < APPLET_NAME_MAX ? len : APPLET_NAME_MAX);
    applet = assets_managers_ref(applet_name);
    am = applet;
    asset_name = dot + 1;
  }
  asset_info_t* ui = assets_manager_ref(am, ASSET_TYPE_UI, asset_name);
  if (ui == NULL) {
    // The applet reference is released on every early return, as well as at the end.
    if (applet != NULL) assets_managers_unref(applet);
    return NULL;
  }
  // A text that starts with '<' (after a byte-order mark or blanks) is XML whatever its name.
  bool text = ui_xml_text_start(ui->data, ui->size) >= 0;
  ui_loader_t* loader = ui_loader_binary();
  char base[BASE_NAME_MAX + 1] = {0};
  const char* builder_name = name;
  if (is_file || text) {
    base_name(asset_name, base);
    builder_name = base;
    if (strstr(base, ".xml") != NULL || text) loader = ui_loader_xml();
  }
  ui_builder_t* b = ui_builder_default_create(builder_name);
  widget_t* root = NULL;
  if (b != NULL) {
    // The parent becomes the cursor, so the first widget is created as its child.
    b->widget = parent;
    if (ui_loader_load(loader, ui->data, ui->size, b) != RET_OK) {
      log_warn("ui %s: bad description, loading stopped\n", name);
    }
    // Even a refused description returns the widgets built before the fault.
    root = b->root;
    ui_builder_destroy(b);
  }
  assets_manager_unref(am, ui);
  if (applet != NULL) assets_managers_unref(applet);
  return root;
}

widget_t* ui_loader_load_with_data(widget_t* parent, const uint8_t* data, uint32_t size) {
  return_value_if_fail(data != NULL, NULL);
  // The data is always parsed as XML, whatever it holds, and the load result is ignored, so a
  // partly built tree is still returned.
  ui_builder_t* b = ui_builder_default_create("noname");
  return_value_if_fail(b != NULL, NULL);
  b->widget = parent;
  ui_loader_load(ui_loader_xml(), data, size, b);
  widget_t* root = b->root;
  ui_builder_destroy(b);
  return root;
}
