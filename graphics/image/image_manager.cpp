/*
 * Caches decoded bitmaps by name and hands out copies that share their pixels. Each cached
 * bitmap's buffer is wrapped in a reference-counted holder that acts as the bitmaps' graphic
 * buffer. Every copy returned by lookup takes one reference, and the last release frees the
 * pixels. Names may carry a locale mark or ','-separated alternatives with variables, and raw
 * assets are mapped without copying. Counted memory is trimmed least recently used first. Named
 * applet managers live in a global list with reference counts and fall back to the global manager
 * for names they lack.
 */
#include "graphics/image/image_manager.h"

#include <cstdio>

#include "core/log.h"
#include "core/mem.h"
#include "core/str.h"
#include "core/system_info.h"
#include "core/text_form.h"
#include "core/time_now.h"
#include "core/utils.h"
#include "graphics/image/image_loader.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "pixels/graphic_buffer.h"

namespace {

// load_with_locale tries a name holding this mark with language_country, then language, then an
// empty locale.
const char LOCALE_MARK[] = "$locale$";
// Longest locale form put in place of the mark ("zh_CN"), terminator included.
const uint32_t LOCALE_SIZE = 32;
// Longest name a locale form may give (the replacement's limit), terminator included.
const uint32_t LOCALE_NAME_SIZE = 64;
// Little-endian u16 width, height, flags and format, then a u32 orientation that is read only when
// RAW_FLAG_ORIENTATION is set; the pixels start after the 12 bytes either way.
const uint32_t RAW_HEADER_SIZE = 12;
const uint16_t RAW_FLAG_ORIENTATION = 0x20;
const uint32_t APPLET_LIST_CAPACITY = 3;

// Pixels shared by the cache entry and every copy it handed out; each holds one reference, and
// the last release frees them. It is the bitmaps' buffer, passing every buffer operation on to
// the buffer that holds the pixels. Every holder stays on one list, so pixels kept alive only
// by copies nobody released are still reachable.
struct shared_pixels_t {
  // First member, so the graphic_buffer_t* the bitmaps hold is cast back to the holder in
  // shared_of.
  graphic_buffer_t base;
  // The buffer that really holds the pixels; it is destroyed on the last release only when
  // owns_inner is set.
  graphic_buffer_t* inner;
  bool owns_inner;
  int32_t* frame_delays;
  void* extra_data;
  asset_info_t* asset;  // a raw asset whose memory holds the pixels
  // One for the cache entry plus one per copy handed out; reaching 0 in sp_release frees the
  // holder.
  int32_t refs;
  shared_pixels_t* prev;
  shared_pixels_t* next;
};

// Head of a doubly linked list of every live holder; share_pixels pushes at the front and
// sp_release unlinks.
shared_pixels_t* s_all_pixels;

// Only meaningful for buffers whose vt is s_shared_pixels_vtable, which is what is_shared checks.
shared_pixels_t* shared_of(graphic_buffer_t* b) { return (shared_pixels_t*)b; }

uint8_t* sp_lock_for_read(graphic_buffer_t* b) {
  return graphic_buffer_lock_for_read(shared_of(b)->inner);
}
uint8_t* sp_lock_for_write(graphic_buffer_t* b) {
  return graphic_buffer_lock_for_write(shared_of(b)->inner);
}
ret_t sp_unlock(graphic_buffer_t* b) { return graphic_buffer_unlock(shared_of(b)->inner); }
bool sp_is_valid_for(graphic_buffer_t* b, const bitmap_t* bitmap) {
  return shared_of(b)->inner != nullptr && graphic_buffer_is_valid_for(shared_of(b)->inner, bitmap);
}
uint32_t sp_physical_width(graphic_buffer_t* b) {
  return graphic_buffer_get_physical_width(shared_of(b)->inner);
}
uint32_t sp_physical_height(graphic_buffer_t* b) {
  return graphic_buffer_get_physical_height(shared_of(b)->inner);
}
uint32_t sp_physical_line_length(graphic_buffer_t* b) {
  return graphic_buffer_get_physical_line_length(shared_of(b)->inner);
}

// Only the last reference frees the inner buffer if owned, the delays, the extra data and the raw
// asset's reference, then unlinks the holder before freeing it.
ret_t sp_release(graphic_buffer_t* b) {
  shared_pixels_t* sp = shared_of(b);
  if (--sp->refs > 0) return RET_OK;
  if (sp->owns_inner && sp->inner != nullptr) graphic_buffer_destroy(sp->inner);
  ve_mem_free(sp->frame_delays);
  ve_mem_free(sp->extra_data);
  if (sp->asset != nullptr) asset_info_unref(sp->asset);
  if (sp->prev != nullptr) sp->prev->next = sp->next;
  if (sp->next != nullptr) sp->next->prev = sp->prev;
  if (s_all_pixels == sp) s_all_pixels = sp->next;
  ve_mem_free(sp);
  return RET_OK;
}

// destroy is sp_release, so destroying a bitmap's buffer through this vtable only drops one
// reference.
const graphic_buffer_vtable_t s_shared_pixels_vtable = {
    .lock_for_read = sp_lock_for_read,
    .lock_for_write = sp_lock_for_write,
    .unlock = sp_unlock,
    .attach = nullptr,
    .is_valid_for = sp_is_valid_for,
    .destroy = sp_release,
    .get_physical_width = sp_physical_width,
    .get_physical_height = sp_physical_height,
    .get_physical_line_length = sp_physical_line_length,
};

bool is_shared(const bitmap_t* image) {
  return image->buffer != nullptr && image->buffer->vt == &s_shared_pixels_vtable;
}

// The destroy hook of the cached bitmap and of every copy: drops its reference.
ret_t release_pixels(bitmap_t* image) {
  if (is_shared(image)) sp_release(image->buffer);
  return RET_OK;
}

// Used for each new copy: it adds a reference, makes the copy release it on destroy, and clears
// owns_buffer so the reference is the copy's only claim on the pixels.
ret_t hold_pixels(bitmap_t* image) {
  shared_of(image->buffer)->refs++;
  image->on_destroy = release_pixels;
  image->owns_buffer = 0;
  return RET_OK;
}

// Takes over what image owns (its buffer, delays and extra data) into a shared holder.
shared_pixels_t* share_pixels(const bitmap_t* image) {
  // When image does not own its buffer, owns_inner stays false and the delays and extra data stay
  // with their owner.
  shared_pixels_t* sp = VE_ZALLOC(shared_pixels_t);
  return_value_if_fail(sp != nullptr, nullptr);
  sp->base.vt = &s_shared_pixels_vtable;
  sp->refs = 1;  // the cache entry's
  sp->inner = image->buffer;
  sp->owns_inner = image->owns_buffer != 0;
  if (image->owns_buffer) {
    sp->frame_delays = image->frame_delays;
    sp->extra_data = image->extra_data;
  }
  sp->next = s_all_pixels;
  if (s_all_pixels != nullptr) s_all_pixels->prev = sp;
  s_all_pixels = sp;
  return sp;
}

// created and last_access are in seconds from time_now_s; last_access orders eviction and
// staleness.
typedef struct _image_cache_entry_t {
  bitmap_t image;
  char* name;
  uint64_t created;
  uint64_t last_access;
  // Its pixel memory counts toward the cache's limit.
  bool counted;
} image_cache_entry_t;

image_cache_entry_t* entry_at(image_manager_t* im, uint32_t i) {
  return (image_cache_entry_t*)im->images.elms[i];
}

// The images darray's destroy function, so every removal or clear runs it. It subtracts the
// entry's size when counted, then destroys the bitmap, whose release_pixels hook drops the entry's
// reference.
ret_t entry_destroy(void* data) {
  image_cache_entry_t* entry = (image_cache_entry_t*)data;
  image_manager_t* im = entry->image.image_manager;
  if (entry->counted && im != nullptr) {
    im->mem_size_of_cached_images -= bitmap_get_mem_size(&entry->image);
  }
  log_debug("unload image %s\n", entry->name);
  bitmap_destroy(&entry->image);
  ve_mem_free(entry->name);
  ve_mem_free(entry);
  return RET_OK;
}

// Descending by last_access, so the least recently used ends up last; accesses 30, 10, 20 sort to
// 30, 20, 10.
int entry_compare_by_access(const void* a, const void* b) {
  uint64_t x = (*(const image_cache_entry_t* const*)a)->last_access;
  uint64_t y = (*(const image_cache_entry_t* const*)b)->last_access;
  return x > y ? -1 : (x < y ? 1 : 0);
}

// Evicts the least recently used entries until the cache fits its limit again.
void trim(image_manager_t* im) {
  // A limit of 0 means no limit. Trimming starts once the total reaches the limit and runs until
  // it is at or below it; with limit 100 and total 100, one entry goes.
  if (im->images.size == 0 || im->max_mem_size_of_cached_images == 0 ||
      im->mem_size_of_cached_images < im->max_mem_size_of_cached_images) {
    return;
  }
  // Called before the new entry is pushed, so the new entry is never evicted here although its
  // size is already in the total.
  qsort(im->images.elms, im->images.size, sizeof(void*), entry_compare_by_access);
  do {
    // Removal runs entry_destroy, which lowers the total that the loop tests.
    darray_remove_index(&im->images, im->images.size - 1);
    log_debug("clear cache: mem_size_of_cached_images=%u nr=%u", im->mem_size_of_cached_images,
              im->images.size);
  } while (im->images.size > 0 &&
           im->mem_size_of_cached_images > im->max_mem_size_of_cached_images);
}

typedef bool (*entry_pick_t)(const image_cache_entry_t* entry, const void* ctx);

// Walks from the end so that removing index i - 1 does not shift entries still to be visited.
ret_t remove_entries(image_manager_t* im, entry_pick_t pick, const void* ctx) {
  for (uint32_t i = im->images.size; i > 0; i--) {
    if (pick(entry_at(im, i - 1), ctx)) darray_remove_index(&im->images, i - 1);
  }
  return RET_OK;
}

// Copies and their entry share one holder, so the buffer pointer identifies the entry.
bool same_buffer(const image_cache_entry_t* entry, const void* image) {
  return entry->image.buffer == ((const bitmap_t*)image)->buffer;
}

image_cache_entry_t* find_by_buffer(image_manager_t* im, const bitmap_t* image) {
  for (uint32_t i = 0; i < im->images.size; i++) {
    if (same_buffer(entry_at(im, i), image)) return entry_at(im, i);
  }
  return nullptr;
}

// Bytes of pixels a raw asset must carry after its header, or 0 for a format without pixels.
uint64_t raw_pixel_bytes(bitmap_t* image, uint32_t phys_w, uint32_t phys_h) {
  // Formats past MONO, and formats other than MONO that have no bits per pixel, give 0, which
  // raw_init refuses.
  if (image->format == BITMAP_FMT_NONE || image->format > BITMAP_FMT_MONO) return 0;
  if (bitmap_get_bpp(image) == 0 && image->format != BITMAP_FMT_MONO) return 0;
  // w and h are swapped in for the physical size only to compute line_length; line_length is left
  // at the physical value.
  int32_t w = image->w;
  int32_t h = image->h;
  image->w = (int32_t)phys_w;
  image->h = (int32_t)phys_h;
  bitmap_set_line_length(image, 0);
  // The 64-bit product keeps a large line length times height from wrapping; a line length of 400
  // over 50 rows needs 20000 bytes.
  uint64_t bytes = (uint64_t)image->line_length * phys_h;
  image->w = w;
  image->h = h;
  return bytes;
}

uint16_t read_u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t read_u32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Maps a pre-converted bitmap without copying its pixels. A header that does not fit the data
// that follows it is refused.
ret_t raw_init(image_manager_t* im, const asset_info_t* asset, bitmap_t* image) {
  // The whole header must be present before any field is read.
  return_value_if_fail(asset->size >= RAW_HEADER_SIZE, RET_FAIL);
  const uint8_t* d = asset->data;
  memset(image, 0, sizeof(*image));
  image->w = read_u16(d);
  image->h = read_u16(d + 2);
  image->flags = read_u16(d + 4);
  image->format = read_u16(d + 6);
  image->orientation = (image->flags & RAW_FLAG_ORIENTATION) ? read_u32(d + 8) : 0;
  image->name = asset->name;
  image->image_manager = im;
  // Only 90 and 270 swap axes; a 100x40 image with orientation 90 is stored as 40 wide and 100
  // high.
  bool turned = image->orientation == 90 || image->orientation == 270;
  uint32_t phys_w = (uint32_t)(turned ? image->h : image->w);
  uint32_t phys_h = (uint32_t)(turned ? image->w : image->h);
  uint64_t needed = raw_pixel_bytes(image, phys_w, phys_h);
  // Rejects unusable formats and assets too short for their pixels, zeroing image so the caller
  // gets nothing half-filled.
  if (needed == 0 || needed > asset->size - RAW_HEADER_SIZE) {
    memset(image, 0, sizeof(*image));
    return RET_FAIL;
  }
  image->w = (int32_t)phys_w;
  image->h = (int32_t)phys_h;
  bitmap_set_line_length(image, 0);
  // Wraps the asset's bytes without copying them, so the asset must outlive the buffer; load_one
  // gives the holder the asset reference for that.
  image->buffer = graphic_buffer_create_with_data(d + RAW_HEADER_SIZE, phys_w, phys_h,
                                                  (bitmap_format_t)image->format);
  // Back to the logical, turned size, with line length recomputed for it.
  image->w = (int32_t)(turned ? phys_h : phys_w);
  image->h = (int32_t)(turned ? phys_w : phys_h);
  bitmap_set_line_length(image, 0);
  image->owns_buffer = image->buffer != nullptr;
  return RET_OK;
}

// On a cache miss it loads, adds and then answers with a lookup, so the caller always gets a copy
// holding its own reference.
ret_t load_one(image_manager_t* im, const char* name, bitmap_t* image) {
  memset(image, 0, sizeof(*image));
  if (image_manager_lookup(im, name, image) == RET_OK) return RET_OK;
  asset_info_t* asset = assets_manager_ref(im->assets_manager, ASSET_TYPE_IMAGE, name);
  if (asset == nullptr) {
    // Only when no asset exists; applet managers use this to ask the global manager.
    if (im->fallback_get_bitmap != nullptr) return im->fallback_get_bitmap(im, name, image);
    return RET_NOT_FOUND;
  }
  memset(image, 0, sizeof(*image));
  if (asset->subtype == ASSET_TYPE_IMAGE_RAW) {
    // The pixels live in the asset: its reference goes with the last holder of the pixels.
    if (raw_init(im, asset, image) != RET_OK) {
      assets_manager_unref(im->assets_manager, asset);
      return RET_NOT_FOUND;
    }
    if (image_manager_add(im, name, image) != RET_OK) {
      // image still owns its buffer because add failed, so this frees the wrapper over the asset
      // bytes.
      bitmap_destroy(image);
      assets_manager_unref(im->assets_manager, asset);
      return RET_NOT_FOUND;
    }
    // image_manager_add wrapped the buffer in a new holder and pushed the entry last, so the
    // holder is reached through the last entry. Giving it the asset reference makes the last
    // release unref the asset.
    shared_of(entry_at(im, im->images.size - 1)->image.buffer)->asset = asset;
    return image_manager_lookup(im, name, image);
  }
  // BSVG assets give no bitmap here.
  if (asset->subtype == ASSET_TYPE_IMAGE_BSVG) {
    assets_manager_unref(im->assets_manager, asset);
    return RET_NOT_FOUND;
  }
  // A failed decode or add is not returned directly: the final lookup reports RET_NOT_FOUND when
  // nothing was cached. After a successful add it overwrites image with the cached copy.
  if (image_loader_load_image(asset, image) == RET_OK &&
      image_manager_add(im, name, image) != RET_OK) {
    bitmap_destroy(image);
  }
  assets_manager_unref(im->assets_manager, asset);
  return image_manager_lookup(im, name, image);
}

// Prefers the assets manager's locale, else the global one.
locale_info_t* locale_of(image_manager_t* im) {
  assets_manager_t* am = im->assets_manager;
  if (am != nullptr && am->locale_info != nullptr) return am->locale_info;
  return locale_info();
}

// Tries the most specific form first. With language zh and country CN, the mark is replaced by
// zh_CN, then zh, then nothing, and the first form that loads wins.
ret_t load_with_locale(image_manager_t* im, const char* name, bitmap_t* image) {
  locale_info_t* info = locale_of(im);
  const char* language = info != nullptr ? info->language : "";
  const char* country = info != nullptr ? info->country : "";
  char locale[LOCALE_SIZE];
  char real_name[LOCALE_NAME_SIZE];
  // Without both parts the language_country form is skipped.
  if (language[0] != '\0' && country[0] != '\0') {
    snprintf(locale, sizeof(locale), "%s_%s", language, country);
    if (ve_replace_locale(name, real_name, locale) == RET_OK &&
        load_one(im, real_name, image) == RET_OK) {
      return RET_OK;
    }
  }
  if (ve_replace_locale(name, real_name, language) == RET_OK &&
      load_one(im, real_name, image) == RET_OK) {
    return RET_OK;
  }
  if (ve_replace_locale(name, real_name, "") == RET_OK &&
      load_one(im, real_name, image) == RET_OK) {
    return RET_OK;
  }
  return RET_FAIL;
}

typedef ret_t (*expr_visit_t)(void* ctx, const char* text);

// Alternatives that contain one of these schemes are not expanded, even with a '$'.
bool is_url(const char* text) {
  return strstr(text, "file://") != nullptr || strstr(text, "http://") != nullptr ||
         strstr(text, "https://") != nullptr;
}

// Tries the ','-separated alternatives in order, "${...}" expanded from the system
// information, until visit accepts one; the last visit's answer, RET_FAIL for none.
ret_t eval_alternatives(const char* text, expr_visit_t visit, void* ctx) {
  return_value_if_fail(text != nullptr && visit != nullptr, RET_BAD_PARAMS);
  char* copy = ve_strdup(text);
  return_value_if_fail(copy != nullptr, RET_OOM);
  ve_object_t* info = (ve_object_t*)system_info_get_global();
  ret_t ret = RET_FAIL;
  str_t expanded;
  str_init(&expanded, 0);
  // Splits the copy in place, each comma becoming a terminator.
  for (char* part = copy; part != nullptr;) {
    char* comma = strchr(part, ',');
    if (comma != nullptr) *comma = '\0';
    const char* name = part;
    if (strchr(part, '$') != nullptr && !is_url(part) && info != nullptr) {
      str_clear(&expanded);
      // If expansion fails, the unexpanded text is tried.
      if (str_expand_vars(&expanded, part, info) == RET_OK) name = expanded.str;
    }
    // expanded is reused for each part, so name is valid only until the next part is expanded.
    ret = visit(ctx, name);
    if (ret == RET_OK) break;
    part = comma != nullptr ? comma + 1 : nullptr;
  }
  str_reset(&expanded);
  ve_mem_free(copy);
  return ret;
}

struct alternative_ctx_t {
  image_manager_t* im;
  bitmap_t* image;
};

ret_t load_alternative(void* ctx, const char* name) {
  alternative_ctx_t* a = (alternative_ctx_t*)ctx;
  return load_one(a->im, name, a->image);
}

// Named applet managers, destroyed through applet_manager_destroy when removed from the list.
darray_t* s_applet_managers;
image_manager_t* s_image_manager;

ret_t applet_manager_destroy(void* data) { return image_manager_destroy((image_manager_t*)data); }

int applet_manager_compare(const void* element, const void* name) {
  return ve_strcmp(((const image_manager_t*)element)->name, (const char*)name);
}

// Applet managers ask the global manager for names their own assets lack.
ret_t applet_fallback(image_manager_t*, const char* name, bitmap_t* image) {
  return image_manager_get_bitmap(image_manager(), name, image);
}

ret_t unload_all_visit(void*, const void* element) {
  return image_manager_unload_all((image_manager_t*)element);
}

}  // namespace

