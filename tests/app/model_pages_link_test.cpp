// Applies against the module link and a simulated module: every command an apply announces is
// answered, so the group of awaited replies completes, and no more are announced than sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/main_window.h"
#include "app/models/qel5ka_pages.h"
#include "app/models/qel7mb_pages.h"
#include "app/models/vor1313_pages.h"
#include "app/status_strip.h"
#include "app/support/app_window_fixture.h"
#include "module_link/serial_communicator.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/vor1313_config.h"
#include "sim/module_model.h"

namespace {

// Counters bumped by the serial communicator's handlers. SetUp and each case zero them, so a count
// covers only one apply.
int g_all_received = 0;
int g_wait_timeouts = 0;

// Both handlers ignore their arguments; only the number of calls is checked.
void on_all_received(int32_t, void*) { g_all_received++; }
void on_wait_timeout(int32_t, void*) { g_wait_timeouts++; }

class ModelPagesLinkTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    ASSERT_NE(application_init(), RET_FAIL);
    system_bar_bottom_init(Find("system_bar_bottom"));
    // The counters are zeroed before the handlers are installed, so nothing counted earlier
    // carries over.
    g_all_received = g_wait_timeouts = 0;
    serial_communicator_set_all_wait_cmd_recv_handler(on_all_received);
    serial_communicator_set_wait_cmd_recv_timeout_handler(on_wait_timeout);
  }
  void TearDown() override {
    // Clears both handlers and unbinds the status strip, undoing SetUp in reverse order before the
    // base fixture tears down.
    serial_communicator_set_all_wait_cmd_recv_handler(NULL);
    serial_communicator_set_wait_cmd_recv_timeout_handler(NULL);
    system_bar_bottom_init(NULL);
    AppWindowTest::TearDown();
  }
};

TEST_F(ModelPagesLinkTest, EveryAnnouncedReplyArrives) {
  // One row per model: a trace name, the byte size of its page record, its init and apply, a step
  // run between them, and the exact number of commands the simulator must receive.
  struct {
    const char* model;
    size_t record_size;
    ret_t (*init)(config_page_t*, widget_t*);
    ret_t (*apply)(config_page_t*);
    std::function<void()> prepare;
    size_t commands;
  } cases[] = {
      {"qel5ka", sizeof(qel5ka_config_page_t), qel5ka_config_page_init, qel5ka_config_page_apply,
       [] {}, 5},
      {"qel7mb", sizeof(qel7mb_config_page_t), qel7mb_config_page_init, qel7mb_config_page_apply,
       [] {}, 2},
      // The reset is announced and answered too.
      {"vor1313", sizeof(vor1313_config_page_t), vor1313_config_page_init,
       vor1313_config_page_apply,
       [this] { widget_set_prop_int(Find("vor1313_device_reset_combo"), "value", 1); }, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // Each case gets its own simulator and port, so commands() holds only that case's traffic.
    module_sim_t sim;
    ASSERT_TRUE(sim.ok());
    module_model_t model(&sim);
    ASSERT_NE(serial_communicator_open_port(sim.port().c_str(), 9600), nullptr);
    // calloc zeroes the whole model record, not just the config_page_t head, so init starts from
    // null widget fields.
    config_page_t* page = (config_page_t*)calloc(1, c.record_size);
    ASSERT_EQ(c.init(page, main_window_get()), RET_OK);
    c.prepare();
    // Zeroed again after init and prepare, so only replies caused by apply are counted.
    g_all_received = g_wait_timeouts = 0;
    ASSERT_EQ(c.apply(page), RET_OK);
    EXPECT_TRUE(PumpUntil([] { return g_all_received > 0; }, 5000));
    // An exact count together with zero timeouts shows every announced reply arrived and nothing
    // extra was announced.
    EXPECT_EQ(sim.commands().size(), c.commands);
    EXPECT_EQ(g_wait_timeouts, 0);
    serial_communicator_close_port();
    free(page);
  }
  // Checked after the loop: vor1313's stored config took device_reset 1 from the combo that its
  // prepare step set.
  EXPECT_EQ(vor1313_config_get()->device_reset, 1);
}

}  // namespace
