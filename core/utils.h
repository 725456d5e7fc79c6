#pragma once
// General-purpose functions: number parsing with the toolkit's prefix rules, NULL-safe string
// functions, duplicates in allocator blocks, pixel-row fills and copies, container callbacks,
// file names, layout strings, the UI thread identity, wildcard match and quick sort.
#include "core/rect.h"
#include "core/types_def.h"

typedef ret_t (*ve_destroy_t)(void* data);
typedef int (*ve_compare_t)(const void* element, const void* data);
typedef ret_t (*ve_visit_t)(void* ctx, const void* element);

/* numbers from text: 0x/0X or '#' is hexadecimal, 0b/0B binary, else decimal */
int32_t ve_atoi(const char* text);
int64_t ve_atol(const char* text);
uint64_t ve_atoul(const char* text);
double ve_atof(const char* text);
bool ve_atob(const char* text);
bool ve_str_to_bool(const char* text);
int32_t ve_watoi(const wchar16_t* text);
int32_t ve_watoi_n(const wchar16_t* text, uint32_t len);
double ve_watof(const wchar16_t* text);
bool ve_watob(const wchar16_t* text);
int32_t ve_strtoi(const char* text, char** end, int base);
int32_t ve_strtol(const char* text, char** end, int base);
int64_t ve_strtoll(const char* text, char** end, int base);
uint64_t ve_strtoull(const char* text, char** end, int base);
const char* ve_skip_to_num(const char* text);

/* formatting */
char* ve_itoa(char* buf, uint32_t size, int32_t n);
char* ve_ftoa(char* buf, uint32_t size, double x);
int ve_snprintf(char* buf, uint32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int ve_vsnprintf(char* buf, uint32_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int ve_sscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

/* NULL-safe strings */
int ve_strcmp(const char* a, const char* b);
int ve_stricmp(const char* a, const char* b);
uint32_t ve_strlen(const char* text);
uint32_t ve_strnlen(const char* text, uint32_t max);
char* ve_strcpy(char* dst, const char* src);
// Copies at most len characters and terminates at dst[len]: dst holds len + 1 bytes.
char* ve_strncpy(char* dst, const char* src, uint32_t len);
char* ve_strncpy_s(char* dst, uint32_t dst_size, const char* src, uint32_t src_len);
ret_t ve_str_append(char* buf, uint32_t size, const char* text);
const char* ve_strrstr(const char* text, const char* pattern);
bool ve_str_start_with(const char* text, const char* prefix);
bool ve_str_end_with(const char* text, const char* suffix);
bool ve_str_is_in_array(const char* text, const char** texts, uint32_t count);
bool ve_is_valid_name(const char* text);
char* ve_snake_to_camel(const char* name, char* buf, uint32_t len);
char* ve_str_toupper(char* text);
char* ve_str_tolower(char* text);
char* ve_str_capitalize_words(char* text);
char* ve_replace_char(char* text, char from, char to);
// out holds 32 bytes.
char* ve_normalize_key_name(const char* name, char* out);
// out holds at least 31 bytes.
ret_t ve_replace_locale(const char* name, char* out, const char* locale);
uint32_t ve_wstr_count_c(const wchar16_t* text, wchar16_t c);

/* duplicates: blocks to free with ve_mem_free */
void* ve_memdup(const void* data, uint32_t len);
char* ve_strndup(const char* text, uint32_t len);
char* ve_strdup(const char* text);
wchar16_t* ve_wstrdup(const wchar16_t* text);
wchar16_t* ve_wstr_dup_utf8(const char* utf8);
char* ve_str_copy(char* dst, const char* src);
// An owned text set to a copy of text, or freed (NULL) for a NULL text; RET_OOM keeps the old one.
ret_t ve_str_replace(char** field, const char* text);

/* pixel-row fills and copies; each answers dst */
uint16_t* ve_memset16(uint16_t* dst, uint16_t value, uint32_t count);
uint8_t* ve_memset24(uint8_t* dst, const uint8_t* value, uint32_t count);
uint32_t* ve_memset32(uint32_t* dst, uint32_t value, uint32_t count);
uint16_t* ve_memcpy16(uint16_t* dst, const uint16_t* src, uint32_t count);
uint32_t* ve_memcpy32(uint32_t* dst, const uint32_t* src, uint32_t count);
void* ve_memcpy_by_bpp(void* dst, const void* src, uint32_t count, uint8_t bytes_per_pixel);
void* ve_memcpy(void* dst, const void* src, uint32_t len);

/* container callbacks */
ret_t ve_dummy_destroy(void* data);
ret_t ve_free_destroy(void* data);
// Identity: the pointers compared as unsigned integers, -1, 0 or 1.
int ve_pointer_compare(const void* a, const void* b);
int ve_compare_always_equal(const void* a, const void* b);
int32_t ve_pointer_to_int(const void* p);
void* ve_pointer_from_int(int32_t n);

/* file names */
ret_t ve_filename_ex(const char* path, char* out, uint32_t size, bool remove_ext);
ret_t ve_filename_no_ext(const char* path, char* out, uint32_t size);

/* layout strings */
ret_t ve_parse_layout_rect(uint32_t w, uint32_t h, const char* text, rect_t* out);
float ve_eval_ratio_or_px(const char* text, int32_t size);

/* others */
ret_t ve_set_ui_thread(uint64_t thread_id);
bool ve_is_ui_thread(void);
bool ve_wildcard_match(const char* pattern, const char* text);
ret_t ve_qsort(void** array, uint32_t count, ve_compare_t compare);
void ve_qsort_range(void** array, int32_t lo, int32_t hi, ve_compare_t compare);
