#include "module_link/csv_logger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/date_time.h"
#include "core/str.h"
#include "core/utils.h"

static const char* LOG_DIR = "log";
static const uint8_t UTF8_BOM[] = {0xEF, 0xBB, 0xBF};
// How many suffixed names are tried before an open gives up.
static const uint32_t CSV_LOGGER_FREE_NAME_TRIES = 1000;
// The longest "%.6f" of a float: 39 digits, the point and six decimals, a sign.
static const uint32_t CSV_LOGGER_NUMBER_SIZE = 64;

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

// Keeps why the system refused the last operation; read while errno still tells.
static void csv_logger_keep_error(csv_logger_t* logger) {
  logger->error = errno != 0 ? errno : EIO;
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

// Cuts the file back to its last whole line after a refused write or flush; what the stream may
// still hold is dropped, or written and cut off with the rest. False when the system refuses the
// cut: the truncate has moved the position to the start of the file.
static bool csv_logger_cut_back(csv_logger_t* logger, fs_file_t* file) {
  fs_file_sync(file);
  if (logger->kept <= INT32_MAX && fs_file_truncate(file, (int32_t)logger->kept) == RET_OK &&
      fs_file_seek(file, (int32_t)logger->kept) == RET_OK) {
    logger->written = logger->kept;
    return true;
  }
  return false;
}

// Called right after the refused write or flush, while errno still tells why. A part that cannot
// be cut back (not a plain file, a file system that takes no truncate) keeps the rows it saved:
// it is closed, so that nothing is written over them and no row follows the cut one, and the
// recording goes on in the next part. One that saved no row would hold nothing but its opening
// and the cut row: it goes, and the next open takes its name again, so that refusals that go on
// do not leave a file per refused batch.
static ret_t csv_logger_refused(csv_logger_t* logger, fs_file_t* file) {
  csv_logger_keep_error(logger);
  if (!csv_logger_cut_back(logger, file) && file == logger->file) {
    fs_file_close(file);
    logger->file = NULL;
    bool removed = logger->kept <= logger->opening &&
                   fs_remove_file(os_fs(), logger->path) == RET_OK;
    if (!removed) logger->part_index++;
  }
  return RET_FAIL;
}

// Hands text to the system at once. A refusal cuts the file back to its last whole line, and
// its position with it, so that the next write starts a line of its own. Called under the lock.
static ret_t csv_logger_put(csv_logger_t* logger, fs_file_t* file, const char* text,
                            uint32_t size) {
  errno = 0;
  if (fs_file_write(file, text, size) != (int32_t)size || fs_file_sync(file) != RET_OK) {
    return csv_logger_refused(logger, file);
  }
  logger->written += size;
  const char* last_line_end = (const char*)memrchr(text, '\n', size);
  if (last_line_end != NULL) logger->kept = logger->written - (text + size - last_line_end - 1);
  logger->error = 0;
  return RET_OK;
}

// Opens a part file that did not exist: an existing file is never truncated. When the name is
// taken (a recording started in the same second as the last one), the base name gets the suffix
// "-2", "-3", ... and keeps it, so the recording's later parts follow the same name.
static fs_file_t* csv_logger_open_free(csv_logger_t* logger, const char* base, char* path,
                                       uint32_t path_size) {
  char stem[CSV_LOGGER_NAME_SIZE];
  ve_strncpy(stem, base, sizeof(stem) - 1);
  char name[CSV_LOGGER_NAME_SIZE + 16];
  for (uint32_t n = 1; n <= CSV_LOGGER_FREE_NAME_TRIES; n++) {
    if (n == 1) {
      snprintf(name, sizeof(name), "%s", stem);
    } else {
      snprintf(name, sizeof(name), "%s-%u", stem, n);
    }
    snprintf(path, path_size, "%s/%s_%s_%d.csv", LOG_DIR, logger->model, name,
             logger->part_index);
    errno = 0;
    fs_file_t* file = fs_open_file(os_fs(), path, "wx");
    if (file != NULL) {
      logger->error = 0;
      if (n > 1 && logger->base_name[0] != '\0') csv_logger_set_base_name(logger, name);
      return file;
    }
    csv_logger_keep_error(logger);
    // Taken names are skipped; any other refusal (a read-only folder) is the open's failure.
    if (!fs_file_exist(os_fs(), path)) return NULL;
  }
  return NULL;
}

ret_t csv_logger_open(csv_logger_t* logger) {
  return csv_logger_open_with_text(logger, "");
}

ret_t csv_logger_open_with_text(csv_logger_t* logger, const char* head) {
  return_value_if_fail(logger != NULL, RET_BAD_PARAMS);
  // A failed open leaves the logger without a file, whatever it had open.
  csv_logger_close(logger);
  errno = 0;
  if (!fs_dir_exist(os_fs(), LOG_DIR) && fs_create_dir_r(os_fs(), LOG_DIR) != RET_OK) {
    csv_logger_keep_error(logger);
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
  char path[CSV_LOGGER_PATH_SIZE];
  fs_file_t* file = csv_logger_open_free(logger, base, path, sizeof(path));
  if (file == NULL) return RET_FAIL;

  str_t opening;
  str_init(&opening, sizeof(UTF8_BOM) + ve_strlen(head != NULL ? head : "") + 1);
  str_append_with_len(&opening, (const char*)UTF8_BOM, sizeof(UTF8_BOM));
  str_append(&opening, head != NULL ? head : "");
  ve_mutex_lock(logger->lock);
  logger->written = logger->kept = 0;
  ret_t ret = csv_logger_put(logger, file, opening.str, opening.size);
  if (ret == RET_OK) {
    logger->file = file;
    logger->is_open = 1;
    logger->kept = logger->written;  // the mark and the header are whole, with or without a line end
    logger->opening = logger->written;
    ve_strncpy(logger->path, path, sizeof(logger->path) - 1);
  }
  ve_mutex_unlock(logger->lock);
  str_reset(&opening);
  if (ret != RET_OK) {
    int32_t error = logger->error;
    fs_file_close(file);
    fs_remove_file(os_fs(), path);
    logger->error = error;
  }
  return ret;
}

ret_t csv_logger_write_str(csv_logger_t* logger, const char* text) {
  if (text == NULL) return RET_OK;
  uint32_t size = ve_strlen(text);
  return csv_logger_with_file(
      logger, [&](fs_file_t* f) { return csv_logger_put(logger, f, text, size); });
}

// A number formatted as the format asks, written as text.
template <typename T>
static ret_t csv_logger_write_number(csv_logger_t* logger, const char* format, T value) {
  char text[CSV_LOGGER_NUMBER_SIZE];
  snprintf(text, sizeof(text), format, value);
  return csv_logger_write_str(logger, text);
}

ret_t csv_logger_write_int(csv_logger_t* logger, uint32_t value) {
  return csv_logger_write_number(logger, "%d", (int32_t)value);
}

ret_t csv_logger_write_float(csv_logger_t* logger, float value) {
  return csv_logger_write_number(logger, "%.6f", (double)value);
}

ret_t csv_logger_write_comma(csv_logger_t* logger) {
  return csv_logger_write_str(logger, ",");
}

ret_t csv_logger_write_newline(csv_logger_t* logger) {
  return csv_logger_write_str(logger, "\n");
}

// Flushes what the stream still holds; a refusal is handled like a refused write.
ret_t csv_logger_flush(csv_logger_t* logger) {
  return csv_logger_with_file(logger, [&](fs_file_t* f) {
    errno = 0;
    return fs_file_sync(f) == RET_OK ? RET_OK : csv_logger_refused(logger, f);
  });
}

// A last flush the system refuses is cut back as far as it lets; a close it refuses (a network
// file system tells write errors only then) is told the same way.
ret_t csv_logger_close(csv_logger_t* logger) {
  return csv_logger_with_file(logger, [&](fs_file_t* f) {
    ret_t ret = RET_OK;
    errno = 0;
    if (fs_file_sync(f) != RET_OK) {
      csv_logger_keep_error(logger);
      csv_logger_cut_back(logger, f);
      ret = RET_FAIL;
    }
    errno = 0;
    if (fs_file_close(f) != RET_OK && ret == RET_OK) {
      csv_logger_keep_error(logger);
      ret = RET_FAIL;
    }
    logger->file = NULL;
    return ret;
  });
}
