/*
 * Tests the configuration document: a tree of named nodes under a root, with nodes taken first
 * from a fixed pool sized at creation. Dotted paths such as "a.b.[0]" address nodes, and "#name",
 * "#size" and "#index" components read facts about a node rather than a child. Setters create
 * every missing node on the way, getters fall back to defaults only for missing paths, and add,
 * move, clear, remove and dup reshape the tree. The fixture's names helper lists a node's children
 * in order so tests can compare whole sibling lists.
 */
#include "io/conf_doc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConfDoc : ::testing::Test {
  // Document with a node pool of 10.
  conf_doc_t* doc = conf_doc_create(10);
  void TearDown() override { conf_doc_destroy(doc); }

  std::string names(const char* path) {
    conf_node_t* node = conf_doc_find_node(doc, path, false);
    std::string out;
    for (conf_node_t* c = conf_node_get_first_child(node); c != NULL; c = c->next) {
      // Unnamed children are listed as "-".
      out += std::string(conf_node_get_name(c) ? conf_node_get_name(c) : "-") + ",";
    }
    return out;
  }
};

TEST_F(ConfDoc, SettingAPathCreatesTheRootAndEveryMissingNode) {
  // The first set creates the root named "root", object nodes for a and b, and a simple value node
  // for c.
  ASSERT_EQ(conf_doc_set_int(doc, "a.b.c", 7), RET_OK);
  EXPECT_STREQ(conf_node_get_name(doc->root), "root");
  EXPECT_EQ(conf_doc_get_int(doc, "a.b.c", 0), 7);
  conf_node_t* b = conf_doc_find_node(doc, "a.b", false);
  EXPECT_EQ(conf_node_get_type(b), (uint32_t)CONF_NODE_OBJECT);
  EXPECT_EQ(conf_node_get_type(conf_node_get_first_child(b)), (uint32_t)CONF_NODE_SIMPLE);
}

TEST_F(ConfDoc, IndexComponentsAppendOnlyAtTheEnd) {
  // An index component makes its parent an array. An index only appends when it equals the current
  // count: [5] with two elements gives RET_OOM and leaves the list unchanged.
  ASSERT_EQ(conf_doc_set_int(doc, "list.[0]", 10), RET_OK);
  EXPECT_EQ(conf_node_get_type(conf_doc_find_node(doc, "list", false)), (uint32_t)CONF_NODE_ARRAY);
  EXPECT_EQ(names("list"), "[0],");
  ASSERT_EQ(conf_doc_set_int(doc, "list.[1]", 11), RET_OK);
  EXPECT_EQ(conf_doc_set_int(doc, "list.[5]", 15), RET_OOM);
  EXPECT_EQ(names("list"), "[0],[1],");
  EXPECT_EQ(conf_doc_get_int(doc, "list.[1]", 0), 11);
}

TEST_F(ConfDoc, ReadingAnIndexOfAnEmptyNodeMarksItAsArray) {
  conf_doc_set_int(doc, "a", 1);
  conf_doc_remove(doc, "a");
  conf_node_t* empty = conf_doc_create_node(doc, "empty");
  conf_doc_append_child(doc, doc->root, empty);
  value_t v;
  // The lookup fails, yet the index component still turns the childless node into an array.
  EXPECT_EQ(conf_doc_get(doc, "empty.[0]", &v), RET_NOT_FOUND);
  EXPECT_EQ(conf_node_get_type(empty), (uint32_t)CONF_NODE_ARRAY);

  // A node holding a value is no container: a lookup below it leaves it a simple value, so
  // that the value is still there and still written.
  conf_doc_set_int(doc, "n", 5);
  EXPECT_EQ(conf_doc_get(doc, "n.[0]", &v), RET_NOT_FOUND);
  conf_node_t* n = conf_doc_find_node(doc, "n", false);
  EXPECT_EQ(conf_node_get_type(n), (uint32_t)CONF_NODE_SIMPLE);
  EXPECT_EQ(conf_doc_get_int(doc, "n", 0), 5);
}

