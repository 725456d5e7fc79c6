/*
 * Keeps, per registered vector canvas, the back-end handles made for fonts and bitmaps, so each is
 * made once and handed back to the canvas's destroy callbacks. Three lists share the work: vgs
 * gives each canvas a numeric id and its two callbacks, fonts holds one entry per name, and images
 * holds one entry per pixel buffer. Each entry holds one record per canvas. A record names its
 * canvas by id and copies the canvas's callback when it is added, so when the record dies the
 * canvas is looked up again and is NULL if it is no longer registered. A canvas must be added
 * before its fonts and images, and an entry is removed once its last record goes.
 */
#include "graphics/vgcanvas_asset_manager.h"

#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "graphics/image/image_manager.h"

namespace {

// Initial capacity given to every darray_init here, for the three lists and for each entry's
// records.
const uint32_t INITIAL_CAPACITY = 20;

// One registered canvas; the records refer to it by id, not by pointer.
typedef struct _vg_entry_t {
  vgcanvas_t* vg;
  // Taken from next_id at registration; next_id is only ever incremented.
  uint32_t id;
  // Copied into each record when that record is added, so a later add_vg with other callbacks
  // reaches only the records added after it.
  vgcanvas_asset_manager_destroy_font_t destroy_font;
  vgcanvas_asset_manager_destroy_image_t destroy_image;
} vg_entry_t;

typedef struct _font_entry_t {
  // Owned copy of the name, freed with the entry after its records.
  char* name;
  darray_t records;
} font_entry_t;

typedef struct _font_record_t {
  void* font_id;
  uint32_t vg_id;
  vgcanvas_asset_manager_t* am;
  const char* font_name;  // the entry's
  vgcanvas_asset_manager_destroy_font_t destroy_font;
} font_record_t;

typedef struct _image_entry_t {
  const void* key;  // the bitmap's pixel buffer
  darray_t records;
  vgcanvas_asset_manager_t* am;
} image_entry_t;

typedef struct _image_record_t {
  void* image_record;
  uint32_t vg_id;
  vgcanvas_asset_manager_t* am;
  vgcanvas_asset_manager_destroy_image_t destroy_image;
} image_record_t;

// The manager returned by vgcanvas_asset_manager: NULL until set, and NULL again when that manager
// is destroyed.
vgcanvas_asset_manager_t* s_manager;

// These comparators only test for a match, answering 0 or 1, so they serve find and remove but
// give no order.
int compare_vg(const void* element, const void* vg) {
  return ((const vg_entry_t*)element)->vg == vg ? 0 : 1;
}

int compare_vg_id(const void* element, const void* id) {
  return ((const font_record_t*)element)->vg_id == *(const uint32_t*)id ? 0 : 1;
}

int compare_image_record_id(const void* element, const void* id) {
  return ((const image_record_t*)element)->vg_id == *(const uint32_t*)id ? 0 : 1;
}

// A NULL name matches only a NULL name; add_font never stores one, so a lookup with NULL finds
// nothing.
int compare_font_name(const void* element, const void* name) {
  const char* a = ((const font_entry_t*)element)->name;
  const char* b = (const char*)name;
  if (a == nullptr || b == nullptr) return a == b ? 0 : 1;
  return strcmp(a, b);
}

// Matches by identity, so that one exact entry is removed.
int compare_same(const void* element, const void* data) { return element == data ? 0 : 1; }

int compare_image_key(const void* element, const void* key) {
  return ((const image_entry_t*)element)->key == key ? 0 : 1;
}

vg_entry_t* find_vg(vgcanvas_asset_manager_t* am, vgcanvas_t* vg) {
  return (vg_entry_t*)darray_find_ex(&am->vgs, compare_vg, vg);
}

// A linear scan. It returns NULL once the canvas is unregistered, and that NULL is what the
// destroy callbacks then receive.
vgcanvas_t* vg_of_id(vgcanvas_asset_manager_t* am, uint32_t id) {
  for (uint32_t i = 0; i < am->vgs.size; i++) {
    vg_entry_t* e = (vg_entry_t*)am->vgs.elms[i];
    if (e->id == id) return e->vg;
  }
  return nullptr;
}

ret_t vg_entry_destroy(void* data) {
  ve_mem_free(data);
  return RET_OK;
}

// The callback runs before the record is freed, while its entry still holds the name.
ret_t font_record_destroy(void* data) {
  font_record_t* r = (font_record_t*)data;
  if (r->destroy_font != nullptr) {
    r->destroy_font(vg_of_id(r->am, r->vg_id), r->font_name, r->font_id);
  }
  ve_mem_free(r);
  return RET_OK;
}

// The records go before the name, because their callbacks read font_name, which points into it.
ret_t font_entry_destroy(void* data) {
  font_entry_t* e = (font_entry_t*)data;
  darray_deinit(&e->records);
  ve_mem_free(e->name);
  ve_mem_free(e);
  return RET_OK;
}

ret_t image_record_destroy(void* data) {
  image_record_t* r = (image_record_t*)data;
  if (r->destroy_image != nullptr) r->destroy_image(vg_of_id(r->am, r->vg_id), r->image_record);
  ve_mem_free(r);
  return RET_OK;
}

// The key is the bitmap's buffer, so it is not freed here.
ret_t image_entry_destroy(void* data) {
  image_entry_t* e = (image_entry_t*)data;
  darray_deinit(&e->records);
  ve_mem_free(e);
  return RET_OK;
}

// const is dropped only to fit the darray interface; compare_image_key reads the key and never
// writes it.
image_entry_t* find_image_entry(vgcanvas_asset_manager_t* am, const void* key) {
  return (image_entry_t*)darray_find_ex(&am->images, compare_image_key, (void*)key);
}

// The destroy hook of a bitmap that has images here. The entry is found again by the pixel
// buffer rather than through backend_image: an entry removed while the bitmap lived is freed,
// and the bitmap's pointer to it is stale.
ret_t on_bitmap_destroy(bitmap_t* bitmap) {
  // The manager comes from backend_image_ctx. Removing the entry destroys its records, so the
  // callback of every canvas that had this image runs.
  vgcanvas_asset_manager_t* am = (vgcanvas_asset_manager_t*)bitmap->backend_image_ctx;
  if (am != nullptr) darray_remove_ex(&am->images, compare_image_key, bitmap->buffer);
  // Cleared so that the bitmap no longer points at the freed entry.
  bitmap->backend_image = nullptr;
  return RET_OK;
}

// Drops only vg_id's record. With records for canvases 0 and 1, removing 0 leaves 1 and returns
// early; only removing the last record also removes the entry.
void remove_image_of_key(vgcanvas_asset_manager_t* am, uint32_t vg_id, const void* key) {
  image_entry_t* entry = find_image_entry(am, key);
  if (entry == nullptr) return;
  uint32_t id = vg_id;
  darray_remove_ex(&entry->records, compare_image_record_id, &id);
  if (entry->records.size > 0) return;
  image_manager_t* im = image_manager();
  // A stack bitmap whose only field set is the key as its buffer, used to query the global image
  // manager.
  bitmap_t probe = {};
  probe.buffer = (graphic_buffer_t*)key;
  if (im != nullptr && image_manager_has_bitmap(im, &probe)) {
    // The cached bitmap's destroy hook removes the entry.
    image_manager_unload_bitmap(im, &probe);
  }
  // Removes the entry of a bitmap that is not cached; when the unload's hook has already removed
  // it, this finds nothing.
  darray_remove_ex(&am->images, compare_image_key, (void*)key);
}

// Takes the comparator so that both font and image record lists can be searched.
bool entry_has_vg(const darray_t* records, uint32_t id, ve_compare_t compare) {
  for (uint32_t i = 0; i < records->size; i++) {
    if (compare(records->elms[i], &id) == 0) return true;
  }
  return false;
}

void remove_font_of_entry(vgcanvas_asset_manager_t* am, font_entry_t* entry, uint32_t vg_id) {
  darray_remove_ex(&entry->records, compare_vg_id, &vg_id);
  // An entry with no records left is removed by identity, which destroys it and frees its name.
  if (entry->records.size == 0) darray_remove_ex(&am->fonts, compare_same, entry);
}

}  // namespace

