#pragma once
// Runs script text over a fresh "object_default" and keeps the script for inspection of its
// error record; what print is given is collected line by line. Registered functions can also be
// called directly, for the return codes and results a script never sees.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/object_default.h"
#include "script/support/script_values.h"
#include "script/vscript.h"

class ScriptTest : public ::testing::Test, protected ScriptValues {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Compiles and runs code; the value stays in value_ until the next run.
  const value_t& run(const char* code);
  // The value's text ("<invalid>" for no value).
  std::string text() const;
  uint32_t error_code() const { return script_ != NULL ? script_->error_code : 0; }
  std::string error_message() const;
  // Calls the registered function with borrowed copies of the values (see ScriptValues); its
  // value stays in called_ until the next call.
  ret_t call(const char* name, std::initializer_list<value_t> values);

  ve_object_t* obj_ = NULL;
  vscript_t* script_ = NULL;
  value_t value_;
  value_t called_ = {};
  std::string printed_;
};
