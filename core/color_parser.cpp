// The colour-text parser behind color_parse and its table of named colours.
#include <strings.h>

#include <cctype>
#include <cstdio>

#include "core/color.h"
#include "core/mem.h"

namespace {

// The value is "#rrggbb" text, which is then parsed like any hex colour.
typedef struct _color_name_t {
  const char* name;
  const char* value;
} color_name_t;

// Sorted by name for the binary search. "gray" and "khaki" keep this toolkit's own values.
const color_name_t s_color_names[] = {
    {"aliceblue", "#f0f8ff"},
    {"antiquewhite", "#faebd7"},
    {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"},
    {"azure", "#f0ffff"},
    {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"},
    {"black", "#000000"},
    {"blanchedalmond", "#ffebcd"},
    {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"},
    {"brown", "#a52a2a"},
    {"burlywood", "#deb887"},
    {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"},
    {"coral", "#ff7f50"},
    {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"crimson", "#dc143c"},
    {"cyan", "#00ffff"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"},
    {"darkgreen", "#006400"},
    {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"},
    {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},
    {"darkred", "#8b0000"},
    {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"},
    {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"},
    {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"},
    {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"},
    {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"},
    {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"},
    {"goldenrod", "#daa520"},
    {"gray", "#bebebe"},
    {"green", "#008000"},
    {"greenyellow", "#adff2f"},
    {"honeydew", "#f0fff0"},
    {"hotpink", "#ff69b4"},
    {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"},
    {"ivory", "#fffff0"},
    {"khaki", "#f0d58c"},
    {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},
    {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"},
    {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"},
    {"lightgreen", "#90ee90"},
    {"lightgrey", "#d3d3d3"},
    {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"},
    {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"},
    {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"},
    {"lime", "#00ff00"},
    {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"},
    {"magenta", "#ff00ff"},
    {"maroon", "#800000"},
    {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"},
    {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370db"},
    {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"},
    {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"},
    {"navy", "#000080"},
    {"oldlace", "#fdf5e6"},
    {"olive", "#808000"},
    {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"},
    {"orangered", "#ff4500"},
    {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"},
    {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"},
    {"palevioletred", "#db7093"},
    {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"},
    {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"},
    {"powderblue", "#b0e0e6"},
    {"purple", "#800080"},
    {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"},
    {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"},
    {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},
    {"slategray", "#708090"},
    {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"},
    {"tan", "#d2b48c"},
    {"teal", "#008080"},
    {"thistle", "#d8bfd8"},
    {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"},
    {"violet", "#ee82ee"},
    {"wheat", "#f5deb3"},
    {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"},
    {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
};

// color_name_lookup depends on this order. Names must stay in lower-case alphabetical order so
// that strcasecmp's ordering matches, and the count here must change with the table.
static_assert(ARRAY_SIZE(s_color_names) == 140, "the named-colour table has 140 entries");

// A private, modifiable copy of the text: lower-cased, and without spaces when asked.
char* copy_for_parsing(const char* text, bool drop_spaces) {
  // Dropping spaces only shortens the text, so len + 1 bytes always suffice.
  size_t len = strlen(text);
  char* copy = (char*)VE_MEM_ALLOC(len + 1);
  return_value_if_fail(copy != NULL, NULL);
  char* out = copy;
  for (const char* p = text; *p != '\0'; p++) {
    // Only the space character is dropped; tabs and other whitespace stay.
    if (drop_spaces && *p == ' ') continue;
    *out++ = (char)tolower((unsigned char)*p);
  }
  *out = '\0';
  return copy;
}

bool parse_rgb_form(const char* s, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
  // Texts of six characters or fewer are rejected. A longer text returns true even if sscanf
  // matches fewer fields; unmatched channels stay 0 and alpha stays 1.0 (255).
  if (strlen(s) <= 6) return false;
  int ir = 0, ig = 0, ib = 0;
  float fa = 1.0f;
  // "rgba" anywhere in the text selects the four-field form. Because the copy is lower-cased and
  // has no spaces, "rgba( 1, 2, 3, 0.5 )" also matches.
  if (strstr(s, "rgba") != NULL) {
    sscanf(s, "rgba(%d,%d,%d,%f)", &ir, &ig, &ib, &fa);
  } else {
    sscanf(s, "rgb(%d,%d,%d)", &ir, &ig, &ib);
  }
  *r = (uint8_t)ir;
  *g = (uint8_t)ig;
  *b = (uint8_t)ib;
  // Truncated toward zero, then the low 8 bits; an out-of-range alpha wraps like the channels.
  float scaled = fa * 255.0f;
  *a = (scaled > -2147483648.0f && scaled < 2147483648.0f) ? (uint8_t)(int32_t)scaled : 0;
  return true;
}

bool parse_hex_form(const char* s, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
  size_t len = strlen(s);
  // Only "#rrggbb" (7 characters) and longer pass, so a three-digit form such as "#fff" is
  // refused.
  if (len <= 6) return false;
  // ia starts at 0xff, so the six-digit form is opaque.
  unsigned int ir = 0, ig = 0, ib = 0, ia = 0xff;
  // From 8 characters on, a fourth pair of digits is read as alpha.
  if (len >= 8) {
    sscanf(s, "#%02x%02x%02x%02x", &ir, &ig, &ib, &ia);
  } else {
    sscanf(s, "#%02x%02x%02x", &ir, &ig, &ib);
  }
  *r = (uint8_t)ir;
  *g = (uint8_t)ig;
  *b = (uint8_t)ib;
  *a = (uint8_t)ia;
  return true;
}

}  // namespace

const char* color_name_lookup(const char* name) {
  return_value_if_fail(name != NULL, NULL);
  // A binary search over the half-open range [lo, hi), comparing without regard to case.
  size_t lo = 0, hi = ARRAY_SIZE(s_color_names);
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int cmp = strcasecmp(name, s_color_names[mid].name);
    if (cmp == 0) return s_color_names[mid].value;
    if (cmp < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return NULL;
}

bool color_parse_channels(const char* text, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
  // The outputs are zeroed first, so every failure, including a NULL argument, leaves zeros in
  // whichever pointers were given.
  if (r != NULL) *r = 0;
  if (g != NULL) *g = 0;
  if (b != NULL) *b = 0;
  if (a != NULL) *a = 0;
  return_value_if_fail(text != NULL && r != NULL && g != NULL && b != NULL && a != NULL, false);

  // The "rgb" prefix is tested on the original text before lower-casing, so "RGB(1,2,3)" goes to
  // the name lookup and fails.
  bool is_rgb = strncmp(text, "rgb", 3) == 0;
  const char* hex = text;
  // Any other text that does not start with '#' is taken as a name. "red" turns into "#ff0000" and
  // parses as 255, 0, 0, 255.
  if (!is_rgb && text[0] != '#') {
    hex = color_name_lookup(text);
    return_value_if_fail(hex != NULL, false);
  }

  // Spaces are removed only for the rgb form; hex text is just lower-cased.
  char* copy = copy_for_parsing(is_rgb ? text : hex, is_rgb);
  return_value_if_fail(copy != NULL, false);
  bool ok = is_rgb ? parse_rgb_form(copy, r, g, b, a) : parse_hex_form(copy, r, g, b, a);
  ve_mem_free(copy);
  // On failure all four channels are left at zero.
  if (!ok) *r = *g = *b = *a = 0;
  return ok;
}
