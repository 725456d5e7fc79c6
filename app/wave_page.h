#pragma once
// The test tab of a module model: plots the incoming samples as real-time curves, logs them to
// the model's CSV files, and keeps the list of every model's page. The chart tools that act on
// the same record (zoom, selection, channel toggles, value-axis fitting) are in wave_page_tools.h.
#include "app/wave_history.h"
#include "core/darray.h"
#include "core/str.h"
#include "framework/widget/widget.h"
#include "module_link/csv_logger.h"
#include "module_link/model_config.h"

typedef struct _wave_page_t wave_page_t;

// The model's set-up of its test tab (lights, labels, margins), called once by the factory.
typedef ret_t (*wave_page_init_t)(wave_page_t* page, widget_t* main_window);
// The model's start: queues its periodic read commands.
typedef ret_t (*wave_page_start_t)(wave_page_t* page);
// Called once at the first streamed batch after a start, with the batch's value pointers.
typedef ret_t (*wave_page_on_first_batch_t)(wave_page_t* page, const float* const* values);

// A drawing page that gets no reply for this long says so until replies come back.
#define WAVE_PAGE_SILENCE_MS 3000

// A row file is cut after this many rows and the next part is opened.
#define WAVE_PAGE_ROWS_PER_PART 500000
// The most samples one vor1313 batch holds.
#define WAVE_PAGE_BATCH_MAX 250

struct _wave_page_t {
  wave_page_init_t init;
  wave_page_start_t start;
  wave_page_on_first_batch_t on_first_batch;  // NULL for models that install none

  widget_t* wave_widget;  // "wave_page" inside the model's page
  widget_t* page_widget;  // "<model>_page"
  widget_t* chart;        // "chart_view" inside the model's page
  widget_t* mouse_btn;
  widget_t* hand_btn;
  widget_t* magnify_btn;
  widget_t* shrink_btn;
  widget_t* restore_btn;
  widget_t* start_btn;  // "<model>_start_drawing_btn" in the main window
  widget_t* continue_btn;
  widget_t* global_btn;
  widget_t* rt_btn;
  widget_t* tooltip;
  widget_t* all_ch_image;
  darray_t channel_images;  // ch0_image .. ch7_image that exist, in order (not owned)
  darray_t series;          // the chart's "s0" .. "s7" that exist; entry i is channel i + 1

  str_t model;
  uint8_t save_failed;  // the last rows could not be saved (no part file, or the file refused them)
  uint8_t running;      // drawing was started and not yet stopped
  uint8_t first_batch;  // set at each start, cleared by the first streamed batch
  uint8_t start_next;   // 1: the next start click starts; 0: it stops
  uint8_t live;         // 1: samples go straight into the series; 0: paused, samples are held

  float default_span;  // the span of "x0" in points when the page was bound
  float global_seconds;
  float y_margin;  // added above and below the data when the value range is fitted
  float y_min_limit;
  float y_max_limit;
  uint64_t rows;  // rows written to the current part file

  uint32_t silence_timer;   // restarted by every reply while drawing; 0 while idle
  widget_t* silence_strip;  // the red strip shown while the module does not answer
  widget_t* save_strip;     // the red strip shown while rows cannot be saved
  uint64_t save_strip_shown_ms;  // the toolkit's time save_strip was shown at

  csv_logger_t* logger;
  model_config_t* settings;
  darray_t real_data_list;  // vor3737 only: the labels of its real-data view (not owned)
  wave_history_t* history;  // per channel index, the whole recording since the last start
};

// A record with the defaults every page starts from (start_next and live 1, y margin 15, the
// fitted range limited to -10000 .. 10000, both widget lists empty). Freed by wave_page_deinit
// and the page list, or by wave_page_destroy when it never joined the list.
wave_page_t* wave_page_create(void);
void wave_page_destroy(wave_page_t* page);

// Finds and binds the widgets of the model's page in the main window and subscribes the
// handlers of the drawing buttons and the chart tools.
ret_t wave_page_bind_widgets(wave_page_t* page, const char* model, widget_t* main_window);

// The model's page (NULL for an unknown model name), bound and initialised.
wave_page_t* wave_page_factory_create(const char* model, widget_t* main_window);

// One call per reply or streamed batch: n values, interleaved by sample (value k of sample j is
// values[j * values_per_sample + k], channel k + 1). Writes the CSV rows, then draws or holds;
// takes nothing while the page is not drawing.
ret_t wave_page_push_samples(wave_page_t* page, const float* values, uint32_t n,
                             model_config_t* settings);
// A streamed vor1313 batch: values[i] points at the channel values of sample i (index k is
// channel k + 1), times[i] its time stamp; drawn and logged like any other samples, and like
// them only while the page is drawing.
ret_t wave_page_push_batch(wave_page_t* page, const float* const* values, const int64_t* times,
                           uint32_t count, model_config_t* settings);

// Drawing buttons; each takes the page as context.
ret_t wave_page_on_start_click(void* ctx, event_t* e);
ret_t wave_page_on_continue_click(void* ctx, event_t* e);
ret_t wave_page_on_global_click(void* ctx, event_t* e);
ret_t wave_page_on_rt_click(void* ctx, event_t* e);

// Stops drawing: discards the pending commands, closes the CSV file and unlocks the tabs.
ret_t wave_page_stop(wave_page_t* page);
ret_t wave_page_setup_axes(wave_page_t* page, model_config_t* settings);
// The time axis's "time:recent_time" becomes now once period seconds have passed (0: always).
ret_t wave_page_update_recent_time(wave_page_t* page, uint32_t period);

// Closes the page's CSV file; from then on no page writes a row.
ret_t wave_page_deinit(wave_page_t* page);

// The list of every model's page; the list owns the records.
ret_t wave_pages_init(void);
ret_t wave_pages_add(wave_page_t* page);
wave_page_t* wave_pages_find(const char* model);
ret_t wave_pages_stop_drawing(void);
ret_t wave_pages_enable_start(bool enable);
ret_t wave_pages_enable_continue(bool enable);
ret_t wave_pages_deinit(void);

// The global view's curves: every series shows its channel's whole recording, while the
// samples that keep arriving go on into its live FIFO, which it shows again once the view is
// left. The largest number of points a series shows is written to points (may be NULL).
ret_t wave_page_show_global(wave_page_t* page, uint32_t* points);
ret_t wave_page_show_live(wave_page_t* page);

// State shared by every page.
bool wave_pages_is_global_mode(void);
widget_t* wave_pages_first_series(void);

#include "app/wave_page_tools.h"
