/*
 * Tests the theme pipeline from both ends. XML is compiled into a flat byte image, and that image,
 * whether hand-built or compiled, is searched in place by widget type, style name and state.
 * hand_made_theme writes the expected layout field by field. The compiled output can then be
 * compared byte for byte, and each malformed-data case can corrupt one known offset. compiled_t
 * ties a loaded theme to a scope, and the other tests load, look up, read typed items with
 * defaults and destroy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mem.h"
#include "framework/style/theme.h"
#include "framework/style/theme_default.h"
#include "graphics/gradient.h"

namespace {

typedef std::vector<uint8_t> bytes_t;

// Loads a theme straight from XML text through the data loader and destroys it at scope end; t
// stays NULL when loading fails, so tests assert on it before calling find.
struct compiled_t {
  theme_t* t = NULL;
  explicit compiled_t(const char* xml, const char* name = "default") {
    t = theme_load_from_data(name, (const uint8_t*)xml, (uint32_t)strlen(xml));
  }
  ~compiled_t() {
    if (t != NULL) theme_destroy(t);
  }
  const uint8_t* find(const char* type, const char* name, const char* state) {
    return theme_find_style(t, type, name, state);
  }
};

// Appends v little-endian, lowest byte first: 112 becomes 0x70 0x00 0x00 0x00.
void put_u32(bytes_t* b, uint32_t v) {
  for (int i = 0; i < 4; i++) b->push_back((uint8_t)(v >> (8 * i)));
}

// Appends a fixed 32-byte field; at most 31 characters go into the zeroed buffer, so the last byte
// is always NUL.
void put_field(bytes_t* b, const char* text) {
  char field[32] = {0};
  strncpy(field, text, 31);
  b->insert(b->end(), field, field + 32);
}

// One entry (button, "s", "normal") whose block holds x_offset = -3 (int32) then
// border_width = 2 (uint32), laid out byte by byte.
bytes_t hand_made_theme() {
  // Layout: header at 0–11 (magic, a zero word, entry count 1). The entry runs 12–111: block
  // offset 112, then the state, name and type fields at 16, 48 and 80. The block starts at 112
  // with item count 2, and the image is 154 bytes in all.
  bytes_t b;
  put_u32(&b, 0xFAFBFCFD);
  put_u32(&b, 0);
  put_u32(&b, 1);
  put_u32(&b, 112);
  put_field(&b, "normal");
  put_field(&b, "s");
  put_field(&b, "button");
  put_u32(&b, 2);
  // In the item header the second byte is the name length with its NUL (9 for x_offset) and the
  // third is the value size (4); the name starts at 120 and the value at 129.
  put_u32(&b, 6 | (9 << 8) | (4 << 16));
  b.insert(b.end(), {'x', '_', 'o', 'f', 'f', 's', 'e', 't', 0});
  // 0xFFFFFFFD is -3 as an int32.
  put_u32(&b, 0xFFFFFFFD);
  // Second item header at 133; border_width is 12 characters plus NUL, so its value sits at
  // 150–153.
  put_u32(&b, 7 | (13 << 8) | (4 << 16));
  const char* name = "border_width";
  b.insert(b.end(), name, name + 13);
  put_u32(&b, 2);
  return b;
}

TEST(ThemeCompile, ProducesTheDocumentedByteLayout) {
  const char* xml = "<button><style name=\"s\"><normal border_width=\"2\" x_offset=\"-3\"/>"
                    "</style></button>";
  uint32_t size = 0;
  // The XML writes border_width first, yet the expected bytes hold x_offset first, so the byte
  // compare pins the item order too.
  uint8_t* data = theme_xml_compile("t.xml", xml, (uint32_t)strlen(xml), &size);
  ASSERT_NE(data, nullptr);
  bytes_t expected = hand_made_theme();
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(memcmp(data, expected.data(), size), 0);
  // The compiled image belongs to the caller and is freed with ve_mem_free.
  ve_mem_free(data);
}

TEST(ThemeData, HandMadeDataIsReadInPlace) {
  bytes_t b = hand_made_theme();
  theme_t* t = theme_load_from_data("default", b.data(), (uint32_t)b.size());
  ASSERT_NE(t, nullptr);
  const uint8_t* block = theme_find_style(t, "button", "s", "normal");
  // The block pointer lies inside b itself, so lookups read the caller's bytes where they are.
  ASSERT_EQ(block, b.data() + 112);
  EXPECT_EQ(style_data_get_int(block, "x_offset", 0), -3);
  EXPECT_EQ(style_data_get_int(block, "border_width", 0), 2);
  // The unsigned reader takes uint32 items only.
  EXPECT_EQ(style_data_get_uint(block, "x_offset", 77u), 77u);
  EXPECT_EQ(style_data_get_uint(block, "border_width", 0), 2u);
  // A string read of a uint32 item also yields the default.
  EXPECT_STREQ(style_data_get_str(block, "border_width", "d"), "d");
  EXPECT_EQ(style_data_get_int(NULL, "x_offset", 9), 9);
  // Lookups fail for an absent state and for a name that differs only in case.
  EXPECT_EQ(theme_find_style(t, "button", "s", "pressed"), nullptr);
  EXPECT_EQ(theme_find_style(t, "button", "S", "normal"), nullptr);
  theme_destroy(t);
}

TEST(ThemeCompile, InnerLevelsReplaceOuterValuesPerEntry) {
  compiled_t c(
      "<button text_color=\"#010203\" round_radius=\"4\">"
      "  <style bg_color=\"#ffffff\">"
      "    <normal/>"
      "    <pressed round_radius=\"7\"><property name=\"font_name\">mono</property></pressed>"
      "  </style>"
      "  <style name=\"flat\"><normal text_color=\"#0a0b0c\"/></style>"
      "</button>"
      "<label><style><normal text_color=\"#000000\"/><normal text_color=\"#111111\"/></style>"
      "</label>");
  ASSERT_NE(c.t, nullptr);
  // An unnamed style is stored as "default", and a NULL name in the lookup finds it as well.
  const uint8_t* normal = c.find("button", "default", "normal");
  const uint8_t* pressed = c.find("button", NULL, "pressed");
  const uint8_t* flat = c.find("button", "flat", "normal");
  ASSERT_TRUE(normal != NULL && pressed != NULL && flat != NULL);
  // round_radius 4 comes from the button element and 7 from the pressed element that overrides it.
  // The flat style keeps the button's round_radius but not the other style's bg_color.
  EXPECT_EQ(style_data_get_uint(normal, "round_radius", 0), 4u);
  EXPECT_EQ(style_data_get_uint(pressed, "round_radius", 0), 7u);
  EXPECT_STREQ(style_data_get_str(pressed, "font_name", ""), "mono");
  EXPECT_EQ(style_data_get_color(normal, "text_color", 0), color_init(1, 2, 3, 0xff).color);
  EXPECT_EQ(style_data_get_color(flat, "text_color", 0), color_init(10, 11, 12, 0xff).color);
  EXPECT_EQ(style_data_get_color(flat, "bg_color", 5), 5u);
  EXPECT_EQ(style_data_get_uint(flat, "round_radius", 0), 4u);
  // Two identical triples: the first answers.
  const uint8_t* label = c.find("label", "default", "normal");
  EXPECT_EQ(style_data_get_color(label, "text_color", 0), color_init(0, 0, 0, 0xff).color);
}

TEST(ThemeCompile, PropertyElementsAndNestingFollowTheLevelRules) {
  compiled_t c(
      "<property name=\"margin\">9</property>"
      "<button><property name=\"margin\">3</property>"
      "  <style><property id=\"x\" name=\"spacer\">6</property>"
      "    <normal><inner margin=\"1\"><property name=\"margin\">8</property></inner></normal>"
      "  </style></button>");
  ASSERT_NE(c.t, nullptr);
  // The entry emitted when <normal> closes carries the inner element's name and values; the
  // property inside the inner element reaches no values.
  EXPECT_EQ(c.find("button", "default", "normal"), nullptr);
  // margin reads 1 from the inner element's attribute, not 3 or 9 from the outer property
  // elements. The style-level property with an extra id attribute still gives spacer 6.
  const uint8_t* inner = c.find("button", "default", "inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(style_data_get_uint(inner, "margin", 0), 1u);
  EXPECT_EQ(style_data_get_uint(inner, "spacer", 0), 6u);
}

TEST(ThemeCompile, GradientsAndColoursReadAsGradients) {
  compiled_t c(
      "<view><style><normal bg_color=\"linear-gradient(180deg, #ff0000 0%, #0000ff 100%)\""
      " border_color=\"#00ff00\" fg_color=\"linear-gradient(180deg)\"/></style></view>");
  ASSERT_NE(c.t, nullptr);
  const uint8_t* block = c.find("view", "default", "normal");
  gradient_t g;
  // Two stops and 180 degrees come from the linear-gradient text; the plain border colour reads
  // back as a one-stop gradient.
  ASSERT_NE(style_data_get_gradient(block, "bg_color", &g), nullptr);
  EXPECT_EQ(g.nr, 2u);
  EXPECT_EQ(g.degree, 180u);
  ASSERT_NE(style_data_get_gradient(block, "border_color", &g), nullptr);
  EXPECT_EQ(g.nr, 1u);
  EXPECT_EQ(g.stops[0].color.color, color_init(0, 0xff, 0, 0xff).color);
  // A gradient that does not parse is stored as the int32 0.
  EXPECT_EQ(style_data_get_int(block, "fg_color", 5), 0);
  EXPECT_EQ(style_data_get_gradient(block, "missing", &g), nullptr);
}

TEST(ThemeLoad, XmlMayStartWithAByteOrderMarkOrBlanksOrBeNamedXml) {
  const char* texts[][2] = {
      {"default", "\xEF\xBB\xBF<edit><style><normal margin=\"2\"/></style></edit>"},
      {"default", " \r\n\t<edit><style><normal margin=\"2\"/></style></edit>"},
      {"dark.xml", "x<edit><style><normal margin=\"2\"/></style></edit>"},
  };
  // The first text counts as XML through its byte order mark, the second through leading blanks;
  // the third starts with a letter and is taken as XML only because its name ends in .xml.
  for (auto& text : texts) {
    compiled_t c(text[1], text[0]);
    ASSERT_NE(c.t, nullptr) << text[0];
    EXPECT_EQ(style_data_get_uint(c.find("edit", "default", "normal"), "margin", 0), 2u);
  }
}

// Counts visits and asks to stop on the second one.
ret_t count_until_second(void* ctx, const char*, const char*, const char*, const uint8_t*) {
  int* n = (int*)ctx;
  return ++*n == 2 ? RET_STOP : RET_OK;
}

TEST(ThemeData, ForeachStopsWhenAVisitSaysSo) {
  compiled_t c("<a><s><x/><y/><z/></s></a>");
  int n = 0;
  // Stopping early still returns RET_OK overall, and n shows there was no third visit.
  EXPECT_EQ(theme_foreach(c.t, count_until_second, &n), RET_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(theme_foreach(c.t, NULL, &n), RET_BAD_PARAMS);
}

TEST(ThemeData, SetStyleDataFreesOwnedDataAndBorrowsTheNew) {
  compiled_t c("<a><s><x/></s></a>");
  bytes_t b = hand_made_theme();
  // The theme now looks into b, and need_free_data is cleared to mark those bytes as borrowed; b
  // has to stay alive while lookups use it.
  ASSERT_EQ(theme_set_style_data(c.t, b.data()), RET_OK);
  EXPECT_NE(theme_find_style(c.t, "button", "s", "normal"), nullptr);
  EXPECT_FALSE(c.t->need_free_data);
}

struct bad_case_t {
  const char* what;
  size_t at;  // byte to change (or the new size when truncating)
  int32_t value;  // -1: truncate to `at` bytes
};

TEST(ThemeData, MalformedDataIsRefusedWithTheAssetName) {
  // Offsets refer to hand_made_theme. Byte 8 is the entry count and 13 the second byte of the
  // block offset, making it 112 + 0x7F00. Byte 112 is the item count and 118 the first item's
  // value size, now 64. Byte 128 is the NUL after x_offset, and 150 is where the last value
  // starts.
  const bad_case_t cases[] = {
      {"truncated header", 8, -1},
      {"wrong magic", 0, 0xFE},
      {"entry count past the data", 8, 2},
      {"block offset past the data", 13, 0x7F},
      {"item count past the data", 112, 3},
      {"item value past the data", 118, 0x40},
      {"item name without its NUL", 128, 'X'},
      {"state field without a NUL", 4 + 31 + 4 - 4, 'X'},
      {"truncated last item", 150, -1},
  };
  for (const bad_case_t& c : cases) {
    bytes_t b = hand_made_theme();
    if (c.value < 0) {
      b.resize(c.at);
    } else if (strstr(c.what, "field") != NULL) {
      // Fills all 32 bytes of the state field at offset 16, so it holds no NUL.
      memset(b.data() + 16, 'X', 32);
    } else {
      b[c.at] = (uint8_t)c.value;
    }
    // Load failures are reported on stdout, and each report must name the asset.
    testing::internal::CaptureStdout();
    theme_t* t = theme_load_from_data("styles/broken", b.data(), (uint32_t)b.size());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(t, nullptr) << c.what;
    EXPECT_NE(log.find("styles/broken"), std::string::npos) << c.what << ": " << log;
  }
  bytes_t good = hand_made_theme();
  // The unchanged image passes the checker.
  EXPECT_EQ(theme_data_check("ok", good.data(), (uint32_t)good.size()), RET_OK);
}

TEST(ThemeLoad, NeitherDataNorXmlGivesNoThemeAndSaysWhich) {
  testing::internal::CaptureStdout();
  // Five bytes with no binary magic, no byte order mark or leading blank, and no .xml in the name
  // count as neither form.
  theme_t* t = theme_load_from_data("plain", (const uint8_t*)"hello", 5);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(t, nullptr);
  EXPECT_NE(log.find("plain"), std::string::npos);
}

}  // namespace
