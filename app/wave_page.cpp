// The test tab of a module model: drawing states, the road of samples into the CSV file and the
// series, and the list of every model's page.
#include "app/wave_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/models/vor3737_pages.h"
#include "app/page_records.h"
#include "app/status_strip.h"
#include "app/wave_save_report.h"
#include "app/wave_times.h"
#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/series.h"
#include "core/date_time.h"
#include "core/mem.h"
#include "core/platform.h"
#include "core/slist.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "framework/events/events.h"
#include "io/resources/locale_info.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3737_communicator.h"

namespace {

const uint32_t WIDGET_NAME_SIZE = 32;
const uint32_t LIST_CAPACITY = 10;
// Series s0 .. s8 and legend images ch0_image .. ch8_image: vor1313's temperature, its ninth
// value, is drawn like every channel.
const uint32_t MAX_CHANNELS = 9;
const float Y_MARGIN_DEFAULT = 15.0f;
const float Y_LIMIT = 10000.0f;
const char16_t* const NO_CHANNEL_TEXT = u"功能测试：未开启任何通道，请在功能配置中开启通道后重新开始";
const char* const NO_ANSWER_TEXT = "Module does not answer";
const char* const VOR2323 = "vor2323";
const char* const VOR3737 = "vor3737";

// What every page shares: one global-view flag, the counts of the last start, the page list.
struct wave_pages_state_t {
  bool global_mode;
  bool exiting;
  uint64_t start_time;
  // The monotonic time of the newest sample.
  uint64_t newest_sample_ms;
  widget_t* first_series;
  slist_t list;
  bool list_ready;
};
wave_pages_state_t s_pages = {};

// The time axis parameters each model sets at every start. The sampling interval is only where
// the labels start from: a streamed model's comes from its configured rate, a polled one's is
// measured from the replies, as either module may run at another rate than a fixed figure.
// A streamed model's live span is its last second of samples, labelled every second; a polled
// model's 100 samples span 8 to 17 s, labelled every 2 s so that any such span shows several.
struct axis_params_t {
  const char* model;
  float sampling_rate;
  uint32_t div;
  int32_t x_scale_max;
  int32_t zoom_factor_num;
  bool streamed;
};
const axis_params_t s_axis_params[] = {
    {"qel7mb", 161.0f, 2000, 48000, 30, false},  {"qel5ka", 171.0f, 2000, 48000, 30, false},
    {"vor3535", 170.0f, 2000, 48000, 30, false}, {"vor3939", 170.0f, 2000, 48000, 30, false},
    {"vor3737", 170.0f, 2000, 48000, 30, false}, {"vor2323", 1.0f, 1000, 10000, 2000, true},
    {"vor1313", 161.0f, 1000, 48000, 30, true},
};
const float LIVE_SPAN_MIN = 5.0f;
const uint32_t MS_PER_SECOND = 1000;
const uint32_t VOR2323_X_MAX = 10000;

const axis_params_t* axis_params_of(const char* model) {
  for (const axis_params_t& p : s_axis_params) {
    if (model != NULL && strcmp(p.model, model) == 0) return &p;
  }
  return NULL;
}

bool is_model(const wave_page_t* page, const char* model) {
  return page->model.str != NULL && strcmp(page->model.str, model) == 0;
}

// The samples per second a streamed model is configured to send; 0 when its text holds none.
float streamed_rate_hz(const wave_page_t* page) {
  const char* text = NULL;
  if (is_model(page, "vor1313")) text = vor1313_config_get()->sample_rate;
  if (is_model(page, VOR2323)) {
    text = vor2323_config_get()->sampling_frequency.str;
    const char* digits = text != NULL ? strrchr(text, '_') : NULL;
    if (digits != NULL) text = digits + 1;
  }
  return text != NULL ? (float)atof(text) : 0.0f;
}

void count_samples(uint32_t samples) {
  if (samples == 0) return;
  s_pages.newest_sample_ms = time_now_ms();
}

widget_t* x_axis_of(const wave_page_t* page) {
  return page->chart != NULL ? widget_lookup(page->chart, "x0", false) : NULL;
}

// A polled module answers when it is asked and may fall silent for a while: its samples keep
// the times they arrived at, and the time axis labels them from those (a streamed module's
// samples come evenly at its configured rate). NULL for a streamed model.
wave_times_t* sample_times(const wave_page_t* page) {
  const axis_params_t* p = axis_params_of(page->model.str);
  widget_t* x0 = x_axis_of(page);
  if (p == NULL || p->streamed || x0 == NULL) return NULL;
  return wave_times_of_axis(x0, (uint32_t)p->x_scale_max);
}

// The real-time view of a polled model labels its time axis from the samples' own times.
void follow_sample_times(wave_page_t* page) {
  wave_times_t* times = sample_times(page);
  axis_t* axis = (axis_t*)axis_cast(x_axis_of(page));
  if (times == NULL || axis == NULL || s_pages.global_mode) return;
  if (axis->data_gen != wave_times_labels || axis->data_gen_ctx != times) {
    axis_set_data_generator(WIDGET(axis), wave_times_labels, times);
  }
}

// Stamps the time axis with the wall-clock time of the newest sample, to the millisecond (the
// time its CSV row is written); a polled module's interval is the usual one between its replies.
void stamp_newest_sample(wave_page_t* page, widget_t* x0, int64_t now_ms) {
  wave_times_t* times = sample_times(page);
  if (times != NULL) {
    wave_times_drawn(times);
    float interval = wave_times_interval(times);
    if (interval > 0) widget_set_prop_float(x0, "time:sampling_rate", interval);
    follow_sample_times(page);
  }
  value_t v;
  widget_set_prop(x0, "time:recent_time", value_set_uint64(&v, (uint64_t)(now_ms / 1000)));
  widget_set_prop_int(x0, "time:recent_ms", (int32_t)(now_ms % 1000));
}

// The series of channel index k, or NULL when the chart has no "s<k>".
widget_t* channel_series(const wave_page_t* page, uint32_t k) {
  char name[WIDGET_NAME_SIZE];
  snprintf(name, sizeof(name), "s%u", k);
  for (uint32_t i = 0; i < page->series.size; i++) {
    widget_t* s = (widget_t*)page->series.elms[i];
    if (s->name != NULL && strcmp(s->name, name) == 0) return s;
  }
  return NULL;
}

bool channel_enabled(model_config_t* settings, uint32_t k) {
  return model_config_get_channel_enables(settings)[k + 1] != 0;
}

void set_all_series_int(wave_page_t* page, const char* prop, int32_t value) {
  for (uint32_t i = 0; i < page->series.size; i++) {
    widget_set_prop_int((widget_t*)page->series.elms[i], prop, value);
  }
}

widget_t* lookup_model_widget(widget_t* root, const char* model, const char* suffix) {
  char name[WIDGET_NAME_SIZE];
  snprintf(name, sizeof(name), "%s%s", model, suffix);
  return widget_lookup(root, name, true);
}

widget_t* bind_click(widget_t* root, const char* name, event_handler_t handler, void* ctx) {
  widget_t* w = widget_lookup(root, name, true);
  if (w != NULL && handler != NULL) widget_on(w, EVT_CLICK, handler, ctx);
  return w;
}

void format_local_time(char* buf, uint32_t size, const char* format) {
  date_time_t dt;
  date_time_init(&dt);
  snprintf(buf, size, format, dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

// Channel k of n interleaved values (v per sample) into out.
void gather_channel(const float* values, uint32_t n, uint32_t v, uint32_t k,
                    std::vector<float>& out) {
  out.clear();
  for (uint32_t i = k; i < n; i += v) out.push_back(values[i]);
}

ret_t destroy_fifo(void* fifo) {
  return ve_object_unref((ve_object_t*)fifo);
}

const char* const HELD_FIFO_PROP = "serial_fifo_obj";
// While the global view shows a series' whole recording, its own FIFO waits here.
const char* const LIVE_FIFO_PROP = "live_fifo_obj";

// New samples reach the FIFO the series draws live, also while the global view is shown.
void push_live(widget_t* s, const float* data, uint32_t n) {
  series_fifo_t* live = (series_fifo_t*)widget_get_prop_pointer(s, LIVE_FIFO_PROP);
  if (live != NULL) {
    series_fifo_push(live, data, n);
  } else {
    series_push(s, data, n);
  }
}

void record_history(wave_page_t* page, uint32_t k, const std::vector<float>& values) {
  if (page->history != NULL && !values.empty()) {
    wave_history_push(&page->history[k], values.data(), (uint32_t)values.size());
  }
}

// The capacity of the FIFO a series draws live. The global view gives the series a summary of
// its own size to show and sets the live FIFO aside, so the series' capacity is not it then.
uint32_t live_capacity(widget_t* s) {
  series_fifo_t* live = (series_fifo_t*)widget_get_prop_pointer(s, LIVE_FIFO_PROP);
  if (live != NULL) return series_fifo_get_capacity(live);
  return (uint32_t)widget_get_prop_int(s, "capacity", 0);
}

// While paused, each channel's values wait in a FIFO of the live curve's capacity that keeps
// the newest of them.
void hold_samples(wave_page_t* page, const float* values, uint32_t n, model_config_t* settings) {
  if (page->chart == NULL) return;
  widget_t* s0 = widget_lookup(page->chart, "s0", false);
  uint32_t capacity = s0 != NULL ? live_capacity(s0) : 0;
  uint32_t v = model_config_get_channel_count(settings);
  std::vector<float> buf;
  for (uint32_t k = 0; k < v && k < MAX_CHANNELS; k++) {
    widget_t* s = channel_series(page, k);
    if (s == NULL || !channel_enabled(settings, k)) continue;
    series_fifo_t* held = (series_fifo_t*)widget_get_prop_pointer(s, HELD_FIFO_PROP);
    if (held == NULL) {
      held = series_fifo_default_create(capacity, sizeof(float));
      if (held == NULL) continue;
      widget_set_prop_pointer_ex(s, HELD_FIFO_PROP, held, destroy_fifo);
    }
    gather_channel(values, n, v, k, buf);
    record_history(page, k, buf);
    series_fifo_push(held, buf.data(), (uint32_t)buf.size());
  }
}

void flush_held(wave_page_t* page, model_config_t* settings) {
  uint32_t v = model_config_get_channel_count(settings);
  std::vector<float> buf;
  for (uint32_t k = 0; k < v && k < MAX_CHANNELS; k++) {
    widget_t* s = channel_series(page, k);
    series_fifo_t* held = s != NULL ? (series_fifo_t*)widget_get_prop_pointer(s, HELD_FIFO_PROP)
                                    : NULL;
    if (held == NULL) continue;
    uint32_t size = series_fifo_get_size(held);
    buf.resize(size);
    for (uint32_t i = 0; i < size; i++) buf[i] = *(const float*)series_fifo_get(held, i);
    if (size > 0) push_live(s, buf.data(), size);
    widget_set_prop_pointer(s, HELD_FIFO_PROP, NULL);
  }
}

void push_to_series(wave_page_t* page, const float* values, uint32_t n,
                    model_config_t* settings) {
  uint32_t v = model_config_get_channel_count(settings);
  std::vector<float> buf;
  for (uint32_t k = 0; k < v && k < MAX_CHANNELS; k++) {
    widget_t* s = channel_series(page, k);
    if (s == NULL || !channel_enabled(settings, k)) continue;
    gather_channel(values, n, v, k, buf);
    if (buf.empty()) continue;
    record_history(page, k, buf);
    push_live(s, buf.data(), (uint32_t)buf.size());
    float lo = buf[0];
    float hi = buf[0];
    for (float x : buf) {
      if (x < lo) lo = x;
      if (x > hi) hi = x;
    }
    wave_page_fit_y_axis(page, s, lo, false, false);
    wave_page_fit_y_axis(page, s, hi, false, false);
  }
}

// A module that stopped answering (a wrong baud rate, another model on the line) leaves the
// chart still: the strip says why, once, while the page goes on asking.
ret_t on_silence(const timer_info_t* timer) {
  wave_page_t* page = (wave_page_t*)timer->ctx;
  system_bar_bottom_hold_lasting_utf8(&page->silence_strip,
                                      locale_info_tr(locale_info(), NO_ANSWER_TEXT),
                                      SYSTEM_BAR_ERROR);
  return RET_REPEAT;
}

void silence_watch_stop(wave_page_t* page) {
  if (page->silence_timer != 0) timer_remove(page->silence_timer);
  page->silence_timer = 0;
  system_bar_bottom_release(&page->silence_strip);
}

void silence_watch_start(wave_page_t* page) {
  silence_watch_stop(page);
  page->silence_timer = timer_add(on_silence, page, WAVE_PAGE_SILENCE_MS);
}

void silence_watch_reply(wave_page_t* page) {
  if (page->silence_timer != 0) timer_reset(page->silence_timer);
  system_bar_bottom_release(&page->silence_strip);
}

ret_t open_part(wave_page_t* page) {
  csv_logger_t* logger = page->logger;
  return logger->open_with_header != NULL ? logger->open_with_header(logger)
                                          : csv_logger_open(logger);
}

void write_csv_rows(wave_page_t* page, const float* values, uint32_t n, model_config_t* settings) {
  if (s_pages.exiting || page->logger == NULL) return;
  uint32_t v = model_config_get_channel_count(settings);
  uint32_t rows = n / v;
  if (rows == 0) return;
  // A part is opened when none is: at the start, after a full part, after one the system would
  // not cut back; one that failed to open is tried again at the next batch. Refused rows do not
  // count toward a part, so its row count cannot tell whether one is open.
  if (page->logger->file == NULL) {
    page->rows = 0;
    if (open_part(page) != RET_OK) {
      wave_save_report_note(page, false);
      return;
    }
  }

  char time_text[32];
  format_local_time(time_text, sizeof(time_text), "%d%02d%02d %02d:%02d:%02d");
  const uint8_t* enables = model_config_get_channel_enables(settings);
  bool emf = is_model(page, VOR3737);
  str_t text;
  str_init(&text, rows * (v * 12 + 24));
  char num[48];
  for (uint32_t j = 0; j < rows; j++) {
    str_append(&text, time_text);
    str_append(&text, ",");
    for (uint32_t k = 0; k < v; k++) {
      if (enables[k + 1]) {
        int len = snprintf(num, sizeof(num), "%.6f", values[j * v + k]);
        str_append_with_len(&text, num, (uint32_t)len);
      }
      str_append(&text, ",");
    }
    if (emf) vor3737_csv_row_append_emf_cold_end(&text, enables, (uint8_t)v);
    str_append(&text, "\n");
  }
  // Each batch reaches the file at once: a killed program loses no row it has drawn. A refused
  // batch leaves no part of itself in the file.
  bool saved = csv_logger_write_str(page->logger, text.str) == RET_OK &&
               csv_logger_flush(page->logger) == RET_OK;
  str_reset(&text);
  wave_save_report_note(page, saved);
  if (!saved) return;  // refused rows do not count toward the part

  page->rows += rows;
  if (page->rows >= WAVE_PAGE_ROWS_PER_PART) {
    page->rows = 0;
    csv_logger_set_part_index(page->logger, page->logger->part_index + 1);
    if (csv_logger_close(page->logger) != RET_OK) wave_save_report_note(page, false);
  }
}

// Twice the time of the newest sample since the start, to the millisecond: the global view's
// points take the left half of its axis, and its labels name the times they were taken at.
void update_global_seconds(wave_page_t* page) {
  page->global_seconds = (float)(2 * (s_pages.newest_sample_ms - s_pages.start_time)) / 1000.0f;
}

// The arrow shows selected from the start, so the first drag must draw a box as well: a chart
// view on its own takes its first drag for a move of the curves.
void follow_box_select(widget_t* chart) {
  chart_view_t* view = (chart_view_t*)chart_view_cast(chart);
  if (view == NULL) return;
  view->drag_moves_series = 0;
  view->drag_mode = CHART_VIEW_DRAG_UNDECIDED;
}

void set_drawing_buttons(wave_page_t* page, bool start_enabled, bool continue_enabled) {
  widget_set_enable(page->start_btn, start_enabled);
  widget_set_enable(page->continue_btn, continue_enabled);
}

// Whether a start reads anything: without an enabled channel the module would be asked for an
// empty list and every row would be bare commas.
bool any_channel_enabled(model_config_t* settings) {
  uint32_t v = settings != NULL ? model_config_get_channel_count(settings) : 0;
  for (uint32_t k = 0; k < v; k++) {
    if (channel_enabled(settings, k)) return true;
  }
  return settings == NULL;
}

ret_t start_drawing(wave_page_t* page) {
  if (page->start != NULL && !any_channel_enabled(page->settings)) {
    system_bar_bottom_show_request(NO_CHANNEL_TEXT, SYSTEM_BAR_ERROR);
    return RET_OK;
  }
  wave_page_show_live(page);
  if (page->history == NULL) page->history = VE_ZALLOCN(wave_history_t, MAX_CHANNELS);
  for (uint32_t k = 0; k < MAX_CHANNELS && page->history != NULL; k++) {
    wave_history_reset(&page->history[k]);
  }
  page->live = 1;
  page->global_seconds = 0;
  x_axis_set_span(x_axis_of(page), page->default_span);
  widget_set_text_utf8(page->start_btn, "停止");
  widget_set_text_utf8(page->continue_btn, "暂停");

  char base[32];
  format_local_time(base, sizeof(base), "%d%02d%02d_%02d%02d%02d");
  if (page->logger != NULL) {
    // A recording never goes on in the last one's part; rows that part lost are told as at a stop.
    wave_save_report_stop(page, csv_logger_close(page->logger) == RET_OK);
    ve_mutex_t* lock = page->logger->lock;
    if (lock != NULL) ve_mutex_lock(lock);
    csv_logger_set_base_name(page->logger, base);
    csv_logger_set_part_index(page->logger, 0);
    if (lock != NULL) ve_mutex_unlock(lock);
  }
  page->rows = 0;
  s_pages.first_series = NULL;

  for (int32_t i = 0; i < widget_count_children(page->chart); i++) {
    widget_t* child = widget_get_child(page->chart, i);
    if (widget_is_series(child)) series_clear(child);
  }
  // The labels of the last run name times no sample of this one was taken at.
  axis_set_data(x_axis_of(page), "[]");
  wave_page_restore_view(page);
  wave_page_update_recent_time(page, 0);
  set_all_series_int(page, "display_mode", SERIES_DISPLAY_COVER);
  widget_set_prop_bool(page->chart, "can_drag", false);
  widget_set_prop_bool(page->chart, "has_drag", false);
  wave_page_setup_axes(page, page->settings);

  if (page->start != NULL) {
    page->first_batch = 1;
    page->start(page);
    // The start may have put channels on another value axis (a pair measuring current on the
    // right one): that axis fits this run as the others did above.
    wave_page_fit_value_axes(page);
    page->running = 1;
    silence_watch_start(page);
    page->save_failed = 0;
    widget_set_enable(page->continue_btn, true);
    tab_button_groups_lock(page->model.str);
  }
  page->start_next = 0;
  return RET_OK;
}

ret_t stop_drawing(wave_page_t* page) {
  widget_set_text_utf8(page->start_btn, "开始");
  widget_set_prop_bool(page->chart, "can_drag", true);
  set_all_series_int(page, "display_mode", SERIES_DISPLAY_PUSH);
  wave_page_stop(page);
  page->start_next = 1;
  return RET_OK;
}

ret_t page_list_destroy(void* data) {
  wave_page_destroy((wave_page_t*)data);
  return RET_OK;
}

int page_model_compare(const void* data, const void* model) {
  return strcmp(((const wave_page_t*)data)->model.str != NULL
                    ? ((const wave_page_t*)data)->model.str
                    : "",
                (const char*)model);
}

template <typename F>
void for_each_page(F&& f) {
  if (!s_pages.list_ready) return;
  for (slist_node_t* n = s_pages.list.first; n != NULL; n = n->next) f((wave_page_t*)n->data);
}

void show_real_time(wave_page_t* page) {
  wave_page_show_live(page);
  widget_t* x0 = x_axis_of(page);
  x_axis_set_span(x0, page->default_span);
  axis_set_data_generator(x0, NULL, NULL);
  widget_set_prop_str(x0, "axis_type", "time");
  // The model's own label spacing, as at the start: a streamed model's second-long span would
  // show no label at all at ten seconds a label.
  const axis_params_t* p = axis_params_of(page->model.str);
  uint32_t div = p != NULL ? p->div : 10000;
  widget_set_prop_int(x0, "time:div", (int32_t)div);
  follow_sample_times(page);
}

// A page's chart and its two buttons show the shared mode: the button of the other mode is the
// one enabled.
void show_mode(wave_page_t* page) {
  if (s_pages.global_mode) {
    wave_page_apply_global_view(page);
  } else {
    show_real_time(page);
  }
  widget_set_enable(page->global_btn, !s_pages.global_mode);
  widget_set_enable(page->rt_btn, s_pages.global_mode);
}

// The mode is one for every page: a switch on one tab shows on all of them, so that each tab's
// buttons say how its chart draws, now and at its next start.
void show_mode_everywhere(wave_page_t* clicked) {
  bool listed = false;
  for_each_page([&](wave_page_t* page) {
    listed = listed || page == clicked;
    show_mode(page);
  });
  if (!listed) show_mode(clicked);
}

}  // namespace

wave_page_t* wave_page_create(void) {
  wave_page_t* page = VE_ZALLOC(wave_page_t);
  return_value_if_fail(page != NULL, NULL);
  page->start_next = 1;
  page->live = 1;
  page->y_margin = Y_MARGIN_DEFAULT;
  page->y_min_limit = -Y_LIMIT;
  page->y_max_limit = Y_LIMIT;
  darray_init(&page->channel_images, LIST_CAPACITY, NULL, NULL);
  darray_init(&page->series, LIST_CAPACITY, NULL, NULL);
  darray_init(&page->real_data_list, LIST_CAPACITY, NULL, NULL);
  str_init(&page->model, WIDGET_NAME_SIZE);
  return page;
}

void wave_page_destroy(wave_page_t* page) {
  if (page == NULL) return;
  silence_watch_stop(page);
  wave_save_report_clear(page);
  darray_deinit(&page->channel_images);
  darray_deinit(&page->series);
  darray_deinit(&page->real_data_list);
  str_reset(&page->model);
  VE_FREE(page->history);
  VE_FREE(page);
}

ret_t wave_page_bind_widgets(wave_page_t* page, const char* model, widget_t* main_window) {
  return_value_if_fail(page != NULL && model != NULL && main_window != NULL, RET_BAD_PARAMS);
  str_set(&page->model, model);

  page->start_btn = lookup_model_widget(main_window, model, "_start_drawing_btn");
  page->continue_btn = lookup_model_widget(main_window, model, "_continue_drawing_btn");
  page->global_btn = lookup_model_widget(main_window, model, "_global_drawing_btn");
  page->rt_btn = lookup_model_widget(main_window, model, "_rt_drawing_btn");
  if (page->start_btn != NULL) widget_on(page->start_btn, EVT_CLICK, wave_page_on_start_click, page);
  if (page->continue_btn != NULL) {
    widget_on(page->continue_btn, EVT_CLICK, wave_page_on_continue_click, page);
  }
  if (page->global_btn != NULL) {
    widget_on(page->global_btn, EVT_CLICK, wave_page_on_global_click, page);
    widget_set_enable(page->global_btn, !s_pages.global_mode);
  }
  if (page->rt_btn != NULL) {
    widget_on(page->rt_btn, EVT_CLICK, wave_page_on_rt_click, page);
    widget_set_enable(page->rt_btn, s_pages.global_mode);
  }

  page->page_widget = lookup_model_widget(main_window, model, "_page");
  widget_t* pw = page->page_widget;
  page->chart = pw != NULL ? widget_lookup(pw, "chart_view", true) : NULL;
  if (page->chart != NULL) {
    widget_on(page->chart, EVT_CHART_VIEW_BOX_SELECTED, wave_page_on_chart_zoom, page);
  }
  if (pw != NULL) {
    page->tooltip = widget_lookup(pw, "tooltip", true);
    page->all_ch_image = bind_click(pw, "all_ch_image", wave_page_on_all_channels_click, page);
    page->mouse_btn = bind_click(pw, "mouse_btn", wave_page_on_mouse_click, page);
    widget_set_value_int(page->mouse_btn, 1);
    follow_box_select(page->chart);
    page->hand_btn = bind_click(pw, "hand_btn", wave_page_on_hand_click, page);
    page->magnify_btn = bind_click(pw, "magnify_btn", wave_page_on_magnify_click, page);
    page->shrink_btn = bind_click(pw, "shrink_btn", wave_page_on_shrink_click, page);
    page->restore_btn = bind_click(pw, "restore_btn", wave_page_on_restore_click, page);
    page->wave_widget = widget_lookup(pw, "wave_page", true);
    // The real-data view that is kept in place is this page's own.
    if (page->wave_widget != NULL) {
      widget_on(page->wave_widget, EVT_WILL_MOVE_RESIZE, wave_page_on_will_move_resize, page);
      widget_on(page->wave_widget, EVT_MOVE_RESIZE, wave_page_on_move_resized, page);
    }
  }

  page->default_span = axis_get_range(x_axis_of(page), true);

  char name[WIDGET_NAME_SIZE];
  widget_t* images_parent = page->chart != NULL ? page->chart->parent : NULL;
  for (uint32_t i = 0; i < MAX_CHANNELS && images_parent != NULL; i++) {
    snprintf(name, sizeof(name), "ch%u_image", i);
    widget_t* image = widget_lookup(images_parent, name, true);
    if (image == NULL) continue;
    darray_push(&page->channel_images, image);
    widget_on(image, EVT_CLICK, wave_page_on_channel_image_click, page);
  }
  for (uint32_t i = 0; i < MAX_CHANNELS && page->chart != NULL; i++) {
    snprintf(name, sizeof(name), "s%u", i);
    widget_t* s = widget_lookup(page->chart, name, false);
    if (s != NULL) darray_push(&page->series, s);
  }
  return RET_OK;
}

ret_t wave_page_on_start_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL && page->chart != NULL, RET_BAD_PARAMS);
  return page->start_next ? start_drawing(page) : stop_drawing(page);
}

