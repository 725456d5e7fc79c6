// The main window, its serial-port panel, the product switch and the quit handling.
#include "app/main_window.h"

#include <string.h>

#include <string>

#include "app/caption_row.h"
#include "app/page_factories.h"
#include "app/reply_dispatcher.h"
#include "app/serial_port_list.h"
#include "app/status_strip.h"
#include "app/wave_page.h"
#include "app/web_link.h"
#include "chart/chart_view.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "io/socket.h"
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

namespace {

// Initial capacity of s_app.product, which holds the model name cut from a product radio button's
// name.
const uint32_t PRODUCT_NAME_CAPACITY = 64;
// The baud rate used when the baud combo's text does not read as an integer.
const int32_t DEFAULT_BAUD_RATE = 115200;
// The one model whose configuration page record is kept in s_app.vor1313_config, so the dispatcher
// can reach it through main_window_vor1313_config_page.
const char* const CALIBRATED_MODEL = "vor1313";
// How long a close waits for a streaming module to confirm its stop before the port goes.
const uint32_t STOP_WAIT_MS = 200;

// load_settings runs once in application_init, before any page is built; parse is handed to the
// serial communicator in start_module_link.
struct model_link_t {
  ret_t (*load_settings)(void);
  cmd_reply_parse_func_t parse;
};

// Per model, in the order of app_model_names.
const model_link_t s_model_links[APP_MODEL_COUNT] = {
    {qel7mb_config_load, qel7mb_communicator_cmd_reply_parse},
    {qel5ka_config_load, qel5ka_communicator_cmd_reply_parse},
    {vor1313_config_load, vor1313_communicator_cmd_reply_parse},
    {vor3535_config_load, vor3535_communicator_cmd_reply_parse},
    {vor3939_config_load, vor3939_communicator_cmd_reply_parse},
    {vor3737_config_load, vor3737_communicator_cmd_reply_parse},
    {vor2323_config_load, vor2323_communicator_cmd_reply_parse},
};

// One instance, s_app. application_init looks up the widget pointers once, and
// on_main_window_destroy clears them; the remaining fields live for the whole run.
struct app_state_t {
  widget_t* win;
  widget_t* product_pages;
  widget_t* port_image;
  widget_t* port_combo;
  widget_t* baud_combo;
  widget_t* port_btn;
  str_t product;
  // Keeps str_init on product to the first application_init, so a second call does not initialise
  // the string again.
  bool product_ready;
  // Changed only through set_panel_open. The click handler reads it to choose between open and
  // close, and the port-lost handler reads it to ignore a port the panel already shows closed.
  bool port_open;
  config_page_t* vor1313_config;
};

app_state_t s_app;

widget_t* lookup(const char* name) { return widget_lookup(s_app.win, name, true); }

// The status image may be absent from the window, so a missing one is skipped rather than written
// to.
void set_port_image(const char* image) {
  if (s_app.port_image != NULL) widget_set_prop_str(s_app.port_image, "image", image);
}

// The two combos stay disabled while the port is open, so the shown port and baud rate are always
// the ones in use.
void set_panel_open(bool open) {
  widget_set_enable(s_app.port_combo, !open);
  widget_set_enable(s_app.baud_combo, !open);
  set_port_image(open ? "serial_status_on" : "serial_status_off");
  widget_set_text_utf8(s_app.port_btn, open ? "关闭串口" : "打开串口");
  s_app.port_open = open;
}

// The whole text as UTF-8: a port path is as long as the file system lets it be.
std::string text_of(widget_t* widget) {
  // Yields an empty string when the widget has no text or the UTF-8 conversion fails.
  std::string text;
  const wchar16_t* wide = widget_get_text(widget);
  if (wide == NULL) return text;
  str_t utf8;
  str_init(&utf8, 0);
  if (str_from_wstr(&utf8, wide) == RET_OK && utf8.str != NULL) text = utf8.str;
  str_reset(&utf8);
  return text;
}

// The baud comes from the combo's text read as an integer, for example "9600" gives 9600. On
// failure only the image is reset: port_open and the combos keep their closed state.
void open_port(void) {
  std::string name = text_of(s_app.port_combo);
  int32_t baud = widget_get_prop_int(s_app.baud_combo, "text", DEFAULT_BAUD_RATE);
  if (serial_communicator_open_port(name.c_str(), baud) == NULL) {
    system_bar_bottom_show_error(u"串口配置：串口打开失败");
    set_port_image("serial_status_off");
    return;
  }
  system_bar_bottom_show_success(u"串口配置：串口打开成功");
  wave_pages_enable_start(true);
  set_panel_open(true);
}

// Stopping the pages queues the stop of a streaming module; it is the last frame the module
// gets before the port closes, or the module streams on into the next open.
void close_port(void) {
  wave_pages_stop_drawing();
  serial_communicator_close_port_flushing(STOP_WAIT_MS);
  // After a close, both start and continue stay disabled; open_port enables only start again.
  wave_pages_enable_start(false);
  wave_pages_enable_continue(false);
  set_panel_open(false);
}

// wave_pages_init must run before the loop adds pages. A model gets a wave page in the list only
// when its factory returns one.
void pages_create(void) {
  wave_pages_init();
  for (const char* model : app_model_names) {
    brief_page_factory_create(model, s_app.win);
    config_page_t* config = config_page_factory_create(model, s_app.win);
    if (strcmp(model, CALIBRATED_MODEL) == 0) s_app.vor1313_config = config;
    wave_page_t* wave = wave_page_factory_create(model, s_app.win);
    if (wave != NULL) wave_pages_add(wave);
  }
  // Registered on the window manager, so this handler sees every press anywhere.
  widget_on(window_manager(), EVT_POINTER_DOWN, on_global_pointer_down, NULL);
}

// The radio's name begins with the model and an underscore, which is how on_product_type_changed
// gets the model back: "vor1313_product_type_radio_button" gives "vor1313".
void subscribe_products(void) {
  for (const char* model : app_model_names) {
    std::string name = std::string(model) + "_product_type_radio_button";
    widget_t* radio = lookup(name.c_str());
    if (radio != NULL) widget_on(radio, EVT_VALUE_CHANGED, on_product_type_changed, NULL);
  }
}

// The UI queue and the communicator are set up, and every handler is installed, before
// application_init asks the reader thread to start.
void start_module_link(void) {
  serial_communicator_ui_queue_init();
  serial_communicator_init();
  serial_communicator_set_cmd_timeout_handler(on_cmd_timeout);
  serial_communicator_set_cmd_err_handler(on_cmd_err);
  serial_communicator_set_cmd_reply_handler(on_cmd_reply);
  serial_communicator_set_all_wait_cmd_recv_handler(on_all_wait_cmd_recv);
  serial_communicator_set_wait_cmd_recv_timeout_handler(on_wait_cmd_recv_timeout);
  serial_communicator_set_port_lost_handler(on_serial_port_lost);
  serial_communicator_set_wait_cmds_cut_short_handler(on_wait_cmds_cut_short);
  serial_communicator_set_samples_lost_handler(on_samples_lost);
  // One parser per model, added in table order.
  for (const model_link_t& m : s_model_links) serial_communicator_add_reply_parser(m.parse);
}

}  // namespace

