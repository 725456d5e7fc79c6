// Bidirectional reordering over FriBidi, which works on whole code points: a surrogate pair
// goes in as one character and comes out again as the same two units, in order.
#include "graphics/text/bidi.h"

#include <fribidi.h>

#include "core/mem.h"
#include "graphics/text/utf16_char.h"

namespace {

// Links each public direction to its name and its FriBidi paragraph type; the three lookups below
// scan the table linearly.
typedef struct _bidi_type_row_t {
  const char* name;
  bidi_type_t type;
  FriBidiParType fribidi;
} bidi_type_row_t;

const bidi_type_row_t s_bidi_types[] = {
    {"ltr", BIDI_TYPE_LTR, 0x110},   {"rtl", BIDI_TYPE_RTL, 0x111},
    {"lro", BIDI_TYPE_LRO, 0x5010},  {"rlo", BIDI_TYPE_RLO, 0x5011},
    {"wltr", BIDI_TYPE_WLTR, 0x20},  {"wrtl", BIDI_TYPE_WRTL, 0x21},
};
const FriBidiParType FRIBIDI_NEUTRAL = 0x40;

// Any type not in the table, including BIDI_TYPE_AUTO, maps to FRIBIDI_NEUTRAL.
FriBidiParType to_fribidi(uint32_t type) {
  for (const bidi_type_row_t& row : s_bidi_types) {
    if ((uint32_t)row.type == type) return row.fribidi;
  }
  return FRIBIDI_NEUTRAL;
}

// The inverse of to_fribidi; a paragraph type not in the table gives BIDI_TYPE_AUTO.
bidi_type_t from_fribidi(FriBidiParType dir) {
  for (const bidi_type_row_t& row : s_bidi_types) {
    if (row.fribidi == dir) return row.type;
  }
  return BIDI_TYPE_AUTO;
}

// Writes c as UTF-16 and returns the unit count. Example: U+1F600 minus 0x10000 is 0xF600, giving
// a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of 0xDC00 + 0x200 = 0xDE00.
uint32_t encode(FriBidiChar c, wchar16_t* out) {
  if (c < 0x10000) {
    out[0] = (wchar16_t)c;
    return 1;
  }
  c -= 0x10000;
  out[0] = (wchar16_t)(0xD800 + (c >> 10));
  out[1] = (wchar16_t)(0xDC00 + (c & 0x3FF));
  return 2;
}

// The text as code points, with where each begins among the units.
typedef struct _code_points_t {
  // Each array has size entries, which is enough because a text has at most one code point per
  // unit; only the first n entries are used.
  FriBidiChar* chars;
  FriBidiChar* visual;
  FriBidiStrIndex* l2v;
  FriBidiStrIndex* v2l;
  uint32_t* unit_of;  // first unit of each code point
  uint32_t n;
} code_points_t;

void code_points_free(code_points_t* cp) {
  ve_mem_free(cp->chars);
  ve_mem_free(cp->visual);
  ve_mem_free(cp->l2v);
  ve_mem_free(cp->v2l);
  ve_mem_free(cp->unit_of);
}

// Decodes str into code points and sets the identity order. If any allocation fails, it frees
// whatever was allocated and returns false.
bool code_points_init(code_points_t* cp, const wchar16_t* str, uint32_t size) {
  memset(cp, 0, sizeof(*cp));
  cp->chars = (FriBidiChar*)ve_mem_alloc(ve_mem_array_size(size, sizeof(FriBidiChar)),
                                        "bidi_log2vis", __LINE__);
  cp->visual = (FriBidiChar*)ve_mem_alloc(ve_mem_array_size(size, sizeof(FriBidiChar)),
                                         "bidi_log2vis", __LINE__);
  cp->l2v = (FriBidiStrIndex*)ve_mem_alloc(ve_mem_array_size(size, sizeof(FriBidiStrIndex)),
                                          "bidi_log2vis", __LINE__);
  cp->v2l = (FriBidiStrIndex*)ve_mem_alloc(ve_mem_array_size(size, sizeof(FriBidiStrIndex)),
                                          "bidi_log2vis", __LINE__);
  cp->unit_of = (uint32_t*)ve_mem_alloc(ve_mem_array_size(size, sizeof(uint32_t)),
                                       "bidi_log2vis", __LINE__);
  if (cp->chars == NULL || cp->visual == NULL || cp->l2v == NULL || cp->v2l == NULL ||
      cp->unit_of == NULL) {
    code_points_free(cp);
    return false;
  }
  // utf16_char_units steps over a whole surrogate pair at once, so n never exceeds size.
  for (uint32_t i = 0; i < size; i += utf16_char_units(str, size, i)) {
    FriBidiChar c = utf16_char_at(str, size, i);
    cp->unit_of[cp->n] = i;
    // Logical order until reordered, so that a failed reordering leaves the text as it came.
    cp->visual[cp->n] = c;
    cp->v2l[cp->n] = (FriBidiStrIndex)cp->n;
    cp->chars[cp->n++] = c;
  }
  return true;
}

// Returns NULL when the map was not requested; code_points_to_units then skips that map.
int32_t* alloc_map(bool wanted, uint32_t size) {
  if (!wanted) return NULL;
  return (int32_t*)ve_mem_calloc(size, sizeof(int32_t), "bidi_log2vis", __LINE__);
}

// Writes the visual units and the unit maps from the code-point results.
void code_points_to_units(const code_points_t* cp, bidi_t* bidi) {
  // The units of each visual code point are copied in their own order, and both maps link unit to
  // unit. Example: in logical "aX", where X is a pair at units 1 to 2, a reversal puts X at units
  // 0 to 1 and a at unit 2, so L_to_V is {2, 0, 1}.
  uint32_t vu = 0;
  for (uint32_t v = 0; v < cp->n; v++) {
    uint32_t l = (uint32_t)cp->v2l[v];
    uint32_t len = encode(cp->visual[v], bidi->vis_strs + vu);
    for (uint32_t k = 0; k < len; k++) {
      if (bidi->positions_V_to_L != NULL) bidi->positions_V_to_L[vu + k] = cp->unit_of[l] + k;
      if (bidi->positions_L_to_V != NULL) bidi->positions_L_to_V[cp->unit_of[l] + k] = vu + k;
    }
    vu += len;
  }
  // The terminator fits: the heap buffer holds size + 1 units, and the inline buffer is used only
  // when size is below BIDI_INLINE_SIZE.
  bidi->vis_strs[vu] = 0;
}

}  // namespace