ret_t wave_page_on_continue_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL && page->chart != NULL, RET_BAD_PARAMS);
  bool pausing = page->live != 0;
  widget_set_text_utf8(page->continue_btn, pausing ? "继续" : "暂停");
  set_all_series_int(page, "display_mode", pausing ? SERIES_DISPLAY_PUSH : SERIES_DISPLAY_COVER);
  widget_set_prop_bool(page->chart, "can_drag", pausing);
  widget_set_prop_bool(page->chart, "has_drag", false);
  page->live = pausing ? 0 : 1;
  return RET_OK;
}

ret_t wave_page_on_global_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  s_pages.global_mode = true;
  show_mode_everywhere(page);
  return RET_OK;
}

ret_t wave_page_on_rt_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  s_pages.global_mode = false;
  show_mode_everywhere(page);
  return RET_OK;
}

ret_t wave_page_show_global(wave_page_t* page, uint32_t* points) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  uint32_t most = 0;
  std::vector<float> buf(WAVE_HISTORY_POINTS_MAX);
  for (uint32_t k = 0; k < MAX_CHANNELS && page->history != NULL; k++) {
    widget_t* s = channel_series(page, k);
    series_t* series = s != NULL ? (series_t*)series_cast(s) : NULL;
    if (series == NULL || series->fifo == NULL) continue;
    if (widget_get_prop_pointer(s, LIVE_FIFO_PROP) == NULL) {
      series_fifo_t* all = series_fifo_default_create(WAVE_HISTORY_POINTS_MAX, sizeof(float));
      if (all == NULL) continue;
      series_fifo_t* live = series->fifo;
      ve_object_ref(VE_OBJECT(live));
      widget_set_prop_pointer_ex(s, LIVE_FIFO_PROP, live, destroy_fifo);
      series_set_fifo(s, all);
      ve_object_unref(VE_OBJECT(all));
    }
    uint32_t n = wave_history_points(&page->history[k], buf.data());
    series_fifo_clear(series->fifo);
    if (n > 0) series_push(s, buf.data(), n);
    if (n > most) most = n;
  }
  if (points != NULL) *points = most;
  return RET_OK;
}

