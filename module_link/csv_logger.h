#pragma once
// A CSV log of one model's samples: UTF-8 with a byte-order mark, one row per sample, every
// field followed by ",". Files are named log/<model>_<base name>_<part index>.csv; a long
// recording is cut into parts that share the base name.
#include "core/mutex.h"
#include "io/fs.h"

#define CSV_LOGGER_NAME_SIZE 260
// "log/", the model, "_", the base name and its suffix, "_", the part index, ".csv".
#define CSV_LOGGER_PATH_SIZE (3 * CSV_LOGGER_NAME_SIZE)

typedef struct _csv_logger_t csv_logger_t;
typedef ret_t (*csv_logger_open_with_header_t)(csv_logger_t* logger);

struct _csv_logger_t {
  fs_file_t* file;  // the open part file, or NULL
  ve_mutex_t* lock;  // serialises writes and close; made by the first open, kept afterwards
  char model[CSV_LOGGER_NAME_SIZE];
  char base_name[CSV_LOGGER_NAME_SIZE];  // empty: the local time of opening
  int32_t part_index;
  csv_logger_open_with_header_t open_with_header;  // the model's header writer
  uint8_t is_open;  // set by the first successful open
  // The file's length up to the end of its last whole line that reached the disk: a refused
  // write cuts the file back to it, so that the file never ends in a part of a row.
  int64_t kept;
  int64_t written;  // the file's length while nothing was refused
  int64_t opening;  // the length of the part's mark and header: kept no further, it holds no row
  char path[CSV_LOGGER_PATH_SIZE];  // the open part's file
  // The system's error number of the last refused open, write, flush or close; an open or a
  // write that succeeds sets it back to 0.
  int32_t error;
};

void csv_logger_set_model_name(csv_logger_t* logger, const char* name);
void csv_logger_set_base_name(csv_logger_t* logger, const char* name);
void csv_logger_set_part_index(csv_logger_t* logger, int32_t index);

// Creates "log" when missing, creates the part file and writes the byte-order mark; a file still
// open is closed first. A name already taken is never truncated: the base name gets the next
// free suffix ("-2", "-3", ...) and keeps it for the later parts. RET_FAIL when no file can be
// created or the disk refuses its first bytes.
ret_t csv_logger_open(csv_logger_t* logger);
// csv_logger_open, then head (the model's header), both handed to the system at once. A part
// the disk refuses its header is removed again and the open answers RET_FAIL, so that no file
// holds rows without their header and the next try can take the same name.
ret_t csv_logger_open_with_text(csv_logger_t* logger, const char* head);

// Writes do nothing (and answer RET_OK) until the first successful open and while no file is
// open. Each write goes to the system at once. RET_FAIL when the file refused the text (a full
// disk, a removed stick): the file is then cut back to its last whole line that reached the
// disk before, so none of the refused text stays, nor the start of a line it was to end. When
// the system refuses the cut, the part is closed as it stands and the part index moves on: the
// next open starts the next part, and nothing is written after the cut line. A part so closed
// that holds no whole row is removed instead and keeps its index: the next open makes it again.
ret_t csv_logger_write_str(csv_logger_t* logger, const char* text);
ret_t csv_logger_write_int(csv_logger_t* logger, uint32_t value);
ret_t csv_logger_write_float(csv_logger_t* logger, float value);
ret_t csv_logger_write_comma(csv_logger_t* logger);
ret_t csv_logger_write_newline(csv_logger_t* logger);
// Hands what is still buffered to the operating system, so a killed program keeps it; RET_FAIL
// when the system refused it (the file is then cut back as for a refused write).
ret_t csv_logger_flush(csv_logger_t* logger);
// RET_FAIL when the last flush before closing, or the close itself, was refused: rows were lost.
ret_t csv_logger_close(csv_logger_t* logger);
