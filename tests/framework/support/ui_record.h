#pragma once
// A UI builder that records the calls it receives as text, and a writer of the binary UI
// form, for checking the loaders without widgets.
#include <string>
#include <vector>

#include "framework/ui_loader/ui_builder.h"

typedef struct _ui_record_builder_t {
  ui_builder_t builder;
  std::vector<std::string>* calls;
  int32_t depth;
} ui_record_builder_t;

void ui_record_builder_init(ui_record_builder_t* r, std::vector<std::string>* calls);

// Appends one widget head: its desc, its properties and the empty name that ends them.
void ui_binary_widget(std::string* out, const char* type, int32_t x, int32_t y, int32_t w,
                      int32_t h, const std::vector<std::pair<std::string, std::string>>& props);
std::string ui_binary_magic(void);