ret_t wave_page_show_live(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  for (uint32_t i = 0; i < page->series.size; i++) {
    widget_t* s = (widget_t*)page->series.elms[i];
    series_fifo_t* live = (series_fifo_t*)widget_get_prop_pointer(s, LIVE_FIFO_PROP);
    if (live == NULL) continue;
    series_set_fifo(s, live);
    widget_set_prop_pointer(s, LIVE_FIFO_PROP, NULL);
  }
  return RET_OK;
}

ret_t wave_page_stop(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  page->running = 0;
  silence_watch_stop(page);
  serial_communicator_clear();
  if (page->logger != NULL) wave_save_report_stop(page, csv_logger_close(page->logger) == RET_OK);
  set_drawing_buttons(page, true, false);
  tab_button_groups_unlock();
  if (is_model(page, VOR2323)) vor2323_communicator_stop_multi_data();
  return RET_OK;
}

ret_t wave_page_setup_axes(wave_page_t* page, model_config_t* settings) {
  return_value_if_fail(page != NULL && settings != NULL, RET_BAD_PARAMS);
  const axis_params_t* p = axis_params_of(page->model.str);
  widget_t* x0 = x_axis_of(page);
  if (p != NULL) {
    widget_set_prop_int(page->chart, "x_scale_max", p->x_scale_max);
    widget_set_prop_int(page->chart, "zoom_factor_num", p->zoom_factor_num);
    // The interval is kept in the global view too: a run started there labels its time axis
    // when the real-time view is taken.
    widget_set_prop_float(x0, "time:sampling_rate", p->sampling_rate);
    if (!s_pages.global_mode) {
      widget_set_prop_str(x0, "axis_type", "time");
      widget_set_prop_int(x0, "time:div", (int32_t)p->div);
    }
    if (is_model(page, VOR2323)) axis_set_range(x0, 0, (float)VOR2323_X_MAX);
    float rate = p->streamed ? streamed_rate_hz(page) : 0.0f;
    if (rate > 0) {
      widget_set_prop_float(x0, "time:sampling_rate", (float)MS_PER_SECOND / rate);
      float span = rate < LIVE_SPAN_MIN ? LIVE_SPAN_MIN : rate;
      if (span > (float)(p->x_scale_max - 1)) span = (float)(p->x_scale_max - 1);
      page->default_span = span;
      if (!s_pages.global_mode) x_axis_set_span(x0, span);
    }
    if (is_model(page, VOR3737)) vor3737_real_data_view_reset(page);
    // A series holds exactly as many points as the widest time span can show.
    for (uint32_t i = 0; i < page->series.size; i++) {
      series_set_capacity((widget_t*)page->series.elms[i], (uint32_t)p->x_scale_max);
    }
  }
  uint32_t v = model_config_get_channel_count(settings);
  char name[WIDGET_NAME_SIZE];
  for (uint32_t k = 0; k < v && page->chart != NULL; k++) {
    snprintf(name, sizeof(name), "s%u", k);
    widget_t* s = widget_lookup(page->chart, name, false);
    if (s == NULL) continue;
    bool enabled = channel_enabled(settings, k);
    widget_set_prop_str(s, "series_axis", enabled ? "x0" : "x_invalide");
    if (enabled && s_pages.first_series == NULL) s_pages.first_series = s;
  }
  s_pages.start_time = time_now_ms();
  wave_times_t* times = sample_times(page);
  if (times != NULL) {
    wave_times_reset(times, (uint32_t)p->x_scale_max);
    follow_sample_times(page);
  }
  return RET_OK;
}

