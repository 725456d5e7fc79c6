// Feeds arbitrary bytes to the UBJSON walkers: into a configuration document (written back
// out when it can be), into an object tree, and to the dump.
#include "core/log.h"
#include "core/object.h"
#include "io/conf_ubjson.h"
#include "io/ubjson_parser.h"

static ret_t discard(void*, const void*, uint32_t) { return RET_OK; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  log_set_level(LOG_LEVEL_ERROR);
  conf_doc_t* doc = conf_doc_load_ubjson(data, (uint32_t)size);
  if (doc != NULL) {
    ubjson_writer_t writer;
    ubjson_writer_init(&writer, discard, NULL);
    conf_doc_save_ubjson(doc, &writer);
    conf_doc_destroy(doc);
  }
  ve_object_t* obj = ubjson_to_object(data, (uint32_t)size);
  if (obj != NULL) ve_object_unref(obj);
  ubjson_dump(data, (uint32_t)size);
  return 0;
}