vgcanvas_asset_manager_t* vgcanvas_asset_manager(void) { return s_manager; }

ret_t vgcanvas_asset_manager_set(vgcanvas_asset_manager_t* am) {
  s_manager = am;
  return RET_OK;
}

// calloc zeroes next_id, so the first canvas gets id 0.
vgcanvas_asset_manager_t* vgcanvas_asset_manager_create(void) {
  vgcanvas_asset_manager_t* am = (vgcanvas_asset_manager_t*)ve_mem_calloc(
      1, sizeof(vgcanvas_asset_manager_t), "vgcanvas_asset_manager_create", __LINE__);
  return_value_if_fail(am != nullptr, nullptr);
  bool ok = darray_init(&am->vgs, INITIAL_CAPACITY, vg_entry_destroy, compare_vg) != nullptr &&
            darray_init(&am->fonts, INITIAL_CAPACITY, font_entry_destroy, compare_font_name) !=
                nullptr &&
            darray_init(&am->images, INITIAL_CAPACITY, image_entry_destroy, compare_image_key) !=
                nullptr;
  // If any of the three lists fails to start, all three are undone and the manager is freed.
  if (!ok) {
    darray_deinit(&am->vgs);
    darray_deinit(&am->fonts);
    darray_deinit(&am->images);
    ve_mem_free(am);
    return nullptr;
  }
  return am;
}

