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
// Writes w × h pixels, each read through at(x, y) and made opaque, to a PNG file at path;
// false where the file cannot be written.
bool write_png_file(const char* path, int w, int h, const std::function<color_t(int, int)>& at);
