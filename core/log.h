#pragma once
// Levelled log to standard output: the caller's format exactly, flushed after every call.
#include "core/types_def.h"

typedef enum _log_level_t {
  LOG_LEVEL_DEBUG = 0,
  LOG_LEVEL_INFO,
  LOG_LEVEL_WARN,
  LOG_LEVEL_ERROR,
} log_level_t;

int32_t log_get_level(void);
ret_t log_set_level(int32_t level);

void log_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
int log_dummy(const char* format, ...) __attribute__((format(printf, 1, 2)));
