// Feeds arbitrary bytes to the reader of the web-link addresses as the content of the "links"
// asset and looks up the keys the program asks for.
#include <cstdlib>

#include "app/page_records.h"
#include "app/web_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  str_t address;
  str_init(&address, 0);
  for (const char* key : app_model_names) web_link_find(data, (uint32_t)size, key, &address);
  if (web_link_find(data, (uint32_t)size, WEB_LINK_INDEX, &address) == RET_OK) {
    str_t url;
    str_init(&url, 0);
    if (web_link_make_url(address.str, &url) != RET_OK) abort();
    str_reset(&url);
  }
  str_reset(&address);
  return 0;
}
