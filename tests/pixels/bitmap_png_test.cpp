#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pixels/bitmap.h"

extern "C" {
#include <stb/stb_image.h>
}

namespace {

std::string temp_png(const char* name) {
  return "/tmp/bitmap_png_test_" + std::to_string(getpid()) + "_" + name + ".png";
}

// Decodes a saved file back into RGBA bytes.
std::vector<uint8_t> decode(const std::string& path, int* w, int* h) {
  FILE* f = fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f == NULL) return {};
  std::vector<uint8_t> file;
  uint8_t chunk[4096];
  size_t n = 0;
  while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) file.insert(file.end(), chunk, chunk + n);
  fclose(f);
  int comp = 0;
  uint8_t* rgba = stbi_load_from_memory(file.data(), (int)file.size(), w, h, &comp, 4);
  EXPECT_NE(rgba, nullptr);
  if (rgba == NULL) return {};
  std::vector<uint8_t> out(rgba, rgba + (size_t)*w * *h * 4);
  stbi_image_free(rgba);
  return out;
}

// Saves b as a PNG file and answers what the file decodes to; the file is removed again.
std::vector<uint8_t> save_and_decode(bitmap_t* b, const char* name, int* w, int* h) {
  std::string path = temp_png(name);
  EXPECT_TRUE(bitmap_save_png(b, path.c_str()));
  std::vector<uint8_t> got = decode(path, w, h);
  unlink(path.c_str());
  return got;
}

TEST(BitmapPng, SavesRgba8888Directly) {
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 3, 1, BITMAP_FMT_RGBA8888, data, 4, 0), RET_OK);
  int w = 0, h = 0;
  std::vector<uint8_t> got = save_and_decode(&b, "rgba", &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(got, std::vector<uint8_t>(data, data + 12));
  bitmap_destroy(&b);
}

TEST(BitmapPng, SavesOtherFormatsThroughAnRgbaCopyOfThePhysicalPixels) {
  const uint8_t data[] = {0xff, 0x00, 0x00, 0x00, 0xff, 0x00};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 2, 1, BITMAP_FMT_BGR565, data, 3, 90), RET_OK);
  int w = 0, h = 0;
  std::vector<uint8_t> got = save_and_decode(&b, "bgr565", &w, &h);
  // Stored rotated by 90: 1 × 2, the first source pixel in the last row.
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(got, (std::vector<uint8_t>{0, 0xfc, 0, 0xff, 0xf8, 0, 0, 0xff}));
  bitmap_destroy(&b);
}

TEST(BitmapPng, FailuresAnswerFalse) {
  bitmap_t* b = bitmap_create_ex(2, 2, 0, BITMAP_FMT_BGR565);
  EXPECT_FALSE(bitmap_save_png(b, "/nonexistent-folder/x.png"));
  EXPECT_FALSE(bitmap_save_png(b, NULL));
  EXPECT_FALSE(bitmap_save_png(NULL, "x.png"));
  // Only RGBA8888 memory may be encoded as RGBA: 16-bit pixels would be read past their end.
  std::string path = temp_png("refused");
  EXPECT_FALSE(bitmap_save_png_rgba(b, path.c_str()));
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  bitmap_destroy(b);
}

}  // namespace
