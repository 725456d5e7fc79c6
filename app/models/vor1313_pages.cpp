// vor1313's page handlers: configuration, calibration and the streamed test tab.
#include "app/models/vor1313_pages.h"

#include <algorithm>

#include "app/status_strip.h"
#include "app/web_link.h"
#include "core/utils.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor1313_config.h"

namespace {

// apply announces the enable mask, the mode mask, the rate and the temperature channel, and the
// reset when one is asked for.
const int32_t VOR1313_APPLY_REPLIES = 4;
// Calibration apply sends a gain and an offset voltage per channel.
const int32_t VOR1313_CALIBRATION_REPLIES = 2 * VOR1313_CHANNELS;
// Index of the temperature value's flag in the channel enables (values 1 to 8 are the channels).
const int32_t VOR1313_TEMPERATURE_INDEX = 9;
// Only channels 5 to 8 can measure current.
const int32_t VOR1313_FIRST_CURRENT_CHANNEL = 5;

// Channels 1 to 4 have no bit in the module's mode mask: they always measure voltage.
bool measures_voltage(const vor1313_config_t* config, int32_t n) {
  return n < VOR1313_FIRST_CURRENT_CHANNEL || config->channel_is_vol_mode[n] != 0;
}

vor1313_config_page_t* vor1313_page(config_page_t* page) { return (vor1313_config_page_t*)page; }

// The temperature is drawn when its flag among the channel enables is set. A drawing start lays
// the series out before the model's start copies the flag, so the flag follows t_enable from
// start-up and every apply on, not only from the start.
uint8_t* follow_temperature_enable(vor1313_config_t* config) {
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  enables[VOR1313_TEMPERATURE_INDEX] = config->t_enable;
  return enables;
}

widget_t* lookup_numbered(widget_t* main_window, const char* format, int32_t n) {
  char name[64];
  ve_snprintf(name, sizeof(name), format, n);
  return widget_lookup(main_window, name, true);
}

bool checked(widget_t* button, bool dflt) { return widget_get_prop_bool(button, "value", dflt); }

void set_checked(widget_t* button, bool value) {
  if (button != NULL) widget_set_prop_bool(button, "value", value);
}

void set_edit_float(widget_t* edit, float value) {
  if (edit != NULL) widget_set_prop_float(edit, "value", value);
}

float edit_text_float(widget_t* edit) {
  char text[64] = {0};
  widget_get_text_utf8(edit, text, sizeof(text));
  return (float)ve_atof(text);
}

void set_edit_text_f(widget_t* edit, float value) {
  char text[64];
  ve_snprintf(text, sizeof(text), "%f", value);
  widget_set_text_utf8(edit, text);
}

// The content ends at the bottom of the view's lowest row. The view's virtual height is no
// measure of it: the toolkit grows that to the tallest size the view ever had, and never back.
int32_t rows_bottom(widget_t* view) {
  int32_t bottom = 0;
  for (int32_t i = 0; i < widget_count_children(view); i++) {
    widget_t* row = widget_get_child(view, i);
    bottom = std::max(bottom, row->y + row->h);
  }
  return bottom;
}

ret_t scroll_on_changed(widget_t* view, widget_t* bar) {
  int32_t offset =
      vor1313_scroll_offset(view, bar, (int32_t)widget_get_value(bar), rows_bottom(view));
  return scroll_view_set_offset(view, 0, offset);
}

// The bar spans what the view hides: over its own length L a range of L plus the hidden height,
// so that a wheel or bar step of d pixels moves the rows by d and its end shows the last row.
// Where nothing is hidden there is nothing to scroll and the bar is not shown.
void bar_follow_view(widget_t* view, widget_t* bar) {
  scroll_bar_t* sb = (scroll_bar_t*)scroll_bar_cast(bar);
  if (scroll_view_cast(view) == NULL || sb == NULL) return;
  int32_t hidden = rows_bottom(view) - view->h;
  int32_t length = bar->w > bar->h ? bar->w : bar->h;
  bool shown = hidden > 0 && length > 0;
  scroll_bar_set_params(bar, shown ? length + hidden : 0, sb->row);
  if (!shown) scroll_bar_set_value(bar, 0);
  widget_set_visible(bar, shown);
  scroll_on_changed(view, bar);
}

// The window lays the view and its bar out one after the other: either one resized brings the
// bar's range up to date.
ret_t view_on_resized(void* ctx, event_t* e) {
  bar_follow_view(WIDGET(e->target), WIDGET(ctx));
  return RET_OK;
}

ret_t bar_on_resized(void* ctx, event_t* e) {
  bar_follow_view(WIDGET(ctx), WIDGET(e->target));
  return RET_OK;
}

void wire_scroll(widget_t* main_window, const char* view_name, const char* bar_name,
                 event_handler_t on_changed) {
  widget_t* view = widget_lookup(main_window, view_name, true);
  widget_t* bar = widget_lookup(main_window, bar_name, true);
  widget_on(view, EVT_WHEEL, vor1313_scroll_bar_on_wheel, bar);
  widget_on(bar, EVT_WHEEL, vor1313_scroll_bar_on_wheel, bar);
  widget_on(bar, EVT_VALUE_CHANGED, on_changed, view);
  for (uint32_t type : {EVT_RESIZE, EVT_MOVE_RESIZE}) {
    widget_on(view, type, view_on_resized, bar);
    widget_on(bar, type, bar_on_resized, view);
  }
  bar_follow_view(view, bar);
}

// The calibration edits hold what both applies send: neither goes out while one is invalid.
bool calibration_edits_check(vor1313_config_page_t* p) {
  config_edit_field_t fields[2 * VOR1313_CHANNELS];
  for (int32_t i = 0; i < VOR1313_CHANNELS; i++) {
    fields[2 * i] = {p->gain_edit[i], "Gain calibration of channel", i + 1};
    fields[2 * i + 1] = {p->detuning_vol_edit[i], "Offset calibration of channel", i + 1};
  }
  return config_edits_check(fields, ARRAY_SIZE(fields));
}

}  // namespace