image_manager_t* image_manager(void) { return s_image_manager; }

ret_t image_manager_set(image_manager_t* im) {
  s_image_manager = im;
  return RET_OK;
}

image_manager_t* image_manager_create(void) {
  image_manager_t* im = (image_manager_t*)ve_mem_calloc(1, sizeof(image_manager_t),
                                                        "image_manager_create", __LINE__);
  return_value_if_fail(im != nullptr, nullptr);
  return image_manager_init(im);
}

image_manager_t* image_manager_init(image_manager_t* im) {
  return_value_if_fail(im != nullptr, nullptr);
  // Zeroes im, so memory from calloc and a caller's struct start alike; entries are freed through
  // entry_destroy.
  memset(im, 0, sizeof(*im));
  darray_init(&im->images, 0, entry_destroy, nullptr);
  im->assets_manager = assets_manager();
  im->refcount = 1;
  return im;
}

ret_t image_manager_set_assets_manager(image_manager_t* im, assets_manager_t* am) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  im->assets_manager = am;
  return RET_OK;
}

// 0 turns trimming off.
ret_t image_manager_set_max_mem_size_of_cached_images(image_manager_t* im, uint32_t max_size) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  im->max_mem_size_of_cached_images = max_size;
  return RET_OK;
}

ret_t image_manager_set_fallback_get_bitmap(image_manager_t* im,
                                            image_manager_get_bitmap_t fallback_get_bitmap) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  im->fallback_get_bitmap = fallback_get_bitmap;
  return RET_OK;
}