// For example, model "qel7mb" activates "qel7mb_page".
ret_t product_page_show(const char* model) {
  return_value_if_fail(model != NULL && s_app.product_pages != NULL, RET_BAD_PARAMS);
  std::string name = std::string(model) + "_page";
  return pages_set_active_by_name(s_app.product_pages, name.c_str());
}

ret_t product_list_select_first(widget_t* product_list_view) {
  widget_t* box = widget_lookup(product_list_view, "product_box", true);
  widget_t* first = widget_get_child(box, 0);
  return_value_if_fail(first != NULL, RET_NOT_FOUND);
  // A value of 1 checks the radio button.
  return widget_set_value(first, 1);
}

ret_t on_product_type_changed(void* ctx, event_t* e) {
  (void)ctx;
  widget_t* radio = WIDGET(e->target);
  // Only the button that became checked acts; the one that was unchecked reports 0 and is ignored.
  if (widget_get_value(radio) == 0) return RET_OK;
  const char* name = widget_get_prop_str(radio, "name", NULL);
  const char* cut = name != NULL ? strchr(name, '_') : NULL;
  if (cut == NULL) return RET_OK;
  // The model is the text before the first underscore of the radio's name.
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
  std::string shown = text_of(combo);
  combo_box_reset_options(combo);
  std::string options;
  int32_t selected = 0;
  int32_t index = 0;
  for (const std::string& port : serial_port_list_get()) {
    // Each port costs its length plus one for the ';'. A port that would push the list past
    // SERIAL_PORT_OPTIONS_MAX is left out, while a shorter one later in the list may still fit:
    // with 590 characters used, a 9-character port needs 600 and is skipped.
    if (options.size() + port.size() + 1 > SERIAL_PORT_OPTIONS_MAX) continue;
    // selected counts only the ports added. When the shown port is gone, the first entry (0) is
    // selected.
    if (port == shown) selected = index;
    options += port + ";";
    index++;
  }
  combo_box_set_options(combo, options.c_str());
  // With no ports added, no index is selected.
  if (index > 0) combo_box_set_selected_index(combo, (uint32_t)selected);
  return RET_OK;
}

