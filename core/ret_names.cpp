/*
 * A table pairing result codes with their printable names, ended by an entry whose name is NULL,
 * and a linear lookup over it.
 */
#include "core/types_def.h"

const ret_name_t ret_names[] = {
    {RET_OK, "OK"},
    {RET_OOM, "OOM"},
    {RET_FAIL, "FAIL"},
    {RET_NOT_IMPL, "NOT_IMPL"},
    {RET_QUIT, "QUIT"},
    {RET_FOUND, "FOUND"},
    {RET_BUSY, "BUSY"},
    {RET_REMOVE, "REMOVE"},
    {RET_REPEAT, "REPEAT"},
    {RET_NOT_FOUND, "NOT_FOUND"},
    {RET_DONE, "DONE"},
    {RET_STOP, "STOP"},
    {RET_SKIP, "SKIP"},
    {RET_CONTINUE, "CONTINUE"},
    {RET_OBJECT_CHANGED, "OBJECT_CHANGED"},
    {RET_ITEMS_CHANGED, "ITEMS_CHANGED"},
    {RET_BAD_PARAMS, "BAD_PARAMS"},
    {RET_TIMEOUT, "TIMEOUT"},
    {RET_CRC, "CRC"},
    {RET_IO, "IO"},
    {RET_EOS, "EOS"},
    {RET_NOT_MODIFIED, "NOT_MODIFIED"},
    {0, nullptr},
};

const char* ret_code_to_name(ret_t ret) {
  // The scan stops at the NULL-named sentinel rather than at its value, so the first entry with
  // the code wins and a code not listed answers NULL.
  for (const ret_name_t* r = ret_names; r->name != nullptr; r++) {
    if (r->value == ret) return r->name;
  }
  return nullptr;
}