ret_t image_manager_get_bitmap(image_manager_t* im, const char* name, bitmap_t* image) {
  return_value_if_fail(im != nullptr && name != nullptr && image != nullptr, RET_BAD_PARAMS);
  // The locale mark wins, so a name with the mark and a ',' is handled only as a locale name.
  if (strstr(name, LOCALE_MARK) != nullptr) return load_with_locale(im, name, image);
  // Any '$' or ',' routes the name through the alternatives, even a single name with one variable.
  if (strchr(name, '$') != nullptr || strchr(name, ',') != nullptr) {
    alternative_ctx_t ctx = {im, image};
    return eval_alternatives(name, load_alternative, &ctx);
  }
  return load_one(im, name, image);
}

ret_t image_manager_preload(image_manager_t* im, const char* name) {
  return_value_if_fail(im != nullptr && name != nullptr && *name != '\0', RET_BAD_PARAMS);
  bitmap_t image;
  // Fills the cache; the copy is destroyed at once, dropping only its reference, so the entry
  // keeps the pixels.
  ret_t ret = image_manager_get_bitmap(im, name, &image);
  if (ret == RET_OK) bitmap_destroy(&image);
  return ret;
}

bool image_manager_has_bitmap(image_manager_t* im, bitmap_t* image) {
  return_value_if_fail(im != nullptr && image != nullptr, false);
  return find_by_buffer(im, image) != nullptr;
}

