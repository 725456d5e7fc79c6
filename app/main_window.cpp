// The main window, its serial-port panel and the product switch.
#include "app/main_window.h"

#include <string.h>

#include <string>

#include "app/serial_port_list.h"
#include "chart/chart_view.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "module_link/qel5ka_communicator.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/qel7mb_config.h"
#include "module_link/serial_communicator.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_communicator.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_communicator.h"
#include "module_link/vor3939_config.h"
#include "widgets/combo_box.h"
#include "widgets/pages.h"

const char* const g_model_names[MAIN_WINDOW_MODEL_COUNT] = {
    "qel7mb", "qel5ka", "vor1313", "vor3535", "vor3939", "vor3737", "vor2323"};

namespace {

const uint32_t PRODUCT_NAME_CAPACITY = 64;
const int32_t DEFAULT_BAUD_RATE = 115200;

struct model_link_t {
  ret_t (*load_settings)(void);
  cmd_reply_parse_func_t parse;
};

// Per model, in the order of g_model_names.
const model_link_t s_model_links[MAIN_WINDOW_MODEL_COUNT] = {
    {qel7mb_config_load, qel7mb_communicator_cmd_reply_parse},
    {qel5ka_config_load, qel5ka_communicator_cmd_reply_parse},
    {vor1313_config_load, vor1313_communicator_cmd_reply_parse},
    {vor3535_config_load, vor3535_communicator_cmd_reply_parse},
    {vor3939_config_load, vor3939_communicator_cmd_reply_parse},
    {vor3737_config_load, vor3737_communicator_cmd_reply_parse},
    {vor2323_config_load, vor2323_communicator_cmd_reply_parse},
};

struct app_state_t {
  widget_t* win;
  widget_t* product_pages;
  widget_t* port_image;
  widget_t* port_combo;
  widget_t* baud_combo;
  widget_t* port_btn;
  str_t product;
  bool product_ready;
  bool port_open;
};

app_state_t s_app;

widget_t* lookup(const char* name) { return widget_lookup(s_app.win, name, true); }

void set_port_image(const char* image) {
  if (s_app.port_image != NULL) widget_set_prop_str(s_app.port_image, "image", image);
}

void set_panel_open(bool open) {
  widget_set_enable(s_app.port_combo, !open);
  widget_set_enable(s_app.baud_combo, !open);
  set_port_image(open ? "serial_status_on" : "serial_status_off");
  widget_set_text_utf8(s_app.port_btn, open ? "关闭串口" : "打开串口");
  s_app.port_open = open;
}

void open_port(void) {
  char name[SERIAL_PORT_TEXT_MAX + 1] = {0};
  widget_get_text_utf8(s_app.port_combo, name, sizeof(name));
  int32_t baud = widget_get_prop_int(s_app.baud_combo, "text", DEFAULT_BAUD_RATE);
  if (serial_communicator_open_port(name, baud) == NULL) {
    set_port_image("serial_status_off");
    return;
  }
  set_panel_open(true);
}

void close_port(void) {
  serial_communicator_close_port();
  set_panel_open(false);
}

ret_t subscribe_products(void) {
  for (const char* model : g_model_names) {
    std::string name = std::string(model) + "_product_type_radio_button";
    widget_t* radio = lookup(name.c_str());
    if (radio != NULL) widget_on(radio, EVT_VALUE_CHANGED, on_product_type_changed, NULL);
  }
  return RET_OK;
}

void start_module_link(void) {
  serial_communicator_ui_queue_init();
  serial_communicator_init();
  for (const model_link_t& m : s_model_links) serial_communicator_add_reply_parser(m.parse);
}

}  // namespace

ret_t product_page_show(const char* model) {
  return_value_if_fail(model != NULL && s_app.product_pages != NULL, RET_BAD_PARAMS);
  std::string name = std::string(model) + "_page";
  return pages_set_active_by_name(s_app.product_pages, name.c_str());
}

