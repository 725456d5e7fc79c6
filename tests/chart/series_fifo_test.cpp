/*
 * Exercises the ring buffer of fixed-size units behind a series. Pushing past capacity drops the
 * oldest units, index 0 reads the oldest held unit, and mutating calls send will/did events that a
 * listener can cancel. make_fifo wraps a new FIFO in a unique_ptr whose deleter drops the
 * reference, contents reads the units back in index order as int32 values, and Recorder logs the
 * event types it receives. Later tests cover parts, lookups, properties, buffers that read as
 * zeros, and the inert state a failed capacity change leaves behind.
 */
#include "chart/series_fifo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// unique_ptr calls this only for a non-null pointer, so a FifoPtr holding a failed create is never
// passed to unref.
struct FifoDeleter {
  void operator()(series_fifo_t* f) const { ve_object_unref(VE_OBJECT(f)); }
};
using FifoPtr = std::unique_ptr<series_fifo_t, FifoDeleter>;

// The default of 4 bytes per unit is what lets contents read each unit as an int32_t.
FifoPtr make_fifo(uint32_t capacity, uint32_t unit_size = 4) {
  return FifoPtr(series_fifo_default_create(capacity, unit_size));
}

// Reads by logical index through series_fifo_get, so the result is oldest first whatever slots the
// ring has wrapped into.
std::vector<int32_t> contents(series_fifo_t* f) {
  std::vector<int32_t> out;
  for (uint32_t i = 0; i < series_fifo_get_size(f); i++) {
    out.push_back(*(const int32_t*)series_fifo_get(f, i));
  }
  return out;
}

// Records every event type the FIFO sends, and can answer STOP to one of them.
struct Recorder {
  std::vector<int32_t> types;
  // -1 matches no event type, so by default every event is answered with RET_OK.
  int32_t stop_type = -1;
  static ret_t on_event(void* ctx, event_t* e) {
    Recorder* r = (Recorder*)ctx;
    r->types.push_back(e->type);
    return e->type == r->stop_type ? RET_STOP : RET_OK;
  }
  void listen(series_fifo_t* f) {
    for (uint32_t t : {(uint32_t)EVT_PROP_WILL_CHANGE, (uint32_t)EVT_PROP_CHANGED}) {
      emitter_on(&f->object.emitter, t, on_event, this);
    }
    // Registers every type from WILL_SET through POP inclusive.
    for (uint32_t t = EVT_SERIES_FIFO_WILL_SET; t <= EVT_SERIES_FIFO_POP; t++) {
      emitter_on(&f->object.emitter, t, on_event, this);
    }
  }
};

TEST(SeriesFifo, PushBeyondCapacityDropsOldest) {
  FifoPtr f = make_fifo(5);
  // Seven pushes into five slots: 1 and 2 are dropped.
  for (int32_t v = 1; v <= 7; v++) ASSERT_EQ(series_fifo_push_one(f.get(), &v), RET_OK);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{3, 4, 5, 6, 7}));
}

TEST(SeriesFifo, OversizedSinglePushKeepsNewestUnits) {
  FifoPtr f = make_fifo(5);
  const int32_t data[7] = {10, 11, 12, 13, 14, 15, 16};
  // One push larger than the capacity still succeeds and keeps only the last five units.
  ASSERT_EQ(series_fifo_push(f.get(), data, 7), RET_OK);
  EXPECT_EQ(series_fifo_get_size(f.get()), 5u);
  // First unit lands in slot 0 of the empty ring: cursor (0 + 7 - 1) mod 5 = 1.
  EXPECT_EQ(series_fifo_get_cursor(f.get()), 1u);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{12, 13, 14, 15, 16}));
}

TEST(SeriesFifo, NullDataPushesZeros) {
  FifoPtr f = make_fifo(4);
  int32_t v = 9;
  series_fifo_push_one(f.get(), &v);
  // NULL data appends two zeroed units.
  series_fifo_push(f.get(), NULL, 2);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{9, 0, 0}));
}

TEST(SeriesFifo, SetOnEmptyGrowsSilentlyThenSends) {
  FifoPtr f = make_fifo(10);
  Recorder r;
  r.listen(f.get());
  const int32_t data[3] = {7, 8, 9};
  // On the empty FIFO the set extends the size to 3 without push events; only the set pair is
  // expected below.
  ASSERT_EQ(series_fifo_set(f.get(), 0, data, 3), RET_OK);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{7, 8, 9}));
  std::vector<int32_t> fifo_events;
  for (int32_t t : r.types) {
    // Only types in this span are compared, so the property events the set also sends do not
    // affect the expectation.
    if (t >= 0x3000 && t <= 0x3005) fifo_events.push_back(t);
  }
  EXPECT_EQ(fifo_events, (std::vector<int32_t>{EVT_SERIES_FIFO_WILL_SET, EVT_SERIES_FIFO_SET}));
}

