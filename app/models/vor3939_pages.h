#pragma once
// vor3939 pages: the eight-channel temperature module with an alarm output. Its configuration
// tab keeps eight channel enables and an enable-all button consistent and applies address,
// enables, sample rate, alarm mode and thresholds; its test tab drives eight indicator lights
// and the two alarm threshold lines.
#include "app/page_records.h"
#include "app/wave_page.h"

#define VOR3939_CHANNELS 8

typedef struct _vor3939_config_page_t {
  config_page_t head;
  widget_t* module_addr;
  widget_t* sample_rate;
  widget_t* enable_all;
  widget_t* enable_ch[VOR3939_CHANNELS];  // channel n at index n - 1
  widget_t* alert_mode;
  widget_t* alert_polar;
  widget_t* trigger_times;
  widget_t* alert_temp_up;
  widget_t* alert_temp_down;
} vor3939_config_page_t;

ret_t vor3939_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t vor3939_information_link_open(brief_page_t* page, event_t* e);

ret_t vor3939_config_page_init(config_page_t* page, widget_t* main_window);
ret_t vor3939_config_page_apply(config_page_t* page);
ret_t vor3939_enable_all_on_click(void* ctx, event_t* e);
ret_t vor3939_enable_channel_on_click(void* ctx, event_t* e);
ret_t vor3939_alert_temp_edit_on_changed(void* ctx, event_t* e);

ret_t vor3939_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t vor3939_wave_page_start(wave_page_t* page);
// One alarm flag of an alarm-flags reply: 255 none for this channel, 0 no alarm, else alarm.
ret_t vor3939_indicate_light_update(uint8_t channel, uint8_t flag, uint8_t alert_mode);
// Remembers the flag of light (1 to 8); false for any other light.
bool vor3939_indicate_light_store(uint8_t light, uint8_t flag);
ret_t vor3939_indicate_lights_reset(void);
ret_t vor3939_alert_lines_update(wave_page_t* page, bool show);
ret_t vor3939_alert_clear_on_changed(void* ctx, event_t* e);
