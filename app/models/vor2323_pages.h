#pragma once
// vor2323 pages: the seven-channel acquisition module's brief tab, its configuration tab (one
// radio group for the work model, one for the sampling frequency, the checked button's name
// being the stored setting) and the set-up of its test tab.
#include "app/page_records.h"
#include "app/wave_page.h"

typedef struct _vor2323_config_page_t {
  config_page_t head;
  widget_t* work_model_col;
  widget_t* sampling_frequency_col;
} vor2323_config_page_t;

ret_t vor2323_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t vor2323_information_link_open(brief_page_t* page, event_t* e);

ret_t vor2323_config_page_init(config_page_t* page, widget_t* main_window);
ret_t vor2323_config_page_apply(config_page_t* page);

ret_t vor2323_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t vor2323_wave_page_start(wave_page_t* page);