ret_t image_manager_update_backend_data(image_manager_t* im, bitmap_t* image) {
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  // The bitmap's own manager takes precedence over im.
  if (image->image_manager != nullptr) im = image->image_manager;
  return_value_if_fail(im != nullptr, RET_FAIL);
  image_cache_entry_t* entry = find_by_buffer(im, image);
  return_value_if_fail(entry != nullptr, RET_NOT_FOUND);
  // The entry takes over the backend image; clearing the caller's hook leaves the cached bitmap as
  // the only one that destroys it. Any copy finds its entry, since entries are matched by buffer.
  entry->image.flags = image->flags;
  entry->image.backend_image = image->backend_image;
  entry->image.backend_image_ctx = image->backend_image_ctx;
  entry->image.backend_image_destroy = image->backend_image_destroy;
  // Destroyed once, with the cached bitmap.
  image->backend_image_destroy = nullptr;
  return RET_OK;
}

ret_t image_manager_unload_stale(image_manager_t* im, uint32_t time_delta_s) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  // limits[0] is now and limits[1] the allowed age; an entry accessed at 100 with a delta of 60 is
  // removed from 160 on.
  const uint64_t limits[] = {time_now_s(), time_delta_s};
  return remove_entries(
      im,
      [](const image_cache_entry_t* e, const void* ctx) {
        const uint64_t* l = (const uint64_t*)ctx;
        return e->last_access + l[1] <= l[0];
      },
      limits);
}

