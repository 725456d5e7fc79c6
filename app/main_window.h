#pragma once
// The running application on top of the started toolkit: the main window, its serial-port
// panel (port list, baud rate, open/close button, status image), the help button, the product
// switch, the pages of every model, the module link's start and the quit handling. UI thread.
#include "app/page_records.h"
#include "core/str.h"
#include "framework/widget/widget.h"

#define SERIAL_PORT_OPTIONS_MAX 599  // the combo's option list

ret_t application_init(void);

// Activates the model's "<model>_page" among the product pages.
ret_t product_page_show(const char* model);
// Checks the first product radio button (no handler is subscribed yet, so no event follows).
ret_t product_list_select_first(widget_t* product_list_view);
ret_t on_product_type_changed(void* ctx, event_t* e);
// Fills the port combo again, keeping the shown port selected when it is still there; also the
// combo's pointer-down handler.
ret_t serial_port_list_refresh(void* ctx, event_t* e);
ret_t on_open_serial_port_click(void* ctx, event_t* e);
ret_t on_help_click(void* ctx, event_t* e);
// The module link closed a port that went away: the panel and the pages follow, the user is told.
void on_serial_port_lost(int32_t cmd_id, void* data);
// Closes the port, then releases the wave pages (closing every CSV file) and the page records.
ret_t on_request_quit(void* ctx, event_t* e);
ret_t wave_pages_destroy(void);

// The end of start-up once the reader thread was asked to start: the quit handler is installed
// in any case (quitting must close the port and the CSV files); a failed start is reported.
ret_t main_window_reader_started(ret_t started);

// State of the running application (for the dispatcher and the tests).
widget_t* main_window_get(void);
const char* main_window_product(void);
bool main_window_port_is_open(void);
// The configuration record of vor1313, which the calibration replies fill.
config_page_t* main_window_vor1313_config_page(void);
