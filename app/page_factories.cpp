// One table row per model: its brief and configuration operations and its record size.
#include "app/page_factories.h"

#include <cstring>

#include "app/models/qel5ka_pages.h"
#include "app/models/qel7mb_pages.h"
#include "app/models/vor1313_pages.h"
#include "app/models/vor2323_pages.h"
#include "app/models/vor3535_pages.h"
#include "app/models/vor3737_pages.h"
#include "app/models/vor3939_pages.h"
#include "core/utils.h"

namespace {

// Table row for a brief page. A brief record has no model-specific part, so no size is kept.
struct brief_page_kind_t {
  const char* model;
  brief_page_init_t init;
  brief_page_on_link_t on_link;
};

struct config_page_kind_t {
  const char* model;
  // Allocation size for the model's record; the factory never allocates less than the head.
  uint32_t size;  // the model's record, config_page_t first
  config_page_init_t init;
  config_page_op_t apply;
  config_page_op_t reset;
};

// The rows follow the model order; a NULL model ends each table.
const brief_page_kind_t s_brief_kinds[] = {
    {"qel7mb", qel7mb_brief_page_init, qel7mb_information_link_open},
    {"qel5ka", qel5ka_brief_page_init, qel5ka_information_link_open},
    {"vor1313", vor1313_brief_page_init, vor1313_information_link_open},
    {"vor3535", vor3535_brief_page_init, vor3535_information_link_open},
    {"vor3939", vor3939_brief_page_init, vor3939_information_link_open},
    {"vor3737", vor3737_brief_page_init, vor3737_information_link_open},
    {"vor2323", vor2323_brief_page_init, vor2323_information_link_open},
    {NULL, NULL, NULL},
};

// Only qel7mb has a system reset.
const config_page_kind_t s_config_kinds[] = {
    {"qel7mb", sizeof(qel7mb_config_page_t), qel7mb_config_page_init, qel7mb_config_page_apply,
     qel7mb_config_page_system_reset},
    {"qel5ka", sizeof(qel5ka_config_page_t), qel5ka_config_page_init, qel5ka_config_page_apply,
     NULL},
    {"vor1313", sizeof(vor1313_config_page_t), vor1313_config_page_init,
     vor1313_config_page_apply, NULL},
    {"vor3535", sizeof(vor3535_config_page_t), vor3535_config_page_init,
     vor3535_config_page_apply, NULL},
    {"vor3939", sizeof(vor3939_config_page_t), vor3939_config_page_init,
     vor3939_config_page_apply, NULL},
    {"vor3737", sizeof(vor3737_config_page_t), vor3737_config_page_init,
     vor3737_config_page_apply, NULL},
    {"vor2323", sizeof(vor2323_config_page_t), vor2323_config_page_init,
     vor2323_config_page_apply, NULL},
    {NULL, 0, NULL, NULL, NULL},
};

// Linear search shared by both tables. It stops at the row with a NULL model and returns NULL for
// a NULL or unknown model name.
template <typename kind_t>
const kind_t* kind_find(const kind_t* kinds, const char* model) {
  for (const kind_t* k = kinds; model != NULL && k->model != NULL; k++) {
    if (strcmp(k->model, model) == 0) return k;
  }
  return NULL;
}

// Builds the widget name, for example "vor1313" + "_apply_config_btn" gives
// "vor1313_apply_config_btn", and looks it up anywhere below the main window.
widget_t* model_widget(widget_t* main_window, const char* model, const char* suffix) {
  char name[APP_WIDGET_NAME_SIZE];
  ve_snprintf(name, sizeof(name), "%s%s", model, suffix);
  return widget_lookup(main_window, name, true);
}

// Click handler bound with the record as context; it forwards to the record's on_link, or does
// nothing when that is NULL.
ret_t brief_page_on_link_click(void* ctx, event_t* e) {
  brief_page_t* page = (brief_page_t*)ctx;
  return page->on_link != NULL ? page->on_link(page, e) : RET_OK;
}

}  // namespace

brief_page_t* brief_page_factory_create(const char* model, widget_t* main_window) {
  const brief_page_kind_t* kind = kind_find(s_brief_kinds, model);
  if (kind == NULL) return NULL;
  // The record is zero-filled and kept until page_records_free_all.
  brief_page_t* page = (brief_page_t*)page_record_alloc(sizeof(brief_page_t));
  return_value_if_fail(page != NULL, NULL);
  page->init = kind->init;
  page->on_link = kind->on_link;
  // The button is bound before init runs, so init may rely on the click binding being in place.
  page_record_on_click(page, model_widget(main_window, model, "_information_link_btn"),
                       brief_page_on_link_click);
  if (page->init != NULL) page->init(page, main_window);
  return page;
}

config_page_t* config_page_factory_create(const char* model, widget_t* main_window) {
  const config_page_kind_t* kind = kind_find(s_config_kinds, model);
  if (kind == NULL) return NULL;
  // The allocation never drops below sizeof(config_page_t), so the head fields written next always
  // fit.
  uint32_t size = kind->size > sizeof(config_page_t) ? kind->size : sizeof(config_page_t);
  config_page_t* page = (config_page_t*)page_record_alloc(size);
  return_value_if_fail(page != NULL, NULL);
  page->init = kind->init;
  page->apply = kind->apply;
  page->reset = kind->reset;
  page->apply_btn = model_widget(main_window, model, "_apply_config_btn");
  // Both buttons are bound even for models whose reset is NULL; a click then reaches
  // config_page_on_reset_click and does nothing. A button that is missing from the window is
  // skipped by page_record_on_click.
  page_record_on_click(page, page->apply_btn, config_page_on_apply_click);
  page->reset_btn = model_widget(main_window, model, "_system_reset_btn");
  page_record_on_click(page, page->reset_btn, config_page_on_reset_click);
  if (page->init != NULL) page->init(page, main_window);
  return page;
}