ret_t vgcanvas_asset_manager_destroy(vgcanvas_asset_manager_t* am) {
  return_value_if_fail(am != nullptr, RET_BAD_PARAMS);
  // The canvases go first, so the records' callbacks get a NULL vector canvas.
  darray_deinit(&am->vgs);
  // Fonts go before images, so the font callbacks run first.
  darray_deinit(&am->fonts);
  darray_deinit(&am->images);
  // Cleared so that vgcanvas_asset_manager never returns the freed manager.
  if (s_manager == am) s_manager = nullptr;
  ve_mem_free(am);
  return RET_OK;
}

ret_t vgcanvas_asset_manager_add_vg(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                    vgcanvas_asset_manager_destroy_image_t destroy_image,
                                    vgcanvas_asset_manager_destroy_font_t destroy_font) {
  return_value_if_fail(am != nullptr && vg != nullptr, RET_BAD_PARAMS);
  // Re-adding keeps the id, so the canvas's existing records still find it.
  vg_entry_t* e = find_vg(am, vg);
  if (e != nullptr) {
    e->destroy_image = destroy_image;
    e->destroy_font = destroy_font;
    return RET_OK;
  }
  e = (vg_entry_t*)ve_mem_calloc(1, sizeof(vg_entry_t), "vgcanvas_asset_manager_add_vg",
                                 __LINE__);
  return_value_if_fail(e != nullptr, RET_OOM);
  *e = {vg, am->next_id, destroy_font, destroy_image};
  if (darray_push(&am->vgs, e) != RET_OK) {
    ve_mem_free(e);
    return RET_OOM;
  }
  // Incremented only after the push succeeds, so a failed add spends no id; canvases added first
  // and second get ids 0 and 1.
  am->next_id++;
  return RET_OK;
}

ret_t vgcanvas_asset_manager_remove_vg(vgcanvas_asset_manager_t* am, vgcanvas_t* vg) {
  return_value_if_fail(am != nullptr && vg != nullptr, RET_BAD_PARAMS);
  // Registration is checked first and removed last. The removals below look the canvas up, and
  // their callbacks get vg rather than NULL only while it is still registered.
  return_value_if_fail(find_vg(am, vg) != nullptr, RET_NOT_FOUND);
  vgcanvas_asset_manager_remove_font(am, vg, nullptr);
  vgcanvas_asset_manager_remove_image(am, vg, nullptr);
  return darray_remove_ex(&am->vgs, compare_vg, vg);
}

