/*
 * Checks the widget tree API: creation defaults, vtable class chains, adding, removing and
 * restacking children, depth-first walks and lookups, deferred and immediate destruction with
 * reference counts, grabs, hit testing, point conversion, cloning and equality. Each test builds
 * its own tree with make or widget_create and calls widget_destroy_sync on the root only, so the
 * children must go along with it. The local vtables supply type names and parent links for the
 * instance-of checks. A scrolled vtable reports a fixed yoffset through get_prop, so the point
 * conversions can be traced with known numbers. Event logs attached with widget_on record which
 * events fire, so their order and count can be asserted.
 */
#include <gtest/gtest.h>

#include "core/idle.h"
#include "core/timer.h"
#include "support/fake_widgets.h"

namespace {

// Fixture over WidgetTest whose make helper creates a plain base-vtable widget at 0,0 with a
// default 10 x 10 size and names it; the name may be NULL, giving an unnamed widget.
class WidgetTree : public WidgetTest {
 protected:
  widget_t* make(widget_t* parent, const char* name = NULL, int32_t x = 0, int32_t y = 0,
                 int32_t w = 10, int32_t h = 10) {
    widget_t* widget = widget_create(parent, widget_base_vt(), x, y, w, h);
    widget_set_name(widget, name);
    return widget;
  }
};

// Collects child names in index order, so stacking order compares as a vector; every child needs a
// name here, since a NULL name cannot build a std::string.
std::vector<std::string> names_of_children(widget_t* parent) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < widget_count_children(parent); i++) {
    names.push_back(widget_get_child(parent, i)->name);
  }
  return names;
}

// Root kind with no parent link, so it ends the chain that image names through get_parent_vt.
const widget_vtable_t s_image_base_vtable = {.size = sizeof(widget_t), .type = "image_base"};
const widget_vtable_t* image_base_vt() { return &s_image_base_vtable; }
// Names its parent only through the get_parent_vt callback, which makes image an instance of
// image_base and, per the expectations below, of the base widget kind.
const widget_vtable_t s_image_vtable = {
    .size = sizeof(widget_t), .type = "image", .get_parent_vt = image_base_vt};
// Sets both a parent pointer and get_parent_vt; ClassChainsAndTypeTests expects such a vtable to
// resolve to no parent at all. Its type "dialog" is what makes the opened-dialog checks apply to
// it.
const widget_vtable_t s_both_vtable = {.size = sizeof(widget_t),
                                       .type = "dialog",
                                       .parent = &s_image_vtable,
                                       .get_parent_vt = image_base_vt};

}  // namespace

TEST_F(WidgetTree, AFreshWidgetHasTheDocumentedDefaults) {
  widget_t* w = make(NULL);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->enable);
  EXPECT_TRUE(w->sensitive);
  EXPECT_FALSE(w->focusable);
  EXPECT_FALSE(w->focused);
  EXPECT_FALSE(w->floating);
  EXPECT_FALSE(w->initializing);
  EXPECT_TRUE(w->need_update_style);
  EXPECT_EQ(w->opacity, 255);
  EXPECT_STREQ(w->state, "normal");
  // A parentless widget starts with exactly one reference, the one widget_destroy_sync later gives
  // up.
  EXPECT_EQ(w->dirty_rect_tolerance, 4);
  EXPECT_EQ(w->ref_count, 1);
  EXPECT_EQ(w->style_obj, nullptr);  // no window, no style
  widget_destroy_sync(w);
}

