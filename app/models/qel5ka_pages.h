/*
 * Declares the qel5ka entry points for its page records and widgets; their signatures drop the
 * alarm_page_model_t argument that the shared alarm functions take, and the alert-clear handler
 * has the plain (ctx, event) form of a widget event handler.
 */
#pragma once
// qel5ka's brief, configuration and test tabs: the two-channel alarm pages under its own names.
#include "app/models/alarm_pages.h"

// A qel5ka config page is the shared alarm layout itself, with config_page_t at its head.
typedef alarm_config_page_t qel5ka_config_page_t;

ret_t qel5ka_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t qel5ka_information_link_open(brief_page_t* page, event_t* e);
ret_t qel5ka_config_page_init(config_page_t* page, widget_t* main_window);
ret_t qel5ka_config_page_apply(config_page_t* page);
ret_t qel5ka_alert_temp_edit_on_changed(void* ctx, event_t* e);
ret_t qel5ka_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t qel5ka_wave_page_start(wave_page_t* page);
ret_t qel5ka_wave_page_on_first_batch(wave_page_t* page, const float* const* values);
ret_t qel5ka_indicate_light_update(uint8_t channel, uint8_t flag, uint8_t alert_mode);
ret_t qel5ka_indicate_lights_reset(void);
bool qel5ka_indicate_light_changed(widget_t* light, uint8_t flag);
ret_t qel5ka_alert_lines_update(wave_page_t* page, bool show);
ret_t qel5ka_alert_clear_on_changed(void* ctx, event_t* e);
