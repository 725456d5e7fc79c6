/*
 * Puts a configuration document behind the object interface: property reads and writes become
 * document paths resolved from the root, and commands save, reload or edit the tree. Loading asks
 * the process-wide reader factory for a reader and passes it to the object's load callback. Saving
 * encodes the whole document into a growing buffer with the save callback, and only then hands the
 * bytes to a writer from the writer factory. When the URL names a file, the bytes go through a
 * temporary file that is renamed over the target. A sub-object holds a reference to its root
 * object and reuses that object's handlers by swapping its node in as the document root for one
 * call.
 */
#include "io/conf_obj.h"

#include "core/buffer.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/named_value.h"
#include "io/data_factory.h"
#include "io/data_writer_wbuffer.h"
#include "io/fs.h"

namespace {

// Declared ahead so the casts below can compare vtable pointers; an object counts as a conf_obj_t
// or conf_sub_obj_t only when its vtable is one of these two.
extern const object_vtable_t s_conf_obj_vtable;
extern const object_vtable_t s_conf_sub_obj_vtable;

// The public functions below check through this cast, so a sub-object or any other object makes
// them fail instead of having its fields read as a conf_obj_t.
conf_obj_t* conf_obj_cast(ve_object_t* obj) {
  return obj != NULL && obj->vt == &s_conf_obj_vtable ? (conf_obj_t*)obj : NULL;
}

conf_sub_obj_t* conf_sub_obj_cast(ve_object_t* obj) {
  return obj != NULL && obj->vt == &s_conf_sub_obj_vtable ? (conf_sub_obj_t*)obj : NULL;
}

/* Saving */

// The encoded document in memory, through the write-buffer writer.
ret_t encode(conf_doc_t* doc, conf_doc_save_t save, wbuffer_t* wb) {
  // The write-buffer writer is reached through a URL that names wb; its creator gets the text
  // behind "://", the same part the factory would pass.
  char url[DATA_URL_SIZE];
  return_value_if_fail(data_writer_wbuffer_build_url(wb, url) != NULL, RET_OOM);
  data_writer_t* writer = data_writer_wbuffer_create(strstr(url, "://") + 3);
  return_value_if_fail(writer != NULL, RET_OOM);
  ret_t ret = save(doc, writer);
  data_writer_destroy(writer);
  return ret;
}

// An empty encoding is flushed but never written. A short write becomes RET_FAIL only after the
// flush and destroy have still run.
ret_t write_whole(const char* url, const void* data, uint32_t size) {
  data_writer_t* writer = data_writer_factory_create_writer(data_writer_factory(), url);
  // RET_NOT_FOUND when no writer factory is set or no creator matches the URL's scheme; each
  // caller translates it.
  return_value_if_fail(writer != NULL, RET_NOT_FOUND);
  bool ok = size == 0 || data_writer_write(writer, 0, data, size) == (int32_t)size;
  ret_t flushed = data_writer_flush(writer);
  ok = ok && (flushed == RET_OK || flushed == RET_BAD_PARAMS);  // BAD_PARAMS: nothing to flush
  data_writer_destroy(writer);
  return ok ? RET_OK : RET_FAIL;
}

// The file path of a URL that names a file ("path" or "file://path"), else NULL.
const char* file_path_of(const char* url) {
  if (strncmp(url, "file://", 7) == 0) return url + 7;
  return strchr(url, ':') == NULL ? url : NULL;
}

ret_t replace_target(const char* url, const void* data, uint32_t size) {
  const char* path = file_path_of(url);
  if (path == NULL) return write_whole(url, data, size);

  // A file target is written to url plus ".saving" first. For example, "cfg/app.json" is written
  // as "cfg/app.json.saving" and renamed over "cfg/app.json" only after the whole write and flush
  // succeeded.
  str_t tmp_url;
  return_value_if_fail(str_init(&tmp_url, 0) != NULL, RET_OOM);
  ret_t ret = str_append_more(&tmp_url, url, ".saving", NULL);
  if (ret == RET_OK) ret = write_whole(tmp_url.str, data, size);
  const char* tmp_path = tmp_url.str != NULL ? file_path_of(tmp_url.str) : NULL;
  if (ret == RET_OK) ret = fs_file_rename(os_fs(), tmp_path, path);
  // On any failure the temporary file is removed and the target is left as it was.
  if (ret != RET_OK && tmp_path != NULL) fs_remove_file(os_fs(), tmp_path);
  str_reset(&tmp_url);
  return ret;
}

/* Properties */

ret_t conf_obj_on_destroy(ve_object_t* obj) {
  conf_obj_t* o = (conf_obj_t*)obj;
  if (o->doc != NULL) conf_doc_destroy(o->doc);
  VE_FREE(o->url);
  VE_FREE(o->default_url);
  o->doc = NULL;
  return RET_OK;
}

// The two reserved names answer from the object's own fields. Every other name is a path looked up
// by conf_doc_get from the current root, which a sub-object may have swapped in.
ret_t conf_obj_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  conf_obj_t* o = (conf_obj_t*)obj;
  if (strcmp(name, CONF_OBJ_PROP_URL) == 0) {
    value_set_str(v, o->url);
    return RET_OK;
  }
  if (strcmp(name, CONF_OBJ_PROP_DEFAULT_URL) == 0) {
    value_set_str(v, o->default_url);
    return RET_OK;
  }
  return conf_doc_get(o->doc, name, v);
}