TEST_F(WidgetTree, ClassChainsAndTypeTests) {
  widget_t* img = widget_create(NULL, &s_image_vtable, 0, 0, 1, 1);
  widget_t* both = widget_create(NULL, &s_both_vtable, 0, 0, 1, 1);
  widget_t* wm_kind = widget_create(NULL, fake_window_manager_vt(), 0, 0, 1, 1);
  EXPECT_TRUE(widget_is_instance_of(img, &s_image_base_vtable));
  EXPECT_TRUE(widget_is_instance_of(img, widget_base_vt()));
  EXPECT_TRUE(widget_is_instance_of(wm_kind, widget_base_vt()));  // names no parent at all
  EXPECT_FALSE(widget_is_instance_of(both, &s_image_vtable));     // two parents: none
  EXPECT_EQ(widget_vtable_get_parent(&s_both_vtable), nullptr);
  EXPECT_FALSE(widget_is_instance_of(img, NULL));

  widget_vtable_t derived;
  // Initialising from image copies its fields but makes image the direct parent and clears
  // get_parent_vt, so the derived chain runs through the parent pointer alone.
  ASSERT_EQ(widget_vtable_init(&derived, &s_image_vtable), &derived);
  EXPECT_EQ(derived.parent, &s_image_vtable);
  EXPECT_EQ(derived.get_parent_vt, nullptr);
  EXPECT_STREQ(derived.type, "image");

  // A dialog in the opened stage counts as opened without the window flag, not in stage 5.
  widget_set_prop_int(both, "stage", 3);
  EXPECT_TRUE(widget_is_opened_dialog(both));
  EXPECT_FALSE(widget_is_dialog(both));
  widget_set_prop_int(both, "stage", 5);
  EXPECT_FALSE(widget_is_opened_dialog(both));

  EXPECT_FALSE(widget_is_keyboard(img));
  // The is_keyboard property is enough to make any widget count as a keyboard, whatever its
  // vtable.
  widget_set_prop_bool(img, "is_keyboard", true);
  EXPECT_TRUE(widget_is_keyboard(img));
  EXPECT_TRUE(widget_is_window_manager(wm_kind));
  EXPECT_FALSE(widget_is_window(NULL));
  for (widget_t* w : {img, both, wm_kind}) widget_destroy_sync(w);
}

