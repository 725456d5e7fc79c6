// Widget functions of scripts over the started toolkit: widget and property paths, pointers that
// must name live widgets, windows, properties and widgets, timers, keys, locale and theme,
// dialogs and file choosers, and the argument checks.
#include <string>

#include "core/main_loop.h"
#include "core/object_default.h"
#include "core/timer.h"
#include "framework/widget/object_widget.h"
#include "framework/window/dialog.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/locale_info.h"
#include "script/support/toolkit_fixture.h"
#include "script/widget/vscript_widget.h"

namespace {

// SDL's code of the Return key.
const uint32_t KEY_RETURN_CODE = 13;

// Collects key events as "down N;" or "up N;" in the order they arrive.
struct key_log_t {
  std::string seen;
};

ret_t log_key(void* ctx, event_t* e) {
  key_event_t* ke = key_event_cast(e);
  ((key_log_t*)ctx)->seen += (e->type == EVT_KEY_DOWN ? "down " : "up ") + std::to_string(ke->key) + ";";
  return RET_OK;
}

// Takes the window manager's last child as the top window.
widget_t* top_window() {
  widget_t* wm = window_manager();
  return widget_get_child(wm, widget_count_children(wm) - 1);
}

}  // namespace

// From self ("a"): one name is a direct child unless a widget and the recursive flag are given;
// a dotted path walks direct children from a special name or a child.
TEST_F(ScriptToolkitTest, LookupByPath) {
  // The args are either a path from self, or a widget, a name and a recursive flag: flag 0 finds
  // only direct children, so "deep" below "c" is missed, while flag 1 finds it.
  struct {
    std::vector<value_t> args;
    const char* found;  // NULL: not found
  } cases[] = {
      {{str("b")}, "b"},
      {{str("deep")}, NULL},
      {{ptr(self), str("deep"), num(0)}, NULL},
      {{ptr(self), str("deep"), num(1)}, "deep"},
      {{str("c.deep")}, "deep"},
      {{str("window.a.c")}, "c"},
      {{str("parent.code")}, "code"},
      {{str("self")}, "a"},
      {{str("window")}, "sw_main"},
      {{str("a.b")}, NULL},  // "a" is self, not a child of it
      {{str("c.zz")}, NULL},
      {{str("c.")}, NULL},
  };
  for (auto& c : cases) {
    ret_t ret = call("widget_lookup", c.args);
    if (c.found == NULL) {
      EXPECT_EQ(ret, RET_NOT_FOUND);
      // A failed lookup leaves the result invalid rather than holding a null pointer.
      EXPECT_EQ(result_.type, (uint32_t)VALUE_TYPE_INVALID);
    } else {
      EXPECT_EQ(ret, RET_OK) << c.found;
      ASSERT_NE(result_widget(), nullptr) << c.found;
      EXPECT_STREQ(result_widget()->name, c.found);
    }
  }
  // "window_manager" resolves to the manager itself rather than to a child.
  EXPECT_EQ(call("widget_lookup", {str("window_manager")}), RET_OK);
  EXPECT_EQ(result_widget(), window_manager());
}