ret_t vor1313_brief_page_init(brief_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  return RET_OK;
}

ret_t vor1313_information_link_open(brief_page_t* page, event_t* e) {
  (void)page;
  (void)e;
  return web_link_open_by_key("vor1313");
}

ret_t vor1313_config_page_init(config_page_t* page, widget_t* main_window) {
  vor1313_config_page_t* p = vor1313_page(page);
  return_value_if_fail(p != NULL && main_window != NULL, RET_BAD_PARAMS);
  vor1313_config_t* config = vor1313_config_get();
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  bool all_on = true;
  for (int32_t n = 1; n <= VOR1313_CHANNELS; n++) {
    int32_t i = n - 1;
    p->channel_on[i] = lookup_numbered(main_window, "vor1313_channel%d_open_radio_btn", n);
    p->channel_off[i] = lookup_numbered(main_window, "vor1313_channel%d_close_radio_btn", n);
    p->channel_vol[i] = lookup_numbered(main_window, "vor1313_channel%d_vol_mode_radio_btn", n);
    p->channel_cur[i] = lookup_numbered(main_window, "vor1313_channel%d_cur_mode_radio_btn", n);
    p->gain_edit[i] = lookup_numbered(main_window, "channel%d_gain_calibration_edit", n);
    p->detuning_vol_edit[i] =
        lookup_numbered(main_window, "channel%d_detuning_vol_calibration_edit", n);
    set_checked(p->channel_on[i], enables[n] != 0);
    set_checked(p->channel_off[i], enables[n] == 0);
    if (p->channel_off[i] != NULL) {
      widget_on(p->channel_off[i], EVT_CLICK, vor1313_channel_off_on_click, p);
    }
    bool voltage = measures_voltage(config, n);
    set_checked(p->channel_vol[i], voltage);
    set_checked(p->channel_cur[i], !voltage);
    set_edit_float(p->gain_edit[i], config->gain_calibration[n]);
    set_edit_float(p->detuning_vol_edit[i], config->detuning_vol_calibration[n]);
    config_edit_watch(p->gain_edit[i]);
    config_edit_watch(p->detuning_vol_edit[i]);
    if (enables[n] == 0) all_on = false;
  }
  p->all_on_radio = widget_lookup(main_window, "vor1313_all_channel_open_radio_btn", true);
  p->all_off_radio = widget_lookup(main_window, "vor1313_all_channel_close_radio_btn", true);
  p->work_mode_combo = widget_lookup(main_window, "vor1313_work_mode_combo", true);
  p->sample_rate_combo = widget_lookup(main_window, "vor1313_sample_rate_combo", true);
  p->t_enable_combo = widget_lookup(main_window, "vor1313_t_enable_combo", true);
  p->device_reset_combo = widget_lookup(main_window, "vor1313_device_reset_combo", true);

  widget_set_prop_bool(p->all_on_radio, "value", all_on);
  widget_set_prop_bool(p->all_off_radio, "value", !all_on);
  widget_set_prop_int(p->work_mode_combo, "value", config->work_mode);
  widget_set_prop_str(p->sample_rate_combo, "text", config->sample_rate);
  widget_set_prop_int(p->t_enable_combo, "value", config->t_enable);
  widget_set_prop_int(p->device_reset_combo, "value", config->device_reset);

  widget_on(p->all_on_radio, EVT_CLICK, vor1313_all_channels_on_click, p);
  widget_on(p->all_off_radio, EVT_CLICK, vor1313_all_channels_on_click, p);

  wire_scroll(main_window, "vor1313_function_scroll_view", "vor1313_function_scroll_bar",
              vor1313_function_scroll_on_changed);
  wire_scroll(main_window, "vor1313_device_scroll_view", "vor1313_device_scroll_bar",
              vor1313_device_scroll_on_changed);

  widget_on(widget_lookup(main_window, "vor1313_calibration_apply_config_btn", true), EVT_CLICK,
            vor1313_calibration_apply_on_click, p);
  widget_on(widget_lookup(main_window, "vor1313_calibration_reset_btn", true), EVT_CLICK,
            vor1313_calibration_reset_on_click, p);
  widget_on(widget_lookup(main_window, "vor1313_read_config_btn", true), EVT_CLICK,
            vor1313_calibration_read_on_click, p);
  return RET_OK;
}

