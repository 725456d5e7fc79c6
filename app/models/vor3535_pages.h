/*
 * Declares vor3535's brief, configuration and test-tab entry points. Apart from the brief init and
 * the link open, each one forwards to the shared two-channel alarm pages together with vor3535's
 * own model table.
 */
#pragma once
// vor3535's brief, configuration and test tabs: the two-channel alarm pages under its own names.
#include "app/models/alarm_pages.h"

// The configuration record is the shared alarm record, so the config_page_t* given to the config
// entry points must point to one of these.
typedef alarm_config_page_t vor3535_config_page_t;

ret_t vor3535_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t vor3535_information_link_open(brief_page_t* page, event_t* e);
ret_t vor3535_config_page_init(config_page_t* page, widget_t* main_window);
ret_t vor3535_config_page_apply(config_page_t* page);
ret_t vor3535_alert_temp_edit_on_changed(void* ctx, event_t* e);
ret_t vor3535_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t vor3535_wave_page_start(wave_page_t* page);
// The channel, flag and alert mode pass unchanged to the shared light step.
ret_t vor3535_indicate_light_update(uint8_t channel, uint8_t flag, uint8_t alert_mode);
ret_t vor3535_indicate_lights_reset(void);
bool vor3535_indicate_light_changed(widget_t* light, uint8_t flag);
ret_t vor3535_alert_lines_update(wave_page_t* page, bool show);
ret_t vor3535_alert_clear_on_changed(void* ctx, event_t* e);