ret_t vgcanvas_asset_manager_add_image(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                       bitmap_t* bitmap, void* image_record) {
  return_value_if_fail(am != nullptr && vg != nullptr && bitmap != nullptr, RET_BAD_PARAMS);
  vg_entry_t* v = find_vg(am, vg);
  // An unregistered canvas gets RET_BAD_PARAMS before anything is allocated.
  return_value_if_fail(v != nullptr, RET_BAD_PARAMS);
  image_record_t* r = (image_record_t*)ve_mem_calloc(
      1, sizeof(image_record_t), "vgcanvas_asset_manager_add_image", __LINE__);
  return_value_if_fail(r != nullptr, RET_OOM);
  *r = {image_record, v->id, am, v->destroy_image};
  // Found by pixel buffer, so a copy of the bitmap with the same buffer reuses the entry.
  image_entry_t* entry = find_image_entry(am, bitmap->buffer);
  if (entry == nullptr) {
    entry = (image_entry_t*)ve_mem_calloc(1, sizeof(image_entry_t),
                                          "vgcanvas_asset_manager_add_image", __LINE__);
    bool ok = entry != nullptr && darray_init(&entry->records, INITIAL_CAPACITY,
                                              image_record_destroy, compare_image_record_id) !=
                                      nullptr;
    if (ok && darray_push(&am->images, entry) != RET_OK) {
      darray_deinit(&entry->records);
      ok = false;
    }
    if (!ok) {
      ve_mem_free(entry);
      ve_mem_free(r);
      return RET_OOM;
    }
    // The bitmap is changed only after every allocation has succeeded, so a failure leaves it
    // untouched.
    entry->key = bitmap->buffer;
    entry->am = am;
    bitmap->backend_image = entry;
    bitmap->backend_image_ctx = am;
    bitmap->backend_image_destroy = on_bitmap_destroy;
    // Passes the bitmap's new backend fields to its image manager.
    image_manager_update_backend_data(bitmap->image_manager, bitmap);
  }
  if (darray_push(&entry->records, r) != RET_OK) {
    ve_mem_free(r);
    return RET_OOM;
  }
  return RET_OK;
}

void* vgcanvas_asset_manager_get_image(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                       bitmap_t* bitmap, ret_t* ret) {
  // Set to RET_FAIL first, so every early return leaves a failure in *ret.
  if (ret != nullptr) *ret = RET_FAIL;
  return_value_if_fail(am != nullptr && bitmap != nullptr, nullptr);
  // A NULL or unregistered canvas is not found and gives NULL.
  vg_entry_t* v = find_vg(am, vg);
  return_value_if_fail(v != nullptr, nullptr);
  image_entry_t* entry = find_image_entry(am, bitmap->buffer);
  return_value_if_fail(entry != nullptr, nullptr);
  image_record_t* r =
      (image_record_t*)darray_find_ex(&entry->records, compare_image_record_id, &v->id);
  return_value_if_fail(r != nullptr, nullptr);
  if (ret != nullptr) *ret = RET_OK;
  return r->image_record;
}

ret_t vgcanvas_asset_manager_remove_image(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                          bitmap_t* bitmap) {
  return_value_if_fail(am != nullptr, RET_BAD_PARAMS);
  vg_entry_t* v = find_vg(am, vg);
  return_value_if_fail(v != nullptr, RET_NOT_FOUND);
  if (bitmap != nullptr) {
    remove_image_of_key(am, v->id, bitmap->buffer);
    return RET_OK;
  }
  // Keys first: removing one may unload a bitmap, whose hook changes the entry list.
  darray_t keys;
  return_value_if_fail(darray_init(&keys, am->images.size, nullptr, nullptr) != nullptr,
                       RET_OOM);
  for (uint32_t i = 0; i < am->images.size; i++) {
    image_entry_t* entry = (image_entry_t*)am->images.elms[i];
    if (entry_has_vg(&entry->records, v->id, compare_image_record_id)) {
      darray_push(&keys, (void*)entry->key);
    }
  }
  for (uint32_t i = 0; i < keys.size; i++) remove_image_of_key(am, v->id, keys.elms[i]);
  darray_deinit(&keys);
  return RET_OK;
}

