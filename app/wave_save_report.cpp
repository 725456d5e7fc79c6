// The failed-save strip of the test tabs.
#include "app/wave_save_report.h"

#include <cerrno>
#include <string>

#include "app/status_strip.h"
#include "core/timer.h"

namespace {

const uint32_t SAVE_FAILED_HIDE_DELAY = 5000;
const char* const SAVE_FAILED_TEXT = "保存数据失败，请确保数据文件不被其他程序占用后重试。";

// The cause the system gave for a refused save, told after the message: a full disk asks for
// another remedy than a file held by another program. Empty where no remedy follows from it.
const char* save_failure_cause(int32_t error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return "（磁盘空间不足）";
    case EACCES:
    case EPERM:
    case EROFS:
      return "（没有写入权限）";
    default:
      return "";
  }
}

std::string save_failed_text(const wave_page_t* page) {
  return std::string(SAVE_FAILED_TEXT) + save_failure_cause(page->logger->error);
}

}  // namespace

void wave_save_report_clear(wave_page_t* page) {
  system_bar_bottom_release(&page->save_strip);
}

// A refusal that goes on changes nothing on screen. The strip asks for an action, so it is read
// in full: while refusals and saved batches alternate, a saved batch takes it away only once it
// has shown for the failed-save strip's time.
void wave_save_report_note(wave_page_t* page, bool saved) {
  page->save_failed = saved ? 0 : 1;
  if (saved) {
    if (timer_now_ms() - page->save_strip_shown_ms >= SAVE_FAILED_HIDE_DELAY) {
      wave_save_report_clear(page);
    }
    return;
  }
  if (page->save_strip != NULL) return;  // the cause is read once, not at every batch
  system_bar_bottom_hold_lasting_utf8(&page->save_strip, save_failed_text(page).c_str(),
                                      SYSTEM_BAR_ERROR);
  page->save_strip_shown_ms = timer_now_ms();
}

// A recording that ends while its rows cannot be saved, or whose last flush was refused, says
// so for the failed-save strip's time after the end.
void wave_save_report_stop(wave_page_t* page, bool closed) {
  bool failed = page->save_failed || !closed;
  wave_save_report_clear(page);
  page->save_failed = 0;
  if (!failed) return;
  system_bar_bottom_set_hide_delay(SAVE_FAILED_HIDE_DELAY);
  system_bar_bottom_show_request_utf8(save_failed_text(page).c_str());
  system_bar_bottom_reset_hide_delay();
}