TEST(SeriesFifo, SetFromEndAndOutOfRangeIndexes) {
  FifoPtr f = make_fifo(5);
  const int32_t data[3] = {1, 2, 3};
  series_fifo_push(f.get(), data, 3);
  int32_t v = 42;
  // Index 0 from the end is the newest unit, the 3.
  ASSERT_EQ(series_fifo_set_from_end(f.get(), 0, &v, 1), RET_OK);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{1, 2, 42}));
  ASSERT_EQ(series_fifo_set_from_end(f.get(), 99, &v, 1), RET_OK);  // past the data: index 0
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{42, 2, 42}));

  // Index 3 equals the size: set does not extend a non-empty FIFO, and nothing below changes its
  // contents.
  EXPECT_EQ(series_fifo_set(f.get(), 3, &v, 1), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_get(f.get(), 3), nullptr);
  EXPECT_EQ(series_fifo_get(f.get(), UINT32_MAX), nullptr);
  // A pop of zero units and a pop of more than the three held are both refused.
  EXPECT_EQ(series_fifo_pop(f.get(), 0), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_pop(f.get(), 4), RET_BAD_PARAMS);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{42, 2, 42}));
}

TEST(SeriesFifo, PopClearAndPopOne) {
  FifoPtr f = make_fifo(3);
  // Capacity 3 after five pushes holds 3 4 5; pop removes from the oldest end.
  for (int32_t v = 1; v <= 5; v++) series_fifo_push_one(f.get(), &v);
  ASSERT_EQ(series_fifo_pop(f.get(), 1), RET_OK);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(*(const int32_t*)series_fifo_pop_one(f.get()), 4);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{5}));

  ASSERT_EQ(series_fifo_clear(f.get()), RET_OK);
  EXPECT_EQ(series_fifo_get_size(f.get()), 0u);
  // Clear resets the cursor as well, so the next push lands in slot 0.
  EXPECT_EQ(series_fifo_get_cursor(f.get()), 0u);
  EXPECT_EQ(series_fifo_pop_one(f.get()), nullptr);
  int32_t v = 8;
  series_fifo_push_one(f.get(), &v);
  EXPECT_EQ(series_fifo_index_to_slot(f.get(), 0), 0u);
}

TEST(SeriesFifo, StopOnWillPushCancels) {
  FifoPtr f = make_fifo(4);
  int32_t v = 1;
  series_fifo_push_one(f.get(), &v);
  Recorder r;
  r.stop_type = EVT_SERIES_FIFO_WILL_PUSH;
  r.listen(f.get());
  // A push cancelled by RET_STOP on the will event still reports RET_OK, but neither size nor
  // cursor moves.
  EXPECT_EQ(series_fifo_push_one(f.get(), &v), RET_OK);
  EXPECT_EQ(series_fifo_get_size(f.get()), 1u);
  EXPECT_EQ(series_fifo_get_cursor(f.get()), 0u);
}

TEST(SeriesFifo, EventsOffStillSendsPropertyChanges) {
  FifoPtr f = make_fifo(4);
  Recorder r;
  r.listen(f.get());
  series_fifo_set_events_off(f.get(), true);
  int32_t v = 1;
  series_fifo_push_one(f.get(), &v);
  for (int32_t t : r.types) EXPECT_TRUE(t == EVT_PROP_WILL_CHANGE || t == EVT_PROP_CHANGED) << t;
  // At least one property event must arrive, or the loop above would pass without checking
  // anything.
  EXPECT_FALSE(r.types.empty());
}

TEST(SeriesFifo, PartOfWrappedRingAndOffsetsPastTheData) {
  FifoPtr f = make_fifo(4);
  // Six pushes into four slots wrap the ring; the part copies indexes 1 to 3 into a new FIFO whose
  // capacity equals the count.
  for (int32_t v = 1; v <= 6; v++) series_fifo_push_one(f.get(), &v);  // holds 3 4 5 6
  FifoPtr p(series_fifo_part(f.get(), 1, 3));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(contents(p.get()), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(series_fifo_get_capacity(p.get()), 3u);

  // 2 + 3 runs past the four held units, index 4 equals the size, and a count of 0 is refused.
  EXPECT_EQ(series_fifo_part(f.get(), 2, 3), nullptr);
  EXPECT_EQ(series_fifo_part(f.get(), 4, 1), nullptr);
  EXPECT_EQ(series_fifo_part(f.get(), 0, 0), nullptr);
  // index + count - 1 wraps to 0 in 32 bits; it must still be refused.
  EXPECT_EQ(series_fifo_part(f.get(), 1, UINT32_MAX), nullptr);
}

TEST(SeriesFifo, FullRingReadsOldestFirstAtEveryCursor) {
  FifoPtr f = make_fifo(4);
  // Eleven pushes take the cursor round the four slots more than twice, checking every cursor
  // position once the ring is full.
  for (int32_t v = 1; v <= 11; v++) {
    series_fifo_push_one(f.get(), &v);
    if (v < 4) continue;
    EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{v - 3, v - 2, v - 1, v})) << v;
  }
}