ret_t vgcanvas_asset_manager_add_font(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                      const char* font_name, void* font_id) {
  return_value_if_fail(am != nullptr && vg != nullptr && font_name != nullptr, RET_BAD_PARAMS);
  vg_entry_t* v = find_vg(am, vg);
  return_value_if_fail(v != nullptr, RET_BAD_PARAMS);
  font_record_t* r = (font_record_t*)ve_mem_calloc(1, sizeof(font_record_t),
                                                   "vgcanvas_asset_manager_add_font", __LINE__);
  return_value_if_fail(r != nullptr, RET_OOM);
  *r = {font_id, v->id, am, nullptr, v->destroy_font};
  font_entry_t* entry =
      (font_entry_t*)darray_find_ex(&am->fonts, compare_font_name, (void*)font_name);
  bool fresh = entry == nullptr;
  if (fresh) {
    entry = (font_entry_t*)ve_mem_calloc(1, sizeof(font_entry_t),
                                         "vgcanvas_asset_manager_add_font", __LINE__);
    // A fresh entry needs three allocations, and any failure frees what was already made.
    bool ok = entry != nullptr && (entry->name = ve_strdup(font_name)) != nullptr &&
              darray_init(&entry->records, INITIAL_CAPACITY, font_record_destroy,
                          compare_vg_id) != nullptr;
    if (ok && darray_push(&am->fonts, entry) != RET_OK) {
      darray_deinit(&entry->records);
      ok = false;
    }
    if (!ok) {
      if (entry != nullptr) ve_mem_free(entry->name);
      ve_mem_free(entry);
      ve_mem_free(r);
      return RET_OOM;
    }
  }
  // Points at the entry's copy, so the caller's string need not outlive the call.
  r->font_name = entry->name;
  if (darray_push(&entry->records, r) != RET_OK) {
    ve_mem_free(r);
    // A fresh entry that failed to take its record is removed again, so no empty entry is left.
    if (fresh) darray_remove_ex(&am->fonts, compare_same, entry);
    return RET_OOM;
  }
  return RET_OK;
}

void* vgcanvas_asset_manager_get_font(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                      const char* font_name, ret_t* ret) {
  if (ret != nullptr) *ret = RET_FAIL;
  return_value_if_fail(am != nullptr, nullptr);
  vg_entry_t* v = find_vg(am, vg);
  return_value_if_fail(v != nullptr, nullptr);
  font_entry_t* entry =
      (font_entry_t*)darray_find_ex(&am->fonts, compare_font_name, (void*)font_name);
  return_value_if_fail(entry != nullptr, nullptr);
  font_record_t* r = (font_record_t*)darray_find_ex(&entry->records, compare_vg_id, &v->id);
  return_value_if_fail(r != nullptr, nullptr);
  if (ret != nullptr) *ret = RET_OK;
  return r->font_id;
}

ret_t vgcanvas_asset_manager_remove_font(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                         const char* font_name) {
  return_value_if_fail(am != nullptr, RET_BAD_PARAMS);
  vg_entry_t* v = find_vg(am, vg);
  return_value_if_fail(v != nullptr, RET_NOT_FOUND);
  if (font_name != nullptr) {
    font_entry_t* entry =
        (font_entry_t*)darray_find_ex(&am->fonts, compare_font_name, (void*)font_name);
    if (entry != nullptr) remove_font_of_entry(am, entry, v->id);
    return RET_OK;
  }
  // Walks backwards: removing entry i can move only entries already visited, so no entry is
  // skipped.
  for (uint32_t i = am->fonts.size; i-- > 0;) {
    font_entry_t* entry = (font_entry_t*)am->fonts.elms[i];
    if (entry_has_vg(&entry->records, v->id, compare_vg_id)) {
      remove_font_of_entry(am, entry, v->id);
    }
  }
  return RET_OK;
}
