// qel7mb's page handlers: channel enables and pair modes as radio buttons, the masks sent at
// apply, and the test tab's captions and value axes following the pair modes.
#include "app/models/qel7mb_pages.h"

#include "app/status_strip.h"
#include "app/web_link.h"
#include "core/utils.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/qel7mb_config.h"
#include "module_link/serial_communicator.h"

namespace {

// apply announces the enable mask and the mode mask.
const int32_t QEL7MB_APPLY_REPLIES = 2;
// Given to the wave page as its y_margin by qel7mb_wave_page_init.
const float QEL7MB_Y_MARGIN = 5.0f;

// The cast holds because config_page_t is the first field of qel7mb_config_page_t; a null page
// stays null, which the callers' checks catch.
qel7mb_config_page_t* qel7mb_page(config_page_t* page) { return (qel7mb_config_page_t*)page; }

// Formats n into a 64-byte name and searches the whole tree under main_window:
// "channel%d_open_radio_btn" with n = 3 looks up channel3_open_radio_btn; the result is null when
// no widget has that name.
widget_t* lookup_numbered(widget_t* main_window, const char* format, int32_t n) {
  char name[64];
  ve_snprintf(name, sizeof(name), format, n);
  return widget_lookup(main_window, name, true);
}

// Pair k covers channels 2k-1 and 2k, and both numbers are written into the name: pair 2 with
// "channel%d%d_vol_mode_radio_btn" gives channel34_vol_mode_radio_btn.
widget_t* lookup_pair(widget_t* main_window, const char* format, int32_t pair) {
  char name[64];
  ve_snprintf(name, sizeof(name), format, 2 * pair - 1, 2 * pair);
  return widget_lookup(main_window, name, true);
}

// A radio button's checked state, or false when the value property can't be read.
bool checked(widget_t* button) { return widget_get_prop_bool(button, "value", false); }

}  // namespace

ret_t qel7mb_brief_page_init(brief_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  return RET_OK;
}

ret_t qel7mb_information_link_open(brief_page_t* page, event_t* e) {
  (void)page;
  (void)e;
  return web_link_open_by_key("qel7mb");
}

ret_t qel7mb_config_page_init(config_page_t* page, widget_t* main_window) {
  qel7mb_config_page_t* p = qel7mb_page(page);
  return_value_if_fail(p != NULL && main_window != NULL, RET_BAD_PARAMS);
  qel7mb_config_t* config = qel7mb_config_get();
  // Channel flags are indexed by channel number from 1, while the page's arrays start at 0.
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  for (int32_t n = 1; n <= QEL7MB_CHANNELS; n++) {
    p->channel_on[n - 1] = lookup_numbered(main_window, "channel%d_open_radio_btn", n);
    p->channel_off[n - 1] = lookup_numbered(main_window, "channel%d_close_radio_btn", n);
    // Only the radio that matches the stored flag is set here; its partner is not touched.
    widget_set_prop_bool(enables[n] ? p->channel_on[n - 1] : p->channel_off[n - 1], "value", true);
  }
  p->all_on_btn = widget_lookup(main_window, "open_all_channel_btn", true);
  p->all_off_btn = widget_lookup(main_window, "close_all_channel_btn", true);
  // Both buttons share one handler, which tells them apart by the event target.
  widget_on(p->all_on_btn, EVT_CLICK, qel7mb_all_channels_on_click, p);
  widget_on(p->all_off_btn, EVT_CLICK, qel7mb_all_channels_on_click, p);
  for (int32_t k = 1; k <= QEL7MB_PAIRS; k++) {
    p->pair_vol[k - 1] = lookup_pair(main_window, "channel%d%d_vol_mode_radio_btn", k);
    p->pair_cur[k - 1] = lookup_pair(main_window, "channel%d%d_cur_mode_radio_btn", k);
    // A nonzero pair mode means voltage; the array is indexed by pair number from 1.
    bool voltage = config->channel_vol_or_cur_mode[k] != 0;
    widget_set_prop_bool(voltage ? p->pair_vol[k - 1] : p->pair_cur[k - 1], "value", true);
  }
  return RET_OK;
}