TEST_F(ConfDoc, SeparatorRunsAreSkippedAndEmptyPathsResolveToNothing) {
  conf_doc_set_int(doc, "a.b", 3);
  // Empty components from leading, trailing or repeated dots are skipped, so each path resolves
  // like "a.b".
  for (const char* path : {"a..b", ".a.b", "a.b.", "..a...b.."}) {
    EXPECT_EQ(conf_doc_get_int(doc, path, -1), 3) << path;
  }
  // A path with no components finds nothing rather than the root.
  EXPECT_EQ(conf_doc_find_node(doc, "", false), nullptr);
  EXPECT_EQ(conf_doc_find_node(doc, "...", false), nullptr);
  EXPECT_FALSE(conf_doc_exists(doc, "a.c"));
}

TEST_F(ConfDoc, HashComponentsReadNameSizeAndIndex) {
  conf_doc_set_int(doc, "a.x", 1);
  conf_doc_set_int(doc, "a.y", 2);
  conf_doc_set_int(doc, "b", 2);
  value_t v;
  // #size counts the children as a uint32: a has x and y, so 2.
  ASSERT_EQ(conf_doc_get(doc, "a.#size", &v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_UINT32);
  EXPECT_EQ(value_uint32(&v), 2u);
  ASSERT_EQ(conf_doc_get(doc, "b.#index", &v), RET_OK);
  // #index is the position among siblings: b follows a under root, so 1.
  EXPECT_EQ(value_uint32(&v), 1u);
  ASSERT_EQ(conf_doc_get(doc, "a.#name", &v), RET_OK);
  EXPECT_STREQ(value_str(&v), "a");
  // An unknown # component fails and leaves v as int32 0.
  EXPECT_EQ(conf_doc_get(doc, "a.#other", &v), RET_NOT_FOUND);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(value_int32(&v), 0);
}

TEST_F(ConfDoc, ShortNamesAndStringsLiveInsideTheNode) {
  // Strings of up to 7 bytes are stored inside the node, and 8 bytes need separate storage. Each
  // text doubles as its path, except the empty one, which uses "e" because an empty path resolves
  // to nothing.
  struct Case {
    const char* text;
    uint32_t kind;
  } cases[] = {{"", CONF_NODE_VALUE_SMALL_STRING},
               {"1234567", CONF_NODE_VALUE_SMALL_STRING},
               {"12345678", CONF_NODE_VALUE_STRING}};
  for (const Case& c : cases) {
    ASSERT_EQ(conf_doc_set_str(doc, c.text[0] ? c.text : "e", c.text), RET_OK);
    conf_node_t* node = conf_doc_find_node(doc, c.text[0] ? c.text : "e", false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(conf_node_get_value_kind(node), c.kind) << c.text;
    EXPECT_STREQ(conf_doc_get_str(doc, c.text[0] ? c.text : "e", NULL), c.text);
  }
  EXPECT_EQ(conf_doc_set_str(doc, "n", NULL), RET_OK);
  // The key exists with a NULL string, so NULL comes back rather than the default.
  EXPECT_EQ(conf_doc_get_str(doc, "n", "def"), nullptr);
  // A node's own text given back to it survives the change.
  conf_node_t* node = conf_doc_find_node(doc, "12345678", false);
  value_t v;
  conf_node_get_value(node, &v);
  EXPECT_EQ(conf_node_set_value(node, &v), RET_OK);
  EXPECT_STREQ(conf_doc_get_str(doc, "12345678", NULL), "12345678");
}

TEST_F(ConfDoc, ValueKindsRoundTripAndUnknownKindsAreRefused) {
  conf_node_t* n = conf_doc_create_node(doc, "n");
  value_t in, out;
  value_set_uint64(&in, UINT64_MAX);
  // UINT64_MAX keeps both its value and its type through the node, and a float stays FLOAT32.
  ASSERT_EQ(conf_node_set_value(n, &in), RET_OK);
  ASSERT_EQ(conf_node_get_value(n, &out), RET_OK);
  EXPECT_EQ(out.type, (uint32_t)VALUE_TYPE_UINT64);
  EXPECT_EQ(value_uint64(&out), UINT64_MAX);
  value_set_float(&in, 1.5f);
  conf_node_set_value(n, &in);
  conf_node_get_value(n, &out);
  EXPECT_EQ(out.type, (uint32_t)VALUE_TYPE_FLOAT32);
  EXPECT_EQ(value_float32(&out), 1.5f);
  value_set_pointer(&in, &in);
  // Pointer values have no node kind and are refused.
  EXPECT_EQ(conf_node_set_value(n, &in), RET_NOT_IMPL);
  EXPECT_EQ(value_float32(&out), 1.5f);
  conf_doc_destroy_node(doc, n);
}

TEST_F(ConfDoc, StringOfAnIntNodeIsNullNotTheDefault) {
  conf_doc_set_int(doc, "i", 5);
  EXPECT_EQ(conf_doc_get_str(doc, "i", "def"), nullptr);
  EXPECT_STREQ(conf_doc_get_str(doc, "missing", "def"), "def");
}

TEST_F(ConfDoc, AddChildMovesAndEnds) {
  for (const char* p : {"l.a", "l.b", "l.c"}) conf_doc_set_int(doc, p, 1);
  // The new child is named after the count before adding: three children, so "3".
  ASSERT_EQ(conf_doc_add_child(doc, "l"), RET_OK);
  EXPECT_EQ(names("l"), "a,b,c,3,");
  EXPECT_EQ(conf_doc_add_child(doc, "nothing"), RET_NOT_FOUND);

  // a is first, so moving it up fails. The sequence then runs b,a,c,3, then b,c,a,3 after a moves
  // down, then b,c,3,a after 3 moves up; 3 is last at first, so it cannot move down.
  EXPECT_EQ(conf_doc_move_up(doc, "l.a"), RET_FAIL);
  EXPECT_EQ(conf_doc_move_up(doc, "l.b"), RET_OK);
  EXPECT_EQ(names("l"), "b,a,c,3,");
  EXPECT_EQ(conf_doc_move_down(doc, "l.3"), RET_FAIL);
  EXPECT_EQ(conf_doc_move_down(doc, "l.a"), RET_OK);
  EXPECT_EQ(names("l"), "b,c,a,3,");
  EXPECT_EQ(conf_doc_move_up(doc, "l.3"), RET_OK);
  EXPECT_EQ(names("l"), "b,c,3,a,");
  EXPECT_TRUE(conf_doc_is_first(doc, "l.b"));
  EXPECT_TRUE(conf_doc_is_last(doc, "l.a"));
  EXPECT_FALSE(conf_doc_is_first(doc, "l.a"));
  EXPECT_EQ(conf_doc_move_up(doc, "none"), RET_NOT_FOUND);
}

TEST_F(ConfDoc, RemoveAndClearFreeWholeSubtrees) {
  conf_doc_set_int(doc, "a.b.c", 1);
  conf_doc_set_str(doc, "a.b.long_name_here", "a long string value");
  conf_doc_set_int(doc, "a.d", 2);
  // Clear empties the node but keeps it, and remove deletes the node with its whole subtree.
  EXPECT_EQ(conf_doc_clear(doc, "a.b"), RET_OK);
  EXPECT_TRUE(conf_doc_exists(doc, "a.b"));
  EXPECT_EQ(conf_node_count_children(conf_doc_find_node(doc, "a.b", false)), 0u);
  // An emptied node can hold a value again.
  EXPECT_EQ(conf_doc_set_int(doc, "a.b", 4), RET_OK);
  EXPECT_EQ(conf_doc_remove(doc, "a"), RET_OK);
  EXPECT_FALSE(conf_doc_exists(doc, "a.d"));
  EXPECT_EQ(conf_doc_remove(doc, "a"), RET_NOT_FOUND);
  EXPECT_EQ(conf_doc_clear(doc, "a"), RET_NOT_FOUND);
  // pool_used back at 1 shows every pool node of the subtree was returned.
  EXPECT_EQ(doc->pool_used, 1u);  // only the root is left
}

TEST_F(ConfDoc, NodesComeFromThePoolFirstAndSlotsAreReused) {
  conf_doc_t* small = conf_doc_create(2);
  conf_node_t* a = conf_doc_create_node(small, "a");
  conf_node_t* b = conf_doc_create_node(small, "b");
  conf_node_t* c = conf_doc_create_node(small, "a_long_name");
  EXPECT_TRUE(a >= small->pool && a < small->pool + 2);
  EXPECT_TRUE(b >= small->pool && b < small->pool + 2);
  // With a pool of 2 the third node comes from outside the pool and keeps its full name.
  EXPECT_FALSE(c >= small->pool && c < small->pool + 2);
  EXPECT_STREQ(conf_node_get_name(c), "a_long_name");
  conf_doc_destroy_node(small, a);
  EXPECT_EQ(small->pool_used, 1u);
  conf_node_t* d = conf_doc_create_node(small, "d");
  // Destroying a frees its pool slot, and the next node reuses that same slot.
  EXPECT_EQ(d, a);
  conf_doc_destroy_node(small, b);
  conf_doc_destroy_node(small, c);
  conf_doc_destroy_node(small, d);
  conf_doc_destroy(small);
}

TEST_F(ConfDoc, CopiesAreDeepAndKeepTheContainerKind) {
  conf_doc_set_int(doc, "src.list.[0]", 1);
  conf_doc_set_str(doc, "src.list.[1]", "a long string value");
  conf_doc_set_bool(doc, "src.flag", true);
  conf_node_t* src = conf_doc_find_node(doc, "src", false);
  conf_node_t* dup = conf_doc_dup_node(doc, src, "dup");
  ASSERT_NE(dup, nullptr);
  // The copy is inserted right after src as a sibling, so it sits at index 1 under root.
  EXPECT_EQ(conf_node_get_index(dup), 1);
  conf_doc_set_str(doc, "src.list.[1]", "changed");
  // The copy owns its own string, so changing the source leaves it unchanged.
  EXPECT_STREQ(conf_doc_get_str(doc, "dup.list.[1]", NULL), "a long string value");
  EXPECT_TRUE(conf_doc_get_bool(doc, "dup.flag", false));
  EXPECT_EQ(conf_node_get_type(conf_doc_find_node(doc, "dup.list", false)),
            (uint32_t)CONF_NODE_ARRAY);
}

TEST_F(ConfDoc, NodeHelpersAnswerForMissingThings) {
  conf_doc_set_int(doc, "a", 1);
  conf_doc_set_int(doc, "b", 2);
  conf_node_t* a = conf_doc_find_node(doc, "a", false);
  conf_node_t* b = conf_doc_find_node(doc, "b", false);
  EXPECT_EQ(conf_node_get_prev_sibling(a), nullptr);
  EXPECT_EQ(conf_node_get_prev_sibling(b), a);
  // Indexes outside 0..count-1 find nothing, and the root has no parent, so its index is -1.
  EXPECT_EQ(conf_node_find_child_by_index(doc->root, -1), nullptr);
  EXPECT_EQ(conf_node_find_child_by_index(doc->root, 2), nullptr);
  EXPECT_EQ(conf_node_get_index(doc->root), -1);
  EXPECT_EQ(conf_doc_remove_child_by_name(doc, doc->root, "zz"), RET_NOT_FOUND);
  EXPECT_EQ(conf_doc_remove_child_by_name(doc, doc->root, "a"), RET_OK);
  // The root is not its own child, so removing it from itself reports RET_NOT_FOUND.
  EXPECT_EQ(conf_doc_remove_child(doc, doc->root, doc->root), RET_NOT_FOUND);
  EXPECT_EQ(conf_doc_set(NULL, "a", NULL), RET_BAD_PARAMS);
  EXPECT_FALSE(conf_doc_exists(NULL, "a"));
  EXPECT_EQ(conf_doc_destroy(NULL), RET_BAD_PARAMS);
}

}  // namespace
