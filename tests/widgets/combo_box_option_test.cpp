/*
 * Tests the parsing of option strings into a singly linked list of value and text records, and the
 * lookup, removal, append and free calls on that list. Each test starts from a NULL head, lets
 * combo_box_option_parse build the list, reads it back through contents and ends with
 * combo_box_option_reset, which leaves the head NULL again. The last test swaps the global
 * allocator's vtable so that option records fail after one, then restores it before checking what
 * was kept.
 */
#include "widgets/combo_box_option.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/mem.h"

namespace {

typedef std::vector<std::pair<int32_t, std::string>> options_t;

// Walks from the head along next until NULL, copying value and text in list order, so a NULL list
// gives an empty vector.
options_t contents(combo_box_option_t* list) {
  options_t out;
  for (combo_box_option_t* iter = list; iter != NULL; iter = iter->next) {
    out.push_back({iter->value, iter->text});
  }
  return out;
}

// The cases show that an option without a value takes its position (c in "a;5:b;c" gets 2, not 6),
// that empty entries are skipped and not counted, and that 0x, # and 0b prefixes and a minus sign
// are read. They also show that only the first colon splits, that a value that is not a number or
// is missing gives 0, and that a backslash-t becomes a tab.
TEST(ComboBoxOption, OptionsTextGivesValuesAndTexts) {
  const struct {
    const char* text;
    options_t expected;
  } cases[] = {
      {"a;5:b;c", {{0, "a"}, {5, "b"}, {2, "c"}}},
      {"T型;K型", {{0, "T型"}, {1, "K型"}}},
      {";;x;;y", {{0, "x"}, {1, "y"}}},
      {"0x10:hex;#1F:hash;0b101:bin;-3:neg", {{16, "hex"}, {31, "hash"}, {5, "bin"}, {-3, "neg"}}},
      {"1:a:b;x:;: c", {{1, "a:b"}, {0, ""}, {0, " c"}}},
      {"tab\\there", {{0, "tab\there"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    combo_box_option_t* list = NULL;
    EXPECT_EQ(combo_box_option_parse(&list, c.text), RET_OK) << c.text;
    EXPECT_EQ(contents(list), c.expected) << c.text;
    combo_box_option_reset(&list);
    EXPECT_EQ(list, nullptr);
  }
}

// Nine options, each keeping its two trailing spaces; the ninth has no value and so takes its
// position 8, and positions 9 and -1 fall outside the list and give NULL.
TEST(ComboBoxOption, TrailingSpacesStayInTheTexts) {
  combo_box_option_t* list = NULL;
  combo_box_option_parse(&list, "0  ;1  ;2  ;3  ;4  ;5  ;6  ;7  ;无  ");
  ASSERT_EQ(combo_box_option_count(list), 9);
  EXPECT_STREQ(combo_box_option_get(list, 0)->text, "0  ");
  EXPECT_STREQ(combo_box_option_get(list, 8)->text, "无  ");
  EXPECT_EQ(combo_box_option_get(list, 8)->value, 8);
  EXPECT_EQ(combo_box_option_get(list, 9), nullptr);
  EXPECT_EQ(combo_box_option_get(list, -1), nullptr);
  combo_box_option_reset(&list);
}

// Value 7 and text b each appear twice: lookups answer the first, at 0 and 1, and text matching is
// case-sensitive.
TEST(ComboBoxOption, LookupsAndRemovalFindTheFirstMatch) {
  combo_box_option_t* list = NULL;
  combo_box_option_parse(&list, "7:a;8:b;7:c;9:b");
  EXPECT_EQ(combo_box_option_index_of_value(list, 7), 0);
  EXPECT_EQ(combo_box_option_index_of_value(list, 42), -1);
  EXPECT_EQ(combo_box_option_index_of_text(list, "b"), 1);
  EXPECT_EQ(combo_box_option_index_of_text(list, "B"), -1);
  int32_t index = -1;
  EXPECT_EQ(combo_box_option_remove(&list, 8, &index), RET_OK);
  EXPECT_EQ(index, 1);
  // A NULL out-pointer is accepted, and only the first 7 (a) goes, leaving c and b.
  EXPECT_EQ(combo_box_option_remove(&list, 7, NULL), RET_OK);
  EXPECT_EQ(contents(list), (options_t{{7, "c"}, {9, "b"}}));
  EXPECT_EQ(combo_box_option_remove(&list, 8, &index), RET_NOT_FOUND);
  EXPECT_EQ(combo_box_option_append(&list, 1, NULL), RET_BAD_PARAMS);
  combo_box_option_reset(&list);
}

// Refuses the option records of the list after a number of them; everything else passes.
struct failing_allocator_t {
  static inline const mem_allocator_vtable_t* real = NULL;
  static inline int32_t options_left = 0;
  static void* alloc(mem_allocator_t* a, uint32_t size, const char* func, uint32_t line) {
    // The post-decrement lets exactly options_left records through: with 1, the first call sees 1
    // and passes, and the second sees 0 and fails.
    if (strcmp(func, "combo_box_option_append") == 0 && options_left-- <= 0) return NULL;
    return real->alloc(a, size, func, line);
  }
};

TEST(ComboBoxOption, OptionThatCannotBeKeptIsReportedAsAFailure) {
  mem_allocator_t* allocator = ve_mem_get_allocator();
  failing_allocator_t::real = allocator->vt;
  // The whole vtable is copied so every other operation still reaches the real allocator; only
  // alloc is replaced.
  mem_allocator_vtable_t failing = *allocator->vt;
  failing.alloc = failing_allocator_t::alloc;
  failing_allocator_t::options_left = 1;
  allocator->vt = &failing;
  combo_box_option_t* list = NULL;
  ret_t ret = combo_box_option_parse(&list, "a;b;c");
  // Restored before the checks, so reset and the later tests allocate and free through the real
  // vtable.
  allocator->vt = failing_allocator_t::real;
  EXPECT_EQ(ret, RET_OOM);
  // Parsing stops at the failed b, but a, added before the failure, stays in the list and must
  // still be freed.
  EXPECT_EQ(contents(list), (options_t{{0, "a"}}));
  combo_box_option_reset(&list);
}

}  // namespace
