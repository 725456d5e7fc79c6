/*
 * Holds a gradient as a type, a degree and up to GRADIENT_MAX_STOP_NR colour stops. It is built
 * from CSS-like text, from a packed binary form, or stop by stop, and it can be written back to
 * either form. Text parsing takes the kind up to "(" with a tokenizer, then lets a head parser
 * read the angle, direction or shape. The stops are then read by walking the raw string, and stops
 * without a position are spread evenly. The binary form is a 4-byte head (uint16 degree, uint8
 * type, uint8 count) followed by 8 bytes per stop (float offset, uint32 colour). vg_gradient_t
 * pairs a gradient with linear end points or radial circles.
 */
#include "graphics/gradient.h"

#include <cctype>
#include <cmath>

#include "core/log.h"
#include "core/mem.h"
#include "core/tokenizer.h"
#include "core/utils.h"

namespace {

const uint32_t BINARY_HEAD_SIZE = 4;
const uint32_t BINARY_STOP_SIZE = 8;
// Room asked of the buffer before writing: the head and eight stops.
const uint32_t BINARY_MAX_SIZE = BINARY_HEAD_SIZE + BINARY_STOP_SIZE * GRADIENT_MAX_STOP_NR;
// Room added to the string before writing, and also the size limit passed for each formatted
// piece.
const uint32_t TEXT_GROWTH = 128;
// Longer than any colour name or "#rrggbbaa"; the colour parser reads no further.
const uint32_t COLOR_TEXT_SIZE = 64;
const float PERCENT = 100.0f;

const color_t WHITE = {{0xff, 0xff, 0xff, 0xff}};
const color_t TRANSPARENT = {{0, 0, 0, 0}};

typedef struct _direction_t {
  const char* words[2];  // both contained; a NULL second word asks for the first only
  uint32_t degree;
} direction_t;

// Order matters: the corners are tested before the sides they contain.
const direction_t s_directions[] = {
    {{"left", "top"}, 315},     {{"left", "bottom"}, 225}, {{"left", NULL}, 270},
    {{"right", "top"}, 45},     {{"right", "bottom"}, 135}, {{"right", NULL}, 90},
};
// "to bottom"; also the only degree vg_gradient_init_with_gradient turns into end points.
const uint32_t DEGREE_DOWN = 180;

// Example: "to left top" matches the first entry and gives 315. "to bottom" matches no entry and
// gives 180 through the last test. "to top" gives 0.
uint32_t direction_to_degree(const char* text) {
  for (const direction_t& d : s_directions) {
    if (strstr(text, d.words[0]) != NULL && (d.words[1] == NULL || strstr(text, d.words[1]))) {
      return d.degree;
    }
  }
  if (strstr(text, "bottom") != NULL && strstr(text, "top") == NULL) return DEGREE_DOWN;
  return 0;
}

// Reads the first argument of a linear gradient: an angle, a direction or the first colour.
// Answers false when the parse ends here.
bool parse_linear_head(gradient_t* g, tokenizer_t* t) {
  // Kept so that a first argument that turns out to be a colour can be read again as the first
  // stop.
  uint32_t start = t->cursor;
  const char* arg = tokenizer_next_until(t, ",)");
  if (arg == NULL) return false;
  gradient_set_type(g, GRADIENT_LINEAR);
  // A number counts only with "deg"; e.g. "45deg" sets 45 from ve_atoi.
  if (isdigit((unsigned char)arg[0])) {
    if (strstr(arg, "deg") == NULL) {
      log_debug("not support %s\n", arg);
      return false;
    }
    g->degree = (uint32_t)ve_atoi(arg);
  } else if (arg[0] == 't') {
    g->degree = direction_to_degree(arg);
  } else {
    t->cursor = start;
  }
  return true;
}

bool parse_radial_head(gradient_t* g, tokenizer_t* t) {
  uint32_t start = t->cursor;
  const char* arg = tokenizer_next_until(t, ",)");
  if (arg == NULL) return false;
  gradient_set_type(g, GRADIENT_RADIAL);
  // Only a plain circle is kept; the size keywords below end the parse with no stops.
  if (ve_str_start_with(arg, "circle")) return true;
  if (ve_str_start_with(arg, "ellipse") || ve_str_start_with(arg, "closest") ||
      ve_str_start_with(arg, "farthest")) {
    log_debug("not support type:%s\n", arg);
    return false;
  }
  t->cursor = start;
  return true;
}

const char* skip_chars(const char* p, const char* chars) {
  while (*p != '\0' && strchr(chars, *p) != NULL) p++;
  return p;
}

const char* skip_until(const char* p, const char* stops) { return p + strcspn(p, stops); }

// Reads one stop at p; answers where the next begins, or NULL when the parse ends.
const char* parse_stop(gradient_t* g, const char* p) {
  color_t color;
  if (ve_str_start_with(p, "rgb")) {
    color = color_parse(p);
    p = strchr(p, ')');
    if (p == NULL) return NULL;
    p++;
  } else {
    char text[COLOR_TEXT_SIZE];
    ve_strncpy_s(text, sizeof(text), p, (uint32_t)strcspn(p, " ,)"));
    color = color_parse(text);
  }
  p = skip_until(p, " ,)");
  float offset = -1.0f;
  if (*p == ' ') offset = (float)(ve_atof(p + 1) / PERCENT);
  gradient_add_stop(g, color, offset);
  p = skip_until(p, ",)");
  return skip_chars(p, " ,");
}

void parse_stops(gradient_t* g, const char* p) {
  // Skips the opening "(" and any spaces or commas before the first stop.
  p = skip_chars(p, " (,");
  while (p != NULL && *p != '\0' && *p != ')') p = parse_stop(g, p);
}

// Stops written without a position are spread evenly by their index.
void fill_offsets(gradient_t* g) {
  // A lone stop keeps its offset of -1. Example: three stops without positions get 0, 0.5 and 1.
  if (g->nr < 2) return;
  for (uint32_t i = 0; i < g->nr; i++) {
    if (g->stops[i].offset < 0) g->stops[i].offset = (float)i / (float)(g->nr - 1);
  }
}

// With t in 0 to 1 the result stays in 0 to 255 and is truncated; e.g. 0 and 255 at 0.5 give 127.
uint8_t mix_channel(uint8_t a, uint8_t b, float t) {
  return (uint8_t)((1.0f - t) * (float)a + t * (float)b);
}

color_t mix_color(color_t a, color_t b, float t) {
  return color_init(mix_channel(a.rgba.r, b.rgba.r, t), mix_channel(a.rgba.g, b.rgba.g, t),
                    mix_channel(a.rgba.b, b.rgba.b, t), mix_channel(a.rgba.a, b.rgba.a, t));
}

// Truncated toward zero; offsets read from outside data may be out of any integer's range.
int percent_of(float offset) {
  // The clamps come before the cast because converting a float outside int's range is undefined.
  float p = offset * PERCENT;
  if (std::isnan(p)) return 0;
  if (p >= (float)INT32_MAX) return INT32_MAX;
  if (p <= (float)INT32_MIN) return INT32_MIN;
  return (int)p;
}

// A stop not present counts as placed at 0.
float stop_offset(const gradient_t* g, uint32_t index) {
  return index < g->nr ? g->stops[index].offset : 0.0f;
}

}  // namespace

