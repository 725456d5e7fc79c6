/*
 * Declares what vor1313's page records and widget events call: config init finds the widgets and
 * fills them from the stored settings, apply reads them back, stores them and sends them, and the
 * calibration handlers send the edits, ask for a restore, or read calibration back for
 * vor1313_calibration_fill to write into the edits.
 */
#pragma once
// vor1313's brief, configuration and test tabs: channel enables and modes, work mode, sample
// rate, temperature channel and device reset, plus the per-channel gain and offset-voltage
// calibration sent to, restored on and read back from the module.
#include "app/page_records.h"
#include "app/wave_page.h"
#include "module_link/vor1313_communicator.h"

enum {
  VOR1313_CHANNELS = 8,
};

// Widgets found at config init; these arrays are indexed by channel minus one, while the stored
// settings use the channel number itself.
typedef struct _vor1313_config_page_t {
  config_page_t page;
  widget_t* channel_on[VOR1313_CHANNELS];
  widget_t* channel_off[VOR1313_CHANNELS];
  widget_t* channel_vol[VOR1313_CHANNELS];
  widget_t* channel_cur[VOR1313_CHANNELS];
  widget_t* gain_edit[VOR1313_CHANNELS];
  widget_t* detuning_vol_edit[VOR1313_CHANNELS];
  widget_t* all_on_radio;
  widget_t* all_off_radio;
  widget_t* work_mode_combo;
  widget_t* sample_rate_combo;
  widget_t* t_enable_combo;
  widget_t* device_reset_combo;
} vor1313_config_page_t;

ret_t vor1313_brief_page_init(brief_page_t* page, widget_t* main_window);
ret_t vor1313_information_link_open(brief_page_t* page, event_t* e);
ret_t vor1313_config_page_init(config_page_t* page, widget_t* main_window);
ret_t vor1313_config_page_apply(config_page_t* page);
ret_t vor1313_channel_off_on_click(void* ctx, event_t* e);
ret_t vor1313_all_channels_on_click(void* ctx, event_t* e);
ret_t vor1313_scroll_bar_on_wheel(void* ctx, event_t* e);
ret_t vor1313_function_scroll_on_changed(void* ctx, event_t* e);
ret_t vor1313_device_scroll_on_changed(void* ctx, event_t* e);
// Maps a bar value to a pixel offset at the same fraction of the hidden height: max 300, value
// 150, content 500 and view 200 give 150; the result is 0 when either widget is of the wrong kind.
int32_t vor1313_scroll_offset(widget_t* scroll_view, widget_t* scroll_bar, int32_t value,
                              int32_t content_h);
ret_t vor1313_calibration_apply_on_click(void* ctx, event_t* e);
ret_t vor1313_calibration_reset_on_click(void* ctx, event_t* e);
ret_t vor1313_calibration_read_on_click(void* ctx, event_t* e);
ret_t vor1313_calibration_read(void);
ret_t vor1313_calibration_fill(config_page_t* page, const vor1313_calibration_t* data);
ret_t vor1313_wave_page_init(wave_page_t* page, widget_t* main_window);
ret_t vor1313_wave_page_start(wave_page_t* page);
ret_t vor1313_wave_page_on_first_batch(wave_page_t* page, const float* const* values);
