#include "fake_widgets.h"

#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/mem.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "framework/window_manager/window_manager.h"

namespace {

widget_t* fake_plain_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, fake_plain_vt(), x, y, w, h);
}

ret_t fake_window_set_prop(widget_t* widget, const char* name, const value_t* v) {
  fake_window_t* win = fake_window(widget);
  // Each relayout request only bumps a counter, so tests can count how many requests reached the
  // window.
  if (strcmp(name, "need_relayout") == 0) {
    win->relayout_requests++;
    return RET_OK;
  }
  if (strcmp(name, "stage") == 0) {
    win->stage = value_int(v);
    return RET_OK;
  }
  // Any other property is refused, so generic widget properties are not kept by this window.
  return RET_NOT_FOUND;
}

ret_t fake_window_get_prop(widget_t* widget, const char* name, value_t* v) {
  if (strcmp(name, "stage") == 0) {
    value_set_int(v, fake_window(widget)->stage);
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

const widget_vtable_t s_fake_wm_vtable = {
    .size = sizeof(widget_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
};

const widget_vtable_t s_fake_window_vtable = {
    .size = sizeof(fake_window_t),
    .type = "window",
    .flags = WIDGET_FLAG_WINDOW,
    .get_prop = fake_window_get_prop,
    .set_prop = fake_window_set_prop,
};

// The list is NULL-terminated; only "value" is copied when a plain widget is cloned.
const char* const s_plain_clone_props[] = {"value", NULL};

const widget_vtable_t* plain_parent_vt(void) {
  return widget_base_vt();
}

const widget_vtable_t s_fake_plain_vtable = {
    .size = sizeof(widget_t),
    .type = "plain",
    .clone_props = s_plain_clone_props,
    .get_parent_vt = plain_parent_vt,
    .create = fake_plain_create,
};

typedef std::vector<std::pair<std::string, std::string>> params_t;

// Every value is stored as text: strings as given, anything else as its decimal integer, so an int
// 5 is kept as "5".
ret_t params_set(params_t* params, const char* name, const value_t* v) {
  char buf[64] = {0};
  const char* text = value_str(v);
  if (text == NULL) snprintf(buf, sizeof(buf), "%d", value_int(v));
  // Appends rather than replaces, so setting x=1 and then x=5 keeps both pairs in order.
  params->emplace_back(name, text != NULL ? text : buf);
  return RET_OK;
}

template <typename L>
ret_t params_get(L* l, const char* name, value_t* v) {
  // Searches from the end so the latest setting wins; after x=1 then x=5 this answers "5".
  for (auto it = l->params->rbegin(); it != l->params->rend(); ++it) {
    if (it->first == name) {
      value_set_str(v, it->second.c_str());
      return RET_OK;
    }
  }
  return RET_FAIL;
}

// The canonical text: the kind and its parameters in the order set.
template <typename L>
const char* params_to_string(L* l) {
  // Rebuilds the text on each call into the layouter's own str, so the returned pointer lives
  // until the next call or destroy. For x=1 then y=2 it gives "fake(x=1,y=2)", with repeated names
  // all listed.
  str_set(&l->layouter.params, "fake(");
  for (size_t i = 0; i < l->params->size(); i++) {
    if (i > 0) str_append(&l->layouter.params, ",");
    str_append_more(&l->layouter.params, (*l->params)[i].first.c_str(), "=",
                    (*l->params)[i].second.c_str(), NULL);
  }
  str_append(&l->layouter.params, ")");
  return l->layouter.params.str;
}

template <typename L>
ret_t layouter_destroy(L* l) {
  // The text buffer and the heap vector are released before the struct itself, which holds the
  // only pointers to them.
  str_reset(&l->layouter.params);
  delete l->params;
  ve_mem_free(l);
  return RET_OK;
}

fake_self_layouter_t* self_cast(self_layouter_t* l) {
  return (fake_self_layouter_t*)l;
}

self_layouter_t* fake_self_layouter_create(void);

const self_layouter_vtable_t s_fake_self_vtable = {
    .type = "fake",
    .to_string = [](self_layouter_t* l) { return params_to_string(self_cast(l)); },
    .layout =
        [](self_layouter_t* l, widget_t* widget, const rect_t*) {
          fake_self_layouter_t* f = self_cast(l);
          // Counts every layout call whether or not x or y were set.
          f->layouts++;
          value_t v;
          // A missing x or y keeps the widget's current coordinate.
          int32_t x = params_get(f, "x", &v) == RET_OK ? value_int(&v) : widget->x;
          int32_t y = params_get(f, "y", &v) == RET_OK ? value_int(&v) : widget->y;
          widget_move(widget, x, y);
          return RET_OK;
        },
    .get_param = [](self_layouter_t* l, const char* name,
                    value_t* v) { return params_get(self_cast(l), name, v); },
    .set_param = [](self_layouter_t* l, const char* name,
                    const value_t* v) { return params_set(self_cast(l)->params, name, v); },
    .clone =
        [](self_layouter_t* l) {
          // Builds a new layouter of the same kind and copies the parameter list and the cached
          // text, so the copy shares no storage with the source.
          fake_self_layouter_t* copy = self_cast(fake_self_layouter_create());
          *copy->params = *self_cast(l)->params;
          str_set(&copy->layouter.params, l->params.str);
          return &copy->layouter;
        },
    .destroy = [](self_layouter_t* l) { return layouter_destroy(self_cast(l)); },
};

self_layouter_t* fake_self_layouter_create(void) {
  // Zero allocation starts the layout counter at 0.
  fake_self_layouter_t* l = VE_ZALLOC(fake_self_layouter_t);
  str_init(&l->layouter.params, 0);
  l->layouter.vt = &s_fake_self_vtable;
  l->params = new params_t();
  return &l->layouter;
}

fake_children_layouter_t* children_cast(children_layouter_t* l) {
  return (fake_children_layouter_t*)l;
}

children_layouter_t* fake_children_layouter_create(void);

const children_layouter_vtable_t s_fake_children_vtable = {
    .type = "fake",
    .to_string = [](children_layouter_t* l) { return params_to_string(children_cast(l)); },
    .layout =
        [](children_layouter_t* l, widget_t*) {
          children_cast(l)->layouts++;
          return RET_OK;
        },
    .is_valid = [](children_layouter_t*) { return true; },
    .get_param = [](children_layouter_t* l, const char* name,
                    value_t* v) { return params_get(children_cast(l), name, v); },
    .set_param = [](children_layouter_t* l, const char* name,
                    const value_t* v) { return params_set(children_cast(l)->params, name, v); },
    .clone =
        [](children_layouter_t* l) {
          // Same deep copy as the self layouter clone.
          fake_children_layouter_t* copy = children_cast(fake_children_layouter_create());
          *copy->params = *children_cast(l)->params;
          str_set(&copy->layouter.params, l->params.str);
          return &copy->layouter;
        },
    .destroy = [](children_layouter_t* l) { return layouter_destroy(children_cast(l)); },
};

children_layouter_t* fake_children_layouter_create(void) {
  fake_children_layouter_t* l = VE_ZALLOC(fake_children_layouter_t);
  str_init(&l->layouter.params, 0);
  l->layouter.vt = &s_fake_children_vtable;
  l->params = new params_t();
  return &l->layouter;
}

typedef struct _fake_style_t {
  style_t style;
  std::vector<std::pair<std::string, int32_t>>* values;
} fake_style_t;

const style_vtable_t s_fake_style_vtable = {
    .get_int =
        [](style_t* s, const char* name, int32_t defval) {
          // Scans from the front, so with a repeated name the first value given wins, unlike
          // params_get.
          for (auto& kv : *((fake_style_t*)s)->values) {
            if (kv.first == name) return kv.second;
          }
          return defval;
        },
    .destroy =
        [](style_t* s) {
          delete ((fake_style_t*)s)->values;
          ve_mem_free(s);
          return RET_OK;
        },
};

}  // namespace

const widget_vtable_t* fake_window_manager_vt(void) {
  return &s_fake_wm_vtable;
}

const widget_vtable_t* fake_window_vt(void) {
  return &s_fake_window_vtable;
}

const widget_vtable_t* fake_plain_vt(void) {
  return &s_fake_plain_vtable;
}

// The stage is stored before widget_init, so it is in place when the window joins wm; the window
// is always 800 by 480 at the origin.
widget_t* fake_window_create(widget_t* wm, int32_t stage) {
  widget_t* widget = widget_real_create(&s_fake_window_vtable);
  fake_window(widget)->stage = stage;
  return widget_init(widget, wm, &s_fake_window_vtable, 0, 0, 800, 480);
}

fake_window_t* fake_window(widget_t* widget) {
  return (fake_window_t*)widget;
}

// Latest value for name, or an empty string when it was never set.
std::string fake_param(std::vector<std::pair<std::string, std::string>>* params,
                       const char* name) {
  for (auto it = params->rbegin(); it != params->rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return "";
}

style_t* fake_style_create(std::vector<std::pair<std::string, int32_t>> values) {
  fake_style_t* s = VE_ZALLOC(fake_style_t);
  s->style.vt = &s_fake_style_vtable;
  // The vector is moved into heap storage that the style's destroy slot deletes.
  s->values = new std::vector<std::pair<std::string, int32_t>>(std::move(values));
  return &s->style;
}

void WidgetTest::SetUp() {
  idle_manager_set(idle_manager_create());
  timer_prepare(time_now_ms);
  self_layouter_factory_set(self_layouter_factory_create());
  self_layouter_factory_register(self_layouter_factory(), "fake", fake_self_layouter_create);
  children_layouter_factory_set(children_layouter_factory_create());
  children_layouter_factory_register(children_layouter_factory(), "fake",
                                     fake_children_layouter_create);
  // "default" is also served by the fake children layouter, so widgets asking for the default kind
  // get a recording one.
  children_layouter_factory_register(children_layouter_factory(), "default",
                                     fake_children_layouter_create);
  // The window manager has no parent and is installed globally so windows created in tests attach
  // to it.
  wm = widget_create(NULL, &s_fake_wm_vtable, 0, 0, 800, 480);
  window_manager_set(wm);
}

void WidgetTest::run_idles() {
  idle_dispatch();
}

void WidgetTest::TearDown() {
  // Idles run before and after destroying the tree, so callbacks queued by widgets run while their
  // managers still exist.
  run_idles();
  widget_destroy_sync(wm);
  window_manager_set(NULL);
  run_idles();
  self_layouter_factory_destroy(self_layouter_factory());
  self_layouter_factory_set(NULL);
  children_layouter_factory_destroy(children_layouter_factory());
  children_layouter_factory_set(NULL);
  timer_manager_destroy(timer_manager());
  timer_manager_set(NULL);
  idle_manager_destroy(idle_manager());
  idle_manager_set(NULL);
}

// Records the type and target of each event in arrival order and answers the preset ret to the
// dispatcher.
ret_t event_log_handler(void* ctx, event_t* e) {
  event_log_t* log = (event_log_t*)ctx;
  log->types.push_back(e->type);
  log->targets.push_back(e->target);
  return log->ret;
}
