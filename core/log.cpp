/*
 * Printf-style messages go to stdout, filtered by one process-wide threshold held in an atomic.
 * Any thread may read or change the level, using relaxed ordering.
 */
#include "core/log.h"

#include <atomic>
#include <cstdio>

static std::atomic<int32_t> s_log_level{LOG_LEVEL_DEBUG};

int32_t log_get_level(void) {
  return s_log_level.load(std::memory_order_relaxed);
}

ret_t log_set_level(int32_t level) {
  s_log_level.store(level, std::memory_order_relaxed);
  return RET_OK;
}

static void log_print(int32_t level, const char* format, va_list args) {
  // A message prints when its level is at or above the threshold. For example, with the level at
  // WARN, log_info (1) is dropped and log_error (3) printed. stdout is flushed even when the
  // message is dropped.
  if (log_get_level() <= level) {
    vfprintf(stdout, format, args);
  }
  fflush(stdout);
}

#define VE_DEFINE_LOG(name, level)    \
  void name(const char* format, ...) { \
    va_list args;                      \
    va_start(args, format);            \
    log_print(level, format, args);    \
    va_end(args);                      \
  }

// Each expansion defines one variadic entry point that forwards its arguments to log_print with a
// fixed level.
VE_DEFINE_LOG(log_debug, LOG_LEVEL_DEBUG)
VE_DEFINE_LOG(log_info, LOG_LEVEL_INFO)
VE_DEFINE_LOG(log_warn, LOG_LEVEL_WARN)
VE_DEFINE_LOG(log_error, LOG_LEVEL_ERROR)

int log_dummy(const char* format, ...) {
  (void)format;
  return 0;
}