ret_t conf_obj_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  conf_obj_t* o = (conf_obj_t*)obj;
  // A read-only object refuses every change with RET_NOT_IMPL.
  return_value_if_fail(!o->readonly, RET_NOT_IMPL);
  if (strcmp(name, CONF_OBJ_PROP_DEFAULT_URL) == 0) {
    VE_FREE(o->default_url);
    // A NULL string stores "", so default_url is non-NULL after a successful set. The document and
    // the modified flag are not touched.
    o->default_url = ve_strdup(value_str(v) != NULL ? value_str(v) : "");
    return o->default_url != NULL ? RET_OK : RET_OOM;
  }
  // modified is raised before the document call, so a set that fails still counts as a change for
  // a later "save".
  o->modified = true;
  return conf_doc_set(o->doc, name, v);
}

ret_t conf_obj_remove_prop(ve_object_t* obj, const char* name) {
  conf_obj_t* o = (conf_obj_t*)obj;
  return_value_if_fail(!o->readonly, RET_NOT_IMPL);
  o->modified = true;
  return conf_doc_remove(o->doc, name);
}

// Visits the children of node that hold a simple value, as named values.
ret_t foreach_child(conf_node_t* node, ve_visit_t visit, void* ctx) {
  // A node without children gives RET_BAD_PARAMS. Container children are skipped; each simple
  // child is visited by name and value, and a visitor result other than RET_OK stops the walk and
  // is returned.
  conf_node_t* child = conf_node_get_first_child(node);
  return_value_if_fail(child != NULL, RET_BAD_PARAMS);
  ret_t ret = RET_FAIL;
  for (; child != NULL; child = child->next) {
    named_value_t nv;
    if (conf_node_get_value(child, &nv.value) != RET_OK) {
      log_debug("skip object\n");
      continue;
    }
    nv.name = (char*)conf_node_get_name(child);
    ret = visit(ctx, &nv);
    if (ret != RET_OK) return ret;
  }
  return ret;
}

ret_t conf_obj_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  conf_obj_t* o = (conf_obj_t*)obj;
  return_value_if_fail(o->doc != NULL && o->doc->root != NULL, RET_BAD_PARAMS);
  return foreach_child(o->doc->root, visit, ctx);
}

/* Commands */

typedef ret_t (*doc_edit_t)(conf_doc_t* doc, const char* path);

// Maps a command name to a document edit that takes the command's argument as a node path;
// marks_modified says whether running it raises the modified flag.
typedef struct _conf_cmd_t {
  const char* name;
  doc_edit_t edit;
  bool marks_modified;
} conf_cmd_t;

// Names are matched case-insensitively in this order; "add" is the one entry that leaves the
// modified flag as it is.
const conf_cmd_t s_edit_cmds[] = {
    {"move_up", conf_doc_move_up, true},  {"move_down", conf_doc_move_down, true},
    {"clear", conf_doc_clear, true},      {"remove", conf_doc_remove, true},
    {"add", conf_doc_add_child, false},
};

const conf_cmd_t* find_edit_cmd(const char* name) {
  for (const conf_cmd_t& cmd : s_edit_cmds) {
    if (ve_stricmp(cmd.name, name) == 0) return &cmd;
  }
  return NULL;
}

