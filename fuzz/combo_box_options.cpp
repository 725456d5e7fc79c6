// Feeds arbitrary text as a combo box's options text, then walks and looks up what it read:
// the options come from UI descriptions and from the application's settings files.
#include <string>

#include "widgets/combo_box_option.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  combo_box_option_t* list = NULL;
  combo_box_option_parse(&list, text.c_str());
  int32_t count = combo_box_option_count(list);
  for (int32_t i = 0; i < count; i++) {
    combo_box_option_t* option = combo_box_option_get(list, i);
    combo_box_option_index_of_text(list, option->text);
    combo_box_option_index_of_value(list, option->value);
  }
  if (list != NULL) combo_box_option_remove(&list, list->value, NULL);
  combo_box_option_reset(&list);
  return 0;
}
