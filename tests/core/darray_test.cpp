/*
 * Tests the dynamic pointer array and the singly linked list. Elements are small integers carried
 * in the pointers, and both containers are created with record_destroy and compare_int.
 * g_destroyed therefore shows which elements each call destroys and in what order, telling
 * removals that free apart from those that only hand an element back. The list tests check in
 * particular that appends still land at the true end after every way of removing the last node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/darray.h"
#include "core/slist.h"

namespace {

// Elements are small integers carried in the pointers; destroy calls are recorded.
std::vector<intptr_t> g_destroyed;

// Destroy callback: appends the carried integer to g_destroyed.
ret_t record_destroy(void* data) {
  g_destroyed.push_back((intptr_t)data);
  return RET_OK;
}

// Three-way comparison of the carried integers, used by find, count, binary search and sort.
int compare_int(const void* element, const void* data) {
  intptr_t a = (intptr_t)element, b = (intptr_t)data;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Wraps an integer as an element pointer.
void* P(intptr_t n) {
  return (void*)n;
}

// Snapshot of the array contents in index order.
std::vector<intptr_t> items(darray_t* a) {
  std::vector<intptr_t> out;
  for (uint32_t i = 0; i < a->size; i++) out.push_back((intptr_t)a->elms[i]);
  return out;
}

// Snapshot of the list contents from first to last node.
std::vector<intptr_t> items(slist_t* l) {
  std::vector<intptr_t> out;
  for (slist_node_t* n = l->first; n != nullptr; n = n->next) out.push_back((intptr_t)n->data);
  return out;
}

// Each test starts with g_destroyed empty and an array created with capacity 0, so nothing is
// allocated before the first push.
struct DarrayTest : ::testing::Test {
  darray_t* a = nullptr;
  void SetUp() override {
    g_destroyed.clear();
    a = darray_create(0, record_destroy, compare_int);
  }
  void TearDown() override { darray_destroy(a); }
  void fill(std::initializer_list<intptr_t> values) {
    // A failing ASSERT in this helper returns only from fill, not from the test.
    for (intptr_t v : values) ASSERT_EQ(darray_push(a, P(v)), RET_OK);
  }
};

TEST_F(DarrayTest, GrowsByHalfPlusOne) {
  EXPECT_EQ(a->elms, nullptr);
  std::vector<uint32_t> capacities;
  for (int i = 1; i <= 11; i++) {
    darray_push(a, P(i));
    if (capacities.empty() || capacities.back() != a->capacity) capacities.push_back(a->capacity);
  }
  // Each growth adds half the old capacity plus one: 0→1, 1→2, 2→4, 4→7, 7→11.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 7, 11}));
  darray_t* five = darray_create(5, nullptr, nullptr);
  for (int i = 0; i < 6; i++) darray_push(five, P(i));
  // A created capacity of 5 is used first; the sixth push grows it to 5 + 2 + 1 = 8.
  EXPECT_EQ(five->capacity, 8u);
  darray_destroy(five);
}

TEST_F(DarrayTest, InsertGetSetReplace) {
  fill({1, 3});
  EXPECT_EQ(darray_insert(a, 1, P(2)), RET_OK);
  // An index past the end appends instead of failing.
  EXPECT_EQ(darray_insert(a, 99, P(4)), RET_OK);
  EXPECT_EQ(items(a), (std::vector<intptr_t>{1, 2, 3, 4}));
  EXPECT_EQ(darray_head(a), P(1));
  EXPECT_EQ(darray_tail(a), P(4));
  // Index 4 equals the size and is out of range, so get answers nullptr.
  EXPECT_EQ(darray_get(a, 4), nullptr);
  EXPECT_EQ(darray_set(a, 0, P(10)), RET_OK);
  // set overwrites without destroying the old element; replace, next, destroys it (10).
  EXPECT_TRUE(g_destroyed.empty());
  EXPECT_EQ(darray_replace(a, 0, P(11)), RET_OK);
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{10}));
  EXPECT_EQ(darray_set(a, 4, P(1)), RET_BAD_PARAMS);
  // An element that is already present is not pushed again.
  EXPECT_EQ(darray_push_unique(a, P(3)), RET_FAIL);
  EXPECT_EQ(darray_push(nullptr, P(1)), RET_BAD_PARAMS);
}

TEST_F(DarrayTest, SortedInsertAndBinarySearch) {
  fill({10, 20, 30});
  int at = -7;
  // On a miss the index -1 is returned and `at` receives the insertion point: 25 falls between 20
  // and 30, giving 2. A null comparator means the array's own is used.
  EXPECT_EQ(darray_bsearch_index_ex(a, nullptr, P(25), &at), -1);
  EXPECT_EQ(at, 2);
  darray_bsearch_index_ex(a, nullptr, P(5), &at);
  EXPECT_EQ(at, 0);
  darray_bsearch_index_ex(a, nullptr, P(35), &at);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(darray_bsearch_index(a, nullptr, P(20)), 1);
  EXPECT_EQ(darray_bsearch(a, nullptr, P(30)), P(30));

  darray_t* empty = darray_create(0, nullptr, compare_int);
  at = -7;
  EXPECT_EQ(darray_bsearch_index_ex(empty, nullptr, P(1), &at), -1);
  // On an empty array the insertion point is not written, so `at` keeps -7.
  EXPECT_EQ(at, -7);
  darray_destroy(empty);

  EXPECT_EQ(darray_sorted_insert(a, P(25), nullptr, 0), RET_OK);
  EXPECT_EQ(darray_sorted_insert(a, P(35), nullptr, 0), RET_OK);
  EXPECT_EQ(darray_sorted_insert(a, P(5), nullptr, 0), RET_OK);
  EXPECT_EQ(items(a), (std::vector<intptr_t>{5, 10, 20, 25, 30, 35}));
}

// Equal elements that are distinct objects: the sorted insert's place and replace show.
struct Keyed {
  // Only the key takes part in comparisons; the objects themselves stay distinct.
  int key;
};

int compare_keyed(const void* element, const void* data) {
  return ((const Keyed*)element)->key - ((const Keyed*)data)->key;
}

TEST(Darray, SortedInsertOfEqualElement) {
  Keyed one{1}, old_two{2}, new_two{2}, repl_two{2};
  g_destroyed.clear();
  darray_t* a = darray_create(0, record_destroy, compare_keyed);
  darray_sorted_insert(a, &one, nullptr, 0);
  darray_sorted_insert(a, &old_two, nullptr, 0);
  darray_sorted_insert(a, &new_two, nullptr, 0);
  // An element equal to an existing one is inserted before it.
  EXPECT_EQ(a->elms[1], &new_two);
  EXPECT_EQ(a->elms[2], &old_two);
  // With the last argument 1, an equal element is replaced in place: the size stays 3 and exactly
  // one element is destroyed.
  EXPECT_EQ(darray_sorted_insert(a, &repl_two, nullptr, 1), RET_OK);
  EXPECT_EQ(a->size, 3u);
  EXPECT_EQ(g_destroyed.size(), 1u);
  darray_clear(a);
  darray_destroy(a);
}

TEST_F(DarrayTest, FindCountAndFindAll) {
  fill({1, 2, 3, 2});
  // find_index returns the first match, here the earlier of the two 2s.
  EXPECT_EQ(darray_find_index(a, P(2)), 1);
  EXPECT_EQ(darray_find_index(a, P(9)), -1);
  EXPECT_EQ(darray_find(a, P(3)), P(3));
  EXPECT_EQ(darray_count(a, P(2)), 2u);
  darray_t* out = darray_create(0, nullptr, nullptr);
  // find_all appends every match to the output array, which must be non-null.
  EXPECT_EQ(darray_find_all(a, nullptr, P(2), out), RET_OK);
  EXPECT_EQ(items(out), (std::vector<intptr_t>{2, 2}));
  EXPECT_EQ(darray_find_all(a, nullptr, P(2), nullptr), RET_BAD_PARAMS);
  darray_destroy(out);
  EXPECT_EQ(darray_find_index(nullptr, P(2)), -1);
}

TEST_F(DarrayTest, Removals) {
  fill({1, 2, 3, 4, 5});
  // The range end is exclusive: indices 1 and 2 go, and they are destroyed in order.
  EXPECT_EQ(darray_remove_range(a, 1, 3), RET_OK);
  EXPECT_EQ(items(a), (std::vector<intptr_t>{1, 4, 5}));
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{2, 3}));
  // The slot vacated by the shift is cleared to nullptr.
  EXPECT_EQ(a->elms[3], nullptr);
  // An empty range (1, 1) and an end past the size (4 > 3) are both rejected.
  EXPECT_EQ(darray_remove_range(a, 1, 1), RET_BAD_PARAMS);
  EXPECT_EQ(darray_remove_range(a, 0, 4), RET_BAD_PARAMS);
  EXPECT_EQ(darray_remove(a, P(4)), RET_OK);
  EXPECT_EQ(darray_remove(a, P(4)), RET_NOT_FOUND);
  EXPECT_EQ(darray_remove_index(a, 2), RET_BAD_PARAMS);
  EXPECT_EQ(items(a), (std::vector<intptr_t>{1, 5}));

  g_destroyed.clear();
  // pop hands the element back without destroying it.
  EXPECT_EQ(darray_pop(a), P(5));
  EXPECT_TRUE(g_destroyed.empty());
  uint32_t capacity = a->capacity;
  // clear destroys the remaining elements but keeps the allocated capacity.
  EXPECT_EQ(darray_clear(a), RET_OK);
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{1}));
  EXPECT_EQ(a->capacity, capacity);
  EXPECT_EQ(darray_pop(a), nullptr);
}

// Returns 0, meaning "equal", for 2 and 4, so a removal by predicate can go through the compare
// signature.
int matches_2_or_4(const void* element, const void* data) {
  (void)data;
  intptr_t v = (intptr_t)element;
  return (v == 2 || v == 4) ? 0 : 1;
}

TEST_F(DarrayTest, RemoveAllKeepsOrder) {
  fill({1, 2, 3, 4, 5});
  EXPECT_EQ(darray_remove_all(a, matches_2_or_4, nullptr), RET_OK);
  EXPECT_EQ(items(a), (std::vector<intptr_t>{1, 3, 5}));
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{2, 4}));
}

// Records each element it visits and asks to stop at 3.
ret_t stop_at_3(void* ctx, const void* element) {
  ((std::vector<intptr_t>*)ctx)->push_back((intptr_t)element);
  return (intptr_t)element == 3 ? RET_STOP : RET_OK;
}

TEST_F(DarrayTest, ForeachStopsAndSorts) {
  fill({4, 1, 3, 2, 5});
  std::vector<intptr_t> seen;
  // darray_foreach passes RET_STOP back to its caller.
  EXPECT_EQ(darray_foreach(a, stop_at_3, &seen), RET_STOP);
  EXPECT_EQ(seen, (std::vector<intptr_t>{4, 1, 3}));
  EXPECT_EQ(darray_foreach(a, nullptr, nullptr), RET_BAD_PARAMS);
  // With a null comparator, sort uses the array's own.
  EXPECT_EQ(darray_sort(a, nullptr), RET_OK);
  EXPECT_EQ(items(a), (std::vector<intptr_t>{1, 2, 3, 4, 5}));
}

TEST(Darray, DeinitAndNeverAllocated) {
  darray_t a;
  darray_init(&a, 0, record_destroy, compare_int);
  // Sorting an array whose storage was never allocated is rejected.
  EXPECT_EQ(darray_sort(&a, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(darray_deinit(&a), RET_OK);
  // Deinit of a never-allocated array keeps the callbacks; once storage exists, deinit also clears
  // destroy.
  EXPECT_EQ(a.destroy, record_destroy);
  EXPECT_EQ(a.compare, compare_int);
  darray_push(&a, P(1));
  EXPECT_EQ(darray_deinit(&a), RET_OK);
  EXPECT_EQ(a.elms, nullptr);
  EXPECT_EQ(a.destroy, nullptr);
  // A deinitialised array is still usable; discarding then calls nothing.
  darray_push(&a, P(2));
  EXPECT_EQ(darray_remove_index(&a, 0), RET_OK);
  darray_deinit(&a);
}

// Each test starts with g_destroyed empty and a list using the recording destroy and compare.
struct SlistTest : ::testing::Test {
  slist_t* l = nullptr;
  void SetUp() override {
    g_destroyed.clear();
    l = slist_create(record_destroy, compare_int);
  }
  void TearDown() override { slist_destroy(l); }
};

TEST_F(SlistTest, AppendPrependInsert) {
  slist_append(l, P(2));
  slist_prepend(l, P(1));
  // An index past the size (5 on a list of 2) appends; index 0 prepends.
  EXPECT_EQ(slist_insert(l, 5, P(4)), RET_OK);
  EXPECT_EQ(slist_insert(l, 2, P(3)), RET_OK);
  EXPECT_EQ(slist_insert(l, 0, P(0)), RET_OK);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(slist_size(l), 5u);
  EXPECT_EQ(slist_find(l, P(3)), P(3));
  EXPECT_EQ(slist_find(l, P(9)), nullptr);
  EXPECT_EQ(slist_append(nullptr, P(1)), RET_BAD_PARAMS);
}

TEST_F(SlistTest, RemoveFirstNMatches) {
  for (intptr_t v : {7, 1, 7, 2, 7}) slist_append(l, P(v));
  EXPECT_EQ(slist_count(l, P(7)), 3u);
  // A count of 2 removes only the first two matches, destroying each one.
  EXPECT_EQ(slist_remove_ex(l, P(7), nullptr, 2), RET_OK);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 7}));
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{7, 7}));
  slist_prepend(l, P(7));
  // A count of -1 removes every match.
  EXPECT_EQ(slist_remove_ex(l, P(7), nullptr, -1), RET_OK);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(slist_remove(l, P(7)), RET_NOT_FOUND);
  EXPECT_EQ(slist_remove(l, P(1)), RET_OK);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{2}));
}

TEST_F(SlistTest, PopsAndForeach) {
  EXPECT_EQ(slist_head_pop(l), nullptr);
  EXPECT_EQ(slist_tail_pop(l), nullptr);
  slist_append(l, P(1));
  // Popping the only node leaves the list empty; pops never call destroy.
  EXPECT_EQ(slist_tail_pop(l), P(1));
  EXPECT_EQ(l->first, nullptr);
  slist_append(l, P(1));
  EXPECT_EQ(slist_head_pop(l), P(1));
  EXPECT_EQ(l->first, nullptr);
  EXPECT_TRUE(g_destroyed.empty());

  for (intptr_t v : {1, 2, 3, 4}) slist_append(l, P(v));
  std::vector<intptr_t> seen;
  // Unlike the array, slist_foreach answers RET_OK even when the visitor stopped it.
  EXPECT_EQ(slist_foreach(l, stop_at_3, &seen), RET_OK);
  EXPECT_EQ(seen, (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_EQ(slist_tail_pop(l), P(4));
  EXPECT_EQ(slist_remove_all(l), RET_OK);
  // 4 was popped earlier, so remove_all destroys only 1, 2 and 3.
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_EQ(slist_size(l), 0u);
}

// Appending links after the remembered last node: every way of removing that node must leave
// the next append at the true end (a stale one is a use-after-free under ASan).
TEST_F(SlistTest, AppendFollowsEveryChangeOfTheLastNode) {
  for (intptr_t v : {1, 2, 3}) slist_append(l, P(v));
  EXPECT_EQ(slist_remove(l, P(3)), RET_OK);
  slist_append(l, P(4));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 4}));
  EXPECT_EQ(slist_tail_pop(l), P(4));
  slist_append(l, P(5));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 5}));
  // A comparator that always answers 0 matches every element, so together with count -1 it empties
  // the list.
  ve_compare_t any = [](const void*, const void*) { return 0; };
  EXPECT_EQ(slist_remove_ex(l, nullptr, any, -1), RET_OK);
  slist_append(l, P(6));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{6}));
  EXPECT_EQ(slist_head_pop(l), P(6));
  slist_prepend(l, P(7));
  slist_append(l, P(8));
  EXPECT_EQ(slist_insert(l, 9, P(9)), RET_OK);
  slist_append(l, P(10));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{7, 8, 9, 10}));
  slist_remove_all(l);
  slist_append(l, P(11));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{11}));

  // The send queue drops its head by hand; an append after it emptied the list starts afresh.
  slist_node_t* head = l->first;
  l->first = head->next;
  // With a null destroy callback only the node is freed, not its data.
  slist_node_destroy(head, nullptr);
  slist_append(l, P(12));
  slist_append(l, P(13));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{12, 13}));
}

TEST_F(SlistTest, NodeDestroyAnswersOkWithNothingToFree) {
  // A null node counts as nothing to free and still answers RET_OK.
  EXPECT_EQ(slist_node_destroy(nullptr, nullptr), RET_OK);
  slist_node_t* node = slist_node_create(P(7));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(slist_node_destroy(node, record_destroy), RET_OK);
  EXPECT_EQ(g_destroyed, (std::vector<intptr_t>{7}));
}

}  // namespace
