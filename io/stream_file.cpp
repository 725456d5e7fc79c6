/*
 * Wraps a file from the OS file system as an input or an output stream. A create function opens
 * the file through file_stream_create, makes the object from the kind's class record and fills the
 * operation slots. Each slot then casts the stream back to its file record and calls the matching
 * fs_file function. The stream owns the file: the class record's on_destroy closes it and clears
 * the pointer. The input kind leaves its flush slot NULL, so ve_istream_flush answers its fixed
 * fallback for it.
 */
#include "io/stream_file.h"

#include <climits>

namespace {

// The cast holds because istream is the first field of ve_istream_file_t, so a stream pointer is
// also a pointer to the whole record.
fs_file_t* istream_file(ve_istream_t* s) {
  return ((ve_istream_file_t*)s)->file;
}

fs_file_t* ostream_file(ve_ostream_t* s) {
  return ((ve_ostream_file_t*)s)->file;
}

// The file layer seeks with a signed offset; beyond its range nothing can be reached.
ret_t file_seek(fs_file_t* file, uint32_t offset) {
  // Example: an offset of 2147483648 is above INT32_MAX and answers RET_BAD_PARAMS instead of
  // turning negative in the cast below.
  return_value_if_fail(offset <= INT32_MAX, RET_BAD_PARAMS);
  return fs_file_seek(file, (int32_t)offset);
}

bool istream_file_eos(ve_istream_t* s) {
  return fs_file_eof(istream_file(s));
}

int32_t istream_file_read(ve_istream_t* s, void* buf, uint32_t size) {
  return fs_file_read(istream_file(s), buf, size);
}

int64_t istream_file_tell(ve_istream_t* s) {
  return fs_file_tell(istream_file(s));
}

ret_t istream_file_seek(ve_istream_t* s, uint32_t offset) {
  return file_seek(istream_file(s), offset);
}

// A file has its data at hand: only its end makes waiting pointless.
ret_t istream_file_wait_for_data(ve_istream_t* s, uint32_t timeout_ms) {
  (void)timeout_ms;
  // The time-out is ignored and the answer comes at once: RET_EOS once fs_file_eof reports the
  // end, RET_OK before that.
  return fs_file_eof(istream_file(s)) ? RET_EOS : RET_OK;
}

ret_t ostream_file_flush(ve_ostream_t* s) {
  // For an output file, flushing means syncing the written data through the file layer rather than
  // discarding anything.
  return fs_file_sync(ostream_file(s));
}

int32_t ostream_file_write(ve_ostream_t* s, const void* buf, uint32_t size) {
  return fs_file_write(ostream_file(s), buf, size);
}

ret_t ostream_file_seek(ve_ostream_t* s, uint32_t offset) {
  return file_seek(ostream_file(s), offset);
}

int64_t ostream_file_tell(ve_ostream_t* s) {
  return fs_file_tell(ostream_file(s));
}

ret_t istream_file_on_destroy(ve_object_t* obj) {
  ve_istream_file_t* s = (ve_istream_file_t*)obj;
  // The pointer is cleared so the record keeps no handle to a file that has been closed.
  fs_file_close(s->file);
  s->file = NULL;
  return RET_OK;
}

ret_t ostream_file_on_destroy(ve_object_t* obj) {
  ve_ostream_file_t* s = (ve_ostream_file_t*)obj;
  fs_file_close(s->file);
  s->file = NULL;
  return RET_OK;
}

ret_t istream_file_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  // Only "is_eos" is answered; any other name, "is_ok" included, comes back RET_NOT_FOUND with v
  // untouched.
  return_value_if_fail(strcmp(name, "is_eos") == 0, RET_NOT_FOUND);
  value_set_bool(v, fs_file_eof(((ve_istream_file_t*)obj)->file));
  return RET_OK;
}

ret_t file_no_prop(ve_object_t* obj, const char* name, value_t* v) {
  (void)obj, (void)name, (void)v;
  return RET_NOT_FOUND;
}

ret_t file_no_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  (void)obj, (void)name, (void)v;
  return RET_NOT_FOUND;
}

// Class record of the input kind: on_destroy closes the file, get_prop knows only "is_eos", and
// set_prop refuses every name.
const object_vtable_t s_istream_file_vtable = {
    .type = "ve_istream_file",
    .desc = "ve_istream_file",
    .size = sizeof(ve_istream_file_t),
    .on_destroy = istream_file_on_destroy,
    .compare = NULL,
    .get_prop = istream_file_get_prop,
    .set_prop = file_no_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

// The output kind answers no property at all; only its on_destroy differs in purpose from the
// input record.
const object_vtable_t s_ostream_file_vtable = {
    .type = "ve_ostream_file",
    .desc = "ve_ostream_file",
    .size = sizeof(ve_ostream_file_t),
    .on_destroy = ostream_file_on_destroy,
    .compare = NULL,
    .get_prop = file_no_prop,
    .set_prop = file_no_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

// An object of the kind that will own the file just opened; NULL, with the file closed, when
// the file can't be opened or the object can't be made.
ve_object_t* file_stream_create(const object_vtable_t* vt, const char* name, const char* mode,
                                fs_file_t** file) {
  // On a NULL name or mode nothing is opened, and *file keeps the NULL its callers set before the
  // call.
  return_value_if_fail(name != NULL && mode != NULL, NULL);
  *file = fs_open_file(os_fs(), name, mode);
  return_value_if_fail(*file != NULL, NULL);
  ve_object_t* obj = ve_object_create(vt);
  // No object exists yet to own the opened file, so it is closed here before NULL is answered.
  if (obj == NULL) fs_file_close(*file);
  return obj;
}

}  // namespace

ve_object_t* ve_istream_file_create(const char* name) {
  return ve_istream_file_create_ex(name, "rb");
}

ve_object_t* ve_istream_file_create_ex(const char* name, const char* mode) {
  fs_file_t* file = NULL;
  // The opened file comes back through the out parameter and is stored in the record below; from
  // then on the object owns it.
  ve_object_t* obj = file_stream_create(&s_istream_file_vtable, name, mode, &file);
  return_value_if_fail(obj != NULL, NULL);
  ve_istream_file_t* s = (ve_istream_file_t*)obj;
  s->file = file;
  // flush is left NULL: ve_istream_flush answers its fixed fallback for this kind.
  s->istream.eos = istream_file_eos;
  s->istream.read = istream_file_read;
  s->istream.tell = istream_file_tell;
  s->istream.seek = istream_file_seek;
  s->istream.wait_for_data = istream_file_wait_for_data;
  return obj;
}

ve_object_t* ve_ostream_file_create(const char* name) {
  return ve_ostream_file_create_ex(name, "wb+");
}

ve_object_t* ve_ostream_file_create_ex(const char* name, const char* mode) {
  fs_file_t* file = NULL;
  ve_object_t* obj = file_stream_create(&s_ostream_file_vtable, name, mode, &file);
  return_value_if_fail(obj != NULL, NULL);
  ve_ostream_file_t* s = (ve_ostream_file_t*)obj;
  s->file = file;
  // All four output slots are filled, so every output dispatcher reaches the file layer.
  s->ostream.flush = ostream_file_flush;
  s->ostream.write = ostream_file_write;
  s->ostream.seek = ostream_file_seek;
  s->ostream.tell = ostream_file_tell;
  return obj;
}
