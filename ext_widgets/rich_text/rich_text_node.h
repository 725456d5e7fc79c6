#pragma once
// Rich-text markup turned into a list of nodes: runs of text in nested fonts, and inline images.
// Tags: <font size color align_v name>, <b>, <i>, <u>, <image name w h draw_type>.
#include "core/color.h"
#include "framework/widget/widget.h"

typedef enum _rich_text_node_type_t {
  RICH_TEXT_TEXT = 0,
  RICH_TEXT_IMAGE = 1,
} rich_text_node_type_t;

// Style flags of a run (painting draws every run in the plain face).
#define RICH_TEXT_BOLD 1
#define RICH_TEXT_ITALIC 2
#define RICH_TEXT_UNDERLINE 4

typedef struct _rich_text_font_t {
  char* name;  // NULL: the canvas's default font
  color_t color;
  int32_t align_v;
  uint16_t size;
  uint16_t flags;
} rich_text_font_t;

typedef struct _rich_text_image_t {
  char* name;
  int32_t w;  // 0: the loaded image's own size, stored at layout
  int32_t h;
  int32_t draw_type;
} rich_text_image_t;

typedef struct _rich_text_text_t {
  wchar16_t* text;
  rich_text_font_t font;
} rich_text_text_t;

typedef struct _rich_text_node_t {
  rich_text_node_type_t type;
  struct _rich_text_node_t* next;
  union {
    rich_text_text_t text;
    rich_text_image_t image;
  } u;
} rich_text_node_t;

// The node list of len bytes of UTF-8 markup; the font arguments form the base level.
rich_text_node_t* rich_text_parse(const char* text, uint32_t len, const char* font_name,
                                  uint16_t font_size, color_t text_color, int32_t align_v);

rich_text_node_t* rich_text_text_create(const rich_text_font_t* font, const char* utf8);
rich_text_node_t* rich_text_text_create_with_len(const rich_text_font_t* font, const char* utf8,
                                                 uint32_t len);
rich_text_node_t* rich_text_image_create(const char* name, int32_t w, int32_t h,
                                         int32_t draw_type);
rich_text_node_t* rich_text_node_append(rich_text_node_t* list, rich_text_node_t* node);
ret_t rich_text_text_destroy(rich_text_node_t* node);
ret_t rich_text_image_destroy(rich_text_node_t* node);
ret_t rich_text_node_list_destroy(rich_text_node_t* list);
uint32_t rich_text_node_count(rich_text_node_t* list);