ret_t qel7mb_all_channels_on_click(void* ctx, event_t* e) {
  qel7mb_config_page_t* p = (qel7mb_config_page_t*)ctx;
  widget_t* target = WIDGET(e->target);
  // Clicks from any other widget are ignored; the choice reaches the stored configuration only at
  // apply.
  if (target != p->all_on_btn && target != p->all_off_btn) return RET_OK;
  widget_t** buttons = target == p->all_on_btn ? p->channel_on : p->channel_off;
  for (int32_t i = 0; i < QEL7MB_CHANNELS; i++) widget_set_prop_bool(buttons[i], "value", true);
  return RET_OK;
}

ret_t qel7mb_config_page_apply(config_page_t* page) {
  qel7mb_config_page_t* p = qel7mb_page(page);
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  qel7mb_config_t* config = qel7mb_config_get();
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  // Bit n-1 stands for channel n: channels 1 and 3 on give 0b101 = 5.
  int32_t enable_mask = 0;
  for (int32_t n = 1; n <= QEL7MB_CHANNELS; n++) {
    enables[n] = checked(p->channel_on[n - 1]) ? 1 : 0;
    if (enables[n]) enable_mask |= 1 << (n - 1);
  }
  // Bit k-1 is set for each pair in current mode: only pair 2 on current gives 2.
  int32_t current_mask = 0;
  for (int32_t k = 1; k <= QEL7MB_PAIRS; k++) {
    config->channel_vol_or_cur_mode[k] = checked(p->pair_vol[k - 1]) ? 1 : 0;
    if (!config->channel_vol_or_cur_mode[k]) current_mask |= 1 << (k - 1);
  }
  // The choices are stored before anything is sent, and the two awaited replies are announced
  // before the two commands go out.
  qel7mb_config_save();
  system_bar_bottom_show_waiting_info(u"正在配置");
  serial_communicator_add_wait_cmds(QEL7MB_APPLY_REPLIES);
  qel7mb_communicator_set_channel_enable(enable_mask);
  qel7mb_communicator_set_channel_mode(current_mask);
  return RET_OK;
}

ret_t qel7mb_config_page_system_reset(config_page_t* page) {
  (void)page;
  // Without an open port the error goes to the status strip and nothing is sent; the click still
  // counts as handled.
  if (!serial_communicator_is_open()) {
    system_bar_bottom_show_error(u"串口配置：串口未打开");
    return RET_OK;
  }
  return qel7mb_communicator_system_reset();
}

ret_t qel7mb_wave_page_init(wave_page_t* page, widget_t* main_window) {
  (void)main_window;
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  page->y_margin = QEL7MB_Y_MARGIN;
  return RET_OK;
}

ret_t qel7mb_wave_page_start(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  qel7mb_config_t* config = qel7mb_config_get();
  // Data is requested for the enabled channels even when the page has no chart whose captions
  // could be relabeled.
  qel7mb_communicator_read_channel_data(model_config_get_channel_enables(&config->head));
  widget_t* holder = page->chart != NULL ? page->chart->parent : NULL;
  if (holder == NULL) return RET_OK;
  for (int32_t i = 0; i < QEL7MB_CHANNELS; i++) {
    // Captions and series sit beside the chart and are numbered from 0, so index i is CH i+1 and
    // belongs to pair i/2+1: i = 5 (CH6) follows pair 3.
    widget_t* caption = lookup_numbered(holder, "ch%d_text", i);
    widget_t* series = lookup_numbered(holder, "s%d", i);
    // A channel missing either widget is skipped.
    if (caption == NULL || series == NULL) continue;
    bool voltage = config->channel_vol_or_cur_mode[i / 2 + 1] != 0;
    char text[64];
    ve_snprintf(text, sizeof(text), "CH%d%s", i + 1, voltage ? "(电压)" : "(电流)");
    // Voltage channels go on value axis y0 and current channels on y1.
    widget_set_prop_str(series, "value_axis", voltage ? "y0" : "y1");
    widget_set_text_utf8(caption, text);
  }
  return RET_OK;
}

// There is nothing to do on the first batch of values.
ret_t qel7mb_wave_page_on_first_batch(wave_page_t* page, const float* const* values) {
  (void)page;
  (void)values;
  return RET_OK;
}
