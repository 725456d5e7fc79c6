// Feeds arbitrary frame-name formats, prefixes and sequences to an image animation, as a UI
// description or a script may write them, and names the frames of a whole play: the format
// reaches printf, so no input may make it read an argument that is not there.
#include <string>

#include "core/idle.h"
#include "core/timer.h"
#include "ext_widgets/image_animation.h"

namespace {

uint64_t fixed_clock() { return 0; }

void install_managers() {
  static bool done = false;
  if (done) return;
  done = true;
  idle_manager_set(idle_manager_create());
  timer_prepare(fixed_clock);
}

// The input is "prefix\nformat\nsequence" after four bytes of range and flags.
std::string field(const std::string& text, size_t* at) {
  size_t end = text.find('\n', *at);
  if (end == std::string::npos) end = text.size();
  std::string part = text.substr(*at, end - *at);
  *at = end < text.size() ? end + 1 : end;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_managers();
  if (size < 4) return 0;
  std::string text((const char*)data + 4, size - 4);
  size_t at = 0;
  std::string prefix = field(text, &at);
  std::string format = field(text, &at);
  std::string sequence = field(text, &at);
  widget_t* w = image_animation_create(NULL, 0, 0, 10, 10);
  image_animation_set_image(w, prefix.c_str());
  image_animation_set_format(w, format.c_str());
  image_animation_set_sequence(w, sequence.c_str());
  if (sequence.empty()) image_animation_set_range_sequence(w, data[0], data[0] + data[1]);
  image_animation_set_reverse(w, (data[2] & 1) != 0);
  image_animation_set_loop(w, false);
  char name[32];
  for (uint32_t i = 0; i <= data[3] && image_animation_next(w) == RET_OK; i++) {
    image_animation_get_image_name(w, name);
  }
  image_animation_get_image_name(w, name);
  widget_destroy_sync(w);
  idle_dispatch();
  return 0;
}
