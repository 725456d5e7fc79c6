/*
 * Routes buffer operations through a per-buffer vtable and supplies one default implementation.
 * The public functions check the buffer and the slot, then forward the call. A missing slot gives
 * NULL, 0 or RET_BAD_PARAMS, except is_valid_for, which then accepts any bitmap. A default buffer
 * either owns a zeroed block with 32-byte aligned pixels (data_head set) or wraps caller memory
 * (data_head NULL). Destroy frees only an owned block, and attach works only on wrapped memory.
 * The default functions recognise their buffers by the vtable pointer and return neutral values
 * for any other buffer.
 */
#include "pixels/graphic_buffer.h"

#include "core/mem.h"

uint8_t* graphic_buffer_lock_for_read(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, NULL);
  return_value_if_fail(buffer->vt->lock_for_read != NULL, NULL);
  return buffer->vt->lock_for_read(buffer);
}

uint8_t* graphic_buffer_lock_for_write(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, NULL);
  return_value_if_fail(buffer->vt->lock_for_write != NULL, NULL);
  return buffer->vt->lock_for_write(buffer);
}

ret_t graphic_buffer_unlock(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, RET_BAD_PARAMS);
  return_value_if_fail(buffer->vt->unlock != NULL, RET_BAD_PARAMS);
  return buffer->vt->unlock(buffer);
}

ret_t graphic_buffer_attach(graphic_buffer_t* buffer, void* data, uint32_t w, uint32_t h) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, RET_BAD_PARAMS);
  return_value_if_fail(buffer->vt->attach != NULL, RET_BAD_PARAMS);
  return buffer->vt->attach(buffer, data, w, h);
}

bool graphic_buffer_is_valid_for(graphic_buffer_t* buffer, const bitmap_t* bitmap) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL && bitmap != NULL, false);
  // A buffer type without this check is taken as fitting every bitmap.
  if (buffer->vt->is_valid_for == NULL) return true;
  return buffer->vt->is_valid_for(buffer, bitmap);
}

ret_t graphic_buffer_destroy(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, RET_BAD_PARAMS);
  return_value_if_fail(buffer->vt->destroy != NULL, RET_BAD_PARAMS);
  return buffer->vt->destroy(buffer);
}

uint32_t graphic_buffer_get_physical_width(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, 0);
  return_value_if_fail(buffer->vt->get_physical_width != NULL, 0);
  return buffer->vt->get_physical_width(buffer);
}

uint32_t graphic_buffer_get_physical_height(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, 0);
  return_value_if_fail(buffer->vt->get_physical_height != NULL, 0);
  return buffer->vt->get_physical_height(buffer);
}

uint32_t graphic_buffer_get_physical_line_length(graphic_buffer_t* buffer) {
  return_value_if_fail(buffer != NULL && buffer->vt != NULL, 0);
  return_value_if_fail(buffer->vt->get_physical_line_length != NULL, 0);
  return buffer->vt->get_physical_line_length(buffer);
}

namespace {

// Declared ahead so default_cast can compare against its address; the definition follows the
// functions it lists.
extern const graphic_buffer_vtable_t s_graphic_buffer_default_vtable;

// The vtable pointer identifies a default buffer. The cast back relies on graphic_buffer sitting
// at the start of graphic_buffer_default_t, since the creators return &b->graphic_buffer.
graphic_buffer_default_t* default_cast(graphic_buffer_t* buffer) {
  if (buffer == NULL || buffer->vt != &s_graphic_buffer_default_vtable) return NULL;
  return (graphic_buffer_default_t*)buffer;
}

// Shared by the read and write locks; no state is kept, so unlock has nothing to undo.
uint8_t* default_lock(graphic_buffer_t* buffer) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return b != NULL ? b->data : NULL;
}

ret_t default_unlock(graphic_buffer_t*) { return RET_OK; }

ret_t default_attach(graphic_buffer_t* buffer, void* data, uint32_t w, uint32_t h) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return_value_if_fail(b != NULL, RET_BAD_PARAMS);
  // An owned block cannot be replaced, so attach answers RET_NOT_IMPL. On wrapped memory, w and h
  // change while line_length keeps its creation value.
  return_value_if_fail(b->data_head == NULL, RET_NOT_IMPL);
  b->data = (uint8_t*)data;
  b->w = w;
  b->h = h;
  return RET_OK;
}

// Besides the size, an owned block must hold rows as long as the bitmap declares: a bitmap
// whose line length or pixel size outgrew its buffer would otherwise be read and written past
// the block.
bool default_is_valid_for(graphic_buffer_t* buffer, const bitmap_t* bitmap) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return_value_if_fail(b != NULL && bitmap != NULL, false);
  // Orientations other than 0 and 180 store the frame turned: a 480x272 bitmap at 90 needs a
  // 272x480 buffer.
  bool swapped = bitmap->orientation != 0 && bitmap->orientation != 180;
  uint32_t bw = (uint32_t)(swapped ? bitmap->h : bitmap->w);
  uint32_t bh = (uint32_t)(swapped ? bitmap->w : bitmap->h);
  if (b->w != bw || b->h != bh) return false;
  // Wrapped memory is checked by size alone.
  if (b->data_head == NULL) return true;
  // Row bytes are computed in 64 bits so that w times bpp cannot wrap.
  uint64_t row = (uint64_t)b->w * bitmap_get_bpp(bitmap);
  return bitmap_get_physical_line_length(bitmap) <= b->line_length && row <= b->line_length;
}

