/*
 * Tests toast messages on a real-screen fixture. dialog_toast blocks until its message ends, so
 * toast() records each text with the fixture time at which the call returned. on_step hooks run
 * inside the nested loop, which lets a test start a newer toast or click while one is shown. A
 * manager holds the toast window, the queue of messages and a closing flag; the last test fails
 * the message allocation through a swapped allocator vtable.
 */
#include "widgets/dialog_toast.h"

#include <string>
#include <vector>

#include "core/mem.h"
#include "framework/window/dialog.h"
#include "widgets/support/real_screen.h"

namespace {

// The text of a toast and the fixture's time when its dialog_toast call returned.
struct return_t {
  std::string text;
  uint64_t at;
};

class DialogToastTest : public RealScreenTest {
 protected:
  void toast(const char* text, uint32_t duration) {
    EXPECT_EQ(dialog_toast(text, duration), RET_OK) << text;
    returns.push_back({text, now});
  }
  widget_t* toast_window() {
    dialog_toast_manager_t* m = dialog_toast_manager();
    return m != nullptr ? m->dialog : nullptr;
  }
  std::string shown() {
    widget_t* dialog = toast_window();
    widget_t* label = dialog != nullptr ? widget_get_child(dialog, 0) : nullptr;
    return label != nullptr && label->tr_text != nullptr ? label->tr_text : "";
  }
  std::vector<return_t> returns;
};

TEST_F(DialogToastTest, BadArgumentsAnswerAtOnce) {
  EXPECT_EQ(dialog_toast("hello", 0), RET_BAD_PARAMS);
  EXPECT_EQ(dialog_toast("", 1000), RET_BAD_PARAMS);
  EXPECT_EQ(dialog_toast(NULL, 1000), RET_BAD_PARAMS);
  // No step was taken, so each refusal came before any loop.
  EXPECT_EQ(steps, 0u);
}

TEST_F(DialogToastTest, ANewerToastShowsFirstThenTheOlderForWhatIsLeft) {
  std::vector<std::string> seen;
  on_step = [&](uint32_t n) {
    // Step 100 is 1000 ms, so steps are 10 ms apart: samples fall at 500, 1500 and 5000 ms.
    if (n == 100) toast("second", 3000);  // at 1000 ms, while the first is shown
    if (n == 50) seen.push_back(shown());
    if (n == 150) seen.push_back(shown());
    if (n == 500) seen.push_back(shown());
  };
  toast("first", 10000);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first"}));
  ASSERT_EQ(returns.size(), 2u);
  EXPECT_EQ(returns[0].text, "second");
  // The newer toast runs its full 3000 ms from 1000 and returns at 4000. The older one ends at
  // 10000, its original end, showing only what was left of its time.
  EXPECT_NEAR((double)returns[0].at, 4000, 30);
  EXPECT_EQ(returns[1].text, "first");
  EXPECT_NEAR((double)returns[1].at, 10000, 30);
  // The window closes once nothing is left, and the manager goes with it.
  settle();
  advance(100);
  EXPECT_EQ(widget_count_children(wm), 0);
}

TEST_F(DialogToastTest, AClickOnTheToastEndsItAndASecondClickDoesNothing) {
  widget_t* window = NULL;
  on_step = [&](uint32_t n) {
    if (n == 20) {
      window = toast_window();
      ASSERT_NE(window, nullptr);
      // A pointer up on the toast ends it at once: the queue is empty within the same step, and
      // the call returns near 20 * 10 = 200 ms.
      send_pointer(window, EVT_POINTER_UP, window->x + 1, window->y + 1);
      EXPECT_EQ(dialog_toast_manager()->messages.size, 0u);
    }
  };
  toast("tap me", 10000);
  EXPECT_NEAR((double)returns[0].at, 200, 30);
  on_step = nullptr;
  // A second click, if the window is still open, finds nothing queued and still answers RET_OK.
  if (window != NULL && widget_is_window_opened(window)) {
    EXPECT_EQ(send_pointer(window, EVT_POINTER_UP, window->x + 1, window->y + 1), RET_OK);
  }
}

TEST_F(DialogToastTest, AToastQueuedWhileTheWindowClosesGetsAWindowOfItsOwn) {
  toast("first", 100);
  widget_t* first_window = toast_window();
  ASSERT_NE(first_window, nullptr);
  // After the 100 ms toast returns, its window is still closing.
  ASSERT_TRUE(dialog_toast_manager()->closing);
  // The second window may take the freed first one's address: the first's going is told by its
  // event.
  int first_destroyed = 0;
  widget_on(first_window, EVT_DESTROY, [](void* ctx, event_t*) { return ++*(int*)ctx, RET_OK; },
            &first_destroyed);
  toast("second", 200);  // queued while the first window is closing
  // The second toast's full 200 ms passes after the first returns, in a window of its own.
  EXPECT_NEAR((double)(returns[1].at - returns[0].at), 200, 60);
  EXPECT_EQ(first_destroyed, 1);
  EXPECT_EQ(widget_count_children(wm), 1);
  settle();
  advance(100);
  EXPECT_EQ(widget_count_children(wm), 0);
}

// Fails every allocation made for a toast message, as when memory runs out.
mem_allocator_vtable_t s_failing;
const mem_allocator_vtable_t* s_real = NULL;

void* fail_message_alloc(mem_allocator_t* a, uint32_t size, const char* func, uint32_t line) {
  // Only allocations made by dialog_toast_push_message fail, matched on the caller name the
  // allocator receives.
  if (strcmp(func, "dialog_toast_push_message") == 0) return NULL;
  return s_real->alloc(a, size, func, line);
}

TEST_F(DialogToastTest, AToastThatCannotBeQueuedAnswersAtOnceWithAnError) {
  mem_allocator_t* allocator = ve_mem_get_allocator();
  s_real = allocator->vt;
  s_failing = *s_real;
  s_failing.alloc = fail_message_alloc;
  allocator->vt = &s_failing;
  ret_t ret = dialog_toast("lost", 1000);
  // Restored before the checks, so nothing after this allocates through the failing table.
  allocator->vt = s_real;
  EXPECT_EQ(ret, RET_OOM);
  EXPECT_EQ(steps, 0u) << "no nested loop was entered";
}

}  // namespace