TEST_F(WidgetTree, ChildrenAreAddedRemovedAndRestacked) {
  widget_t* root = make(NULL, "root");
  widget_t* a = make(root, "a");
  make(root, "b");
  widget_t* c = make(root, "c");
  EXPECT_EQ(widget_add_child(root, a), RET_BAD_PARAMS);  // already has a parent
  EXPECT_EQ(names_of_children(root), (std::vector<std::string>{"a", "b", "c"}));

  // A position past the end moves the child to the top: 1000 is clamped to the last index, so a
  // goes from index 0 to 2, giving b c a.
  EXPECT_EQ(widget_restack(a, 1000), RET_OK);
  EXPECT_EQ(names_of_children(root), (std::vector<std::string>{"b", "c", "a"}));
  // c already sits at index 1, so restacking it there leaves b c a unchanged.
  EXPECT_EQ(widget_restack(c, 1), RET_OK);
  EXPECT_EQ(names_of_children(root), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(widget_restack(a, 0), RET_OK);
  EXPECT_EQ(names_of_children(root), (std::vector<std::string>{"a", "b", "c"}));
  // root has no parent, so there is no list to restack it in.
  EXPECT_EQ(widget_restack(root, 0), RET_BAD_PARAMS);

  widget_t* d = make(NULL, "d");
  // Inserting at index 1 shifts b and c up by one.
  EXPECT_EQ(widget_insert_child(root, 1, d), RET_OK);
  EXPECT_EQ(names_of_children(root), (std::vector<std::string>{"a", "d", "b", "c"}));
  EXPECT_EQ(widget_index_of(d), 1);
  // Both -1 and the count 4 are out of range and yield NULL rather than a neighbour.
  EXPECT_EQ(widget_get_child(root, -1), nullptr);
  EXPECT_EQ(widget_get_child(root, 4), nullptr);

  event_log_t log;
  widget_on(root, EVT_CHILD_REMOVED, event_log_handler, &log);
  EXPECT_EQ(widget_remove_child(root, d), RET_OK);
  EXPECT_EQ(d->parent, nullptr);
  EXPECT_EQ(d->ref_count, 1);  // the child keeps its reference
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_CHILD_REMOVED}));
  // Once detached, d has no parent to be indexed in, so the answer is -1.
  EXPECT_EQ(widget_index_of(d), -1);
  widget_destroy_sync(d);
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, RemovingAWidgetThatIsNotAChildChangesNothing) {
  widget_t* root = make(NULL, "root");
  widget_t* other = make(NULL, "other");
  widget_t* child = make(other, "child");
  widget_t* grandchild = make(child, "gc");
  // target, key_target, focus and grab are all set on the real parent, so a wrong removal from
  // root would show as a cleared field or a blur event.
  other->target = child;
  other->key_target = child;
  child->key_target = grandchild;
  child->focused = 1;
  grandchild->focused = 1;
  ASSERT_EQ(widget_grab(other, child), RET_OK);

  event_log_t log;
  widget_on(child, EVT_BLUR, event_log_handler, &log);
  EXPECT_EQ(widget_remove_child(root, child), RET_NOT_FOUND);
  EXPECT_EQ(child->parent, other);
  EXPECT_EQ(other->target, child);
  EXPECT_EQ(other->grab_widget, child);
  EXPECT_EQ(other->key_target, child);
  EXPECT_TRUE(child->focused);
  EXPECT_TRUE(log.types.empty());
  widget_destroy_sync(other);
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, DetachingTakesTargetGrabAndFocusFromTheParent) {
  widget_t* root = make(NULL, "root");
  widget_t* child = make(root, "child");
  widget_t* gc = make(child, "gc");
  root->target = child;
  root->key_target = child;
  child->key_target = gc;
  child->focused = 1;
  gc->focused = 1;
  // The same state as above, now on the real parent, so the removal has to undo all of it.
  widget_grab(root, child);
  event_log_t log;
  widget_on(gc, EVT_BLUR, event_log_handler, &log);
  ASSERT_EQ(widget_remove_child(root, child), RET_OK);
  EXPECT_EQ(root->target, nullptr);
  EXPECT_EQ(root->grab_widget, nullptr);
  EXPECT_EQ(root->grab_widget_count, 0);
  EXPECT_EQ(root->key_target, nullptr);
  EXPECT_FALSE(child->focused);
  EXPECT_FALSE(gc->focused);
  // The blur reaches gc, the end of the key_target chain root to child to gc, and fires once even
  // though both child and gc lose focus.
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_BLUR}));
  widget_destroy_sync(child);
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, ForeachSkipsASubtreeOrStops) {
  widget_t* root = make(NULL, "root");
  widget_t* a = make(root, "a");
  make(a, "a1");
  make(root, "b");
  make(root, "c");
  struct walk_t {
    std::vector<std::string> seen;
    const char* skip;
    const char* done;
  };
  // Records every widget visited, then returns RET_SKIP or RET_DONE when the name matches, to
  // steer the pre-order walk root, a, a1, b, c.
  auto visit = [](void* ctx, widget_t* w) -> ret_t {
    walk_t* walk = (walk_t*)ctx;
    walk->seen.push_back(w->name);
    if (walk->skip && strcmp(w->name, walk->skip) == 0) return RET_SKIP;
    if (walk->done && strcmp(w->name, walk->done) == 0) return RET_DONE;
    return RET_OK;
  };
  // Skipping at a leaves out only a's subtree (a1); the walk goes on to b and c and the overall
  // result is still RET_OK.
  walk_t skip = {{}, "a", NULL};
  EXPECT_EQ(widget_foreach(root, visit, &skip), RET_OK);
  EXPECT_EQ(skip.seen, (std::vector<std::string>{"root", "a", "b", "c"}));
  // Stopping at a1 ends the walk at once, and foreach passes RET_DONE back to the caller.
  walk_t done = {{}, NULL, "a1"};
  EXPECT_EQ(widget_foreach(root, visit, &done), RET_DONE);
  EXPECT_EQ(done.seen, (std::vector<std::string>{"root", "a", "a1"}));
  EXPECT_EQ(widget_foreach(root, NULL, NULL), RET_BAD_PARAMS);
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, LookupsWalkDepthFirst) {
  widget_t* root = make(NULL, "root");
  widget_t* a = make(root, "a");
  widget_t* deep = make(a, "x");
  widget_t* shallow = make(root, "x");
  widget_t* img = widget_create(a, &s_image_vtable, 0, 0, 1, 1);
  // The tree is root with a (holding deep "x" and an image) then shallow "x" then an unnamed
  // child.
  make(root, NULL);  // unnamed children are skipped
  // Non-recursive lookup sees only direct children, so it finds shallow; the recursive one
  // descends into a, which comes first, and finds deep.
  EXPECT_EQ(widget_lookup(root, "x", false), shallow);
  EXPECT_EQ(widget_lookup(root, "x", true), deep);
  EXPECT_EQ(widget_find_child(root, "x"), shallow);
  EXPECT_EQ(widget_lookup(root, "missing", true), nullptr);
  EXPECT_EQ(widget_lookup(root, NULL, true), nullptr);
  EXPECT_EQ(widget_lookup_by_type(root, "image", true), img);
  // img is a grandchild, so a search of direct children misses it.
  EXPECT_EQ(widget_lookup_by_type(root, "image", false), nullptr);
  EXPECT_EQ(widget_find_parent_by_name(deep, "root"), root);
  EXPECT_EQ(widget_find_parent_by_name(deep, "x"), nullptr);  // not the widget itself
  // a, made from widget_base_vt, is the nearest ancestor of img whose type matches "widget".
  EXPECT_EQ(widget_find_parent_by_type(img, "widget"), a);
  EXPECT_TRUE(widget_is_ancestor_of(root, deep));
  // A widget is not its own ancestor.
  EXPECT_FALSE(widget_is_ancestor_of(deep, deep));
  EXPECT_TRUE(widget_is_direct_parent_of(a, deep));
  EXPECT_STREQ(widget_get_type(img), "image");
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, WindowAndWindowManagerLookups) {
  widget_t* win = fake_window_create(wm, 3);
  widget_t* child = make(win, "child");
  widget_t* loose = make(NULL);
  EXPECT_EQ(widget_get_window(child), win);
  EXPECT_EQ(widget_get_window(win), win);
  EXPECT_EQ(widget_get_window_manager(child), wm);
  EXPECT_EQ(widget_get_window_manager(loose), wm);  // the global one
  EXPECT_EQ(widget_get_window_manager(NULL), nullptr);
  EXPECT_TRUE(widget_is_window_opened(child));
  // Moving the fake window's stage changes both answers for the child, which reads them through
  // its window.
  fake_window(win)->stage = 4;
  EXPECT_FALSE(widget_is_window_opened(child));
  EXPECT_FALSE(widget_is_window_loaded(child));
  fake_window(win)->stage = 1;
  EXPECT_TRUE(widget_is_window_loaded(child));
  EXPECT_FALSE(widget_is_window_opened(loose));
  widget_destroy_sync(loose);
}

