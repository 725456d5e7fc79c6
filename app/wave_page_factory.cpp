// Makes each model's wave page from one table: the model's test-tab operations, its CSV logger
// and header writer, and its settings record.
#include <cstring>

#include "app/models/qel5ka_pages.h"
#include "app/models/qel7mb_pages.h"
#include "app/models/vor1313_pages.h"
#include "app/models/vor2323_pages.h"
#include "app/models/vor3535_pages.h"
#include "app/models/vor3737_pages.h"
#include "app/models/vor3939_pages.h"
#include "app/wave_page.h"
#include "module_link/model_csv_logger.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"

namespace {

// One row per model: the test-tab operations copied into each page it creates, plus getters that
// hand back the model's CSV logger and the head of its settings record.
struct wave_page_model_t {
  const char* name;
  wave_page_init_t init;
  wave_page_start_t start;
  wave_page_on_first_batch_t on_first_batch;
  csv_logger_t* (*logger)(void);
  csv_logger_open_with_header_t open_with_header;
  model_config_t* (*settings)(void);
};

// model_of scans these rows in order and returns the first name that matches, so each name must
// appear once; on_first_batch is NULL for the models that have no first-batch step.
const wave_page_model_t s_models[] = {
    {"qel7mb", qel7mb_wave_page_init, qel7mb_wave_page_start, qel7mb_wave_page_on_first_batch,
     qel7mb_csv_logger_get, qel7mb_csv_logger_open_with_header,
     [] { return &qel7mb_config_get()->head; }},
    {"qel5ka", qel5ka_wave_page_init, qel5ka_wave_page_start, qel5ka_wave_page_on_first_batch,
     qel5ka_csv_logger_get, qel5ka_csv_logger_open_with_header,
     [] { return &qel5ka_config_get()->head; }},
    {"vor1313", vor1313_wave_page_init, vor1313_wave_page_start,
     vor1313_wave_page_on_first_batch, vor1313_csv_logger_get,
     vor1313_csv_logger_open_with_header, [] { return &vor1313_config_get()->head; }},
    {"vor3535", vor3535_wave_page_init, vor3535_wave_page_start, NULL, vor3535_csv_logger_get,
     vor3535_csv_logger_open_with_header, [] { return &vor3535_config_get()->head; }},
    {"vor3939", vor3939_wave_page_init, vor3939_wave_page_start, NULL, vor3939_csv_logger_get,
     vor3939_csv_logger_open_with_header, [] { return &vor3939_config_get()->head; }},
    {"vor3737", vor3737_wave_page_init, vor3737_wave_page_start, NULL, vor3737_csv_logger_get,
     vor3737_csv_logger_open_with_header, [] { return &vor3737_config_get()->head; }},
    {"vor2323", vor2323_wave_page_init, vor2323_wave_page_start, NULL, vor2323_csv_logger_get,
     vor2323_csv_logger_open_with_header, [] { return &vor2323_config_get()->head; }},
};

// An exact, case-sensitive name match; a NULL or unknown name gives NULL, which makes
// wave_page_factory_create return NULL.
const wave_page_model_t* model_of(const char* name) {
  for (const wave_page_model_t& m : s_models) {
    if (name != NULL && strcmp(m.name, name) == 0) return &m;
  }
  return NULL;
}

}  // namespace

wave_page_t* wave_page_factory_create(const char* model, widget_t* main_window) {
  const wave_page_model_t* m = model_of(model);
  // Both checks come before wave_page_create, so a bad model name or a missing window allocates
  // nothing.
  return_value_if_fail(m != NULL && main_window != NULL, NULL);
  wave_page_t* page = wave_page_create();
  return_value_if_fail(page != NULL, NULL);
  page->init = m->init;
  page->start = m->start;
  page->on_first_batch = m->on_first_batch;
  // The logger comes from the model's getter, and the model's header writer is installed on it
  // before the page can open a file through it.
  page->logger = m->logger();
  page->logger->open_with_header = m->open_with_header;
  csv_logger_set_model_name(page->logger, m->name);
  page->settings = m->settings();
  // Widgets are bound before the model's init runs, so init receives a page whose widget fields
  // and model name are already set.
  wave_page_bind_widgets(page, m->name, main_window);
  if (page->init != NULL) page->init(page, main_window);
  return page;
}