ret_t image_manager_unload_bitmap(image_manager_t* im, bitmap_t* image) {
  return_value_if_fail(im != nullptr && image != nullptr, RET_BAD_PARAMS);
  // Removes every entry sharing image's buffer; copies held elsewhere keep the pixels alive
  // through their references.
  return remove_entries(im, same_buffer, image);
}

ret_t image_manager_unload_all(image_manager_t* im) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  // Copies already handed out keep their pixels until they are released.
  return darray_clear(&im->images);
}

ret_t image_manager_add(image_manager_t* im, const char* name, const bitmap_t* image) {
  return_value_if_fail(im != nullptr && name != nullptr && image != nullptr, RET_BAD_PARAMS);
  image_cache_entry_t* entry =
      (image_cache_entry_t*)ve_mem_calloc(1, sizeof(*entry), "image_manager_add", __LINE__);
  return_value_if_fail(entry != nullptr, RET_OOM);
  entry->name = ve_strdup(name);
  // A bitmap already on a holder, such as a copy from lookup, gets one more reference instead of a
  // second holder.
  bool shared = is_shared(image);
  shared_pixels_t* sp = shared ? nullptr : share_pixels(image);
  if (entry->name == nullptr || (!shared && sp == nullptr)) {
    ve_mem_free(entry->name);
    ve_mem_free(entry);
    return RET_OOM;
  }
  // Shallow copy, so the entry and the caller's bitmap point at the same pixels from here on.
  entry->image = *image;
  if (!shared) {
    entry->image.buffer = &sp->base;
    entry->image.owns_buffer = 0;
    entry->image.on_destroy = release_pixels;
  } else {
    hold_pixels(&entry->image);
  }
  // Only pixels the cache took ownership of count toward the limit.
  entry->counted = !shared && image->owns_buffer;
  entry->image.owns_record = 0;
  entry->image.name = entry->name;
  entry->image.image_manager = im;
  entry->created = entry->last_access = time_now_s();
  if (entry->counted) {
    im->mem_size_of_cached_images += bitmap_get_mem_size(&entry->image);
    trim(im);
  }
  ret_t ret = darray_push(&im->images, entry);
  if (ret != RET_OK) {
    // The pixels stay with the caller's bitmap.
    if (sp != nullptr) {
      // Undoes share_pixels' takeover, so destroying the entry frees only the holder and leaves
      // buffer, delays and extra data with the caller.
      sp->owns_inner = false;
      sp->frame_delays = nullptr;
      sp->extra_data = nullptr;
    }
    entry->counted = false;
    entry_destroy(entry);
  }
  return ret;
}