ret_t on_open_serial_port_click(void* ctx, event_t* e) {
  (void)ctx;
  widget_t* btn = WIDGET(e->target);
  // A click that arrives while this one is handled is not seen.
  widget_off_by_func(btn, EVT_CLICK, on_open_serial_port_click, NULL);
  // The choice follows port_open, not the button's label.
  if (s_app.port_open) {
    close_port();
  } else {
    open_port();
  }
  widget_on(btn, EVT_CLICK, on_open_serial_port_click, NULL);
  return RET_OK;
}

void on_serial_port_lost(int32_t cmd_id, void* data) {
  (void)cmd_id;
  (void)data;
  // A loss reported after the panel is already closed changes nothing and shows no message.
  if (!s_app.port_open) return;
  // As if the user had closed it: drawing stops and every log is closed with all it received.
  close_port();
  system_bar_bottom_show_error(u"串口配置：串口连接已断开");
}

ret_t on_help_click(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  web_link_open_by_key(WEB_LINK_INDEX);
  return RET_OK;
}

// Each model's page is found by name and deinitialised before the list itself is released.
ret_t wave_pages_destroy(void) {
  for (const char* model : app_model_names) {
    wave_page_t* page = wave_pages_find(model);
    if (page != NULL) wave_page_deinit(page);
  }
  // The list frees each record with its lists (vor3737's real-data list included).
  return wave_pages_deinit();
}

ret_t on_request_quit(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  // The port closes first, so drawing stops and the stop frame goes out while the wave pages and
  // records still exist.
  close_port();
  wave_pages_destroy();
  page_records_free_all();
  // The record this pointed to is freed by page_records_free_all just above.
  s_app.vor1313_config = NULL;
  return RET_OK;
}

// The state names widgets of the window: once it is gone, a late quit or close must not reach
// them (a toolkit run that quits without the application, as a test's tear-down does).
static ret_t on_main_window_destroy(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  s_app.win = NULL;
  s_app.product_pages = NULL;
  s_app.port_image = NULL;
  s_app.port_combo = NULL;
  s_app.baud_combo = NULL;
  s_app.port_btn = NULL;
  // RET_REMOVE drops this handler after its single call.
  return RET_REMOVE;
}

ret_t main_window_reader_started(ret_t started) {
  if (started != RET_OK) system_bar_bottom_show_error(u"串口配置：监听串口失败");
  // Installed in any case: quitting must close the port and every CSV file.
  widget_on(window_manager(), EVT_REQUEST_QUIT_APP, on_request_quit, NULL);
  return started;
}

ret_t application_init(void) {
  chart_widgets_register();
  if (!s_app.product_ready) str_init(&s_app.product, PRODUCT_NAME_CAPACITY);
  s_app.product_ready = true;
  s_app.win = window_open("main/main");
  return_value_if_fail(s_app.win != NULL, RET_FAIL);
  // Installed before anything else is stored, so every pointer kept in s_app is cleared when the
  // window goes.
  widget_on(s_app.win, EVT_DESTROY, on_main_window_destroy, NULL);
  system_bar_bottom_init(lookup("system_bar_bottom"));

  s_app.product_pages = lookup("product_pages");
  s_app.port_image = lookup("serial_port_status_image");
  s_app.port_combo = lookup("serial_port_combo");
  s_app.baud_combo = lookup("baud_rate_combo");
  s_app.port_btn = lookup("open_serial_port_btn");
  s_app.port_open = false;
  // Long paths differ in their device name at the end, not in their folders.
  combo_box_set_show_text_end(s_app.port_combo, true);
  widget_on(s_app.port_btn, EVT_CLICK, on_open_serial_port_click, NULL);
  widget_on(lookup("help_btn"), EVT_CLICK, on_help_click, NULL);

  // Filled once now and again on each press on the combo, so ports plugged in later appear in the
  // list.
  serial_port_list_refresh(NULL, NULL);
  widget_on(s_app.port_combo, EVT_POINTER_DOWN, serial_port_list_refresh, NULL);
  product_list_select_first(lookup("product_list_view"));

  // Stored settings load before the pages are built, so config pages such as the alarm pages show
  // the stored values when they initialise.
  for (const model_link_t& m : s_model_links) m.load_settings();
  pages_create();
  caption_rows_bind(s_app.win);
  tab_button_groups_init(s_app.win);
  subscribe_products();
  // The first model's page is shown and recorded as the product directly, because checking the
  // first radio earlier raised no handler.
  product_page_show(app_model_names[0]);
  str_set(&s_app.product, app_model_names[0]);

  socket_init();
  start_module_link();
  // Start stays disabled until a port opens.
  wave_pages_enable_start(false);
  return main_window_reader_started(serial_communicator_start_reader());
}

widget_t* main_window_get(void) { return s_app.win; }

const char* main_window_product(void) { return s_app.product.str; }

bool main_window_port_is_open(void) { return s_app.port_open; }

config_page_t* main_window_vor1313_config_page(void) { return s_app.vor1313_config; }
