#pragma once
// Image files made in memory for the loader tests: PNG through stb_image_write (an encoder
// independent of the decoder under test) and GIF through a small uncompressed-code writer; and
// painted frames written out as PNG files for people to look at.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/color.h"

// channels bytes per pixel (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA), rows packed.
std::vector<uint8_t> make_png(int w, int h, int channels, const std::vector<uint8_t>& pixels);
// frames of w × h pixels, each filled with its own colour (RGB) from the list; delays in
// hundredths of a second.
std::vector<uint8_t> make_gif(int w, int h, const std::vector<uint32_t>& frame_rgb,
                              const std::vector<int>& delays);
// One frame of make_gif_frames: a rectangle filled with one palette index, the disposal of the
// graphic control block (0 none, 1 keep, 2 background, 3 previous) and the delay.
struct gif_frame_t {
  int x, y, w, h;
  uint8_t index;
  uint8_t disposal;
  int delay;
};
// A w × h GIF over a global table of up to 4 colours (RGB, black for the rest).
std::vector<uint8_t> make_gif_frames(int w, int h, const std::vector<uint32_t>& palette,
                                     const std::vector<gif_frame_t>& frames);
// Writes w × h pixels, each read through at(x, y) and made opaque, to a PNG file at path;
// false where the file cannot be written.
bool write_png_file(const char* path, int w, int h, const std::function<color_t(int, int)>& at);