ret_t vor1313_channel_off_on_click(void* ctx, event_t* e) {
  vor1313_config_page_t* p = (vor1313_config_page_t*)ctx;
  if (checked(WIDGET(e->target), false)) widget_set_prop_bool(p->all_on_radio, "value", false);
  return RET_OK;
}

ret_t vor1313_all_channels_on_click(void* ctx, event_t* e) {
  (void)e;
  vor1313_config_page_t* p = (vor1313_config_page_t*)ctx;
  // All off only unchecks the on buttons: their radio partners stay as they were.
  bool on = checked(p->all_on_radio, false);
  for (int32_t i = 0; i < VOR1313_CHANNELS; i++) set_checked(p->channel_on[i], on);
  return RET_OK;
}

ret_t vor1313_scroll_bar_on_wheel(void* ctx, event_t* e) {
  wheel_event_t* wheel = wheel_event_cast(e);
  if (wheel != NULL) scroll_bar_add_delta(WIDGET(ctx), -wheel->dy);
  return RET_STOP;
}

ret_t vor1313_function_scroll_on_changed(void* ctx, event_t* e) {
  return scroll_on_changed(WIDGET(ctx), WIDGET(e->target));
}

ret_t vor1313_device_scroll_on_changed(void* ctx, event_t* e) {
  return scroll_on_changed(WIDGET(ctx), WIDGET(e->target));
}

int32_t vor1313_scroll_offset(widget_t* scroll_view, widget_t* scroll_bar, int32_t value,
                              int32_t content_h) {
  if (scroll_view_cast(scroll_view) == NULL || scroll_bar_cast(scroll_bar) == NULL) return 0;
  int32_t max = ((scroll_bar_t*)scroll_bar)->max;
  float ratio = max > 0 ? (float)value / (float)max : 0;
  return (int32_t)(ratio * (float)(content_h - scroll_view->h));
}

