#pragma once
// The records that bind each model's brief and configuration tabs to the main window, the
// buttons every model shares (information link, apply, system reset), and the tab lock that
// keeps the product pages still while one model acquires.
#include "framework/widget/widget.h"

// The models in the order used for start-up, page creation, parser registration and every
// per-model list.
#define APP_MODEL_COUNT 7
extern const char* const app_model_names[APP_MODEL_COUNT];

// Widget names built from a model name and a suffix ("qel7mb" + "_page") fit this size.
#define APP_WIDGET_NAME_SIZE 32

typedef struct _brief_page_t brief_page_t;
typedef ret_t (*brief_page_init_t)(brief_page_t* page, widget_t* main_window);
// Runs on a click of the model's "_information_link_btn".
typedef ret_t (*brief_page_on_link_t)(brief_page_t* page, event_t* e);

struct _brief_page_t {
  brief_page_init_t init;
  brief_page_on_link_t on_link;
};

typedef struct _config_page_t config_page_t;
typedef ret_t (*config_page_op_t)(config_page_t* page);
typedef ret_t (*config_page_init_t)(config_page_t* page, widget_t* main_window);

// The head of every model's configuration record; the model's own widgets and values follow
// it (a model record starts with a config_page_t member, so a pointer to it is a pointer to
// the head).
struct _config_page_t {
  config_page_op_t reset;  // sends the system reset; NULL for models without one
  config_page_init_t init;
  config_page_op_t apply;  // reads the widgets, stores and saves the settings, queues the commands
  widget_t* apply_btn;     // "<model>_apply_config_btn", or NULL
  widget_t* reset_btn;     // "<model>_system_reset_btn", or NULL
};

// Click handler of the apply button (ctx: the record). RET_FAIL, with the error shown in the
// status strip and nothing stored or sent, while no port is open.
ret_t config_page_on_apply_click(void* ctx, event_t* e);
// Click handler of the reset button (ctx: the record): the record's reset, when it has one.
ret_t config_page_on_reset_click(void* ctx, event_t* e);

// An edit an apply reads a number from: the field's name is a string id of res/strings, whose
// text may hold "{n}" for the channel.
typedef struct _config_edit_field_t {
  widget_t* edit;
  const char* name;
  int32_t channel;
} config_edit_field_t;

// True, with the number in *value, when the edit's whole text is a finite number.
bool config_edit_number(widget_t* edit, double* value);
// True when the edit's text is a finite number within the edit's own limits ("min" .. "max" of a
// number edit, none when they are equal): what it shows as valid is what an apply may send.
bool config_edit_is_valid(widget_t* edit);
// True when every present edit of the fields is valid. Otherwise every edit that is not is drawn
// as invalid, the status strip names the first of them in red, and the apply must store and send
// nothing.
bool config_edits_check(const config_edit_field_t* fields, uint32_t count);
// Draws the edit as invalid (its "error" state) when its value is one an apply refuses. The edit
// marks a committed value beyond its limits itself, but leaves an emptied one merely empty.
ret_t config_edit_show_invalid(widget_t* edit);
// From now on, each time the edit is left (blur), an emptied value is drawn as invalid too, as
// the edit draws one beyond its limits. Nothing for a NULL edit.
ret_t config_edit_watch(widget_t* edit);

// Collects the seven "<model>_tab_button_group" widgets of the main window, in model order.
ret_t tab_button_groups_init(widget_t* main_window);
// While model draws: its own test tab is the only usable tab; every other group shows its brief
// tab; configuration and calibration tabs are disabled everywhere.
ret_t tab_button_groups_lock(const char* model);
// Enables the brief, configuration, test and calibration tabs of every group again.
ret_t tab_button_groups_unlock(void);

// The factories' records are allocated here and kept for the whole run: zero-filled, size
// bytes (at least a config_page_t or brief_page_t). NULL without memory.
void* page_record_alloc(uint32_t size);
// Subscribes handler to the click of button with the record as context and remembers the
// binding for page_records_free_all. Nothing for a NULL button.
ret_t page_record_on_click(void* record, widget_t* button, event_handler_t handler);
// At quit, while the main window still exists: unsubscribes the shared buttons from the
// records, frees every record made by the factories and forgets the tab-button groups.
ret_t page_records_free_all(void);