ret_t default_destroy(graphic_buffer_t* buffer) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return_value_if_fail(b != NULL, RET_BAD_PARAMS);
  if (b->data_head != NULL) ve_mem_free(b->data_head);
  memset(b, 0, sizeof(*b));
  ve_mem_free(b);
  return RET_OK;
}

uint32_t default_get_physical_width(graphic_buffer_t* buffer) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return b != NULL ? b->w : 0;
}

uint32_t default_get_physical_height(graphic_buffer_t* buffer) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return b != NULL ? b->h : 0;
}

uint32_t default_get_physical_line_length(graphic_buffer_t* buffer) {
  graphic_buffer_default_t* b = default_cast(buffer);
  return b != NULL ? b->line_length : 0;
}

const graphic_buffer_vtable_t s_graphic_buffer_default_vtable = {
    .lock_for_read = default_lock,
    .lock_for_write = default_lock,
    .unlock = default_unlock,
    .attach = default_attach,
    .is_valid_for = default_is_valid_for,
    .destroy = default_destroy,
    .get_physical_width = default_get_physical_width,
    .get_physical_height = default_get_physical_height,
    .get_physical_line_length = default_get_physical_line_length,
};

}  // namespace

graphic_buffer_t* graphic_buffer_default_create(uint32_t w, uint32_t h, bitmap_format_t format,
                                                uint32_t line_length) {
  static const char* const name = "graphic_buffer_default_create";
  uint64_t min_line_length = (uint64_t)bitmap_format_bpp(format) * w;
  return_value_if_fail(w > 0 && h > 0, NULL);
  // Rows are at least bpp * w bytes. 100 RGB565 pixels need 200, so a line_length of 0 becomes
  // 200, while 256 is kept as padding.
  uint64_t ll = min_line_length > line_length ? min_line_length : line_length;
  // Rows rounded up to 32 bytes, plus 32 bytes of room to align the first pixel. A size beyond
  // 32 bits would wrap into a short block, so it is refused.
  uint64_t size = (ll * h + 31) / 32 * 32 + 32;
  // With 200-byte rows and height 3, 600 bytes round to 608, and the block is 640.
  return_value_if_fail(size <= UINT32_MAX, NULL);

  graphic_buffer_default_t* b = (graphic_buffer_default_t*)ve_mem_calloc(
      1, sizeof(graphic_buffer_default_t), name, __LINE__);
  return_value_if_fail(b != NULL, NULL);
  b->data_head = (uint8_t*)ve_mem_alloc((uint32_t)size, name, __LINE__);
  // If the block cannot be allocated, the struct allocated just before it is freed as well.
  if (b->data_head == NULL) {
    ve_mem_free(b);
    return NULL;
  }
  // A new buffer starts with every byte zero.
  memset(b->data_head, 0, (size_t)size);
  // Rounding up skips at most 31 bytes, which the extra 32 bytes cover.
  b->data = (uint8_t*)(((uintptr_t)b->data_head + 31) & ~(uintptr_t)31);
  b->line_length = (uint32_t)ll;
  b->w = w;
  b->h = h;
  b->graphic_buffer.vt = &s_graphic_buffer_default_vtable;
  return &b->graphic_buffer;
}

graphic_buffer_t* graphic_buffer_create_with_data(const uint8_t* data, uint32_t w, uint32_t h,
                                                  bitmap_format_t format) {
  // The caller's memory is taken as tightly packed rows of bpp * w bytes. data_head stays NULL, so
  // destroy leaves that memory alone and attach may replace it.
  uint64_t line_length = (uint64_t)bitmap_format_bpp(format) * w;
  return_value_if_fail(line_length <= UINT32_MAX, NULL);
  graphic_buffer_default_t* b = (graphic_buffer_default_t*)ve_mem_calloc(
      1, sizeof(graphic_buffer_default_t), "graphic_buffer_create_with_data", __LINE__);
  return_value_if_fail(b != NULL, NULL);
  b->data = (uint8_t*)data;
  b->w = w;
  b->h = h;
  b->line_length = (uint32_t)line_length;
  b->graphic_buffer.vt = &s_graphic_buffer_default_vtable;
  return &b->graphic_buffer;
}

ret_t graphic_buffer_create_for_bitmap(bitmap_t* bitmap) {
  // w, h and line_length come from the bitmap; a line_length below bpp * w is raised to it.
  uint32_t line_length = bitmap_get_line_length(bitmap);
  // A bitmap that already has a buffer is refused.
  return_value_if_fail(bitmap != NULL && bitmap->buffer == NULL, RET_BAD_PARAMS);
  bitmap->buffer = graphic_buffer_default_create((uint32_t)bitmap->w, (uint32_t)bitmap->h,
                                                 (bitmap_format_t)bitmap->format, line_length);
  // owns_buffer is set only when creation succeeded; a NULL result is reported as RET_OOM.
  bitmap->owns_buffer = bitmap->buffer != NULL ? 1 : 0;
  return bitmap->buffer != NULL ? RET_OK : RET_OOM;
}
