// stb_image is compiled here, private to this file, allocating through the toolkit allocator:
// the bitmaps own what it returns (the GIF frame delays) and free it with the same allocator.
#include "graphics/image/image_loader_stb.h"

#include <climits>
#include <cstring>

#include "core/mem.h"
#include "core/system_info.h"
#include "io/resources/assets_manager.h"

#define STBI_MALLOC(size) ve_mem_alloc((uint32_t)(size), "stbi", __LINE__)
#define STBI_REALLOC(p, size) ve_mem_realloc((p), (uint32_t)(size), "stbi", __LINE__)
#define STBI_FREE(p) ve_mem_free(p)
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

const int GREY_ALPHA = 2;
const int RGBA = 4;

// Pixel data is opaque with three channels, or four whose alpha bytes are all 255.
bool is_opaque(const uint8_t* data, uint64_t pixels, int channels) {
  if (channels == 3) return true;
  if (channels != RGBA) return false;
  for (uint64_t i = 0; i < pixels; i++) {
    if (data[i * RGBA + 3] != 0xff) return false;
  }
  return true;
}

// JPEG markers the table check walks over.
const uint8_t JPEG_MARK = 0xFF;
const uint8_t JPEG_SOI = 0xD8;
const uint8_t JPEG_EOI = 0xD9;
const uint8_t JPEG_SOS = 0xDA;
const uint8_t JPEG_DHT = 0xC4;
const uint8_t JPEG_DQT = 0xDB;
const uint8_t JPEG_SOF0 = 0xC0;
const uint8_t JPEG_SOF2 = 0xC2;
const uint8_t JPEG_RST0 = 0xD0;
const uint8_t JPEG_RST7 = 0xD7;
const uint32_t HUFFMAN_COUNTS = 16;
const uint32_t HUFFMAN_MAX_CODES = 256;
const uint32_t QUANT_TABLES = 4;
const uint32_t HUFFMAN_TABLES = 4;
const uint32_t QUANT_VALUES = 64;
const uint8_t NOT_IN_FRAME = 0xFF;

struct byte_reader_t {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos;
  // Past the end the decoder reads zeros; so does this walk.
  uint8_t next() { return pos < size ? data[pos++] : (pos++, 0); }
  bool done() const { return pos >= size; }
};

// Entropy-coded data runs to the next marker that is neither a stuffed 0xFF nor a restart.
void skip_entropy_data(byte_reader_t* r) {
  while (!r->done()) {
    if (r->next() != JPEG_MARK) continue;
    uint8_t m = r->data[r->pos < r->size ? r->pos : r->size - 1];
    if (m != 0 && !(m >= JPEG_RST0 && m <= JPEG_RST7)) {
      r->pos--;  // back on the marker's 0xFF
      return;
    }
    r->pos++;
  }
}

// What the walk knows of the tables: which are defined so far, whether the latest frame is
// progressive, and the quantisation table each of its components names (by component id).
struct jpeg_tables_t {
  bool quant_defined[QUANT_TABLES];
  bool huffman_defined[2][HUFFMAN_TABLES];  // DC, AC
  bool progressive;
  uint8_t quant_of_component[256];
};

bool huffman_segment_fits(byte_reader_t* r, int32_t len, jpeg_tables_t* t) {
  while (len > 0) {
    uint8_t tc_th = r->next();
    // A class or id past the last is refused by the decoder itself.
    if ((tc_th >> 4) < 2 && (tc_th & 0x0F) < HUFFMAN_TABLES) {
      t->huffman_defined[tc_th >> 4][tc_th & 0x0F] = true;
    }
    uint32_t n = 0;
    for (uint32_t i = 0; i < HUFFMAN_COUNTS; i++) n += r->next();
    if (n > HUFFMAN_MAX_CODES) return false;
    r->pos += n;
    len -= (int32_t)(1 + HUFFMAN_COUNTS + n);
  }
  return true;
}

void read_quant_segment(byte_reader_t* r, int32_t len, jpeg_tables_t* t) {
  while (len > 0) {
    uint8_t pq_tq = r->next();
    uint32_t bytes = QUANT_VALUES * ((pq_tq >> 4) != 0 ? 2 : 1);
    // A table id past the last is refused by the decoder itself.
    if ((pq_tq & 0x0F) < QUANT_TABLES) t->quant_defined[pq_tq & 0x0F] = true;
    r->pos += bytes;
    len -= (int32_t)(1 + bytes);
  }
}

