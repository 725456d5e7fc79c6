#pragma once
// The brief and configuration records of each model, filled from one table over the models'
// page units and bound to the main window's shared buttons.
#include "app/page_records.h"

// Binds the model's "_information_link_btn" and runs the record's init. NULL for an unknown
// model name. The record is kept until page_records_free_all.
brief_page_t* brief_page_factory_create(const char* model, widget_t* main_window);
// Binds the model's "_apply_config_btn" and "_system_reset_btn" and runs the record's init.
// NULL for an unknown model name. The record is kept until page_records_free_all.
config_page_t* config_page_factory_create(const char* model, widget_t* main_window);
