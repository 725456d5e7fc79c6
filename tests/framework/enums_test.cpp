/*
 * Checks the name/value lookup tables: each by-name lookup must return a row carrying the expected
 * value and a type field of 0, and each by-value lookup must map a number back to its row. Unknown
 * names, NULL names, unmatched numbers and a NULL table all give NULL. The key table can be
 * overlaid by a custom table, which is searched before the built-in rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/base/enums.h"

TEST(NameTables, NamesAndValues) {
  // Each entry pairs a lookup result with the value it must carry; a NULL row stops at the ASSERT
  // before its fields are read.
  struct {
    const name_value_entry_t* row;
    int32_t value;
  } found[] = {
      {input_type_find_by_name("text"), 0},
      {input_type_find_by_name("custom_password"), 14},
      {input_type_find_by_name("ascii"), 15},
      {window_closable_find_by_name("confirm"), 2},
      {align_v_find_by_name("middle"), 1},
      {align_v_find_by_name("bottom"), 3},
      {align_h_find_by_name("center"), 1},
      {align_h_find_by_name("left"), 2},
      {asset_type_find_by_name("strings"), 6},
      {asset_type_find_by_name("script"), 7},
      {image_draw_type_find_by_name("center"), 1},
      {image_draw_type_find_by_name("scale_auto"), 4},
      {image_draw_type_find_by_name("auto"), 4},
      {image_draw_type_find_by_name("repeat3_y"), 19},
      {easing_type_find_by_name("sin_inout"), 8},
      {easing_type_find_by_name("bounce_inout"), 23},
  };
  for (auto& f : found) {
    ASSERT_NE(f.row, nullptr);
    EXPECT_EQ(f.row->value, f.value) << f.row->name;
    EXPECT_EQ(f.row->type, 0u);
  }
  // scale_auto and auto both map to 4, and the reverse lookup of 4 answers with "auto".
  EXPECT_STREQ(image_draw_type_find(4)->name, "auto");
  EXPECT_STREQ(asset_type_find(5)->name, "xml");
  EXPECT_STREQ(easing_type_find(0)->name, "linear");
  // Names belong to one table: "middle" is only a vertical alignment name, so the horizontal table
  // does not know it.
  EXPECT_EQ(align_h_find_by_name("middle"), nullptr);
  EXPECT_EQ(easing_type_find_by_name("cubic_inout"), nullptr);
  EXPECT_EQ(input_type_find_by_name(NULL), nullptr);
  EXPECT_EQ(image_draw_type_find(20), nullptr);
  // A NULL table with a nonzero count is refused rather than read.
  EXPECT_EQ(enum_table_find_by_name(NULL, 3, "x"), nullptr);
  EXPECT_EQ(sizeof(name_value_entry_t), 16u);
}

// SDL 2's key codes, written out: keys outside the printable range carry bit 30.
TEST(KeyNames, NamesFindSdlKeyCodes) {
  // "pageup" and "PAGEUP" find the same row, but "x" and "X" find different rows (120 and 88), so
  // a row whose case matches exactly is preferred. DOT and PERIOD are aliases for 46, as are
  // LEFTBRACE and LEFTPAREN for 40.
  struct {
    const char* name;
    int32_t value;
  } cases[] = {
      {"pageup", 0x4000004B}, {"PAGEUP", 0x4000004B}, {"x", 120},  {"X", 88},
      {"return", 13},         {"Return", 13},         {"DOT", 46}, {"LEFTBRACE", 40},
      {"DELETE", 127},        {"F1", 0x4000003A},     {"F24", 0x40000073},
      {"back", 0x4000010E},   {"EQUAL", 61},          {"0", 48},   {"LCTRL", 0x400000E0},
      {"kbdillumup", 0x40000118},
  };
  for (auto& c : cases) {
    const name_value_entry_t* row = key_code_find_by_name(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->value, c.value) << c.name;
  }
  EXPECT_EQ(key_code_find_by_name("nokey"), nullptr);
  EXPECT_EQ(key_code_find_by_name(NULL), nullptr);
  // A 40-character name is cut to 31 before the search.
  std::string longname = "RETURN" + std::string(34, 'X');
  // Cut to 31 characters, the name is RETURN followed by 25 X's, so it does not match RETURN by
  // its prefix.
  EXPECT_EQ(key_code_find_by_name(longname.c_str()), nullptr);

  // Where several names share a value, the reverse lookup returns one name: LEFTPAREN for 40 and
  // PERIOD for 46.
  EXPECT_STREQ(key_code_find_by_value(40)->name, "LEFTPAREN");
  EXPECT_STREQ(key_code_find_by_value(46)->name, "PERIOD");
  EXPECT_STREQ(key_code_find_by_value(0x4000010E)->name, "BACK");
  EXPECT_STREQ(key_code_find_by_value(13)->name, "RETURN");
  EXPECT_EQ(key_code_find_by_value(0x7FFFFFFF), nullptr);
}

TEST(KeyNames, ACustomTableIsSearchedFirst) {
  // Rows are written in {name, type, value} order, so "OK" carries 13, the same value as RETURN.
  static const name_value_entry_t custom[] = {{"OK", 0, 13}};
  keys_set_custom(custom, 1);
  // The custom name also matches without regard to case, and the pointer returned is the custom
  // row itself.
  EXPECT_EQ(key_code_find_by_name("ok"), custom);
  EXPECT_EQ(key_code_find_by_value(13), custom);
  // A name missing from the custom table still falls through to the built-in rows.
  EXPECT_STREQ(key_code_find_by_name("TAB")->name, "TAB");
  // Clearing the custom table restores RETURN as the answer for 13, and "ok" is no longer known.
  keys_set_custom(NULL, 0);
  EXPECT_STREQ(key_code_find_by_value(13)->name, "RETURN");
  EXPECT_EQ(key_code_find_by_name("ok"), nullptr);
}