// Linear search by exact name. The copy gets its own reference and no backend destroy hook, and
// the hit refreshes last_access for eviction.
ret_t image_manager_lookup(image_manager_t* im, const char* name, bitmap_t* image) {
  return_value_if_fail(im != nullptr && name != nullptr && image != nullptr, RET_BAD_PARAMS);
  for (uint32_t i = 0; i < im->images.size; i++) {
    image_cache_entry_t* entry = entry_at(im, i);
    if (strcmp(entry->name, name) != 0) continue;
    *image = entry->image;
    image->backend_image_destroy = nullptr;
    image->image_manager = im;
    hold_pixels(image);
    entry->last_access = time_now_s();
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

ret_t image_manager_deinit(image_manager_t* im) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  VE_FREE(im->name);
  // The entries' references are dropped; holders still held by copies stay on the holder list.
  darray_deinit(&im->images);
  return RET_OK;
}

ret_t image_manager_destroy(image_manager_t* im) {
  return_value_if_fail(im != nullptr, RET_BAD_PARAMS);
  image_manager_deinit(im);
  ve_mem_free(im);
  return RET_OK;
}

// An existing manager of that name gets one more reference. A new one starts at 1 with its own
// assets manager and falls back to the global manager.
image_manager_t* image_managers_ref(const char* name) {
  return_value_if_fail(name != nullptr, nullptr);
  if (s_applet_managers == nullptr) {
    s_applet_managers =
        darray_create(APPLET_LIST_CAPACITY, applet_manager_destroy, applet_manager_compare);
    return_value_if_fail(s_applet_managers != nullptr, nullptr);
  }
  image_manager_t* im = (image_manager_t*)darray_find(s_applet_managers, (void*)name);
  if (im != nullptr) {
    im->refcount++;
    return im;
  }
  im = image_manager_create();
  return_value_if_fail(im != nullptr, nullptr);
  im->name = ve_strdup(name);
  // Pushed before the assets manager is set, so on failure only the name has to be freed, and
  // deinit does that.
  if (im->name == nullptr || darray_push(s_applet_managers, im) != RET_OK) {
    image_manager_destroy(im);
    return nullptr;
  }
  im->assets_manager = assets_managers_ref(name);
  im->fallback_get_bitmap = applet_fallback;
  return im;
}

// Only the last unref releases the assets manager and removes the manager from the list, whose
// destroy function destroys it; an emptied list is destroyed as well.
ret_t image_managers_unref(image_manager_t* im) {
  return_value_if_fail(im != nullptr && s_applet_managers != nullptr, RET_BAD_PARAMS);
  if (im->refcount > 1) {
    im->refcount--;
    return RET_OK;
  }
  assets_managers_unref(im->assets_manager);
  im->assets_manager = nullptr;
  for (uint32_t i = 0; i < s_applet_managers->size; i++) {
    if (s_applet_managers->elms[i] == im) darray_remove_index(s_applet_managers, i);
  }
  if (s_applet_managers->size == 0) {
    darray_destroy(s_applet_managers);
    s_applet_managers = nullptr;
  }
  return RET_OK;
}

// Empties the global cache and every applet cache.
ret_t image_managers_unload_all(void) {
  if (s_image_manager != nullptr) image_manager_unload_all(s_image_manager);
  if (s_applet_managers != nullptr) darray_foreach(s_applet_managers, unload_all_visit, nullptr);
  return RET_OK;
}