// Only "save" and "reload" work without a path. An edit needs args to name an existing node, and a
// move is offered only when the node is not already first (move_up) or last (move_down).
bool conf_obj_can_exec(ve_object_t* obj, const char* name, const char* args) {
  conf_obj_t* o = (conf_obj_t*)obj;
  if (o->readonly) return false;
  if (ve_stricmp(name, "save") == 0 || ve_stricmp(name, "reload") == 0) return true;
  const conf_cmd_t* cmd = find_edit_cmd(name);
  if (cmd == NULL || !conf_doc_exists(o->doc, args)) return false;
  if (cmd->edit == conf_doc_move_up) return !conf_doc_is_first(o->doc, args);
  if (cmd->edit == conf_doc_move_down) return !conf_doc_is_last(o->doc, args);
  return true;
}

ret_t conf_obj_exec(ve_object_t* obj, const char* name, const char* args) {
  conf_obj_t* o = (conf_obj_t*)obj;
  return_value_if_fail(!o->readonly, RET_NOT_IMPL);
  if (ve_stricmp(name, "save") == 0) {
    // Without "force" an unmodified object is not written and the caller sees RET_NOT_MODIFIED.
    // "force" is compared case-sensitively, the command name is not.
    if (ve_strcmp(args, "force") != 0 && !o->modified) return RET_NOT_MODIFIED;
    return conf_obj_save(obj);
  }
  if (ve_stricmp(name, "reload") == 0) {
    // The result of the reload is not looked at; this branch reports RET_ITEMS_CHANGED in every
    // case, so the notifier raises its events.
    conf_obj_reload(obj);
    return RET_ITEMS_CHANGED;
  }
  const conf_cmd_t* cmd = find_edit_cmd(name);
  return_value_if_fail(cmd != NULL, RET_NOT_IMPL);
  // The flag is raised before the edit runs, so it stays set even when the edit fails; any failed
  // edit becomes RET_FAIL.
  if (cmd->marks_modified) o->modified = true;
  return cmd->edit(o->doc, args) == RET_OK ? RET_ITEMS_CHANGED : RET_FAIL;
}

// The commands report their outcome through their events and the document; a failure of one of
// them is still a failure for the caller.
ret_t conf_obj_exec_notify(ve_object_t* obj, const char* name, const char* args) {
  // RET_ITEMS_CHANGED dispatches a props-changed event and then an items-changed event. It and
  // RET_NOT_MODIFIED both reach the caller as RET_OK.
  ret_t ret = conf_obj_exec(obj, name, args);
  if (ret == RET_ITEMS_CHANGED) {
    emitter_dispatch_simple_event(&obj->emitter, EVT_PROPS_CHANGED);
    emitter_dispatch_simple_event(&obj->emitter, EVT_ITEMS_CHANGED);
    return RET_OK;
  }
  return ret == RET_NOT_MODIFIED ? RET_OK : ret;
}

/* Sub-object */

// Runs op with the sub-object's node as the root of the parent's document.
template <typename Op>
ret_t with_node_as_root(ve_object_t* obj, Op op) {
  // The parent's handlers resolve names from doc->root, so pointing root at the sub-object's node
  // makes a path resolve beneath that node. Afterwards root is set to saved_root, the root when
  // the sub-object was made. The parent's readonly and modified rules apply as for a direct call.
  conf_sub_obj_t* sub = (conf_sub_obj_t*)obj;
  conf_obj_t* parent = (conf_obj_t*)sub->parent;
  return_value_if_fail(parent->doc != NULL, RET_BAD_PARAMS);
  parent->doc->root = sub->node;
  ret_t ret = op(sub->parent);
  parent->doc->root = sub->saved_root;
  return ret;
}

ret_t conf_sub_obj_on_destroy(ve_object_t* obj) {
  // Drops the reference taken on the root object at creation; the node is borrowed from that
  // object's document and is not freed here.
  ve_object_unref(((conf_sub_obj_t*)obj)->parent);
  return RET_OK;
}

ret_t conf_sub_obj_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  return with_node_as_root(obj, [&](ve_object_t* p) { return conf_obj_get_prop(p, name, v); });
}