ret_t vor1313_config_page_apply(config_page_t* page) {
  vor1313_config_page_t* p = vor1313_page(page);
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  if (!calibration_edits_check(p)) return RET_OK;
  vor1313_config_t* config = vor1313_config_get();
  uint8_t* enables = model_config_get_channel_enables(&config->head);
  for (int32_t n = 1; n <= VOR1313_CHANNELS; n++) {
    int32_t i = n - 1;
    if (p->channel_on[i] != NULL) enables[n] = checked(p->channel_on[i], false) ? 1 : 0;
    if (n < VOR1313_FIRST_CURRENT_CHANNEL) {
      config->channel_is_vol_mode[n] = 1;
    } else if (p->channel_vol[i] != NULL) {
      config->channel_is_vol_mode[n] = checked(p->channel_vol[i], true) ? 1 : 0;
    }
    if (p->gain_edit[i] != NULL) {
      config->gain_calibration[n] = widget_get_prop_float(p->gain_edit[i], "value", 0.0f);
    }
    if (p->detuning_vol_edit[i] != NULL) {
      config->detuning_vol_calibration[n] =
          widget_get_prop_float(p->detuning_vol_edit[i], "value", 1.0f);
    }
  }
  config->work_mode = (uint8_t)widget_get_prop_int(p->work_mode_combo, "value", 0);
  char rate[64] = {0};
  widget_get_text_utf8(p->sample_rate_combo, rate, sizeof(rate));
  ve_strncpy(config->sample_rate, rate, VOR1313_SAMPLE_RATE_LEN);
  config->t_enable = (uint8_t)widget_get_prop_int(p->t_enable_combo, "value", 0);
  follow_temperature_enable(config);
  config->device_reset = (uint8_t)widget_get_prop_int(p->device_reset_combo, "value", 0);

  vor1313_config_save();
  system_bar_bottom_show_waiting_info(u"正在配置");
  serial_communicator_add_wait_cmds(config->device_reset + VOR1313_APPLY_REPLIES);

  int32_t enable_mask = 0;
  int32_t current_mask = 0;
  for (int32_t n = 1; n <= VOR1313_CHANNELS; n++) {
    if (enables[n]) enable_mask |= 1 << (n - 1);
    if (!measures_voltage(config, n)) {
      current_mask |= 1 << (n - 1);
    }
  }
  vor1313_communicator_set_channel_enable(enable_mask);
  vor1313_communicator_set_channel_mode(current_mask);
  vor1313_communicator_set_sample_rate(config->sample_rate);
  vor1313_communicator_set_temperature_enable(config->t_enable);
  if (config->device_reset != 0) vor1313_communicator_system_reset();
  return RET_OK;
}

ret_t vor1313_calibration_apply_on_click(void* ctx, event_t* e) {
  (void)e;
  vor1313_config_page_t* p = (vor1313_config_page_t*)ctx;
  // Like every apply, nothing is announced or queued without a port to send it on.
  if (!serial_communicator_is_open()) {
    system_bar_bottom_show_error(u"串口配置：串口未打开");
    return RET_OK;
  }
  if (!calibration_edits_check(p)) return RET_OK;
  serial_communicator_add_wait_cmds(VOR1313_CALIBRATION_REPLIES);
  for (int32_t i = 0; i < VOR1313_CHANNELS; i++) {
    vor1313_communicator_set_gain_calibration(i, edit_text_float(p->gain_edit[i]));
    vor1313_communicator_set_detuning_vol_calibration(i, edit_text_float(p->detuning_vol_edit[i]));
  }
  return RET_OK;
}

ret_t vor1313_calibration_reset_on_click(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  serial_communicator_add_wait_cmds(1);
  return vor1313_communicator_restore_config();
}

ret_t vor1313_calibration_read_on_click(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  return vor1313_calibration_read();
}

ret_t vor1313_calibration_read(void) {
  serial_communicator_add_wait_cmds(1);
  return vor1313_communicator_read_calibration_data();
}

ret_t vor1313_calibration_fill(config_page_t* page, const vor1313_calibration_t* data) {
  vor1313_config_page_t* p = vor1313_page(page);
  return_value_if_fail(p != NULL && data != NULL, RET_BAD_PARAMS);
  for (int32_t i = 0; i < VOR1313_CHANNELS; i++) {
    set_edit_text_f(p->gain_edit[i], data->gain[i]);
    set_edit_text_f(p->detuning_vol_edit[i], data->detuning_vol[i]);
  }
  return RET_OK;
}

ret_t vor1313_wave_page_init(wave_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  follow_temperature_enable(vor1313_config_get());
  return RET_OK;
}

ret_t vor1313_wave_page_start(wave_page_t* page) {
  (void)page;
  vor1313_config_t* config = vor1313_config_get();
  uint8_t* enables = follow_temperature_enable(config);
  return vor1313_communicator_get_channel_multi_data(enables, config->t_enable);
}

ret_t vor1313_wave_page_on_first_batch(wave_page_t* page, const float* const* values) {
  (void)page;
  (void)values;
  return RET_OK;
}
