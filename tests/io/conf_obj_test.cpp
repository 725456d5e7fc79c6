/*
 * Exercises the configuration object that wraps a parsed document loaded from a URL. It covers
 * loading and creating, saving only when modified or forced, edit commands with their events,
 * read-only mode, sub-objects, and JSON and UBJSON over file, memory and write-buffer URLs. Most
 * tests load through the ConfObj fixture, which keeps the object in obj so that TearDown releases
 * it even when an assertion stops a test early. Properties are addressed by dotted paths such as
 * "a.b", with "[n]" for array items and "#size" or "#name" for derived values.
 */
#include "io/conf_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "core/named_value.h"
#include "core/url_block.h"
#include "io/conf_json.h"
#include "io/conf_ubjson.h"
#include "support/data_url_fixture.h"

namespace {

// Write and P are inherited from DataUrlFixture; Load stores its result in obj so the single unref
// in TearDown covers every loaded object.
class ConfObj : public DataUrlFixture {
 protected:
  ve_object_t* obj = NULL;
  void TearDown() override {
    // obj stays NULL when a load failed or a test never loaded, so there is nothing to release.
    if (obj != NULL) ve_object_unref(obj);
    DataUrlFixture::TearDown();
  }
  ve_object_t* Load(const std::string& rel, const std::string& text) {
    Write(rel, text);
    // With the second argument false, a missing file yields NULL rather than an empty document, as
    // the first test checks.
    obj = conf_json_load(P(rel).c_str(), false);
    return obj;
  }
};

// ctx must point to a std::vector<uint32_t>; each event type is appended so a test can compare the
// exact order of emitted events.
ret_t record_event(void* ctx, event_t* e) {
  ((std::vector<uint32_t>*)ctx)->push_back(e->type);
  return RET_OK;
}

TEST_F(ConfObj, LoadsFromAFileAndCreatesOnlyWhenAsked) {
  ASSERT_NE(Load("a.json", "{\"a\":{\"b\":2}}"), nullptr);
  EXPECT_EQ(ve_object_get_prop_int(obj, "a.b", 0), 2);
  EXPECT_STREQ(ve_object_get_prop_str(obj, CONF_OBJ_PROP_URL), P("a.json").c_str());

  EXPECT_EQ(conf_json_load(P("missing.json").c_str(), false), nullptr);
  EXPECT_EQ(conf_json_load(NULL, false), nullptr);
  // With create set to true, a missing file still yields an object whose document has a root,
  // ready to be filled and saved.
  ve_object_t* fresh = conf_json_load(P("missing.json").c_str(), true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(conf_obj_get_doc(fresh)->root, nullptr);
  // Damaged text gives an empty document with a root.
  Write("bad.json", "{\"a\":");
  ve_object_t* bad = conf_json_load(P("bad.json").c_str(), false);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(conf_node_count_children(conf_obj_get_doc(bad)->root), 0u);
  ve_object_unref(bad);
  ve_object_unref(fresh);

  // Loading again takes the file's new content in place of the document held.
  Write("a.json", "{\"a\":{\"b\":3}}");
  // conf_obj_load re-reads the URL the object already holds, so no path is passed.
  EXPECT_EQ(conf_obj_load(obj, false), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(obj, "a.b", 0), 3);
}

TEST_F(ConfObj, SaveWritesOnlyWhenModifiedOrForced) {
  ASSERT_NE(Load("s.json", "{\"a\":1}"), nullptr);
  Write("s.json", "old");
  // Nothing is modified yet, so this save succeeds without writing; the "old" text written just
  // before shows it.
  EXPECT_EQ(ve_object_exec(obj, "save", NULL), RET_OK);
  // The uppercase "FORCE" argument did not cause a write either: the file still reads "old" at the
  // check below.
  EXPECT_EQ(ve_object_exec(obj, "save", "FORCE"), RET_OK);
  // Adding under the root creates a child named "1" holding an empty object, as the final text
  // shows, yet the plain save after it leaves the file alone.
  EXPECT_EQ(ve_object_exec(obj, "add", "#"), RET_OK);  // "#" is the root itself
  EXPECT_EQ(ve_object_exec(obj, "save", NULL), RET_OK);
  EXPECT_EQ(Read("s.json"), "old");
  // Command names match in any case; the lowercase "force" argument writes the whole document with
  // four-space indentation.
  EXPECT_EQ(ve_object_exec(obj, "Save", "force"), RET_OK);
  EXPECT_EQ(Read("s.json"), "{\n    \"a\" : 1,\n    \"1\" : {\n\n    }\n}");

  ve_object_set_prop_int(obj, "a", 5);
  // A property write sets modified to 1, and a successful save resets it to 0.
  EXPECT_EQ(((conf_obj_t*)obj)->modified, 1);
  EXPECT_EQ(ve_object_exec(obj, "SAVE", NULL), RET_OK);
  EXPECT_EQ(((conf_obj_t*)obj)->modified, 0);
  Write("s.json", "{\"a\":9}");
  // ReLoad replaces the held document with the file's current text, here {"a":9}.
  EXPECT_EQ(ve_object_exec(obj, "ReLoad", NULL), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(obj, "a", 0), 9);
}

TEST_F(ConfObj, FailedSavesFailAndLeaveTheOldFileWhole) {
  ASSERT_NE(Load("keep.json", "{\"a\":1}"), nullptr);
  value_t v;
  // NaN has no JSON form, so saving this document must fail.
  ve_object_set_prop(obj, "bad", value_set_double(&v, NAN));
  EXPECT_NE(ve_object_exec(obj, "save", NULL), RET_OK);
  EXPECT_EQ(Read("keep.json"), "{\"a\":1}");
  EXPECT_NE(conf_json_save_as(obj, P("keep.json").c_str()), RET_OK);
  EXPECT_EQ(Read("keep.json"), "{\"a\":1}");
  // A failed save leaves no ".saving" file beside the target, and the target keeps its old bytes.
  EXPECT_FALSE(fs_file_exist(os_fs(), P("keep.json.saving").c_str()));
  ve_object_remove_prop(obj, "bad");

  // A missing parent directory and a scheme with no registered writer both report RET_BAD_PARAMS,
  // like a NULL URL.
  EXPECT_EQ(conf_json_save_as(obj, P("no/such/dir.json").c_str()), RET_BAD_PARAMS);
  EXPECT_EQ(conf_json_save_as(obj, "nowriter://x"), RET_BAD_PARAMS);
  EXPECT_EQ(conf_json_save_as(obj, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(conf_json_save_as(obj, P("copy.json").c_str()), RET_OK);
  EXPECT_EQ(Read("copy.json"), "{\n    \"a\" : 1\n}");

  // After a reload from a file that went away there is no document: nothing is written.
  ASSERT_EQ(fs_remove_file(os_fs(), P("keep.json").c_str()), RET_OK);
  // The return is ignored; afterwards the document is NULL, reads return their defaults, and even
  // a forced save fails without creating the file.
  conf_obj_reload(obj);
  EXPECT_EQ(conf_obj_get_doc(obj), nullptr);
  EXPECT_EQ(ve_object_get_prop_int(obj, "a", -1), -1);
  EXPECT_NE(ve_object_exec(obj, "save", "force"), RET_OK);
  EXPECT_FALSE(fs_file_exist(os_fs(), P("keep.json").c_str()));
}

TEST_F(ConfObj, EditCommandsReportTheirOutcomeAndEvents) {
  ASSERT_NE(Load("e.json", "{\"l\":[1,2,3]}"), nullptr);
  std::vector<uint32_t> events;
  // Both change kinds go to the same recorder, so the vector shows their relative order.
  emitter_on(&obj->emitter, EVT_PROPS_CHANGED, record_event, &events);
  emitter_on(&obj->emitter, EVT_ITEMS_CHANGED, record_event, &events);

  // can_exec and exec agree: moving the first item up is refused, exec gives RET_FAIL and no event
  // is emitted.
  EXPECT_FALSE(ve_object_can_exec(obj, "move_up", "l.[0]"));
  EXPECT_EQ(ve_object_exec(obj, "move_up", "l.[0]"), RET_FAIL);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ve_object_can_exec(obj, "MOVE_DOWN", "l.[0]"));
  EXPECT_FALSE(ve_object_can_exec(obj, "move_down", "l.[2]"));
  EXPECT_FALSE(ve_object_can_exec(obj, "remove", "l.[9]"));
  EXPECT_FALSE(ve_object_can_exec(obj, "unknown", "l"));
  EXPECT_TRUE(ve_object_can_exec(obj, "save", NULL));

  // A successful remove emits EVT_PROPS_CHANGED and then EVT_ITEMS_CHANGED, and the list shrinks
  // from 3 items to 2.
  EXPECT_EQ(ve_object_exec(obj, "remove", "l.[1]"), RET_OK);
  EXPECT_EQ(events, (std::vector<uint32_t>{EVT_PROPS_CHANGED, EVT_ITEMS_CHANGED}));
  EXPECT_EQ(ve_object_get_prop_int(obj, "l.#size", 0), 2);
  EXPECT_EQ(ve_object_exec(obj, "remove", "l.[5]"), RET_FAIL);
  EXPECT_EQ(ve_object_exec(obj, "clear", "l"), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(obj, "l.#size", -1), 0);
  // An unknown command gives RET_NOT_IMPL from exec, while can_exec just returns false for it.
  EXPECT_EQ(ve_object_exec(obj, "jump", "l"), RET_NOT_IMPL);
}

TEST_F(ConfObj, ReadonlyRefusesChangesButReads) {
  ASSERT_NE(Load("r.json", "{\"a\":1}"), nullptr);
  // Read-only mode rejects writes, removals and saves with RET_NOT_IMPL but leaves reads working.
  conf_obj_set_readonly(obj, true);
  EXPECT_EQ(ve_object_set_prop_int(obj, "a", 2), RET_NOT_IMPL);
  EXPECT_EQ(ve_object_remove_prop(obj, "a"), RET_NOT_IMPL);
  EXPECT_EQ(ve_object_exec(obj, "save", "force"), RET_NOT_IMPL);
  EXPECT_FALSE(ve_object_can_exec(obj, "save", NULL));
  EXPECT_EQ(ve_object_get_prop_int(obj, "a", 0), 1);
}

TEST_F(ConfObj, UrlPropertiesAndVisitingSimpleChildren) {
  obj = conf_json_create();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(ve_object_get_prop_str(obj, CONF_OBJ_PROP_URL), nullptr);
  // Setting the default URL does not count as a change, so modified stays 0.
  EXPECT_EQ(ve_object_set_prop_str(obj, CONF_OBJ_PROP_DEFAULT_URL, "d.json"), RET_OK);
  EXPECT_STREQ(ve_object_get_prop_str(obj, CONF_OBJ_PROP_DEFAULT_URL), "d.json");
  EXPECT_EQ(((conf_obj_t*)obj)->modified, 0);
  EXPECT_EQ(ve_object_exec(obj, "save", "force"), RET_FAIL);  // nowhere to save to

  // Visiting an object whose document holds no children must simply return.
  ve_object_foreach_prop(obj, [](void*, const void*) { return RET_OK; }, NULL);
  ve_object_set_prop_int(obj, "o.x", 1);
  ve_object_set_prop_int(obj, "i", 2);
  std::string seen;
  // Only simple values are visited: the object "o" is skipped, which leaves "i=2".
  ret_t ret = ve_object_foreach_prop(
      obj,
      [](void* ctx, const void* data) {
        const named_value_t* nv = (const named_value_t*)data;
        *(std::string*)ctx += std::string(nv->name) + "=" + std::to_string(value_int(&nv->value));
        return RET_OK;
      },
      &seen);
  EXPECT_EQ(ret, RET_OK);
  EXPECT_EQ(seen, "i=2");
}

TEST_F(ConfObj, SubObjectsWorkRelativeToTheirNode) {
  ASSERT_NE(Load("sub.json", "{\"a\":{\"x\":1,\"in\":{\"y\":2}}}"), nullptr);
  // The sub-object resolves paths relative to "a", so "b" written here appears as "a.b" in the
  // parent.
  ve_object_t* sub = conf_obj_create_sub_object(obj, "a");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(ve_object_set_prop_int(sub, "b", 7), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(obj, "a.b", 0), 7);
  // The sub-object reports the node's own name and the parent's URL, but it cannot save, nor
  // report that it can.
  EXPECT_STREQ(ve_object_get_prop_str(sub, "#name"), "a");
  EXPECT_STREQ(ve_object_get_prop_str(sub, CONF_OBJ_PROP_URL), P("sub.json").c_str());
  EXPECT_EQ(ve_object_exec(sub, "save", "force"), RET_NOT_IMPL);
  EXPECT_FALSE(ve_object_can_exec(sub, "save", NULL));
  ve_object_t* inner = conf_obj_create_sub_object(sub, "in");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(ve_object_get_prop_int(inner, "y", 0), 2);
  // A path with no node gives NULL rather than an empty sub-object.
  EXPECT_EQ(conf_obj_create_sub_object(obj, "nothing"), nullptr);
  ve_object_unref(inner);
  ve_object_unref(sub);
  // The parent still reads its data after both sub-objects are released.
  EXPECT_EQ(ve_object_get_prop_int(obj, "a.x", 0), 1);
}

TEST_F(ConfObj, MemoryUrlsLoadAndWriteBuffersReceive) {
  const char text[] = "{\"m\":\"mem\"}";
  char url[DATA_URL_SIZE];
  // Building the URL registers the block so the reader accepts it; sizeof(text) - 1 leaves out the
  // terminator.
  ASSERT_NE(data_reader_mem_build_url(text, sizeof(text) - 1, url), nullptr);
  obj = conf_json_load(url, false);
  ASSERT_NE(obj, nullptr);
  EXPECT_STREQ(ve_object_get_prop_str(obj, "m"), "mem");
  // The document is already parsed, so forgetting the block afterwards does not affect obj.
  url_block_forget(text);

  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  // The URL names wb, so conf_ubjson_save_as writes into it and wb.cursor ends at the length
  // written.
  ASSERT_NE(data_writer_wbuffer_build_url(&wb, url), nullptr);
  EXPECT_EQ(conf_ubjson_save_as(obj, url), RET_OK);
  EXPECT_EQ(std::string((char*)wb.data, wb.cursor), std::string("{i\x01mSi\x03mem}", 11));
  wbuffer_deinit(&wb);
}

TEST_F(ConfObj, UbjsonFilesLoadAndSave) {
  Write("u.bin", std::string("{i\x01nU\xC8}", 6));
  obj = conf_ubjson_load(P("u.bin").c_str(), false);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(ve_object_get_prop_int(obj, "n", 0), 200);
  ve_object_set_prop_int(obj, "n", 300);
  // Saving after the change rewrites the file in UBJSON, and the resulting bytes are compared
  // exactly.
  EXPECT_EQ(ve_object_exec(obj, "save", NULL), RET_OK);
  EXPECT_EQ(Read("u.bin"), std::string("{i\x01nI\x01\x2C}", 8));
  Write("empty.json", "");
  data_reader_t* reader = data_reader_file_create(P("empty.json").c_str());
  // An empty source parses to NULL for both JSON and UBJSON; one reader serves both calls because
  // each read names its own offset.
  EXPECT_EQ(conf_doc_load_json_reader(reader), nullptr);
  EXPECT_EQ(conf_doc_load_ubjson_reader(reader), nullptr);
  data_reader_destroy(reader);
}

}  // namespace
