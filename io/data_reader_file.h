#pragma once
// Reads a file of the OS file system; its size is the one reported when the reader was made.
#include "io/data_reader.h"

data_reader_t* data_reader_file_create(const char* path);