void read_frame_segment(byte_reader_t* r, uint8_t marker, int32_t len, jpeg_tables_t* t) {
  uint32_t end = r->pos + (uint32_t)(len > 0 ? len : 0);
  t->progressive = marker == JPEG_SOF2;
  memset(t->quant_of_component, NOT_IN_FRAME, sizeof(t->quant_of_component));
  r->pos += 5;  // precision, height, width
  uint32_t count = r->next();
  for (uint32_t i = 0; i < count && r->pos + 3 <= end; i++) {
    uint8_t id = r->next();
    r->next();  // sampling factors
    uint8_t quant = r->next();
    // The decoder takes the first component of an id.
    if (t->quant_of_component[id] == NOT_IN_FRAME) t->quant_of_component[id] = quant;
  }
  r->pos = end;
}

bool huffman_defined_or_unused(const jpeg_tables_t* t, uint32_t cls, uint8_t id, bool used) {
  return !used || id >= HUFFMAN_TABLES || t->huffman_defined[cls][id];
}

// Every component the scan names must use a quantisation table, and the Huffman tables the
// scan codes with, defined by then. A progressive scan codes either DC (none when refining
// it) or AC coefficients; a sequential one codes both.
bool scan_tables_defined(byte_reader_t* r, int32_t len, const jpeg_tables_t* t) {
  uint32_t end = r->pos + (uint32_t)(len > 0 ? len : 0);
  uint32_t count = r->next();
  auto peek = [r, end](uint32_t pos) -> uint8_t {
    return pos < end && pos < r->size ? r->data[pos] : 0;
  };
  // After the selectors: spectral start, end, successive approximation (high, low).
  uint32_t spectrum = r->pos + 2 * count;
  uint8_t start = peek(spectrum);
  bool refining = (peek(spectrum + 2) >> 4) != 0;
  bool uses_dc = !t->progressive || (start == 0 && !refining);
  bool uses_ac = !t->progressive || start > 0;
  bool defined = true;
  for (uint32_t i = 0; i < count && r->pos + 2 <= end; i++) {
    uint8_t quant = t->quant_of_component[r->next()];
    uint8_t huffman = r->next();
    if (quant < QUANT_TABLES && !t->quant_defined[quant]) defined = false;
    if (!huffman_defined_or_unused(t, 0, huffman >> 4, uses_dc)) defined = false;
    if (!huffman_defined_or_unused(t, 1, huffman & 0x0F, uses_ac)) defined = false;
  }
  r->pos = end;
  return defined;
}

// The decoder trusts two things a damaged file can break, so such files are refused first:
// a Huffman table codes at most 256 symbols (it fills its tables from the counts without
// checking, writing past them), and a scan uses only tables the file defined before it (else
// it decodes and dequantises with memory it never filled).
bool jpeg_tables_fit(const uint8_t* data, uint32_t size) {
  byte_reader_t r = {data, size, 0};
  jpeg_tables_t tables = {};
  memset(tables.quant_of_component, NOT_IN_FRAME, sizeof(tables.quant_of_component));
  while (!r.done()) {
    if (r.next() != JPEG_MARK) continue;
    uint8_t m = r.next();
    while (m == JPEG_MARK) m = r.next();
    if (m == JPEG_EOI) return true;
    if (m == 0 || m == JPEG_SOI || (m >= JPEG_RST0 && m <= JPEG_RST7)) continue;
    int32_t len = (int32_t)((r.next() << 8) | r.next()) - 2;
    if (m == JPEG_DHT) {
      if (!huffman_segment_fits(&r, len, &tables)) return false;
    } else if (m == JPEG_DQT) {
      read_quant_segment(&r, len, &tables);
    } else if (m >= JPEG_SOF0 && m <= JPEG_SOF2) {
      read_frame_segment(&r, m, len, &tables);
    } else if (m == JPEG_SOS) {
      if (!scan_tables_defined(&r, len, &tables)) return false;
      skip_entropy_data(&r);
    } else {
      r.pos += len > 0 ? (uint32_t)len : 0;
    }
  }
  return true;
}

