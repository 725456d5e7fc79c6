/*
 * Builds encoded image bytes in memory for tests. PNG goes through stb_image_write's callback
 * writer, and GIF89a is assembled by hand with a four-colour global palette and frames that are
 * each filled with a single palette index. make_gif turns a list of colours into one full-size
 * frame per colour, with frame f using palette index f. write_png_file samples a callback at each
 * pixel into opaque RGBA and writes the encoded PNG to a file.
 */
#include "tests/graphics/support/test_images.h"

#include <cstdio>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Callback for stbi_write_png_to_func; ctx is the output vector, and each chunk is appended in the
// order the encoder emits it.
void append(void* ctx, void* data, int size) {
  auto* out = (std::vector<uint8_t>*)ctx;
  out->insert(out->end(), (uint8_t*)data, (uint8_t*)data + size);
}

// Little-endian 16-bit field, as GIF requires: 300 becomes 0x2C then 0x01.
void put16(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)(v & 0xff));
  out.push_back((uint8_t)(v >> 8));
}

// LZW codes of 3 bits (two-bit pixels) without ever growing the code size: a clear code
// before every two pixels keeps the dictionary from reaching eight entries.
std::vector<uint8_t> lzw_indices(const std::vector<uint8_t>& indices) {
  const int CLEAR = 4, END = 5, WIDTH = 3;
  std::vector<uint8_t> bytes;
  uint32_t acc = 0;
  int bits = 0;
  // Codes are packed least-significant bit first; whole bytes leave the accumulator as soon as
  // eight bits are ready.
  auto emit = [&](int code) {
    acc |= (uint32_t)code << bits;
    bits += WIDTH;
    while (bits >= 8) {
      bytes.push_back((uint8_t)(acc & 0xff));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < indices.size(); i++) {
    if (i % 2 == 0) emit(CLEAR);
    emit(indices[i]);
  }
  emit(END);
  // Flushes the bits left over after END as a final partial byte.
  if (bits > 0) bytes.push_back((uint8_t)acc);
  return bytes;
}

}  // namespace

std::vector<uint8_t> make_png(int w, int h, int channels, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(append, &out, w, h, channels, pixels.data(), w * channels);
  return out;
}

std::vector<uint8_t> make_gif_frames(int w, int h, const std::vector<uint32_t>& palette,
                                     const std::vector<gif_frame_t>& frames) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out, w);
  put16(out, h);
  out.push_back(0xF1);  // global table of 4 colours
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 4; i++) {
    // Palette slots beyond the colours given are filled with black.
    uint32_t rgb = i < (int)palette.size() ? palette[i] : 0;
    out.push_back((uint8_t)(rgb >> 16));
    out.push_back((uint8_t)(rgb >> 8));
    out.push_back((uint8_t)rgb);
  }
  for (const gif_frame_t& f : frames) {
    // Graphic control extension, with the disposal method placed in bits 2 to 4 of the flags byte.
    out.insert(out.end(), {0x21, 0xF9, 4, (uint8_t)(f.disposal << 2)});
    put16(out, f.delay);
    // Transparent index 0, block terminator 0, then the image separator.
    out.insert(out.end(), {0, 0, 0x2C});
    put16(out, f.x);
    put16(out, f.y);
    put16(out, f.w);
    put16(out, f.h);
    out.push_back(0);
    out.push_back(2);  // minimum code size
    // Every pixel of the frame takes the same index f.index.
    std::vector<uint8_t> data = lzw_indices(std::vector<uint8_t>((size_t)(f.w * f.h), f.index));
    // Image data goes out in sub-blocks of at most 255 bytes, each preceded by its length: 600
    // bytes become blocks of 255, 255 and 90.
    for (size_t i = 0; i < data.size(); i += 255) {
      size_t n = std::min<size_t>(255, data.size() - i);
      out.push_back((uint8_t)n);
      out.insert(out.end(), data.begin() + (long)i, data.begin() + (long)(i + n));
    }
    // A zero-length sub-block ends the frame's image data.
    out.push_back(0);
  }
  // Trailer byte ending the GIF stream.
  out.push_back(0x3B);
  return out;
}

std::vector<uint8_t> make_gif(int w, int h, const std::vector<uint32_t>& frame_rgb,
                              const std::vector<int>& delays) {
  std::vector<gif_frame_t> frames;
  for (size_t f = 0; f < frame_rgb.size(); f++) {
    // Each frame covers the whole image at offset 0,0, with disposal 0 and the delay taken from
    // delays[f].
    frames.push_back({0, 0, w, h, (uint8_t)f, 0, delays[f]});
  }
  return make_gif_frames(w, h, frame_rgb, frames);
}

bool write_png_file(const char* path, int w, int h, const std::function<color_t(int, int)>& at) {
  std::vector<uint8_t> rgba;
  rgba.reserve((size_t)w * h * 4);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      color_t px = at(x, y);
      // Only red, green and blue are taken from the callback; alpha is always written as 255.
      rgba.insert(rgba.end(), {px.rgba.r, px.rgba.g, px.rgba.b, 255});
    }
  }
  std::vector<uint8_t> png = make_png(w, h, 4, rgba);
  FILE* f = fopen(path, "wb");
  if (f == NULL) return false;
  bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
  // Reports failure if the write was short or closing fails, and the file is closed in both cases.
  return fclose(f) == 0 && written;
}