TEST_F(WidgetTree, DestroyIsDeferredWhileADispatchHoldsTheWidget) {
  widget_t* root = make(NULL, "root");
  widget_t* child = make(root, "child");
  struct ctx_t {
    widget_t* child;
    int32_t ref_during;
  } ctx = {child, 0};
  // Destroying twice during the dispatch has to queue a single idle, and the handler records the
  // count while the dispatch still holds its extra reference.
  widget_on(child, EVT_CLICK, [](void* c, event_t*) -> ret_t {
    ctx_t* cx = (ctx_t*)c;
    widget_destroy(cx->child);
    widget_destroy(cx->child);  // queued once
    cx->ref_during = cx->child->ref_count;
    return RET_OK;
  }, &ctx);
  uint32_t idles = idle_count();
  EXPECT_EQ(widget_dispatch_simple_event(child, EVT_CLICK), RET_OK);
  EXPECT_EQ(ctx.ref_during, 2);
  EXPECT_EQ(idle_count(), idles + 1);
  // The destroy takes the child out of root at once, even though freeing waits for the idle.
  EXPECT_EQ(widget_count_children(root), 0);
  EXPECT_EQ(child->ref_count, 1);  // the dispatch let go; the idle frees it
  event_log_t log;
  // The handler is added after the destroy was queued, and still fires because the widget lives
  // until the idle runs.
  widget_on(child, EVT_DESTROY, event_log_handler, &log);
  run_idles();
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_DESTROY}));
  // The destroy idle removes itself after freeing, so the count returns to where it started.
  EXPECT_EQ(idle_count(), idles);
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, TheDestroyIdleWaitsForOtherReferences) {
  widget_t* w = make(NULL);
  widget_ref(w);
  widget_destroy(w);
  run_idles();
  // The idle ran but found a second reference, so it stayed queued instead of freeing.
  EXPECT_EQ(w->ref_count, 2);  // still held: the idle repeats
  EXPECT_EQ(widget_unref(w), RET_OK);
  EXPECT_EQ(w->ref_count, 1);
  // With the destruction queued, the last unref leaves the freeing to the idle.
  EXPECT_EQ(widget_unref(w), RET_OK);
  EXPECT_EQ(w->ref_count, 1);
  run_idles();
  // The idle has now freed the widget and no idle is left in the queue.
  EXPECT_EQ(idle_count(), 0u);
}