ret_t wave_page_update_recent_time(wave_page_t* page, uint32_t period) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  widget_t* x0 = x_axis_of(page);
  return_value_if_fail(x0 != NULL, RET_BAD_PARAMS);
  value_t v;
  uint64_t recent = widget_get_prop(x0, "time:recent_time", &v) == RET_OK ? value_uint64(&v) : 0;
  ve_timeval_t now;
  platform_get_time_of_day(&now);
  uint64_t now_s = (uint64_t)now.tv_sec;
  if (period == 0 || now_s - recent >= period) {
    widget_set_prop(x0, "time:recent_time", value_set_uint64(&v, now_s));
  }
  return RET_OK;
}

ret_t wave_page_push_samples(wave_page_t* page, const float* values, uint32_t n,
                             model_config_t* settings) {
  return_value_if_fail(page != NULL && values != NULL && settings != NULL, RET_BAD_PARAMS);
  uint32_t v = model_config_get_channel_count(settings);
  return_value_if_fail(v > 0, RET_BAD_PARAMS);
  // Samples count only while drawing. A reply already on its way to the UI when the page
  // stopped would otherwise be drawn without its row, as its file is closed (reopening it would
  // start a file of its own, and one without a start time).
  if (!page->running) return RET_OK;
  silence_watch_reply(page);
  write_csv_rows(page, values, n, settings);
  count_samples(n / v);
  int64_t now_ms = wave_times_now_ms();
  wave_times_t* times = sample_times(page);
  if (times != NULL) wave_times_arrive(times, now_ms, n / v);
  update_global_seconds(page);
  if (!s_pages.global_mode) x_axis_set_span(x_axis_of(page), page->default_span);
  if (page->live) {
    stamp_newest_sample(page, x_axis_of(page), now_ms);
    flush_held(page, settings);
    push_to_series(page, values, n, settings);
  } else {
    hold_samples(page, values, n, settings);
  }
  // Once the samples are in the recording, so that the global view shows them too.
  if (s_pages.global_mode) wave_page_apply_global_view(page);
  return RET_OK;
}

