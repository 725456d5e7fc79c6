// Walks a small configuration document by arbitrary paths (a.b, list.[2], a.#size): each line
// of the input is one operation, chosen by its first byte, on the path that follows it.
#include <string>

#include "core/log.h"
#include "io/conf_json.h"

namespace {

const char* const DOCUMENT =
    "{\"a\":{\"b\":1,\"long_name\":\"a text longer than seven\"},"
    "\"list\":[{\"name\":\"x\"},2,[true,false]],\"s\":\"short\"}";
// Operations per input, so that an input of many short lines stays quick.
const int32_t MAX_OPS = 64;

void walk(conf_doc_t* doc, char op, const char* path) {
  value_t v;
  value_set_int32(&v, 0);
  switch (op % 12) {
    case 0:
      conf_doc_get(doc, path, &v);
      break;
    case 1:
      conf_doc_set_int(doc, path, 7);
      break;
    case 2:
      conf_doc_set_str(doc, path, "a text longer than seven");
      break;
    case 3:
      conf_doc_remove(doc, path);
      break;
    case 4:
      conf_doc_clear(doc, path);
      break;
    case 5:
      conf_doc_move_up(doc, path);
      break;
    case 6:
      conf_doc_move_down(doc, path);
      break;
    case 7:
      conf_doc_exists(doc, path);
      conf_doc_is_first(doc, path);
      conf_doc_is_last(doc, path);
      break;
    case 8:
      conf_doc_add_child(doc, path);
      break;
    case 9:
      conf_doc_find_node(doc, path, true);
      break;
    case 10:
      conf_doc_get_str(doc, path, NULL);
      conf_doc_get_float(doc, path, 0);
      break;
    default:
      conf_doc_set_bool(doc, path, true);
      break;
  }
  value_reset(&v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(LOG_LEVEL_ERROR + 1);
  std::string input((const char*)data, size);
  conf_doc_t* doc = conf_doc_load_json(DOCUMENT, -1);
  if (doc == NULL) return 0;
  size_t start = 0;
  for (int32_t ops = 0; start < input.size() && ops < MAX_OPS; ops++) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    if (!line.empty()) walk(doc, line[0], line.c_str() + 1);
    start = end + 1;
  }
  str_t out;
  str_init(&out, 0);
  conf_doc_save_json(doc, &out);
  str_reset(&out);
  conf_doc_destroy(doc);
  return 0;
}