// The part before the last dot is walked, never searched; a widget given by a string is looked
// for below self first, then below self's window.
TEST_F(ScriptToolkitTest, PropertiesByPath) {
  EXPECT_EQ(call("widget_get", {str("c.deep.text")}), RET_OK);
  EXPECT_EQ(result_str(), "deepest");
  EXPECT_EQ(call("widget_get", {str("window.code.text")}), RET_OK);
  EXPECT_EQ(result_str(), "1 + 2");
  EXPECT_EQ(call("widget_get", {str("parent.name")}), RET_OK);
  EXPECT_EQ(result_str(), "sw_main");
  // One string is a path from self, and "deep" is not a direct child, so the walk fails with bad
  // params instead of not found.
  EXPECT_EQ(call("widget_get", {str("deep.text")}), RET_BAD_PARAMS);  // not a direct child
  // With the widget and the property given separately, the name is searched below self, not
  // walked.
  EXPECT_EQ(call("widget_get", {str("deep"), str("text")}), RET_OK);
  EXPECT_EQ(result_str(), "deepest");
  EXPECT_EQ(call("widget_get", {str("code"), str("text")}), RET_OK) << "found from the window";
  // A property that self lacks is not found, unlike the failed walk above.
  EXPECT_EQ(call("widget_get", {str("no_such_prop")}), RET_NOT_FOUND);

  // Setting returns true as its result.
  EXPECT_EQ(call("widget_set", {str("b.text"), str("changed")}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  EXPECT_EQ(call("widget_get", {str("b"), str("text")}), RET_OK);
  EXPECT_EQ(result_str(), "changed");
  // With three arguments the first names the widget and the second the property.
  EXPECT_EQ(call("widget_set", {str("bar"), str("value"), num(40)}), RET_OK);
  EXPECT_EQ(widget_get_value_int(find("bar")), 40);
}

// Evaluating runs the property's text as code; an unreadable property runs nothing.
TEST_F(ScriptToolkitTest, EvalRunsThePropertysText) {
  // The text "1 + 2" is run as code, giving 3.
  EXPECT_EQ(call("widget_eval", {str("code"), str("text")}), RET_OK);
  EXPECT_EQ(value_int(&result_), 3);
  EXPECT_EQ(call("widget_eval", {str("no_such_prop")}), RET_OK);
  EXPECT_EQ(value_int(&result_), 0);
  EXPECT_EQ(result_.type, (uint32_t)VALUE_TYPE_INT32) << "the result is left as it came";
}

// A pointer or a wrapped widget counts only while that widget lives; any other pointer, or a
// "self" a script rebound, is no widget.
TEST_F(ScriptToolkitTest, PointersMustNameLiveWidgets) {
  widget_t* b = find("b");
  EXPECT_EQ(call("widget_get", {ptr(b), str("text")}), RET_OK);
  EXPECT_EQ(result_str(), "deep text");

  // A pointer to memory that is no widget is rejected with the same check as a null widget.
  static char not_a_widget[64] = "text";
  EXPECT_EQ(call("widget_get", {ptr(not_a_widget), str("text")}), RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "widget != NULL && path != NULL not satisfied.");

  // The wrapper holds b itself, so after b is destroyed both the wrapper and the bare pointer must
  // fail.
  ve_object_t* wrapped = object_widget_create(b);
  EXPECT_EQ(call("widget_get", {obj(wrapped), str("text")}), RET_OK);
  widget_destroy(b);
  // Lets the main loop finish destroying b before the pointer is checked again.
  advance(10);
  EXPECT_EQ(call("widget_get", {ptr(b), str("text")}), RET_BAD_PARAMS);
  EXPECT_EQ(call("widget_get", {obj(wrapped), str("text")}), RET_BAD_PARAMS);
  value_t v;
  // The wrapper's own property read fails too once its widget is gone.
  EXPECT_EQ(ve_object_get_prop(wrapped, "text", &v), RET_BAD_PARAMS);
  ve_object_unref(wrapped);

  // Rebinding self to a non-widget breaks every lookup that starts from self, including the search
  // through self's window.
  ve_object_set_prop_pointer(ctx, "self", not_a_widget);
  EXPECT_EQ(call("widget_get", {str("text")}), RET_BAD_PARAMS);
  EXPECT_EQ(call("widget_get", {str("code"), str("text")}), RET_BAD_PARAMS) << "no self to search from";
}

// Script text reaches the functions by their registered names.
TEST_F(ScriptToolkitTest, ScriptsCallThemByName) {
  value_t v;
  // Starts the result as int 0, so the check shows eval replaced it with the string.
  value_set_int32(&v, 0);
  // The whole text is run and its result is the value of the last statement.
  ASSERT_EQ(vscript_eval(ctx, "widget_set('c.deep.text', 'from ' + widget_get('window.code.text')); "
                              "widget_get('c.deep.text')", &v), RET_OK);
  EXPECT_STREQ(value_str(&v), "from 1 + 2");
  value_reset(&v);
}

TEST_F(ScriptToolkitTest, OpenSwitchAndCloseWindows) {
  widget_t* wm = window_manager();
  EXPECT_EQ(call("open", {str("sw_other")}), RET_OK);
  widget_t* other = result_widget();
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other->name, "sw_other");
  // Lets the loop finish opening the window before the children are counted.
  advance(1000);
  int32_t n = widget_count_children(wm);

  // Already open: switched to, not opened twice.
  EXPECT_EQ(call("window_open", {str("sw_other"), num(0), num(1)}), RET_OK);
  EXPECT_EQ(result_widget(), other);
  advance(1000);
  // Switching to an open window adds no child but moves it to the top.
  EXPECT_EQ(widget_count_children(wm), n);
  EXPECT_EQ(top_window(), other);

  EXPECT_EQ(call("close", {str("sw_other")}), RET_OK);
  // Close reports true once the window is found.
  EXPECT_TRUE(value_bool(&result_));
  advance(1000);
  EXPECT_EQ(widget_find_child(wm, "sw_other"), nullptr);
  // Once the window is gone the name finds nothing, and the failed check is reported.
  EXPECT_EQ(call("close", {str("sw_other")}), RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "win != NULL not satisfied.");
}

// With only a name, the calling window is closed once the new one is open.
TEST_F(ScriptToolkitTest, CloseAndOpenClosesTheCallingWindow) {
  EXPECT_EQ(call("window_close_and_open", {str("sw_other")}), RET_OK);
  advance(2000);
  widget_t* wm = window_manager();
  EXPECT_NE(widget_find_child(wm, "sw_other"), nullptr);
  EXPECT_EQ(widget_find_child(wm, "sw_main"), nullptr);
}

// Quitting is carried out by a timer, so the loop flags stay clear until the loop runs.
TEST_F(ScriptToolkitTest, QuitMarksTheLoopFromATimer) {
  EXPECT_EQ(call("quit", {}), RET_OK);
  EXPECT_EQ(main_loop()->app_quited, 0) << "not before the script has ended";
  advance(10);
  EXPECT_EQ(main_loop()->app_quited, 1);
  EXPECT_GT(main_loop()->quit_num, 0);
}

TEST_F(ScriptToolkitTest, CreateCloneAndDestroyWidgets) {
  widget_t* parent = find("c");
  // The arguments are a widget type, a parent path, then x, y, width and height.
  EXPECT_EQ(call("widget_create", {str("label"), str("window.a.c"), num(1), num(2), num(30), num(40)}),
            RET_OK);
  widget_t* made = result_widget();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent, parent);
  EXPECT_EQ(made->w, 30);
  EXPECT_EQ(call("widget_create", {str("label"), str("nowhere"), num(0), num(0), num(1), num(1)}),
            RET_BAD_PARAMS);
  // An unknown parent fails without setting an error message.
  EXPECT_EQ(error_message(), "") << "silently";

  widget_set_name(made, "made");
  EXPECT_EQ(call("widget_clone", {ptr(made)}), RET_OK);
  EXPECT_EQ(result_widget()->parent, parent);
  // "c" starts with one child (deep), so the made label and its clone bring it to 3.
  EXPECT_EQ(widget_count_children(parent), 3);

  EXPECT_EQ(call("widget_add_value", {str("bar"), num(5)}), RET_OK);
  // Adds to the current value: "bar" holds 10 before the call, so 5 more gives 15.
  EXPECT_EQ(widget_get_value_int(find("bar")), 15);
  EXPECT_EQ(call("widget_add_value", {str("nowhere"), num(5)}), RET_BAD_PARAMS);

  EXPECT_EQ(call("widget_destroy", {str("made")}), RET_OK);
  // Destruction completes on the loop, so counts are checked after advancing.
  advance(10);
  EXPECT_EQ(widget_count_children(parent), 2);
  EXPECT_EQ(call("widget_destroy_children", {str("c")}), RET_OK);
  advance(10);
  EXPECT_EQ(widget_count_children(parent), 0);
}