// As the decoder recognises it: a start-of-image marker after any number of 0xFF.
bool is_jpeg(const uint8_t* data, uint32_t size) {
  if (size < 2 || data[0] != JPEG_MARK) return false;
  uint32_t i = 1;
  while (i < size && data[i] == JPEG_MARK) i++;
  return i < size && data[i] == JPEG_SOI;
}

const uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint32_t PNG_CHUNK_HEAD = 8;   // length, type
const uint32_t PNG_CHUNK_CRC = 4;
const uint32_t PNG_IDAT = 0x49444154;  // "IDAT"
const uint32_t PNG_IEND = 0x49454E44;  // "IEND"

uint32_t read_be32(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// The decoder grows its image-data buffer to an image-data chunk's claimed length (doubling up
// to 2 GB) before it reads the chunk, so a few damaged bytes can claim a gigabyte the file does
// not hold. Reading such a chunk fails in the decoder anyway; the walk refuses the file first.
// Chunks follow one another as the decoder reads them, up to the end marker.
bool png_chunks_fit(const uint8_t* data, uint32_t size) {
  uint64_t pos = sizeof(PNG_SIGNATURE);
  while (pos + PNG_CHUNK_HEAD <= size) {
    uint32_t len = read_be32(data + pos);
    uint32_t type = read_be32(data + pos + 4);
    if (type == PNG_IDAT && len > size - (pos + PNG_CHUNK_HEAD)) return false;
    if (type == PNG_IEND) return true;
    pos += PNG_CHUNK_HEAD + (uint64_t)len + PNG_CHUNK_CRC;
  }
  return true;
}

bool is_png(const uint8_t* data, uint32_t size) {
  return size >= sizeof(PNG_SIGNATURE) && memcmp(data, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
}

bool is_16bit(bitmap_format_t f) { return f == BITMAP_FMT_BGR565 || f == BITMAP_FMT_RGB565; }

bitmap_format_t transparent_or_rgba(bitmap_format_t transparent_format) {
  return transparent_format == BITMAP_FMT_BGRA8888 ? BITMAP_FMT_BGRA8888 : BITMAP_FMT_RGBA8888;
}

// GIF blocks as the decoder walks them.
const uint8_t GIF_IMAGE = 0x2C;
const uint8_t GIF_EXTENSION = 0x21;
const uint8_t GIF_GRAPHIC_CONTROL = 0xF9;
const uint8_t GIF_GRAPHIC_CONTROL_LENGTH = 4;
const uint8_t GIF_COLOR_TABLE = 0x80;
const uint8_t GIF_DISPOSAL_MASK = 0x1C;
const uint8_t GIF_DISPOSAL_SHIFT = 2;
const uint8_t GIF_RESTORE_BACKGROUND = 2;
const uint8_t GIF_RESTORE_PREVIOUS = 3;
const uint8_t GIF_MAX_LZW_SIZE = 12;
const uint32_t GIF_FLAGS_AT = 10;  // after the signature and the screen size
const uint32_t GIF_HEADER_SIZE = 13;
const uint32_t GIF_PLACEMENT_SIZE = 8;  // x, y, width, height

// Skips a chain of sub-blocks up to and including its empty end block.
void skip_sub_blocks(byte_reader_t* r) {
  uint8_t len = 0;
  while (!r->done() && (len = r->next()) != 0) r->pos += len;
}

uint32_t color_table_size(uint8_t flags) {
  return (flags & GIF_COLOR_TABLE) != 0 ? 3u * (2u << (flags & 7)) : 0;
}

// One graphic control block, after its kind; a "restore to previous" disposal in it is written
// into *copy as the decoder's background disposal, copying the file on the first one.
ret_t walk_graphic_control(byte_reader_t* r, uint8_t** copy) {
  uint8_t len = r->next();
  if (len != GIF_GRAPHIC_CONTROL_LENGTH) {
    // The decoder skips this block's length only and reads the next tag after it.
    r->pos += len;
    return RET_OK;
  }
  uint32_t at = r->pos;
  uint8_t control = r->next();
  if (((control & GIF_DISPOSAL_MASK) >> GIF_DISPOSAL_SHIFT) == GIF_RESTORE_PREVIOUS) {
    if (*copy == nullptr) {
      *copy = (uint8_t*)ve_mem_alloc(r->size, "gif_disposal", __LINE__);
      if (*copy == nullptr) return RET_OOM;
      memcpy(*copy, r->data, r->size);
    }
    (*copy)[at] = (uint8_t)((control & ~GIF_DISPOSAL_MASK) |
                            (GIF_RESTORE_BACKGROUND << GIF_DISPOSAL_SHIFT));
  }
  r->pos += GIF_GRAPHIC_CONTROL_LENGTH - 1;  // delay, transparent index
  skip_sub_blocks(r);
  return RET_OK;
}

// The decoder honours "restore to previous" disposal from the third frame on by copying from
// a pointer it computes before the start of its frame buffer (and keeps across reallocations),
// so any such file reads memory it does not own. Where it has no frame two back it falls back
// to its background disposal, which restores the pixels the last frame changed to what they
// were before that frame: what "restore to previous" asks for. Every graphic control block
// asking for it is rewritten to that fallback, in a copy (*copy, for the caller to free; left
// NULL when the file asks for it nowhere, or is no GIF, and is safe as it is). The walk follows
// the decoder's block by block: where it fails to parse a block the decoder stops too, so bytes
// the walk may change after that are never read.
ret_t gif_without_restore_to_previous(const uint8_t* data, uint32_t size, uint8_t** copy) {
  *copy = nullptr;
  if (size < GIF_HEADER_SIZE || memcmp(data, "GIF8", 4) != 0) return RET_OK;
  byte_reader_t r = {data, size, GIF_FLAGS_AT};
  uint8_t flags = r.next();
  r.pos = GIF_HEADER_SIZE + color_table_size(flags);
  while (!r.done()) {
    uint8_t tag = r.next();
    if (tag == GIF_IMAGE) {
      r.pos += GIF_PLACEMENT_SIZE;
      uint8_t local = r.next();
      r.pos += color_table_size(local);
      if (r.next() > GIF_MAX_LZW_SIZE) break;
      skip_sub_blocks(&r);
    } else if (tag == GIF_EXTENSION && r.next() == GIF_GRAPHIC_CONTROL) {
      ret_t ret = walk_graphic_control(&r, copy);
      if (ret != RET_OK) return ret;
    } else if (tag == GIF_EXTENSION) {
      skip_sub_blocks(&r);
    } else {
      break;  // the trailer, or a tag the decoder refuses
    }
  }
  return RET_OK;
}

ret_t load_gif(const uint8_t* data, uint32_t size, bitmap_t* image,
               bitmap_format_t opaque_format, uint32_t orientation) {
  int* delays = nullptr;
  int w = 0, h = 0, frames = 0, channels = 0;
  uint8_t* safe = nullptr;
  ret_t checked = gif_without_restore_to_previous(data, size, &safe);
  if (checked != RET_OK) return checked;
  uint8_t* pixels = stbi_load_gif_from_memory(safe != nullptr ? safe : data, (int)size, &delays,
                                              &w, &h, &frames, &channels, 0);
  ve_mem_free(safe);
  return_value_if_fail(pixels != nullptr, RET_FAIL);
  // The frames are stacked: their total height must still be a bitmap height.
  uint64_t total_h = (uint64_t)h * (uint64_t)frames;
  if (total_h > INT32_MAX || frames <= 0) {
    stbi_image_free(pixels);
    ve_mem_free(delays);
    return RET_FAIL;
  }
  bitmap_format_t format = BITMAP_FMT_RGBA8888;
  bool opaque = is_opaque(pixels, (uint64_t)w * total_h, channels);
  if (opaque_format == BITMAP_FMT_MONO) {
    format = BITMAP_FMT_MONO;
  } else if (is_16bit(opaque_format) && opaque) {
    format = opaque_format;
  } else {
    format = transparent_or_rgba(opaque_format);
  }
  ret_t ret = bitmap_init_from_rgba(image, (uint32_t)w, (uint32_t)total_h, format, pixels,
                                    (uint32_t)channels, orientation);
  stbi_image_free(pixels);
  if (ret != RET_OK) {
    ve_mem_free(delays);
    return ret;
  }
  image->is_multi_frame = 1;
  image->frame_height = h;
  image->frame_count = (uint32_t)frames;
  image->frame_delays = delays;
  return RET_OK;
}

bool is_opaque_format(bitmap_format_t f) {
  return f == BITMAP_FMT_BGR565 || f == BITMAP_FMT_RGB565 || f == BITMAP_FMT_BGR888 ||
         f == BITMAP_FMT_RGB888;
}

ret_t load_still(const uint8_t* data, uint32_t size, bitmap_t* image,
                 bitmap_format_t transparent_format, bitmap_format_t opaque_format,
                 uint32_t orientation) {
  int w = 0, h = 0, channels = 0;
  uint8_t* pixels = stbi_load_from_memory(data, (int)size, &w, &h, &channels, 0);
  return_value_if_fail(pixels != nullptr, RET_FAIL);
  uint8_t* widened = nullptr;
  const uint8_t* rgba = pixels;
  if (channels == GREY_ALPHA) {
    widened = convert_2_to_4(pixels, (uint32_t)w, (uint32_t)h);
    if (widened == nullptr) {
      stbi_image_free(pixels);
      return RET_OOM;
    }
    rgba = widened;
    channels = RGBA;
  }
  bitmap_format_t format;
  bool opaque = is_opaque(rgba, (uint64_t)w * (uint64_t)h, channels);
  if (opaque_format == BITMAP_FMT_MONO) {
    format = BITMAP_FMT_MONO;
  } else if (is_opaque_format(opaque_format) && opaque) {
    format = opaque_format;
  } else {
    format = transparent_or_rgba(transparent_format);
  }
  // One grey channel is refused here with RET_BAD_PARAMS.
  ret_t ret = bitmap_init_from_rgba(image, (uint32_t)w, (uint32_t)h, format, rgba,
                                    (uint32_t)channels, orientation);
  stbi_image_free(pixels);
  ve_mem_free(widened);
  return ret;
}

ret_t stb_load(image_loader_t* loader, const asset_info_t* asset, bitmap_t* image) {
  return_value_if_fail(loader != nullptr && image != nullptr && asset != nullptr,
                       RET_BAD_PARAMS);
  return_value_if_fail(system_info_get_global() != nullptr, RET_BAD_PARAMS);
  switch (asset->subtype) {
    case ASSET_TYPE_IMAGE_JPG:
    case ASSET_TYPE_IMAGE_PNG:
    case ASSET_TYPE_IMAGE_GIF:
    case ASSET_TYPE_IMAGE_BMP:
      return stb_load_image(asset->subtype, asset->data, asset->size, image,
                            BITMAP_FMT_BGRA8888, BITMAP_FMT_RGBA8888, 0);
    default:
      return RET_NOT_IMPL;
  }
}

image_loader_t s_stb_loader = {.load = stb_load};

}  // namespace

image_loader_t* image_loader_stb(void) { return &s_stb_loader; }

ret_t stb_load_image(int32_t subtype, const uint8_t* data, uint32_t size, bitmap_t* image,
                     bitmap_format_t transparent_format, bitmap_format_t opaque_format,
                     uint32_t orientation) {
  return_value_if_fail(data != nullptr && image != nullptr, RET_BAD_PARAMS);
  // The decoder counts bytes in an int.
  return_value_if_fail(size > 0 && size <= INT_MAX, RET_FAIL);
  return_value_if_fail(!is_jpeg(data, size) || jpeg_tables_fit(data, size), RET_FAIL);
  return_value_if_fail(!is_png(data, size) || png_chunks_fit(data, size), RET_FAIL);
  if (subtype == ASSET_TYPE_IMAGE_GIF) {
    return load_gif(data, size, image, opaque_format, orientation);
  }
  return load_still(data, size, image, transparent_format, opaque_format, orientation);
}

uint8_t* convert_2_to_4(const uint8_t* data, uint32_t w, uint32_t h) {
  return_value_if_fail(data != nullptr, nullptr);
  uint64_t pixels = (uint64_t)w * h;
  return_value_if_fail(pixels * RGBA <= UINT32_MAX, nullptr);
  uint8_t* out = (uint8_t*)ve_mem_alloc((uint32_t)(pixels * RGBA), "convert_2_to_4", __LINE__);
  return_value_if_fail(out != nullptr, nullptr);
  for (uint64_t i = 0; i < pixels; i++) {
    uint8_t grey = data[i * GREY_ALPHA];
    out[i * RGBA] = grey;
    out[i * RGBA + 1] = grey;
    out[i * RGBA + 2] = grey;
    out[i * RGBA + 3] = data[i * GREY_ALPHA + 1];
  }
  return out;
}