// Freeing a widget directly drops its queued destruction, so the idle never reads freed memory.
TEST_F(WidgetTree, DirectDestructionDropsAQueuedOne) {
  widget_t* w = make(NULL);
  widget_ref(w);
  widget_destroy(w);
  EXPECT_EQ(idle_count(), 1u);
  // The widget still holds two references here, yet the synchronous destroy frees it and cancels
  // the queued idle.
  widget_destroy_sync(w);
  EXPECT_EQ(idle_count(), 0u);
  // Must find nothing left that refers to w.
  run_idles();
}

TEST_F(WidgetTree, DestroyingAnAttachedChildAtOnceTakesItFromItsParent) {
  widget_t* parent = make(NULL);
  widget_t* child = make(parent, "child");
  widget_t* sibling = make(parent, "sibling");
  parent->target = child;
  parent->grab_widget = child;
  // The grab is set by hand, so only the destroy can clear these fields.
  parent->grab_widget_count = 1;
  EXPECT_EQ(widget_destroy_sync(child), RET_OK);
  EXPECT_EQ(names_of_children(parent), (std::vector<std::string>{"sibling"}));
  EXPECT_EQ(parent->target, nullptr);
  EXPECT_EQ(parent->grab_widget, nullptr);
  // Under AddressSanitizer these would read the freed child.
  EXPECT_EQ(widget_lookup(parent, "child", true), nullptr);
  // sibling, also at 0,0 and 10 x 10, is now the only widget under point 1,1.
  EXPECT_EQ(widget_find_target(parent, 1, 1), sibling);
  widget_destroy_sync(parent);
}

TEST_F(WidgetTree, UnrefOfTheLastReferenceDestroysAtOnce) {
  widget_t* w = make(NULL);
  event_log_t log;
  widget_on(w, EVT_DESTROY, event_log_handler, &log);
  EXPECT_EQ(widget_unref(w), RET_OK);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_DESTROY}));
  // The destroy event carries the widget itself as its target.
  EXPECT_EQ(log.targets[0], (void*)w);
  EXPECT_EQ(widget_ref(NULL), nullptr);
  EXPECT_EQ(widget_unref(NULL), RET_BAD_PARAMS);
}

TEST_F(WidgetTree, DestructionRemovesTheWidgetsTimersAndIdles) {
  widget_t* w = make(NULL);
  // Both callbacks return RET_REPEAT, so only the destruction can take them out of the queues.
  auto on_idle = [](const idle_info_t*) -> ret_t { return RET_REPEAT; };
  auto on_timer = [](const timer_info_t*) -> ret_t { return RET_REPEAT; };
  uint32_t idles = idle_count();
  uint32_t timers = timer_count();
  EXPECT_NE(widget_add_idle(w, on_idle), 0u);
  EXPECT_NE(widget_add_timer(w, on_timer, 100), 0u);
  // An idle whose context is w but which was not added through widget_add_idle is not tied to the
  // widget, and the count after destruction shows it remains.
  uint32_t foreign = idle_add(on_idle, w);  // not the widget's own: it stays
  EXPECT_EQ(idle_count(), idles + 2);
  EXPECT_EQ(timer_count(), timers + 1);
  widget_destroy_sync(w);
  EXPECT_EQ(idle_count(), idles + 1);
  EXPECT_EQ(timer_count(), timers);
  idle_remove(foreign);
  // Without a widget nothing is added, and the id 0 marks that.
  EXPECT_EQ(widget_add_idle(NULL, on_idle), 0u);
  EXPECT_EQ(widget_add_timer(NULL, on_timer, 1), 0u);
}