gradient_t* gradient_init(gradient_t* g) {
  return_value_if_fail(g != NULL, NULL);
  memset(g, 0, sizeof(*g));
  return g;
}

gradient_t* gradient_init_simple(gradient_t* g, color_t color) {
  return_value_if_fail(gradient_init(g) != NULL, NULL);
  g->type = GRADIENT_LINEAR;
  gradient_add_stop(g, color, 0.0f);
  return g;
}

gradient_t* gradient_init_from_str(gradient_t* g, const char* str) {
  // A string that does not parse still yields g, empty or with the stops read so far.
  return_value_if_fail(gradient_init(g) != NULL && str != NULL, NULL);
  tokenizer_t t;
  return_value_if_fail(tokenizer_init(&t, str, 0xFFFFFFFF, ":") != NULL, g);
  const char* kind = tokenizer_next_until(&t, "(");
  // The kind must start with 'l' or 'r', and the cursor must rest on the '(' that ends it.
  if (kind != NULL && (kind[0] == 'l' || kind[0] == 'r') && str[t.cursor] == '(') {
    t.cursor++;
    bool linear = kind[0] == 'l';
    bool go_on = linear ? parse_linear_head(g, &t) : parse_radial_head(g, &t);
    if (go_on) {
      // Stops are read from the raw string at the cursor, not through the tokenizer.
      parse_stops(g, str + t.cursor);
      fill_offsets(g);
    }
  }
  tokenizer_deinit(&t);
  return g;
}