ret_t conf_sub_obj_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  return with_node_as_root(obj, [&](ve_object_t* p) { return conf_obj_set_prop(p, name, v); });
}

ret_t conf_sub_obj_remove_prop(ve_object_t* obj, const char* name) {
  return with_node_as_root(obj, [&](ve_object_t* p) { return conf_obj_remove_prop(p, name); });
}

ret_t conf_sub_obj_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  // Listing needs no root swap, because it starts from the node directly.
  return foreach_child(((conf_sub_obj_t*)obj)->node, visit, ctx);
}

// A sub-object offers no commands; save, reload and edits go through the root object.
bool conf_sub_obj_can_exec(ve_object_t*, const char*, const char*) { return false; }

ret_t conf_sub_obj_exec(ve_object_t*, const char*, const char*) { return RET_NOT_IMPL; }

// exec is the notifying wrapper, so callers through the object interface get RET_OK plus events
// for a change.
const object_vtable_t s_conf_obj_vtable = {
    .type = "conf_obj",
    .desc = "conf_obj",
    .size = sizeof(conf_obj_t),
    .on_destroy = conf_obj_on_destroy,
    .compare = NULL,
    .get_prop = conf_obj_get_prop,
    .set_prop = conf_obj_set_prop,
    .remove_prop = conf_obj_remove_prop,
    .foreach_prop = conf_obj_foreach_prop,
    .can_exec = conf_obj_can_exec,
    .exec = conf_obj_exec_notify,
    .clone = NULL,
};

const object_vtable_t s_conf_sub_obj_vtable = {
    .type = "conf_sub_obj",
    .desc = "conf_sub_obj",
    .size = sizeof(conf_sub_obj_t),
    .on_destroy = conf_sub_obj_on_destroy,
    .compare = NULL,
    .get_prop = conf_sub_obj_get_prop,
    .set_prop = conf_sub_obj_set_prop,
    .remove_prop = conf_sub_obj_remove_prop,
    .foreach_prop = conf_sub_obj_foreach_prop,
    .can_exec = conf_sub_obj_can_exec,
    .exec = conf_sub_obj_exec,
    .clone = NULL,
};

// If no reader can be made, the current document stays. If the load callback returns NULL, an
// empty document takes its place, so a source that exists but cannot be parsed ends up as an empty
// object rather than a failed one.
void load_from_url(conf_obj_t* o) {
  data_reader_t* reader = data_reader_factory_create_reader(data_reader_factory(), o->url);
  if (reader == NULL) return;
  conf_doc_t* doc = o->load(reader);
  data_reader_destroy(reader);
  if (doc == NULL) doc = conf_doc_create(10);
  // A document loaded before is replaced, not leaked.
  if (doc != NULL && o->doc != NULL) conf_doc_destroy(o->doc);
  if (doc != NULL) o->doc = doc;
}

}  // namespace

// Needs a non-empty url or create_if_missing. The object is returned only if loading leaves it a
// document with a root; otherwise its reference is dropped and NULL is returned. For example,
// "cfg/app.json" that no reader can open gives NULL with create_if_missing false, and an empty
// object bound to that url with true.
ve_object_t* conf_obj_create(conf_doc_save_t save, conf_doc_load_t load, const char* url,
                             bool create_if_missing) {
  return_value_if_fail(save != NULL && load != NULL, NULL);
  return_value_if_fail(create_if_missing || (url != NULL && *url != '\0'), NULL);
  ve_object_t* obj = ve_object_create(&s_conf_obj_vtable);
  return_value_if_fail(obj != NULL, NULL);
  conf_obj_t* o = (conf_obj_t*)obj;
  o->save = save;
  o->load = load;
  if (url != NULL) o->url = ve_strdup(url);
  // If the url copy failed, o->url is NULL while url is not; that case ends in NULL instead of an
  // in-memory object.
  if ((url == NULL || o->url != NULL) && conf_obj_load(obj, create_if_missing) == RET_OK &&
      o->doc != NULL && o->doc->root != NULL) {
    return obj;
  }
  ve_object_unref(obj);
  return NULL;
}

conf_doc_t* conf_obj_get_doc(ve_object_t* obj) {
  conf_obj_t* o = conf_obj_cast(obj);
  return o != NULL ? o->doc : NULL;
}

