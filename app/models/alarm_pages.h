#pragma once
// The pages of the two-channel temperature modules with an alarm output (qel5ka, vor3535): one
// implementation over a table of what differs per model (widget prefix, settings, senders, link),
// each model keeping its own indicator lights and threshold lines.
#include "app/page_records.h"
#include "app/wave_page.h"
#include "module_link/alarm_config.h"

enum {
  ALARM_LIGHT_COUNT = 2,
  ALARM_FLAG_NONE = 255,  // nothing shown yet, or no flag for the channel in a reply
};

// The test tab's alarm widgets of one model, found at its wave page's init.
typedef struct _alarm_lights_t {
  widget_t* light[ALARM_LIGHT_COUNT];
  uint8_t flag[ALARM_LIGHT_COUNT];
  bool alert_clear;
  widget_t* up_view;
  widget_t* up_label;
  widget_t* down_view;
  widget_t* down_label;
  bool lines_shown;    // the threshold lines follow the value axis while set
  // The chart the lines follow: a widget of the same window as the lines, so it lives as long as
  // they do, unlike the wave page record, which quitting frees before the last paint.
  widget_t* chart;
} alarm_lights_t;

typedef struct _alarm_page_model_t {
  const char* name;  // widget-name prefix, page "<name>_page" and key of its product page link
  int32_t channels;  // the module's channels: each gets the thresholds
  alarm_config_t* (*config_get)(void);
  ret_t (*config_save)(void);
  ret_t (*set_slave_addr)(const char* addr);
  ret_t (*set_sample_rate)(const wchar16_t* rate);
  ret_t (*set_alert_mode)(const wchar16_t* mode, const wchar16_t* polarity, int32_t trigger_times);
  ret_t (*set_alert_temperature)(int32_t channel, float up, float down);
  ret_t (*read_channel_data)(void);
  alarm_lights_t* lights;
} alarm_page_model_t;

// The configuration tab: the page factory allocates it with the head cleared.
typedef struct _alarm_config_page_t {
  config_page_t page;
  widget_t* module_addr_combo;
  widget_t* sample_rate_combo;
  widget_t* enable_ch1_check;
  widget_t* enable_ch2_check;
  widget_t* alert_mode_combo;
  widget_t* alert_polar_combo;
  widget_t* trigger_times_combo;
  widget_t* alert_temp_up_edit;
  widget_t* alert_temp_down_edit;
} alarm_config_page_t;

ret_t alarm_config_page_init(const alarm_page_model_t* m, config_page_t* page,
                             widget_t* main_window);
ret_t alarm_config_page_apply(const alarm_page_model_t* m, config_page_t* page);
// Queues the stored thresholds for every channel of the module; the number of commands.
int32_t alarm_thresholds_send(const alarm_page_model_t* m, const alarm_config_t* config);
// False, with the field named in the status strip, while a threshold edit holds no number
// within its limits: the apply then stores and sends nothing.
bool alarm_thresholds_check(widget_t* up_edit, widget_t* down_edit);
// Value-changed handler of the threshold edits: shows the typed number with four decimals.
ret_t alarm_alert_temp_edit_on_changed(void* ctx, event_t* e);

// A widget of the test tab named without the model prefix: the one inside the model's own page,
// else the first of that name in the main window (pages of other models use the same names).
widget_t* alarm_lookup_unprefixed(const char* model, widget_t* main_window, const char* name);

ret_t alarm_wave_page_init(const alarm_page_model_t* m, event_handler_t on_alert_clear,
                           wave_page_t* page, widget_t* main_window);
ret_t alarm_wave_page_start(const alarm_page_model_t* m, wave_page_t* page);
ret_t alarm_indicate_light_update(const alarm_page_model_t* m, uint8_t channel, uint8_t flag,
                                  uint8_t alert_mode);
ret_t alarm_indicate_lights_reset(const alarm_page_model_t* m);
// Stops a light's blink and leaves it fully visible.
ret_t alarm_light_stop_blink(widget_t* light);
bool alarm_indicate_light_changed(const alarm_page_model_t* m, widget_t* light, uint8_t flag);
ret_t alarm_alert_lines_update(const alarm_page_model_t* m, wave_page_t* page, bool show);
ret_t alarm_alert_clear_on_changed(const alarm_page_model_t* m, wave_page_t* page, event_t* e);

// Keeps the threshold lines at their values on the chart's current value axis: they are placed
// again before each paint of the view that holds them, so every refit, zoom, drag, resize and
// global view moves them with the axis.
ret_t alarm_alert_lines_follow(const alarm_page_model_t* m, wave_page_t* page);