TEST_F(WidgetTree, GrabsPropagateAndCount) {
  widget_t* root = make(NULL, "root");
  widget_t* p = make(root, "p");
  widget_t* c1 = make(p, "c1");
  widget_t* c2 = make(p, "c2");
  // Grabbing also makes p the grab of its own parent, so input reaches p from the root.
  ASSERT_EQ(widget_grab(p, c1), RET_OK);
  EXPECT_EQ(root->grab_widget, p);
  // While c1 holds the grab a different child is refused, but c1 grabbing again only raises the
  // count to 2.
  EXPECT_EQ(widget_grab(p, c2), RET_BAD_PARAMS);
  EXPECT_EQ(widget_grab(p, c1), RET_OK);
  EXPECT_EQ(p->grab_widget_count, 2);
  // Each ungrab lowers the count; the grab and its propagation to root end only when it reaches
  // zero.
  widget_ungrab(p, c1);
  EXPECT_EQ(p->grab_widget, c1);
  EXPECT_EQ(root->grab_widget, p);
  widget_ungrab(p, c1);
  EXPECT_EQ(p->grab_widget, nullptr);
  EXPECT_EQ(root->grab_widget, nullptr);
  EXPECT_EQ(widget_ungrab(p, c2), RET_OK);  // not the grabbing child: nothing
  widget_destroy_sync(root);
}

TEST_F(WidgetTree, HitSearchTakesTheTopmostVisibleEnabledSensitiveChild) {
  widget_t* root = make(NULL, "root", 0, 0, 100, 100);
  // Root is 100 x 100; under covers 0..49 and over covers 10..59, added later and so on top.
  widget_t* under = make(root, "under", 0, 0, 50, 50);
  widget_t* over = make(root, "over", 10, 10, 50, 50);
  // 20,20 lies in both, so the topmost wins; 5,5 lies only in under; 90,90 lies in neither child.
  EXPECT_EQ(widget_find_target(root, 20, 20), over);
  EXPECT_EQ(widget_find_target(root, 5, 5), under);
  EXPECT_EQ(widget_find_target(root, 90, 90), nullptr);
  // A hidden widget never receives input, even when it is sensitive and enabled.
  widget_set_visible(over, false);
  EXPECT_EQ(widget_find_target(root, 20, 20), under);
  widget_set_visible(over, true);
  widget_set_sensitive(over, false);
  EXPECT_EQ(widget_find_target(root, 20, 20), under);
  widget_set_sensitive(over, true);
  widget_set_enable(over, false);
  EXPECT_EQ(widget_find_target(root, 20, 20), under);
  widget_grab(root, over);
  // A grab wins over the hit test: over gets 90,90 although the point is outside it and it is
  // disabled.
  EXPECT_EQ(widget_find_target(root, 90, 90), over);
  widget_destroy_sync(root);
}

