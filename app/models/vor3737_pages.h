#pragma once
// vor3737 pages: the thermocouple module's brief tab, its function page (eight channel blocks,
// each a switch and four combo boxes whose options the page sets) and its test tab with the
// real-data view, one line per channel holding the latest temperature.
#include "app/page_records.h"
#include "app/wave_page.h"

#define VOR3737_CHANNELS 8

typedef struct _vor3737_channel_block_t {
  widget_t* block;
  widget_t* enable_switch;
  widget_t* temp_range;
  widget_t* thermocouple_type;
  widget_t* cold_end_num;
  widget_t* cold_end_model;
} vor3737_channel_block_t;

typedef struct _vor3737_config_page_t {
  config_page_t head;
  widget_t* function_page;
  vor3737_channel_block_t channels[VOR3737_CHANNELS];  // channel n at index n - 1
} vor3737_config_page_t;

ret_t vor3737_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t vor3737_information_link_open(brief_page_t* page, event_t* e);

ret_t vor3737_config_page_init(config_page_t* page, widget_t* main_window);
ret_t vor3737_config_page_apply(config_page_t* page);

ret_t vor3737_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t vor3737_wave_page_start(wave_page_t* page);
// Click of "show_real_data_image": shows or hides the real-data view.
ret_t vor3737_real_data_on_click(void* ctx, event_t* e);
// At each drawing start: the lines of a shown view go back to dashes.
ret_t vor3737_real_data_view_reset(wave_page_t* page);
// The temperatures of one channel-data reply, by channel position (count of them).
ret_t vor3737_real_data_view_update(wave_page_t* page, const float* values, uint32_t count,
                                    model_config_t* settings);
