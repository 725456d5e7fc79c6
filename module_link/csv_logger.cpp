#include "module_link/csv_logger.h"

#include <cstdio>

#include "core/date_time.h"
#include "core/utils.h"

static const char* LOG_DIR = "log";
static const uint8_t UTF8_BOM[] = {0xEF, 0xBB, 0xBF};
// How many suffixed names are tried before an open gives up.
static const uint32_t CSV_LOGGER_FREE_NAME_TRIES = 1000;

void csv_logger_set_model_name(csv_logger_t* logger, const char* name) {
  if (logger != NULL) ve_strncpy(logger->model, name != NULL ? name : "", CSV_LOGGER_NAME_SIZE - 1);
}

void csv_logger_set_base_name(csv_logger_t* logger, const char* name) {
  if (logger != NULL) {
    ve_strncpy(logger->base_name, name != NULL ? name : "", CSV_LOGGER_NAME_SIZE - 1);
  }
}

void csv_logger_set_part_index(csv_logger_t* logger, int32_t index) {
  if (logger != NULL) logger->part_index = index;
}

// The local time of opening, the base name of a file whose recording has none.
static const char* csv_logger_time_name(char* buf, uint32_t size) {
  date_time_t now;
  date_time_init(&now);
  snprintf(buf, size, "%d%02d%02d_%02d%02d%02d", now.year, now.month, now.day, now.hour,
           now.minute, now.second);
  return buf;
}

// Runs one file operation under the logger's lock, only while a file is open; the operation's
// result, or RET_OK when there was no file to act on.
template <typename Op>
static ret_t csv_logger_with_file(csv_logger_t* logger, Op op) {
  if (logger == NULL || !logger->is_open || logger->lock == NULL) return RET_OK;
  ve_mutex_lock(logger->lock);
  ret_t ret = logger->file != NULL ? op(logger->file) : RET_OK;
  ve_mutex_unlock(logger->lock);
  return ret;
}

// Opens a part file that did not exist: an existing file is never truncated. When the name is
// taken (a recording started in the same second as the last one), the base name gets the suffix
// "-2", "-3", ... and keeps it, so the recording's later parts follow the same name.
static fs_file_t* csv_logger_open_free(csv_logger_t* logger, const char* base) {
  char stem[CSV_LOGGER_NAME_SIZE];
  ve_strncpy(stem, base, sizeof(stem) - 1);
  char name[CSV_LOGGER_NAME_SIZE + 16];
  char path[3 * CSV_LOGGER_NAME_SIZE];
  for (uint32_t n = 1; n <= CSV_LOGGER_FREE_NAME_TRIES; n++) {
    if (n == 1) {
      snprintf(name, sizeof(name), "%s", stem);
    } else {
      snprintf(name, sizeof(name), "%s-%u", stem, n);
    }
    snprintf(path, sizeof(path), "%s/%s_%s_%d.csv", LOG_DIR, logger->model, name,
             logger->part_index);
    fs_file_t* file = fs_open_file(os_fs(), path, "wx");
    if (file != NULL) {
      if (n > 1 && logger->base_name[0] != '\0') csv_logger_set_base_name(logger, name);
      return file;
    }
    // Taken names are skipped; any other refusal (a read-only folder) is the open's failure.
    if (!fs_file_exist(os_fs(), path)) return NULL;
  }
  return NULL;
}

ret_t csv_logger_open(csv_logger_t* logger) {
  return_value_if_fail(logger != NULL, RET_BAD_PARAMS);
  // A failed open leaves the logger without a file, whatever it had open.
  csv_logger_close(logger);
  if (!fs_dir_exist(os_fs(), LOG_DIR) && fs_create_dir_r(os_fs(), LOG_DIR) != RET_OK) {
    return RET_FAIL;
  }
  char time_name[64];
  const char* base = logger->base_name[0] != '\0'
                         ? logger->base_name
                         : csv_logger_time_name(time_name, sizeof(time_name));
  if (logger->lock == NULL) {
    logger->lock = ve_mutex_create();
    return_value_if_fail(logger->lock != NULL, RET_FAIL);
  }
  fs_file_t* file = csv_logger_open_free(logger, base);
  return_value_if_fail(file != NULL, RET_FAIL);
  ve_mutex_lock(logger->lock);
  logger->file = file;
  logger->is_open = 1;
  fs_file_write(file, UTF8_BOM, sizeof(UTF8_BOM));
  ve_mutex_unlock(logger->lock);
  return RET_OK;
}

ret_t csv_logger_write_str(csv_logger_t* logger, const char* text) {
  if (text == NULL) return RET_OK;
  uint32_t size = ve_strlen(text);
  return csv_logger_with_file(logger, [&](fs_file_t* f) {
    return fs_file_write(f, text, size) == (int32_t)size ? RET_OK : RET_FAIL;
  });
}

ret_t csv_logger_write_int(csv_logger_t* logger, uint32_t value) {
  return csv_logger_with_file(logger, [&](fs_file_t* f) {
    return fs_file_printf(f, "%d", (int32_t)value) >= 0 ? RET_OK : RET_FAIL;
  });
}

ret_t csv_logger_write_float(csv_logger_t* logger, float value) {
  return csv_logger_with_file(logger, [&](fs_file_t* f) {
    return fs_file_printf(f, "%.6f", (double)value) >= 0 ? RET_OK : RET_FAIL;
  });
}

ret_t csv_logger_write_comma(csv_logger_t* logger) {
  return csv_logger_write_str(logger, ",");
}

ret_t csv_logger_write_newline(csv_logger_t* logger) {
  return csv_logger_write_str(logger, "\n");
}

ret_t csv_logger_flush(csv_logger_t* logger) {
  return csv_logger_with_file(logger, [](fs_file_t* f) { return fs_file_sync(f); });
}

void csv_logger_close(csv_logger_t* logger) {
  csv_logger_with_file(logger, [&](fs_file_t* f) {
    fs_file_close(f);
    logger->file = NULL;
    return RET_OK;
  });
}