namespace {

// Answers only yoffset, always with 30; every other property is reported as not found.
ret_t scrolled_get_prop(widget_t*, const char* name, value_t* v) {
  if (strcmp(name, "yoffset") == 0) {
    value_set_int(v, 30);
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

// The scrollable flag is what makes point conversions through this widget apply its yoffset.
const widget_vtable_t s_scrolled_vtable = {
    .size = sizeof(widget_t),
    .type = "view",
    .flags = WIDGET_FLAG_SCROLLABLE,
    .get_prop = scrolled_get_prop,
};

}  // namespace

TEST_F(WidgetTree, PointsConvertThroughScrollOffsets) {
  widget_t* win = fake_window_create(NULL, 3);
  widget_t* view = widget_create(win, &s_scrolled_vtable, 10, 20, 100, 100);
  widget_t* child = make(view, "child", 5, 7, 10, 10);
  point_t p = {0, 0};
  // view sits at 10,20 and child at 5,7, so x = 15 and y = 7 + 20 - 30 = -3 once the view's
  // yoffset is taken off.
  widget_to_global(child, &p);
  EXPECT_EQ(p.x, 5 + 10);
  EXPECT_EQ(p.y, 7 + 20 - 30);
  // Converting back applies the same offsets in reverse and returns to 0,0.
  widget_to_local(child, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p = {0, 0};
  widget_to_screen(child, &p);
  EXPECT_EQ(p.y, 27);  // offsets ignored
  p = {0, 0};
  // Only the child's own position is added, since the walk stops at view before its offset or
  // position count.
  widget_to_ancestor(child, view, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 7);
  // Both points are in global coordinates: the child spans x 15..24 and y -3..6, so 16,-2 is
  // inside and 15,-4 lies above the top.
  EXPECT_TRUE(widget_is_point_in(child, 16, -2, false));
  EXPECT_FALSE(widget_is_point_in(child, 15, -4, false));
  widget_destroy_sync(win);
}

TEST_F(WidgetTree, CloneCopiesTheSubtreeAndCustomProperties) {
  widget_t* root = widget_create(NULL, fake_plain_vt(), 1, 2, 30, 40);
  widget_set_name(root, "root");
  widget_set_prop_int(root, "value", 7);
  widget_set_prop_str(root, "unit", "mV");
  widget_set_text_utf8(root, "温度");
  widget_set_opacity(root, 100);
  widget_set_self_layout(root, "fake(x=3)");
  widget_t* kid = widget_create(root, fake_plain_vt(), 0, 0, 5, 5);
  widget_set_name(kid, "kid");

  // With a NULL parent the clone is a detached copy that has to be destroyed on its own.
  widget_t* copy = widget_clone(root, NULL);
  ASSERT_NE(copy, nullptr);
  // Equality covers the custom properties, opacity, text, layout and the children's names, as the
  // changes below show.
  EXPECT_TRUE(widget_equal(root, copy));
  EXPECT_STREQ(widget_get_prop_str(copy, "unit", NULL), "mV");
  EXPECT_EQ(widget_get_prop_int(copy, "value", 0), 7);
  EXPECT_EQ(copy->opacity, 100);
  ASSERT_EQ(widget_count_children(copy), 1);
  EXPECT_STREQ(widget_get_child(copy, 0)->name, "kid");
  EXPECT_STREQ(widget_get_prop_str(copy, "self_layout", NULL), "fake(x=3)");

  // One differing custom property is enough to break equality; it is put back so that only the
  // renamed child differs next.
  widget_set_prop_int(copy, "value", 8);
  EXPECT_FALSE(widget_equal(root, copy));
  widget_set_prop_int(copy, "value", 7);
  widget_set_name(widget_get_child(copy, 0), "other");
  EXPECT_FALSE(widget_equal(root, copy));

  // Without a create slot a kind cannot be cloned.
  widget_t* base = make(NULL);
  EXPECT_EQ(widget_clone(base, NULL), nullptr);
  for (widget_t* w : {root, copy, base}) widget_destroy_sync(w);
}

TEST_F(WidgetTree, EqualNeedsTheSameChildrenArrays) {
  widget_t* a = widget_create(NULL, fake_plain_vt(), 0, 0, 5, 5);
  widget_t* b = widget_create(NULL, fake_plain_vt(), 0, 0, 5, 5);
  // Two fresh widgets with no children compare equal.
  EXPECT_TRUE(widget_equal(a, b));
  widget_t* kid = make(b);
  widget_remove_child(b, kid);  // b keeps an empty array
  EXPECT_FALSE(widget_equal(a, b));
  // Comparing against NULL gives false rather than failing.
  EXPECT_FALSE(widget_equal(a, NULL));
  for (widget_t* w : {a, b, kid}) widget_destroy_sync(w);
}