ret_t wave_page_push_batch(wave_page_t* page, const float* const* values, const int64_t* times,
                           uint32_t count, model_config_t* settings) {
  (void)times;
  return_value_if_fail(page != NULL && values != NULL && settings != NULL, RET_BAD_PARAMS);
  uint32_t v = model_config_get_channel_count(settings);
  return_value_if_fail(v > 0, RET_BAD_PARAMS);
  if (!page->running) return RET_OK;  // as for single samples
  if (count > WAVE_PAGE_BATCH_MAX) count = WAVE_PAGE_BATCH_MAX;
  bool any_enabled = false;
  for (uint32_t k = 0; k < v; k++) any_enabled = any_enabled || channel_enabled(settings, k);
  if (count > 0 && any_enabled && page->first_batch) {
    page->first_batch = 0;
    if (page->on_first_batch != NULL) page->on_first_batch(page, values);
  }
  // Interleaved like every other model's samples, so that one path writes and draws them.
  std::vector<float> flat((size_t)count * v);
  for (uint32_t j = 0; j < count; j++) {
    memcpy(&flat[(size_t)j * v], values[j], v * sizeof(float));
  }
  ret_t ret = count > 0 ? wave_page_push_samples(page, flat.data(), count * v, settings) : RET_OK;
  widget_invalidate(page->chart, NULL);
  return ret;
}