gradient_t* gradient_init_from_binary(gradient_t* g, const void* data, uint32_t size) {
  // A one-stop gradient is exactly a head and one stop: plain colours are stored that way.
  return_value_if_fail(gradient_init(g) != NULL && data != NULL, NULL);
  return_value_if_fail(size >= BINARY_HEAD_SIZE + BINARY_STOP_SIZE, NULL);
  rbuffer_t rb;
  rbuffer_init(&rb, (const uint8_t*)data, size);
  uint16_t degree = 0;
  uint8_t type = 0;
  uint8_t n = 0;
  rbuffer_read_uint16(&rb, &degree);
  rbuffer_read_uint8(&rb, &type);
  rbuffer_read_uint8(&rb, &n);
  // The count is checked against the stop limit and then against size, so the reads below stay
  // inside the data.
  return_value_if_fail(n <= GRADIENT_MAX_STOP_NR, NULL);
  return_value_if_fail(size >= BINARY_HEAD_SIZE + BINARY_STOP_SIZE * n, NULL);
  g->degree = degree;
  g->type = type;
  for (uint32_t i = 0; i < n; i++) {
    float offset = 0;
    color_t color;
    rbuffer_read_float(&rb, &offset);
    rbuffer_read_uint32(&rb, &color.color);
    gradient_add_stop(g, color, offset);
  }
  return g;
}

ret_t gradient_set_type(gradient_t* g, gradient_type_t type) {
  return_value_if_fail(g != NULL, RET_BAD_PARAMS);
  g->type = type;
  return RET_OK;
}

ret_t gradient_set_degree(gradient_t* g, uint32_t degree) {
  return_value_if_fail(g != NULL, RET_BAD_PARAMS);
  g->degree = degree;
  return RET_OK;
}

ret_t gradient_add_stop(gradient_t* g, color_t color, float offset) {
  // Stops keep the order they are added in; none are sorted, and a full gradient refuses more.
  return_value_if_fail(g != NULL && g->nr < GRADIENT_MAX_STOP_NR, RET_BAD_PARAMS);
  g->stops[g->nr].color = color;
  g->stops[g->nr].offset = offset;
  g->nr++;
  return RET_OK;
}

gradient_stop_t* gradient_get_stop(gradient_t* g, uint32_t index) {
  return_value_if_fail(g != NULL && index < g->nr, NULL);
  return g->stops + index;
}

color_t gradient_get_first_color(gradient_t* g) {
  // An empty gradient answers white.
  return_value_if_fail(g != NULL && g->nr > 0, WHITE);
  return g->stops[0].color;
}

color_t gradient_get_last_color(gradient_t* g) {
  return_value_if_fail(g != NULL && g->nr > 0, WHITE);
  return g->stops[g->nr - 1].color;
}

color_t gradient_get_color(gradient_t* g, float offset) {
  // Written so that a NaN offset fails the test.
  return_value_if_fail(g != NULL && g->nr > 0 && offset >= 0.0f && offset <= 1.0f, TRANSPARENT);
  // Stops are walked in stored order. Example: with stops (0, red), (0.5, green), (1, blue),
  // offset 0.25 mixes red and green with t = 0.5. An offset equal to a stop's takes that stop's
  // colour, and one before the first stop takes the first colour.
  if (g->nr == 1) return g->stops[0].color;
  for (uint32_t i = 0; i < g->nr; i++) {
    const gradient_stop_t* s = g->stops + i;
    if (offset == s->offset || i + 1 == g->nr) return s->color;
    if (i == 0 && s->offset > offset) return s->color;
    const gradient_stop_t* next = s + 1;
    if (offset > s->offset) {
      if (offset == next->offset) return next->color;
      if (next->offset > offset) {
        float t = (offset - s->offset) / (next->offset - s->offset);
        // Stops read from outside data may lie at an infinite offset, which makes t NaN or
        // infinite; the mix takes a weight between the two stops.
        if (!(t >= 0.0f)) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        return mix_color(s->color, next->color, t);
      }
    }
  }
  return g->stops[g->nr - 1].color;
}

ret_t gradient_to_str(gradient_t* g, str_t* str) {
  return_value_if_fail(g != NULL && str != NULL, RET_BAD_PARAMS);
  // Every text failure is reported as RET_OOM.
  return_value_if_fail(str_extend(str, str->size + TEXT_GROWTH) == RET_OK, RET_OOM);
  ret_t ret = RET_OK;
  if (g->type == GRADIENT_LINEAR) {
    // Other types write no head, only the stops and the ")".
    ret = str_append_format(str, TEXT_GROWTH, "linear-gradient(%ddeg", (int)g->degree);
  } else if (g->type == GRADIENT_RADIAL) {
    ret = str_append(str, "radial-gradient(circle");
  }
  for (uint32_t i = 0; i < g->nr && ret == RET_OK; i++) {
    char color[16];
    color_hex_str(g->stops[i].color, color);
    // Offsets are written as truncated whole percents, e.g. 0.333 as 33%.
    ret = str_append_format(str, TEXT_GROWTH, ", %s %d%%", color,
                            percent_of(g->stops[i].offset));
  }
  if (ret == RET_OK) ret = str_append(str, ")");
  return ret == RET_OK ? RET_OK : RET_OOM;
}