TEST(SeriesFifo, SizeAndCursorWrittenOutOfRangeStillMapThroughTheSlotFormula) {
  FifoPtr f = make_fifo(4);
  for (int32_t v = 1; v <= 4; v++) series_fifo_push_one(f.get(), &v);  // slots hold 1 2 3 4
  ve_object_t* o = VE_OBJECT(f.get());
  // Index i sits in slot (cursor + 4 + i + 1 - size mod 4) mod 4: with size 6 that is
  // (cursor + 3 + i) mod 4, i.e. slot i for cursor 1 and for cursor 9.
  for (uint32_t cursor : {1u, 9u}) {
    // Both properties are written on each pass; a size of 6 above capacity 4 reads the slots twice
    // over.
    ASSERT_EQ(ve_object_set_prop_uint32(o, "size", 6), RET_OK);
    ASSERT_EQ(ve_object_set_prop_uint32(o, "cursor", cursor), RET_OK);
    EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{1, 2, 3, 4, 1, 2})) << cursor;
  }
}

TEST(SeriesFifo, FindAndCompare) {
  FifoPtr f = make_fifo(4);
  for (int32_t v = 1; v <= 6; v++) series_fifo_push_one(f.get(), &v);
  int32_t key = 5, missing = 1;
  // The ring holds 3 4 5 6, so 5 sits at index 2 and the dropped 1 is not found.
  EXPECT_EQ(series_fifo_index_of(f.get(), &key), 2);
  EXPECT_EQ(*(const int32_t*)series_fifo_find(f.get(), &key), 5);
  EXPECT_EQ(series_fifo_index_of(f.get(), &missing), -1);
  EXPECT_EQ(series_fifo_find(f.get(), &missing), nullptr);
}

TEST(SeriesFifo, Properties) {
  FifoPtr f = make_fifo(6, 8);
  ve_object_t* o = VE_OBJECT(f.get());
  EXPECT_STREQ(ve_object_get_type(o), "series_fifo_default");
  // Writing capacity as a property reports RET_OK but leaves it at 6, while unit_size cannot be
  // written at all.
  EXPECT_EQ(ve_object_set_prop_uint32(o, "capacity", 99), RET_OK);
  EXPECT_EQ(series_fifo_get_capacity(f.get()), 6u);
  EXPECT_EQ(ve_object_set_prop_uint32(o, "unit_size", 4), RET_NOT_FOUND);
  EXPECT_EQ(series_fifo_get_unit_size(f.get()), 8u);
  value_t v;
  EXPECT_EQ(ve_object_get_prop(o, "nope", &v), RET_NOT_FOUND);
}

// A new buffer reads as zeros wherever it is reached first: through a slot, through sizes
// written as properties, through a part, after a capacity change over old samples; and
// samples written before the first read are kept.
TEST(SeriesFifo, BuffersReadAsZerosUntilWritten) {
  const uint32_t capacity = 50000;
  FifoPtr f = make_fifo(capacity);
  std::vector<int32_t> samples(capacity, 7);
  series_fifo_push(f.get(), samples.data(), capacity);
  // Setting the same capacity over 50000 samples of 7 still replaces the buffer.
  ASSERT_EQ(series_fifo_set_capacity(f.get(), capacity), RET_OK);
  // The vtable get is called directly, past the size check series_fifo_get makes, and the last
  // slot reads 0 rather than 7.
  EXPECT_EQ(*(const int32_t*)f->vt->get(f.get(), capacity - 1), 0);
  ASSERT_EQ(series_fifo_set_capacity(f.get(), capacity), RET_OK);
  // A size and cursor written as properties expose three units never written, all zero.
  ve_object_set_prop_uint32(VE_OBJECT(f.get()), "size", 3);
  ve_object_set_prop_uint32(VE_OBJECT(f.get()), "cursor", 2);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{0, 0, 0}));
  FifoPtr part(series_fifo_part(f.get(), 0, 3));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(contents(part.get()), (std::vector<int32_t>{0, 0, 0}));

  FifoPtr g = make_fifo(4);
  int32_t v = 5;
  series_fifo_push_one(g.get(), &v);
  EXPECT_EQ(contents(g.get()), (std::vector<int32_t>{5}));
  // In a second FIFO the pushed 5 survives the first read, and slot 3, never written, reads 0.
  EXPECT_EQ(*(const int32_t*)g->vt->get(g.get(), 3), 0);
}

