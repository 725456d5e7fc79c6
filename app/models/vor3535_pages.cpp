// vor3535's page handlers: its row of the alarm-page table and the entry points under its names.
#include "app/models/vor3535_pages.h"

#include "app/web_link.h"
#include "module_link/vor3535_communicator.h"
#include "module_link/vor3535_config.h"

// The one set of alarm lights, their flags and the threshold-line widgets for vor3535's test tab.
// The shared alarm steps reach it only through s_model.lights.
static alarm_lights_t s_lights;

// This table makes the shared alarm pages vor3535's. Its name is also the information-link key, it
// sets two channels, and it supplies the module's config and communicator functions. Each entry
// point below passes &s_model, so all of them share this one table and its lights.
static const alarm_page_model_t s_model = {
    .name = "vor3535",
    .channels = 2,
    .config_get = vor3535_config_get,
    .config_save = vor3535_config_save,
    .set_slave_addr = vor3535_communicator_set_slave_addr,
    .set_sample_rate = vor3535_communicator_set_sample_rate,
    .set_alert_mode = vor3535_communicator_set_alert_mode,
    .set_alert_temperature = vor3535_communicator_set_alert_temperature,
    .read_channel_data = vor3535_communicator_read_channel_data,
    .lights = &s_lights,
};

// The brief tab needs no set-up, so this succeeds without touching any widget.
ret_t vor3535_brief_page_init(brief_page_t* page, widget_t* main_window) {
  (void)page;
  (void)main_window;
  return RET_OK;
}

ret_t vor3535_information_link_open(brief_page_t* page, event_t* e) {
  (void)page;
  (void)e;
  // The link opened is the one stored under the model name "vor3535".
  return web_link_open_by_key(s_model.name);
}

ret_t vor3535_config_page_init(config_page_t* page, widget_t* main_window) {
  return alarm_config_page_init(&s_model, page, main_window);
}

ret_t vor3535_config_page_apply(config_page_t* page) { return alarm_config_page_apply(&s_model, page); }

ret_t vor3535_alert_temp_edit_on_changed(void* ctx, event_t* e) {
  // Needs no model table: ctx and the event go through unchanged.
  return alarm_alert_temp_edit_on_changed(ctx, e);
}

ret_t vor3535_wave_page_init(wave_page_t* page, widget_t* main_window) {
  // vor3535_alert_clear_on_changed is passed as the alarm-clear handler, so the shared step calls
  // back into this file, which then adds s_model.
  return alarm_wave_page_init(&s_model, vor3535_alert_clear_on_changed, page, main_window);
}

ret_t vor3535_wave_page_start(wave_page_t* page) { return alarm_wave_page_start(&s_model, page); }

ret_t vor3535_indicate_light_update(uint8_t channel, uint8_t flag, uint8_t alert_mode) {
  return alarm_indicate_light_update(&s_model, channel, flag, alert_mode);
}

ret_t vor3535_indicate_lights_reset(void) { return alarm_indicate_lights_reset(&s_model); }

bool vor3535_indicate_light_changed(widget_t* light, uint8_t flag) {
  return alarm_indicate_light_changed(&s_model, light, flag);
}

ret_t vor3535_alert_lines_update(wave_page_t* page, bool show) {
  return alarm_alert_lines_update(&s_model, page, show);
}

ret_t vor3535_alert_clear_on_changed(void* ctx, event_t* e) {
  // ctx is cast to the wave page, so it must be the page that was registered with this handler.
  return alarm_alert_clear_on_changed(&s_model, (wave_page_t*)ctx, e);
}