ret_t gradient_to_binary(gradient_t* g, wbuffer_t* wb) {
  return_value_if_fail(g != NULL && wb != NULL, RET_BAD_PARAMS);
  // Room for the largest gradient is reserved whatever nr is; the 64-bit sum rejects a cursor that
  // would overflow the capacity.
  uint64_t wanted = (uint64_t)wb->cursor + BINARY_MAX_SIZE;
  return_value_if_fail(wanted <= UINT32_MAX, RET_OOM);
  return_value_if_fail(wbuffer_extend_capacity(wb, (uint32_t)wanted) == RET_OK, RET_OOM);
  // Degree is cut to 16 bits and type and count to 8, matching what gradient_init_from_binary
  // reads.
  wbuffer_write_uint16(wb, (uint16_t)g->degree);
  wbuffer_write_uint8(wb, (uint8_t)g->type);
  wbuffer_write_uint8(wb, (uint8_t)g->nr);
  for (uint32_t i = 0; i < g->nr; i++) {
    wbuffer_write_float(wb, g->stops[i].offset);
    wbuffer_write_uint32(wb, g->stops[i].color.color);
  }
  return RET_OK;
}

ret_t gradient_deinit(gradient_t* g) {
  return_value_if_fail(g != NULL, RET_BAD_PARAMS);
  memset(g, 0, sizeof(*g));
  return RET_OK;
}

vg_gradient_t* vg_gradient_init_linear(vg_gradient_t* vg, float sx, float sy, float ex,
                                       float ey) {
  return_value_if_fail(vg != NULL, NULL);
  memset(vg, 0, sizeof(*vg));
  vg->gradient.type = GRADIENT_LINEAR;
  vg->info.linear = {sx, sy, ex, ey};
  return vg;
}

vg_gradient_t* vg_gradient_init_radial(vg_gradient_t* vg, float x0, float y0, float r0, float x1,
                                       float y1, float r1) {
  return_value_if_fail(vg != NULL, NULL);
  memset(vg, 0, sizeof(*vg));
  vg->gradient.type = GRADIENT_RADIAL;
  vg->info.radial = {x0, y0, r0, x1, y1, r1};
  return vg;
}

vg_gradient_t* vg_gradient_create_linear(float sx, float sy, float ex, float ey) {
  // A failed allocation gives NULL, which the init call rejects by returning NULL.
  vg_gradient_t* vg = (vg_gradient_t*)ve_mem_alloc(sizeof(vg_gradient_t),
                                                   "vg_gradient_create_linear", __LINE__);
  return vg_gradient_init_linear(vg, sx, sy, ex, ey);
}

vg_gradient_t* vg_gradient_create_radial(float x0, float y0, float r0, float x1, float y1,
                                         float r1) {
  vg_gradient_t* vg = (vg_gradient_t*)ve_mem_alloc(sizeof(vg_gradient_t),
                                                   "vg_gradient_create_radial", __LINE__);
  return vg_gradient_init_radial(vg, x0, y0, r0, x1, y1, r1);
}

vg_gradient_t* vg_gradient_init_with_gradient(vg_gradient_t* vg, const rect_t* r,
                                              const gradient_t* g) {
  return_value_if_fail(vg != NULL && r != NULL && g != NULL, NULL);
  memset(vg, 0, sizeof(*vg));
  vg->gradient = *g;
  // Only a downward linear gradient gets end points; every other gradient leaves info zeroed.
  if (g->type != GRADIENT_LINEAR || g->degree != DEGREE_DOWN) return vg;
  // A vertical line at the rectangle's left edge from the first stop's offset to the second's;
  // e.g. y 10, h 100 and offsets 0.2 and 0.8 give 30 to 90. An end above the start is raised to
  // the start.
  float sy = (float)r->y + (float)r->h * stop_offset(g, 0);
  float ey = (float)r->y + (float)r->h * stop_offset(g, 1);
  vg->info.linear = {(float)r->x, sy, (float)r->x, ey < sy ? sy : ey};
  return vg;
}

ret_t vg_gradient_deinit(vg_gradient_t* vg) {
  return_value_if_fail(vg != NULL, RET_BAD_PARAMS);
  memset(vg, 0, sizeof(*vg));
  return RET_OK;
}

ret_t vg_gradient_destroy(vg_gradient_t* vg) {
  // deinit rejects NULL, so NULL is never passed to ve_mem_free.
  return_value_if_fail(vg_gradient_deinit(vg) == RET_OK, RET_BAD_PARAMS);
  ve_mem_free(vg);
  return RET_OK;
}