bidi_t* bidi_init(bidi_t* bidi, bool alloc_l2v, bool alloc_v2l, bidi_type_t type) {
  return_value_if_fail(bidi != NULL, NULL);
  // The alloc flags only request maps; bidi_log2vis allocates them later.
  memset(bidi, 0, sizeof(*bidi));
  bidi->alloc_l2v = alloc_l2v;
  bidi->alloc_v2l = alloc_v2l;
  bidi->type = type;
  return bidi;
}

bidi_type_t bidi_type_from_name(const char* name) {
  for (const bidi_type_row_t& row : s_bidi_types) {
    if (name != NULL && strcmp(row.name, name) == 0) return row.type;
  }
  return BIDI_TYPE_AUTO;
}

ret_t bidi_log2vis(bidi_t* bidi, const wchar16_t* str, uint32_t size) {
  return_value_if_fail(bidi != NULL && str != NULL && size > 0, RET_BAD_PARAMS);
  // Keeps size small enough that the array byte sizes and the code-point count fit in int32.
  return_value_if_fail(size < INT32_MAX / sizeof(FriBidiChar), RET_BAD_PARAMS);
  bidi->vis_strs_size = size;
  bidi->vis_strs = bidi->vis_strs_buff;
  if (size >= BIDI_INLINE_SIZE) {
    bidi->vis_strs =
        (wchar16_t*)ve_mem_alloc(ve_mem_array_size((uint64_t)size + 1, sizeof(wchar16_t)),
                                 "bidi_log2vis", __LINE__);
    return_value_if_fail(bidi->vis_strs != NULL, RET_FAIL);
  }
  bidi->positions_L_to_V = alloc_map(bidi->alloc_l2v, size);
  bidi->positions_V_to_L = alloc_map(bidi->alloc_v2l, size);

  code_points_t cp;
  return_value_if_fail(code_points_init(&cp, str, size), RET_FAIL);
  FriBidiParType base = to_fribidi(bidi->type);
  // base goes in as the requested type and comes back as the paragraph type FriBidi resolved.
  fribidi_log2vis(cp.chars, (FriBidiStrIndex)cp.n, &base, cp.visual, cp.l2v, cp.v2l, NULL);
  code_points_to_units(&cp, bidi);
  code_points_free(&cp);
  bidi->resolved_type = from_fribidi(base);
  return RET_OK;
}

ret_t bidi_deinit(bidi_t* bidi) {
  return_value_if_fail(bidi != NULL, RET_BAD_PARAMS);
  ve_mem_free(bidi->positions_L_to_V);
  ve_mem_free(bidi->positions_V_to_L);
  // Only a heap buffer is freed; the inline buffer is part of the record itself.
  if (bidi->vis_strs != bidi->vis_strs_buff) ve_mem_free(bidi->vis_strs);
  memset(bidi, 0, sizeof(*bidi));
  return RET_OK;
}
