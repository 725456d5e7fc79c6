#pragma once
// qel7mb's brief, configuration and test tabs: eight channels switched on and off one by one and
// between voltage and current by pairs.
#include "app/page_records.h"
#include "app/wave_page.h"

enum { QEL7MB_CHANNELS = 8, QEL7MB_PAIRS = 4 };

typedef struct _qel7mb_config_page_t {
  config_page_t page;
  widget_t* channel_on[QEL7MB_CHANNELS];
  widget_t* channel_off[QEL7MB_CHANNELS];
  widget_t* pair_vol[QEL7MB_PAIRS];
  widget_t* pair_cur[QEL7MB_PAIRS];
  widget_t* all_on_btn;
  widget_t* all_off_btn;
} qel7mb_config_page_t;

ret_t qel7mb_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t qel7mb_information_link_open(brief_page_t* page, event_t* e);
ret_t qel7mb_config_page_init(config_page_t* page, widget_t* main_window);
ret_t qel7mb_config_page_apply(config_page_t* page);
ret_t qel7mb_config_page_system_reset(config_page_t* page);
ret_t qel7mb_all_channels_on_click(void* ctx, event_t* e);
ret_t qel7mb_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t qel7mb_wave_page_start(wave_page_t* page);
ret_t qel7mb_wave_page_on_first_batch(wave_page_t* page, const float* const* values);