ret_t product_list_select_first(widget_t* product_list_view) {
  widget_t* box = widget_lookup(product_list_view, "product_box", true);
  widget_t* first = widget_get_child(box, 0);
  return_value_if_fail(first != NULL, RET_NOT_FOUND);
  return widget_set_value(first, 1);
}

ret_t on_product_type_changed(void* ctx, event_t* e) {
  (void)ctx;
  widget_t* radio = WIDGET(e->target);
  if (widget_get_value(radio) == 0) return RET_OK;
  const char* name = widget_get_prop_str(radio, "name", NULL);
  const char* cut = name != NULL ? strchr(name, '_') : NULL;
  if (cut == NULL) return RET_OK;
  std::string model(name, cut);
  str_set(&s_app.product, model.c_str());
  product_page_show(model.c_str());
  return RET_OK;
}

ret_t serial_port_list_refresh(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  widget_t* combo = s_app.port_combo;
  return_value_if_fail(combo != NULL, RET_OK);
  char shown[SERIAL_PORT_TEXT_MAX + 1] = {0};
  widget_get_text_utf8(combo, shown, sizeof(shown));
  combo_box_reset_options(combo);
  std::string options;
  int32_t selected = 0;
  int32_t index = 0;
  for (const std::string& port : serial_port_list_get()) {
    if (options.size() + port.size() + 1 > SERIAL_PORT_OPTIONS_MAX) continue;
    if (port == shown) selected = index;
    options += port + ";";
    index++;
  }
  combo_box_set_options(combo, options.c_str());
  if (index > 0) combo_box_set_selected_index(combo, (uint32_t)selected);
  return RET_OK;
}

ret_t on_open_serial_port_click(void* ctx, event_t* e) {
  (void)ctx;
  widget_t* btn = WIDGET(e->target);
  // A click that arrives while this one is handled is not seen.
  widget_off_by_func(btn, EVT_CLICK, on_open_serial_port_click, NULL);
  if (s_app.port_open) {
    close_port();
  } else {
    open_port();
  }
  widget_on(btn, EVT_CLICK, on_open_serial_port_click, NULL);
  return RET_OK;
}

ret_t on_help_click(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  return RET_OK;
}

ret_t on_request_quit(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  serial_communicator_close_port();
  wave_pages_destroy();
  return RET_OK;
}

ret_t wave_pages_destroy(void) { return RET_OK; }

ret_t main_window_reader_started(ret_t started) {
  widget_on(window_manager(), EVT_REQUEST_QUIT_APP, on_request_quit, NULL);
  return started;
}

ret_t application_init(void) {
  chart_widgets_register();
  if (!s_app.product_ready) str_init(&s_app.product, PRODUCT_NAME_CAPACITY);
  s_app.product_ready = true;
  s_app.win = window_open("main/main");
  return_value_if_fail(s_app.win != NULL, RET_FAIL);

  s_app.product_pages = lookup("product_pages");
  s_app.port_image = lookup("serial_port_status_image");
  s_app.port_combo = lookup("serial_port_combo");
  s_app.baud_combo = lookup("baud_rate_combo");
  s_app.port_btn = lookup("open_serial_port_btn");
  s_app.port_open = false;
  widget_on(s_app.port_btn, EVT_CLICK, on_open_serial_port_click, NULL);
  widget_on(lookup("help_btn"), EVT_CLICK, on_help_click, NULL);

  serial_port_list_refresh(NULL, NULL);
  widget_on(s_app.port_combo, EVT_POINTER_DOWN, serial_port_list_refresh, NULL);
  product_list_select_first(lookup("product_list_view"));

  for (const model_link_t& m : s_model_links) m.load_settings();

  subscribe_products();
  product_page_show(g_model_names[0]);
  str_set(&s_app.product, g_model_names[0]);

  start_module_link();
  return main_window_reader_started(serial_communicator_start_reader());
}

widget_t* main_window_get(void) { return s_app.win; }

const char* main_window_product(void) { return s_app.product.str; }

bool main_window_port_is_open(void) { return s_app.port_open; }
