/*
 * Checks the bidirectional reorderer: parsing of direction names, logical-to-visual reordering
 * with the resolved paragraph direction, handling of surrogate pairs with both position maps, the
 * switch from the inline buffer to the heap, and refused arguments. Each case runs bidi_init, then
 * bidi_log2vis, then bidi_deinit.
 */
#include "graphics/text/bidi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Built from vis_strs_size, so it does not depend on the terminator.
std::u16string Visual(const bidi_t& b) { return std::u16string(b.vis_strs, b.vis_strs_size); }

// Names match case-sensitively: "RLO", the empty string and NULL all fall back to BIDI_TYPE_AUTO.
TEST(Bidi, TypeNames) {
  const struct {
    const char* name;
    bidi_type_t type;
  } cases[] = {{"ltr", BIDI_TYPE_LTR}, {"rtl", BIDI_TYPE_RTL}, {"lro", BIDI_TYPE_LRO},
               {"rlo", BIDI_TYPE_RLO}, {"wltr", BIDI_TYPE_WLTR}, {"wrtl", BIDI_TYPE_WRTL},
               {"RLO", BIDI_TYPE_AUTO}, {"", BIDI_TYPE_AUTO},     {NULL, BIDI_TYPE_AUTO}};
  for (const auto& c : cases) EXPECT_EQ(bidi_type_from_name(c.name), c.type);
}

// With AUTO, the first strong character decides the direction. A text starting with right-to-left
// letters resolves RTL and swaps the two runs, while a forced LTR keeps the run order and only
// reverses the letters.
TEST(Bidi, ReordersRightToLeftRuns) {
  const struct {
    const char16_t* text;
    bidi_type_t type;
    const char16_t* visual;
    bidi_type_t resolved;
  } cases[] = {
      {u"abc", BIDI_TYPE_AUTO, u"abc", BIDI_TYPE_LTR},
      {u"\u05d0\u05d1\u05d2", BIDI_TYPE_AUTO, u"\u05d2\u05d1\u05d0", BIDI_TYPE_RTL},
      {u"abc \u05d0\u05d1", BIDI_TYPE_AUTO, u"abc \u05d1\u05d0", BIDI_TYPE_LTR},
      {u"\u05d0\u05d1 abc", BIDI_TYPE_LTR, u"\u05d1\u05d0 abc", BIDI_TYPE_LTR},
      {u"\u05d0\u05d1 abc", BIDI_TYPE_AUTO, u"abc \u05d1\u05d0", BIDI_TYPE_RTL},
      {u"中文", BIDI_TYPE_AUTO, u"中文", BIDI_TYPE_LTR},
  };
  for (const auto& c : cases) {
    bidi_t b;
    bidi_init(&b, false, false, c.type);
    std::u16string text(c.text);
    ASSERT_EQ(bidi_log2vis(&b, text.data(), (uint32_t)text.size()), RET_OK);
    EXPECT_EQ(Visual(b), std::u16string(c.visual));
    EXPECT_EQ(b.resolved_type, (uint32_t)c.resolved);
    bidi_deinit(&b);
  }
}

// A surrogate pair moves as one character and keeps its two units in order.
TEST(Bidi, SurrogatePairsMoveWhole) {
  // Four UTF-16 units: a letter, the pair's two units, a letter. The maps send unit 0 to 3 and 3
  // to 0 and keep the pair at 1 and 2.
  std::u16string text = u"\u05d0\U0001F600\u05d1";
  bidi_t b;
  bidi_init(&b, true, true, BIDI_TYPE_AUTO);
  ASSERT_EQ(bidi_log2vis(&b, text.data(), (uint32_t)text.size()), RET_OK);
  EXPECT_EQ(Visual(b), u"\u05d1\U0001F600\u05d0");
  EXPECT_EQ(std::vector<int32_t>(b.positions_L_to_V, b.positions_L_to_V + 4),
            std::vector<int32_t>({3, 1, 2, 0}));
  EXPECT_EQ(std::vector<int32_t>(b.positions_V_to_L, b.positions_V_to_L + 4),
            std::vector<int32_t>({3, 1, 2, 0}));
  bidi_deinit(&b);
  EXPECT_EQ(b.positions_L_to_V, nullptr);
}

// Texts shorter than 128 units are written to the inline vis_strs_buff, and longer ones to the
// heap. Either way the output is zero-terminated at index n, and the odd first letter ends up
// last.
TEST(Bidi, LongTextsUseTheHeap) {
  for (uint32_t n : {127u, 128u, 12000u}) {
    std::u16string text(n, u'\u05d0');
    text[0] = u'\u05d1';
    bidi_t b;
    bidi_init(&b, false, false, BIDI_TYPE_RTL);
    ASSERT_EQ(bidi_log2vis(&b, text.data(), n), RET_OK);
    EXPECT_EQ(b.vis_strs == b.vis_strs_buff, n < 128) << n;
    EXPECT_EQ(b.vis_strs[n - 1], u'\u05d1');
    EXPECT_EQ(b.vis_strs[n], 0);
    bidi_deinit(&b);
  }
}

TEST(Bidi, BadArguments) {
  bidi_t b;
  bidi_init(&b, false, false, BIDI_TYPE_AUTO);
  EXPECT_EQ(bidi_log2vis(&b, u"a", 0), RET_BAD_PARAMS);
  EXPECT_EQ(bidi_log2vis(&b, NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(bidi_log2vis(NULL, u"a", 1), RET_BAD_PARAMS);
  EXPECT_EQ(bidi_init(NULL, false, false, BIDI_TYPE_AUTO), nullptr);
  EXPECT_EQ(bidi_deinit(NULL), RET_BAD_PARAMS);
}

}  // namespace