ret_t wave_page_deinit(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  silence_watch_stop(page);
  wave_save_report_clear(page);
  if (page->logger != NULL) {
    csv_logger_close(page->logger);
    if (page->logger->lock != NULL) {
      ve_mutex_destroy(page->logger->lock);
      page->logger->lock = NULL;
    }
  }
  s_pages.exiting = true;
  darray_deinit(&page->channel_images);
  darray_deinit(&page->series);
  return RET_OK;
}

ret_t wave_pages_init(void) {
  s_pages.exiting = false;
  if (s_pages.list_ready) return RET_OK;
  slist_init(&s_pages.list, page_list_destroy, page_model_compare);
  s_pages.list_ready = true;
  return RET_OK;
}

ret_t wave_pages_add(wave_page_t* page) {
  return_value_if_fail(page != NULL && s_pages.list_ready, RET_BAD_PARAMS);
  return slist_append(&s_pages.list, page);
}

wave_page_t* wave_pages_find(const char* model) {
  return_value_if_fail(model != NULL && s_pages.list_ready, NULL);
  return (wave_page_t*)slist_find(&s_pages.list, (void*)model);
}

// A page stopped from outside (the port closed) must look stopped too: its button offers to
// start again and the next click starts instead of stopping a second time.
ret_t wave_pages_stop_drawing(void) {
  for_each_page([](wave_page_t* page) {
    if (page->running) stop_drawing(page);
  });
  return RET_OK;
}

ret_t wave_pages_enable_start(bool enable) {
  // The global button is offered only where the global view is not already shown.
  for_each_page([enable](wave_page_t* page) {
    widget_set_enable(page->start_btn, enable);
    widget_set_enable(page->global_btn, enable && !s_pages.global_mode);
  });
  return RET_OK;
}

ret_t wave_pages_enable_continue(bool enable) {
  for_each_page([enable](wave_page_t* page) { widget_set_enable(page->continue_btn, enable); });
  return RET_OK;
}

ret_t wave_pages_deinit(void) {
  if (!s_pages.list_ready) return RET_OK;
  slist_deinit(&s_pages.list);
  s_pages.list_ready = false;
  s_pages.first_series = NULL;
  return RET_OK;
}

bool wave_pages_is_global_mode(void) {
  return s_pages.global_mode;
}

widget_t* wave_pages_first_series(void) {
  return s_pages.first_series;
}
