// Feeds arbitrary text to the JSON reader. Whatever it accepts must write back as text that
// it reads again into a document that writes the same text.
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "io/conf_json.h"

static void check(bool ok) {
  if (!ok) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  log_set_level(LOG_LEVEL_ERROR);
  conf_doc_t* doc = conf_doc_load_json((const char*)data, (int32_t)size);
  if (doc == NULL) return 0;
  str_t first;
  str_init(&first, 0);
  if (conf_doc_save_json(doc, &first) == RET_OK) {
    conf_doc_t* again = conf_doc_load_json(first.str, (int32_t)first.size);
    check(again != NULL);
    str_t second;
    str_init(&second, 0);
    check(conf_doc_save_json(again, &second) == RET_OK);
    check(second.size == first.size && memcmp(second.str, first.str, first.size) == 0);
    str_reset(&second);
    conf_doc_destroy(again);
  }
  str_reset(&first);
  conf_doc_destroy(doc);
  return 0;
}