// One script timer per widget: starting again replaces it; each tick is a "timer" event.
TEST_F(ScriptToolkitTest, WidgetTimers) {
  // Each tick raises the "timer" event, whose handler here adds one to a global counter.
  widget_set_prop_str(self, "on:timer", "global.ticks = global.ticks + 1");
  ve_object_set_prop_int(vscript_get_global_object(), "ticks", 0);
  uint32_t before = timer_count();
  EXPECT_EQ(call("start_timer", {num(100)}), RET_OK);
  uint32_t first = value_uint32(&result_);
  // A second start replaces the first timer: a new id, but only one timer more than before.
  EXPECT_EQ(call("start_timer", {num(100)}), RET_OK);
  EXPECT_NE(value_uint32(&result_), first);
  EXPECT_EQ(timer_count(), before + 1);
  // The widget keeps its running timer's id in "_timer_id_".
  EXPECT_EQ(widget_get_prop_int(self, "_timer_id_", 0), (int32_t)value_uint32(&result_));
  // 300 ms at a 100 ms period gives 3 ticks.
  advance(300);
  EXPECT_EQ(ve_object_get_prop_int(vscript_get_global_object(), "ticks", 0), 3);

  EXPECT_EQ(call("suspend_timer", {}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  advance(300);
  EXPECT_EQ(ve_object_get_prop_int(vscript_get_global_object(), "ticks", 0), 3);
  // The widget can also be named, here by the special name "self".
  EXPECT_EQ(call("resume_timer", {str("self")}), RET_OK);
  EXPECT_EQ(call("modify_timer", {num(50)}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  // After resuming at a 50 ms period, 100 ms adds 2 ticks, 3 + 2 = 5.
  advance(100);
  EXPECT_EQ(ve_object_get_prop_int(vscript_get_global_object(), "ticks", 0), 5);

  EXPECT_EQ(call("stop_timer", {}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  EXPECT_EQ(timer_count(), before);
  // Stopping clears the stored id to 0.
  EXPECT_EQ(widget_get_prop_int(self, "_timer_id_", -1), 0);
  // With no timer each call still succeeds but answers false.
  for (const char* name : {"stop_timer", "reset_timer", "suspend_timer", "resume_timer"}) {
    EXPECT_EQ(call(name, {}), RET_OK);
    EXPECT_FALSE(value_bool(&result_)) << name;
  }
  EXPECT_EQ(call("modify_timer", {num(10)}), RET_OK);
  EXPECT_FALSE(value_bool(&result_));
}

TEST_F(ScriptToolkitTest, SendKeyByNameOrFirstCharacter) {
  key_log_t log;
  widget_t* b = find("b");
  widget_on(b, EVT_KEY_DOWN, log_key, &log);
  widget_on(b, EVT_KEY_UP, log_key, &log);
  // A known key name maps to its code, and one call sends both key down and key up.
  EXPECT_EQ(call("send_key", {str("b"), str("RETURN")}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  EXPECT_EQ(log.seen, "down " + std::to_string(KEY_RETURN_CODE) + ";up " + std::to_string(KEY_RETURN_CODE) + ";");
  log.seen.clear();
  EXPECT_EQ(call("widget_send_key", {str("b"), str("xyz")}), RET_OK);
  // An unknown name falls back to its first character: "x" is 120.
  EXPECT_EQ(log.seen, "down 120;up 120;");
  log.seen.clear();
  // An empty key sends nothing and answers false.
  EXPECT_EQ(call("send_key", {str("b"), str("")}), RET_OK);
  EXPECT_FALSE(value_bool(&result_));
  EXPECT_EQ(log.seen, "");
}

// Translations come from this build's Chinese string table.
TEST_F(ScriptToolkitTest, TranslationLocaleAndTheme) {
  // Switches the locale so tr reads the Chinese table.
  locale_info_change(locale_info(), "zh", "CN");
  EXPECT_EQ(call("tr", {str("Hello")}), RET_OK);
  EXPECT_EQ(result_str(), "你好");
  EXPECT_EQ(call("widget_tr", {str("b"), str("Cancel")}), RET_OK);
  EXPECT_EQ(result_str(), "取消");
  // An id without a translation comes back unchanged.
  EXPECT_EQ(call("tr", {str("no such id")}), RET_OK);
  EXPECT_EQ(result_str(), "no such id");

  EXPECT_EQ(call("locale_set", {str("en"), str("GB")}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  // The locale comes back as an object with "language" and "country" properties.
  EXPECT_EQ(call("widget_locale_get", {str("b")}), RET_OK);
  EXPECT_STREQ(ve_object_get_prop_str(value_object(&result_), "language"), "en");
  EXPECT_STREQ(ve_object_get_prop_str(value_object(&result_), "country"), "GB");

  EXPECT_EQ(call("theme_get", {}), RET_OK);
  EXPECT_EQ(result_str(), "default");
}

// A text computed for the call belongs to the argument, which is freed after the call: the
// result takes it over instead of pointing into freed memory.
TEST_F(ScriptToolkitTest, NameFunctionsKeepTheirText) {
  value_t owned;
  value_dup_str(&owned, "computed");
  // owned is a duplicated string, not a borrowed one.
  EXPECT_EQ(call("widget_prop_name", {owned}), RET_OK);
  EXPECT_EQ(result_str(), "computed");
  EXPECT_EQ(call("window_name", {str("plain")}), RET_OK);
  EXPECT_EQ(result_str(), "plain");
}

struct model_seen_t {
  std::string name;
  ve_object_t* model = NULL;
};

// Records the change as "name/type" and the model the event carried.
ret_t on_model(void* ctx, event_t* e) {
  model_seen_t* seen = (model_seen_t*)ctx;
  model_change_event_t* me = (model_change_event_t*)e;
  seen->name = std::string(me->name) + "/" + me->change_type;
  seen->model = me->model;
  return RET_OK;
}

TEST_F(ScriptToolkitTest, ModelChangesReachEveryWindowAndFpsSwitches) {
  model_seen_t seen;
  widget_on(win, EVT_MODEL_CHANGE, on_model, &seen);
  // The third argument "global" sends the global object as the changed model; without it the model
  // is null.
  EXPECT_EQ(call("notify_model_changed", {str("temp"), str("update"), str("global")}), RET_OK);
  EXPECT_EQ(seen.name, "temp/update");
  EXPECT_EQ(seen.model, vscript_get_global_object());
  EXPECT_EQ(call("notify_model_changed", {str("temp"), str("remove")}), RET_OK);
  EXPECT_EQ(seen.model, nullptr);

  EXPECT_EQ(call("show_fps", {num(1)}), RET_OK);
  // Sets the window manager's flag directly.
  EXPECT_EQ(WINDOW_MANAGER(window_manager())->show_fps, 1);
}

// The modal boxes end by their buttons; a toast ends after its time.
TEST_F(ScriptToolkitTest, DialogsAndToasts) {
  // A dialog takes its answer once it is open.
  auto answer = [](uint32_t code) {
    // Answers only when the top window is a dialog and quitting it works, so steps before it opens
    // do nothing.
    return [code] { return dialog_cast(top_window()) != NULL && dialog_quit(top_window(), code) == RET_OK; };
  };
  for (uint32_t code : {0u, 2u}) {
    at_each_step(answer(code));
    EXPECT_EQ(call("dialog_confirm", {str("Sure?"), str("delete it")}), RET_OK);
    // The confirm box gives true only for code 0; code 2 gives false.
    EXPECT_EQ(value_bool(&result_), code == 0);
    // Lets the closed dialog leave before the next one opens.
    pump(1000);
  }
  at_each_step(answer(0));
  EXPECT_EQ(call("dialog_info", {str("Info"), str("hello")}), RET_OK);
  EXPECT_TRUE(value_bool(&result_));
  pump(1000);
  at_each_step([] { return false; });  // only moves the clock
  EXPECT_EQ(call("dialog_toast", {str("toast"), num(100)}), RET_OK);
  // The toast answers true after its 100 ms run out.
  EXPECT_TRUE(value_bool(&result_));
}

// Cancelling the chooser leaves the result empty.
TEST_F(ScriptToolkitTest, CancelledChooserGivesNoResult) {
  // Clicks "cancel" once the chooser's window has opened, and only from then answers true.
  at_each_step([] {
    widget_t* cancel = widget_lookup(top_window(), "cancel", true);
    if (cancel == NULL || !widget_is_window_opened(cancel)) return false;
    event_t e = event_init(EVT_CLICK, cancel);
    widget_dispatch(cancel, &e);
    return true;
  });
  EXPECT_EQ(call("choose_files", {str(".txt"), str(VE_RES_ROOT)}), RET_OK);
  // A cancelled chooser leaves the result invalid, not an empty list.
  EXPECT_EQ(result_.type, (uint32_t)VALUE_TYPE_INVALID);
}

// Argument counts and widgets are checked first, with the function's record name.
TEST_F(ScriptToolkitTest, ArgumentChecks) {
  // Each case fails a different check, and the message quotes that check's condition.
  struct {
    const char* name;
    std::vector<value_t> args;
    const char* message;
  } cases[] = {
      {"open", {}, "args->size >= 1 not satisfied."},
      {"window_close_and_open", {num(3)}, "name != NULL not satisfied."},
      {"tr", {}, "args->size >= 1 not satisfied."},
      {"tr", {str("nowhere"), str("x")}, "widget != NULL not satisfied."},
      {"locale_set", {str("en")}, "args->size >= 2 not satisfied."},
      {"locale_set", {str("en"), num(1)}, "widget != NULL && language != NULL && country != NULL not satisfied."},
      {"theme_set", {}, "args->size >= 1 not satisfied."},
      {"theme_get", {str("nowhere")}, "widget != NULL not satisfied."},
      {"widget_name", {str("a"), str("b")}, "args->size == 1 not satisfied."},
      {"widget_lookup", {str("nowhere"), str("x")}, "widget != NULL && path != NULL not satisfied."},
      {"widget_eval", {}, "args->size >= 1 not satisfied."},
      {"widget_set", {str("x")}, "args->size >= 2 not satisfied."},
      {"widget_add_value", {str("bar")}, "args->size == 2 not satisfied."},
      {"widget_create", {str("label")}, "args->size == 6 not satisfied."},
      {"widget_clone", {str("nowhere")}, "widget != NULL not satisfied."},
      {"widget_destroy", {}, "args->size == 1 not satisfied."},
      {"widget_destroy_children", {num(1)}, "widget != NULL not satisfied."},
      {"send_key", {str("b"), num(1)}, "key != NULL not satisfied."},
      {"notify_model_changed", {str("x")}, "args->size >= 2 not satisfied."},
      {"start_timer", {num(0)}, "widget != NULL && duration > 0 not satisfied."},
      {"modify_timer", {}, "args->size >= 1 not satisfied."},
      {"stop_timer", {str("nowhere")}, "widget != NULL not satisfied."},
      {"resume_timer", {num(7)}, "widget != NULL not satisfied."},
      {"choose_files", {str(".txt")}, "args->size == 2 not satisfied."},
      {"choose_folder", {}, "args->size == 1 not satisfied."},
      {"dialog_confirm", {str("t")}, "args->size == 2 not satisfied."},
      {"dialog_toast", {}, "args->size == 2 not satisfied."},
      {"show_fps", {}, "args->size == 1 not satisfied."},
  };
  for (auto& c : cases) {
    // Every failed check answers bad params.
    EXPECT_EQ(call(c.name, c.args), RET_BAD_PARAMS) << c.name;
    EXPECT_EQ(error_message(), c.message) << c.name;
  }
}

// A string value without any text (a failed read can give one) names no widget: every function
// that takes a widget answers as it does for a name that matches none.
TEST_F(ScriptToolkitTest, AStringWithoutTextNamesNoWidget) {
  // Each case's results with a null string in the widget's place are compared to those with
  // "nowhere".
  struct {
    const char* name;
    std::vector<value_t> rest;  // the arguments after the widget
  } cases[] = {
      {"widget_lookup", {str("b"), num(1)}},
      {"widget_get", {str("text")}},
      {"widget_set", {str("text"), str("x")}},
      {"widget_eval", {str("text")}},
      {"widget_add_value", {num(1)}},
      {"widget_clone", {}},
      {"widget_destroy", {}},
      {"widget_destroy_children", {}},
      {"send_key", {str("a")}},
      {"tr", {str("x")}},
      {"theme_get", {}},
      {"start_timer", {num(10)}},
      {"stop_timer", {}},
  };
  for (auto& c : cases) {
    std::vector<value_t> nowhere = c.rest, no_text = c.rest;
    nowhere.insert(nowhere.begin(), str("nowhere"));
    no_text.insert(no_text.begin(), str(NULL));
    ret_t expected = call(c.name, nowhere);
    std::string expected_message = error_message();
    EXPECT_EQ(call(c.name, no_text), expected) << c.name;
    EXPECT_EQ(error_message(), expected_message) << c.name;
    // Neither form may leave a widget as the result.
    EXPECT_EQ(result_widget(), nullptr) << c.name;
  }
  int32_t children = widget_count_children(self);
  EXPECT_EQ(call("widget_create", {str("label"), str(NULL), num(0), num(0), num(9), num(9)}),
            RET_BAD_PARAMS);
  // A null parent creates nothing, not even below self.
  EXPECT_EQ(widget_count_children(self), children);
}
