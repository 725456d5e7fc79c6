// The two sides of an input/output stream. They stay the stream's: a script may keep a side
// longer than the stream itself, so when the stream goes, a side still held elsewhere loses
// its byte operations and answers like a stream that can do nothing, instead of using the
// port or socket the stream has closed.
#include "script/ext/vscript_iostream.h"

namespace {

ve_iostream_t* iostream_of(const value_t* v) {
  ve_object_t* o = v->type == VALUE_TYPE_OBJECT ? v->value.object : NULL;
  if (o == NULL || o->vt == NULL || strncmp(o->vt->type, "ve_iostream_", 12) != 0) return NULL;
  return VE_IOSTREAM(o);
}

#define CHECK_IOSTREAM(func_name)                                 \
  VSCRIPT_FUNC_CHECK(args->size == 1, func_name);                 \
  ve_iostream_t* iostream = iostream_of(args->args);              \
  VSCRIPT_FUNC_CHECK(iostream != NULL, func_name)

ret_t detach_sides(void* ctx, event_t* e) {
  (void)ctx;
  ve_iostream_t* s = VE_IOSTREAM(e->target);
  ve_istream_t* in = ve_iostream_get_istream(s);
  if (in != NULL && VE_OBJECT(in)->ref_count > 1) {
    in->eos = NULL;
    in->read = NULL;
    in->tell = NULL;
    in->seek = NULL;
    in->flush = NULL;
    in->wait_for_data = NULL;
  }
  ve_ostream_t* out = ve_iostream_get_ostream(s);
  if (out != NULL && VE_OBJECT(out)->ref_count > 1) {
    out->flush = NULL;
    out->write = NULL;
    out->seek = NULL;
    out->tell = NULL;
  }
  return RET_REMOVE;
}

void watch_end(ve_iostream_t* iostream) {
  emitter_t* emitter = &VE_OBJECT(iostream)->emitter;
  if (!emitter_exist(emitter, EVT_DESTROY, detach_sides, NULL)) {
    emitter_on(emitter, EVT_DESTROY, detach_sides, NULL);
  }
}

ret_t set_side(value_t* result, ve_iostream_t* iostream, ve_object_t* side) {
  if (side == NULL) return RET_OK;
  watch_end(iostream);
  // The result holds its own reference: the stream may be a temporary freed after this call.
  ve_object_ref(side);
  value_set_object(result, side);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_iostream_get_istream(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_IOSTREAM("func_iostream_get_istream");
  return set_side(result, iostream, VE_OBJECT(ve_iostream_get_istream(iostream)));
}

ret_t func_iostream_get_ostream(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_IOSTREAM("func_iostream_get_ostream");
  return set_side(result, iostream, VE_OBJECT(ve_iostream_get_ostream(iostream)));
}

const vscript_func_table_item_t s_iostream_funcs[] = {
    {"iostream_get_istream", func_iostream_get_istream},
    {"iostream_get_ostream", func_iostream_get_ostream},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_iostream_register(void) { return vscript_register_funcs(s_iostream_funcs); }
