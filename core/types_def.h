#pragma once
// Basic types, result codes and argument-check macros shared by every subsystem.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

typedef enum _ret_t : int32_t {
  RET_OK = 0,
  RET_OOM,
  RET_FAIL,
  RET_NOT_IMPL,
  RET_QUIT,
  RET_FOUND,
  RET_BUSY,
  RET_REMOVE,
  RET_REPEAT,
  RET_NOT_FOUND,
  RET_DONE,
  RET_STOP,
  RET_SKIP,
  RET_CONTINUE,
  RET_OBJECT_CHANGED,
  RET_ITEMS_CHANGED,
  RET_BAD_PARAMS,
  RET_TIMEOUT,
  RET_CRC,
  RET_IO,
  RET_EOS,
  RET_NOT_MODIFIED,
} ret_t;

// One row of the result-code name table; the table ends with a row whose name is NULL.
typedef struct _ret_name_t {
  int32_t value;
  const char* name;
} ret_name_t;

// The 22 codes in value order, names without the "RET_" prefix.
extern const ret_name_t ret_names[];
// The name of a code ("OK", "BAD_PARAMS", ...), NULL for a value outside the table.
const char* ret_code_to_name(ret_t ret);

// Wide text is UTF-16 throughout, independent of the platform's wchar_t.
typedef char16_t wchar16_t;

#define return_value_if_fail(cond, value) \
  do {                                    \
    if (!(cond)) return (value);          \
  } while (0)

#define return_if_fail(cond) \
  do {                       \
    if (!(cond)) return;     \
  } while (0)

#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))
