/*
 * Builds image files byte by byte for the tests and adds them as image assets. One is a binary SVG
 * laid out as a header, one rectangle record and a zeroed trailing record. The other is a 4 × 4
 * GIF89a whose frames each fill every pixel with one palette index through a hand-packed LZW
 * stream. AssetPaintTest puts an assets manager, the image manager's link to it and the stb loader
 * over the clocked fixture. Its TearDown undoes these after the base teardown.
 */
#include "ext_widgets/support/image_assets.h"

#include <cstring>

#include "core/system_info.h"
#include "graphics/image/image_loader_stb.h"
#include "graphics/svg/bsvg.h"

namespace {

const uint16_t GIF_SIDE = 4;
// LZW codes of a 4-colour image: minimum code size 2, so clear is 4 and end 5.
const uint8_t LZW_MIN_CODE_SIZE = 2;
const uint32_t LZW_CLEAR = 4;
const uint32_t LZW_END = 5;
const uint32_t LZW_BITS = 3;

// GIF stores 16-bit fields little-endian, so 4 is written as 04 00.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back((uint8_t)(v & 0xff));
  out.push_back((uint8_t)(v >> 8));
}

// A clear code before every pixel keeps the code table empty, so every code stays 3 bits.
std::vector<uint8_t> lzw_solid(uint32_t index, uint32_t pixels) {
  std::vector<uint32_t> codes;
  for (uint32_t i = 0; i < pixels; i++) {
    codes.push_back(LZW_CLEAR);
    codes.push_back(index);
  }
  codes.push_back(LZW_END);
  std::vector<uint8_t> bytes;
  // acc holds the bits not yet written and n their count, with codes packed from the low bit up.
  // For index 0 the codes 4, 0, 4 give acc 260 after nine bits, so the first byte is 0x04 and one
  // bit carries over.
  uint32_t acc = 0, n = 0;
  for (uint32_t code : codes) {
    acc |= code << n;
    n += LZW_BITS;
    while (n >= 8) {
      bytes.push_back((uint8_t)(acc & 0xff));
      acc >>= 8;
      n -= 8;
    }
  }
  // Flushes the leftover bits. 16 pixels give 33 codes and 99 bits, which is 12 full bytes plus 3
  // bits, 13 bytes in all.
  if (n > 0) bytes.push_back((uint8_t)acc);
  return bytes;
}

}  // namespace

std::vector<uint8_t> bsvg_one_rect(uint32_t w, uint32_t h, float x, float y, float rw, float rh) {
  bsvg_header_t header;
  memset(&header, 0, sizeof(header));
  header.magic = BSVG_MAGIC;
  header.viewport_w = (int32_t)w;
  header.viewport_h = (int32_t)h;
  header.w = w;
  header.h = h;
  bsvg_shape_rect_t rect;
  bsvg_shape_rect_init(&rect, x, y, rw, rh, 0);
  // The buffer is sized and filled from the structs themselves, so the byte layout follows their
  // in-memory layout, padding included.
  std::vector<uint8_t> data(sizeof(header) + sizeof(rect) + sizeof(bsvg_shape_t), 0);
  memcpy(data.data(), &header, sizeof(header));
  memcpy(data.data() + sizeof(header), &rect, sizeof(rect));
  return data;  // ends in a zeroed shape record of type NULL
}

std::vector<uint8_t> gif_solid_frames(const std::vector<gif_frame_t>& frames) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out, GIF_SIDE);
  put16(out, GIF_SIDE);
  out.insert(out.end(), {0x81, 0, 0});  // a global table of 4 colours
  out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  for (const gif_frame_t& f : frames) {
    out.insert(out.end(), {0x21, 0xF9, 4, 0x04});  // graphic control: keep the frame
    put16(out, f.delay_cs);
    out.insert(out.end(), {0, 0});
    out.push_back(0x2C);
    put16(out, 0);
    put16(out, 0);
    put16(out, GIF_SIDE);
    put16(out, GIF_SIDE);
    out.push_back(0);
    out.push_back(LZW_MIN_CODE_SIZE);
    std::vector<uint8_t> data = lzw_solid(f.colour, GIF_SIDE * GIF_SIDE);
    // One sub-block holds the whole stream: 13 bytes, under the 255 that a one-byte length allows.
    out.push_back((uint8_t)data.size());
    out.insert(out.end(), data.begin(), data.end());
    // The zero-length block ends the frame's image data.
    out.push_back(0);
  }
  // 0x3B is the GIF trailer.
  out.push_back(0x3B);
  return out;
}

ret_t add_image_asset(assets_manager_t* am, const char* name, uint16_t subtype,
                      const std::vector<uint8_t>& data) {
  return assets_manager_add_data(am, name, ASSET_TYPE_IMAGE, subtype, data.data(),
                                 (uint32_t)data.size());
}

void AssetPaintTest::SetUp() {
  ClockedPaintTest::SetUp();
  am = assets_manager_create(4);
  assets_manager_set(am);
  image_manager_set_assets_manager(images, am);
  image_loader_register(image_loader_stb());
  // The built-in loader decodes only once the program's system information exists.
  made_system_info = system_info_get_global() == NULL;
  if (made_system_info) system_info_init(2, "ext widget test", NULL);
}

void AssetPaintTest::TearDown() {
  ClockedPaintTest::TearDown();
  image_loader_unregister(image_loader_stb());
  // System information is torn down only if SetUp made it, so one that existed before stays in
  // place.
  if (made_system_info) system_info_deinit();
  assets_manager_set(NULL);
  assets_manager_destroy(am);
}
