/*
 * Tests a proxy from object_locker_create that wraps another object and passes property,
 * enumeration, command and compare calls through to it under a lock. The fixture creates a default
 * object when the fixture is constructed, wraps it in SetUp, and releases the proxy before the
 * wrapped object. The tests check plain forwarding, the re-sending of the wrapped object's change
 * events with the proxy as target, the "lock" and "unlock" commands that hold other threads back,
 * sets from two threads that never overlap, and a proxy whose later allocations failed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/event.h"
#include "core/mem.h"
#include "core/object_array.h"
#include "core/object_default.h"
#include "core/object_locker.h"

namespace {

struct ObjectLocker : ::testing::Test {
  // Built with the fixture, before SetUp; the proxy takes its own reference to it, so its count
  // reads 2 in the first test.
  ve_object_t* inner = object_default_create();
  ve_object_t* proxy = nullptr;
  void SetUp() override {
    proxy = object_locker_create(inner);
    ASSERT_NE(proxy, nullptr);
  }
  // The proxy goes first so it drops its reference and its handlers while the wrapped object is
  // still alive.
  void TearDown() override {
    ve_object_unref(proxy);
    ve_object_unref(inner);
  }
};

TEST_F(ObjectLocker, ForwardsEveryOperation) {
  EXPECT_STREQ(ve_object_get_type(proxy), "object_locker");
  // One reference is the fixture's and one is the proxy's.
  EXPECT_EQ(inner->ref_count, 2);
  EXPECT_EQ(ve_object_set_prop_int(proxy, "a", 5), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(inner, "a", 0), 5);
  EXPECT_EQ(ve_object_get_prop_int(proxy, "a", 0), 5);

  int visited = 0;
  // Captureless so it converts to the visitor function pointer; ctx is &visited and each property
  // adds one.
  auto count = [](void* ctx, const void*) -> ret_t {
    (*(int*)ctx)++;
    return RET_OK;
  };
  EXPECT_EQ(ve_object_foreach_prop(proxy, count, &visited), RET_OK);
  EXPECT_EQ(visited, 1);
  EXPECT_EQ(ve_object_remove_prop(proxy, "a"), RET_OK);
  EXPECT_FALSE(ve_object_has_prop(inner, "a"));
  // The wrapped object's RET_NOT_FOUND for a second removal comes back through the proxy
  // unchanged.
  EXPECT_EQ(ve_object_remove_prop(proxy, "a"), RET_NOT_FOUND);

  // Commands go to the wrapped object, except the proxy's own two.
  ve_object_t* child = object_default_create();
  ve_object_set_prop_object(inner, "child", child);
  ve_object_unref(child);
  // Forwarded to the wrapped object, whose default child has no command "x".
  EXPECT_EQ(ve_object_exec(proxy, "child.x", nullptr), RET_NOT_FOUND);
  EXPECT_FALSE(ve_object_can_exec(proxy, "child.x", nullptr));
  // Answered by the proxy itself, although the wrapped object has no such command.
  EXPECT_TRUE(ve_object_can_exec(proxy, "lock", nullptr));

  ve_object_set_name(inner, "same");
  ve_object_t* other = object_default_create();
  ve_object_set_name(other, "same");
  // The comparison reaches the wrapped object, so two objects named "same" compare equal.
  EXPECT_EQ(ve_object_compare(proxy, other), 0);
  ve_object_unref(other);
}

TEST_F(ObjectLocker, RelaysChangeEventsOfTheWrappedObject) {
  struct Seen {
    ve_object_t* proxy;
    int items = 0, props = 0;
  } seen{proxy};
  auto on = [](void* ctx, event_t* e) -> ret_t {
    Seen* s = (Seen*)ctx;
    EXPECT_EQ(e->target, (void*)s->proxy);
    (e->type == EVT_ITEMS_CHANGED ? s->items : s->props)++;
    return RET_OK;
  };
  emitter_on(&proxy->emitter, EVT_ITEMS_CHANGED, on, &seen);
  emitter_on(&proxy->emitter, EVT_PROPS_CHANGED, on, &seen);
  // The wrapped object sends EVT_PROPS_CHANGED, and the proxy re-sends it once.
  ve_object_notify_changed(inner);
  EXPECT_EQ(seen.props, 1);

  ve_object_t* arr = object_array_create();
  // A second proxy over an array, whose sets produce EVT_ITEMS_CHANGED.
  ve_object_t* arr_proxy = object_locker_create(arr);
  emitter_on(&arr_proxy->emitter, EVT_ITEMS_CHANGED, on, &seen);
  // The expected target switches before the set, because the handler checks it on every event.
  seen.proxy = arr_proxy;
  value_t v;
  ASSERT_EQ(ve_object_set_prop(arr_proxy, "-1", value_set_int32(&v, 1)), RET_OK);
  EXPECT_EQ(seen.items, 1);
  ve_object_unref(arr_proxy);
  // The released proxy left no handler behind on the array.
  EXPECT_EQ(emitter_size(&arr->emitter), 0u);
  EXPECT_EQ(arr->ref_count, 1);
  ve_object_unref(arr);
}

TEST_F(ObjectLocker, LockCommandHoldsOtherThreadsBack) {
  // The main thread now holds the lock, and its own calls through the proxy still go through.
  ASSERT_EQ(ve_object_exec(proxy, "lock", nullptr), RET_OK);
  // The holder may use the proxy freely.
  EXPECT_EQ(ve_object_set_prop_int(proxy, "n", 1), RET_OK);

  std::atomic<bool> got{false};
  // The reader blocks in get until unlock, so it must see 2, a value written after it started.
  std::thread reader([&] {
    EXPECT_EQ(ve_object_get_prop_int(proxy, "n", 0), 2);
    got = true;
  });
  // Waits 50 ms so the reader reaches the lock; got still false means it is blocked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got);
  EXPECT_EQ(ve_object_set_prop_int(proxy, "n", 2), RET_OK);
  ASSERT_EQ(ve_object_exec(proxy, "unlock", nullptr), RET_OK);
  reader.join();
  EXPECT_TRUE(got);
}

TEST_F(ObjectLocker, ConcurrentSetsDoNotInterleave) {
  // The wrapped object's own change events run inside each forwarded set.
  static std::atomic<int> inside{0};
  static std::atomic<int> overlaps{0};
  emitter_on(&inner->emitter, EVT_PROP_WILL_CHANGE, [](void*, event_t*) -> ret_t {
    // A nonzero previous count means another set is already inside the same window.
    if (inside.fetch_add(1) != 0) overlaps++;
    // Yielding widens the window, so two sets without a lock would be likely to overlap.
    std::this_thread::yield();
    return RET_OK;
  }, nullptr);
  emitter_on(&inner->emitter, EVT_PROP_CHANGED, [](void*, event_t*) -> ret_t {
    inside.fetch_sub(1);
    return RET_OK;
  }, nullptr);
  auto writer = [this](int base) {
    // Writers use distinct values, 0..499 and 1000..1499, 500 sets each.
    for (int i = 0; i < 500; i++) ve_object_set_prop_int(proxy, "n", base + i);
  };
  std::thread a(writer, 0), b(writer, 1000);
  a.join();
  b.join();
  EXPECT_EQ(overlaps, 0);
  // Zero means every will-change was matched by a changed event.
  EXPECT_EQ(inside, 0);
}

// Lets the first allocation through and fails the rest while alive.
struct OneAllocation {
  mem_allocator_t* allocator = ve_mem_get_allocator();
  // Restored by the destructor, so the global allocator is back to normal once the guard goes out
  // of scope.
  const mem_allocator_vtable_t* saved = allocator->vt;
  // A copy of the real table with only alloc replaced.
  mem_allocator_vtable_t vt = *saved;
  // Static because the captureless alloc lambda cannot reach members.
  static inline const mem_allocator_vtable_t* real = nullptr;
  static inline int left = 0;
  OneAllocation() {
    real = saved;
    left = 1;
    vt.alloc = [](mem_allocator_t* a, uint32_t size, const char* func, uint32_t line) -> void* {
      // With left = 1 the first call sees 1, allocates and leaves 0; every later call sees 0 or
      // less and gets nullptr.
      return left-- > 0 ? real->alloc(a, size, func, line) : nullptr;
    };
    allocator->vt = &vt;
  }
  ~OneAllocation() { allocator->vt = saved; }
};

TEST(ObjectLockerNoMutex, ForwardsNothing) {
  ve_object_t* inner = object_default_create();
  ve_object_set_prop_int(inner, "a", 1);
  ve_object_t* proxy = nullptr;
  {
    // The guard lives only around create: the proxy itself gets memory, and its next allocation
    // fails.
    OneAllocation only_the_proxy;
    proxy = object_locker_create(inner);
  }
  ASSERT_NE(proxy, nullptr);
  // The failed proxy never took a reference on the wrapped object.
  EXPECT_EQ(inner->ref_count, 1);
  value_t v;
  // Without its lock the proxy forwards nothing: get is RET_NOT_FOUND, set and remove
  // RET_BAD_PARAMS, can_exec false, compare -1.
  EXPECT_EQ(ve_object_get_prop(proxy, "a", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_set_prop(proxy, "a", value_set_int32(&v, 2)), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_remove_prop(proxy, "a"), RET_BAD_PARAMS);
  EXPECT_FALSE(ve_object_can_exec(proxy, "x", nullptr));
  EXPECT_EQ(ve_object_compare(proxy, inner), -1);
  EXPECT_EQ(ve_object_get_prop_int(inner, "a", 0), 1);
  ve_object_unref(proxy);
  EXPECT_EQ(inner->ref_count, 1);
  ve_object_unref(inner);
  // No wrapped object means no proxy.
  EXPECT_EQ(object_locker_create(nullptr), nullptr);
}

}  // namespace
