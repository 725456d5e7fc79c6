#pragma once
// Widgets created by type name, where the type comes from data: UI descriptions, scripts. One
// global factory maps each registered type name to its kind's create function.
#include "core/general_factory.h"
#include "framework/widget/widget.h"

typedef widget_create_t widget_create_func_t;

// Entries are kept sorted by name. Names are not copied: a registered name must outlive the
// factory (kinds pass their constant type strings).
typedef struct _widget_factory_t {
  general_factory_t creators;
} widget_factory_t;

// One row of a registration table; the table ends with a row whose type is NULL.
typedef struct _widget_factory_table_item_t {
  const char* type;
  widget_create_func_t create;
} widget_factory_table_item_t;

widget_factory_t* widget_factory(void);
ret_t widget_factory_set(widget_factory_t* factory);
widget_factory_t* widget_factory_create(void);
// A later registration of a name replaces the earlier one.
ret_t widget_factory_register(widget_factory_t* factory, const char* type,
                              widget_create_func_t create);
ret_t widget_factory_register_table(widget_factory_t* factory,
                                    const widget_factory_table_item_t* table);
// NULL for an unregistered type, without a log line: the caller decides what to say.
widget_t* widget_factory_create_widget(widget_factory_t* factory, const char* type,
                                       widget_t* parent, int32_t x, int32_t y, int32_t w,
                                       int32_t h);
// Destroying the global factory clears the global.
ret_t widget_factory_destroy(widget_factory_t* factory);