TEST(SeriesFifo, CapacitiesZeroAndHuge) {
  // A zero capacity or zero unit size yields no FIFO.
  EXPECT_EQ(series_fifo_default_create(0, 4), nullptr);
  EXPECT_EQ(series_fifo_default_create(4, 0), nullptr);
  // 2^32 - 1 units of 4 bytes cannot be addressed by the allocator.
  EXPECT_EQ(series_fifo_default_create(UINT32_MAX, 4), nullptr);

  FifoPtr f = make_fifo(4);
  int32_t v = 3;
  series_fifo_push_one(f.get(), &v);
  EXPECT_EQ(series_fifo_set_capacity(f.get(), 0), RET_BAD_PARAMS);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{3}));  // nothing applied
  // A successful change of capacity empties the FIFO.
  ASSERT_EQ(series_fifo_set_capacity(f.get(), 8), RET_OK);
  EXPECT_EQ(series_fifo_get_capacity(f.get()), 8u);
  EXPECT_EQ(series_fifo_get_size(f.get()), 0u);
}

TEST(SeriesFifo, FailedCapacityChangeLeavesAnInertFifo) {
  FifoPtr f = make_fifo(4);
  int32_t data[2] = {1, 2};
  series_fifo_push(f.get(), data, 2);
  // The failed allocation zeroes capacity, size and cursor, and every call below is refused or
  // returns null until a capacity change succeeds.
  EXPECT_EQ(series_fifo_set_capacity(f.get(), UINT32_MAX), RET_OOM);
  EXPECT_EQ(series_fifo_get_capacity(f.get()), 0u);
  EXPECT_EQ(series_fifo_get_size(f.get()), 0u);
  EXPECT_EQ(series_fifo_get_cursor(f.get()), 0u);

  EXPECT_EQ(series_fifo_push(f.get(), data, 1), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_set(f.get(), 0, data, 1), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_pop(f.get(), 1), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_clear(f.get()), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_pop_one(f.get()), nullptr);
  EXPECT_EQ(series_fifo_part(f.get(), 0, 1), nullptr);
  // Even a size written through the property does not reach the missing buffer.
  ve_object_set_prop_uint32(VE_OBJECT(f.get()), "size", 3);
  EXPECT_EQ(series_fifo_get(f.get(), 0), nullptr);
  EXPECT_EQ(series_fifo_find(f.get(), data), nullptr);
  // With no buffer, any index maps to slot 0.
  EXPECT_EQ(series_fifo_index_to_slot(f.get(), 1), 0u);

  // A later successful capacity change makes the FIFO usable again.
  ASSERT_EQ(series_fifo_set_capacity(f.get(), 2), RET_OK);
  ASSERT_EQ(series_fifo_push(f.get(), data, 2), RET_OK);
  EXPECT_EQ(contents(f.get()), (std::vector<int32_t>{1, 2}));
}

TEST(SeriesFifo, NullAndEventCasts) {
  int32_t v = 1;
  // A NULL FIFO is refused by every call: errors, null, -1 or false.
  EXPECT_EQ(series_fifo_push(NULL, &v, 1), RET_BAD_PARAMS);
  EXPECT_EQ(series_fifo_get(NULL, 0), nullptr);
  EXPECT_EQ(series_fifo_compare(NULL, &v, &v), -1);
  EXPECT_EQ(series_fifo_index_of(NULL, &v), -1);
  EXPECT_FALSE(series_fifo_is_index_valid(NULL, 0));

  series_fifo_push_event_t push;
  series_fifo_push_event_init(&push, EVT_SERIES_FIFO_PUSH, NULL, 2, &v);
  // Init records the event's full struct size in e.size, which the casts check along with the
  // type.
  EXPECT_EQ(push.e.size, (int32_t)sizeof(push));
  EXPECT_EQ(series_fifo_push_event_cast(&push.e), &push);
  // A push event is not accepted by the pop cast.
  EXPECT_EQ(series_fifo_pop_event_cast(&push.e), nullptr);
  series_fifo_pop_event_t pop;
  series_fifo_pop_event_init(&pop, EVT_SERIES_FIFO_WILL_POP, NULL, 2);
  EXPECT_EQ(series_fifo_pop_event_cast(&pop.e), &pop);
  pop.e.type = EVT_SERIES_FIFO_PUSH;
  EXPECT_EQ(series_fifo_push_event_cast(&pop.e), nullptr);  // wrong size for the family
}

}  // namespace
