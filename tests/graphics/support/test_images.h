#pragma once
// Image files made in memory for the loader tests: PNG through stb_image_write (an encoder
// independent of the decoder under test) and GIF through a small uncompressed-code writer.
#include <cstdint>
#include <vector>

// channels bytes per pixel (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA), rows packed.
std::vector<uint8_t> make_png(int w, int h, int channels, const std::vector<uint8_t>& pixels);
// frames of w × h pixels, each filled with its own colour (RGB) from the list; delays in
// hundredths of a second.
std::vector<uint8_t> make_gif(int w, int h, const std::vector<uint32_t>& frame_rgb,
                              const std::vector<int>& delays);
