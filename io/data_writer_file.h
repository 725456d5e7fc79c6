#pragma once
// Writes a file of the OS file system, created or emptied when the writer is made.
#include "io/data_writer.h"

data_writer_t* data_writer_file_create(const char* path);
