#pragma once
// A stdio-like read-only file over a block of bytes (not owned), for code written against
// fopen/fread/fseek. It must not outlive the block it reads.
#include "core/asset_info.h"

typedef struct _rom_file_t {
  uint32_t cursor;
  uint32_t capacity;
  const uint8_t* data;
} rom_file_t;

rom_file_t* rom_fopen_buff(const uint8_t* data, uint32_t capacity);
// Over the asset's data; mode is not interpreted.
rom_file_t* rom_fopen(const asset_info_t* asset, const char* mode);
// Whole items read.
size_t rom_fread(void* dst, size_t size, size_t nmemb, rom_file_t* f);
// Writes nothing, answers nmemb.
size_t rom_fwrite(const void* src, size_t size, size_t nmemb, rom_file_t* f);
// origin as in fseek (0 start, 1 current, 2 end); no bounds check: reads past the end give 0.
int rom_fseek(rom_file_t* f, long offset, int origin);
long rom_ftell(rom_file_t* f);
bool rom_feof(rom_file_t* f);
int rom_ferror(rom_file_t* f);
ret_t rom_fclose(rom_file_t* f);