ret_t conf_obj_load(ve_object_t* obj, bool create_if_missing) {
  conf_obj_t* o = conf_obj_cast(obj);
  return_value_if_fail(o != NULL, RET_FAIL);
  if (o->url != NULL && *o->url != '\0') load_from_url(o);
  if (o->doc == NULL && create_if_missing) o->doc = conf_doc_create(20);
  // A document that arrived without a root (for example from empty text) gets an empty one named
  // "root", so properties can be set at once. For a conf object the result is always RET_OK;
  // callers inspect o->doc.
  if (o->doc != NULL && o->doc->root == NULL) o->doc->root = conf_doc_create_node(o->doc, "root");
  return RET_OK;
}

ret_t conf_obj_save(ve_object_t* obj) {
  conf_obj_t* o = conf_obj_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  // An in-memory object has nowhere to save and gets RET_FAIL. Only a save that returns RET_OK
  // clears modified, and a URL without a writer is reported as RET_FAIL.
  return_value_if_fail(o->url != NULL && *o->url != '\0', RET_FAIL);
  ret_t ret = conf_obj_save_doc_to(o->doc, o->save, o->url);
  if (ret == RET_OK) o->modified = false;
  return ret == RET_NOT_FOUND ? RET_FAIL : ret;
}

ret_t conf_obj_reload(ve_object_t* obj) {
  conf_obj_t* o = conf_obj_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  // The old tree is freed first and create_if_missing is false, so a source that no reader opens
  // any more leaves the object with no document.
  if (o->doc != NULL) conf_doc_destroy(o->doc);
  o->doc = NULL;
  return conf_obj_load(obj, false);
}

ret_t conf_obj_set_readonly(ve_object_t* obj, bool readonly) {
  conf_obj_t* o = conf_obj_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  o->readonly = readonly;
  return RET_OK;
}

// Sub-objects are flattened. If obj is itself a sub-object, path is looked up from its node, but
// the new object references the root object directly. For example, "wifi" under a sub-object for
// "net" gives a node below "net" whose parent is the root object.
ve_object_t* conf_obj_create_sub_object(ve_object_t* obj, const char* path) {
  return_value_if_fail(obj != NULL && path != NULL, NULL);
  conf_sub_obj_t* outer = conf_sub_obj_cast(obj);
  ve_object_t* parent = outer != NULL ? outer->parent : obj;
  conf_doc_t* doc = conf_obj_get_doc(parent);
  return_value_if_fail(doc != NULL && doc->root != NULL, NULL);
  conf_node_t* start = outer != NULL ? outer->node : doc->root;
  conf_node_t* node = conf_doc_find_node_ex(doc, start, path, false);
  return_value_if_fail(node != NULL, NULL);

  ve_object_t* sub_obj = ve_object_create(&s_conf_sub_obj_vtable);
  return_value_if_fail(sub_obj != NULL, NULL);
  conf_sub_obj_t* sub = (conf_sub_obj_t*)sub_obj;
  sub->parent = ve_object_ref(parent);
  sub->node = node;
  sub->saved_root = doc->root;
  return sub_obj;
}

ret_t conf_obj_save_doc_to(conf_doc_t* doc, conf_doc_save_t save, const char* url) {
  return_value_if_fail(save != NULL && url != NULL, RET_BAD_PARAMS);
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  ret_t ret = encode(doc, save, &wb);
  if (ret == RET_OK) ret = replace_target(url, wb.data, wb.cursor);
  wbuffer_deinit(&wb);
  return ret;
}

uint8_t* conf_doc_read_source(data_reader_t* reader, uint32_t* size) {
  return_value_if_fail(reader != NULL && size != NULL, NULL);
  uint64_t total = data_reader_get_size(reader);
  // Empty sources and those of INT32_MAX bytes or more are refused, so the length plus the
  // terminator fits in 32 bits and the read count fits in an int32_t.
  return_value_if_fail(total > 0 && total < INT32_MAX, NULL);
  uint8_t* data = (uint8_t*)ve_mem_calloc(1, (uint32_t)total + 1, __func__, __LINE__);
  return_value_if_fail(data != NULL, NULL);
  int32_t n = data_reader_read(reader, 0, data, (uint32_t)total);
  if (n <= 0) {
    VE_FREE(data);
    return NULL;
  }
  *size = (uint32_t)n;
  return data;
}
