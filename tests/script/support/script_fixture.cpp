/*
 * Implements ScriptTest. SetUp starts the engine and a context object and points print output at
 * printed_ through a file-level pointer. run destroys any previous script, compiles code over obj_
 * and executes it into value_. call looks up a registered function and calls it directly with
 * copied arguments. TearDown releases everything in reverse order.
 */
#include "script/support/script_fixture.h"

#include "core/log.h"

namespace {

// Shared by every fixture instance, so only one ScriptTest may collect at a time.
std::string* s_printed = NULL;

// Turns each argument into text, separated by single spaces, and ends the call with "\n"; a NULL
// text counts as empty.
ret_t collect_print(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)result;
  for (uint32_t i = 0; i < args->size; i++) {
    char buf[64];
    const char* text = value_to_str(args->args + i, buf, sizeof(buf));
    if (i > 0) s_printed->append(" ");
    s_printed->append(text != NULL ? text : "");
  }
  s_printed->append("\n");
  return RET_OK;
}

}  // namespace

void ScriptTest::SetUp() {
  // The parser reports every fault with the whole code; the tests read the records instead.
  log_set_level(LOG_LEVEL_ERROR);
  vscript_global_init();
  obj_ = object_default_create();
  memset(&value_, 0, sizeof(value_));
  s_printed = &printed_;
}

void ScriptTest::TearDown() {
  value_reset(&called_);
  value_reset(&value_);
  if (script_ != NULL) vscript_destroy(script_);
  ve_object_unref(obj_);
  vscript_global_deinit();
  s_printed = NULL;
}

const value_t& ScriptTest::run(const char* code) {
  value_reset(&value_);
  if (script_ != NULL) vscript_destroy(script_);
  script_ = vscript_create(obj_, code);
  EXPECT_NE(script_, nullptr) << code;
  // When compiling fails, value_ is returned as just reset.
  if (script_ == NULL) return value_;
  vscript_set_print_func(script_, collect_print);
  EXPECT_EQ(vscript_exec(script_, &value_), RET_OK);
  return value_;
}

std::string ScriptTest::text() const {
  if (value_.type == VALUE_TYPE_INVALID) return "<invalid>";
  char buf[64];
  const char* t = value_to_str(&value_, buf, sizeof(buf));
  return t != NULL ? t : "<null>";
}

std::string ScriptTest::error_message() const {
  return script_ != NULL && script_->error_message != NULL ? script_->error_message : "";
}

ret_t ScriptTest::call(const char* name, std::initializer_list<value_t> values) {
  // A function needs a script to run against, so a trivial one is made first.
  if (script_ == NULL) run("0");
  value_reset(&called_);
  // Starts the result at int32 0, so a call that fails its checks leaves 0.
  value_set_int32(&called_, 0);
  vscript_func_t func = vscript_find_func(NULL, name, (uint32_t)strlen(name));
  EXPECT_NE(func, nullptr) << name;
  if (func == NULL) return RET_NOT_FOUND;
  value_t argv[VSCRIPT_MAX_ARGS];
  vscript_args_t args = {0, VSCRIPT_MAX_ARGS, argv};
  for (const value_t& v : values) value_copy(argv + args.size++, &v);
  return func(script_, &args, &called_);
}
