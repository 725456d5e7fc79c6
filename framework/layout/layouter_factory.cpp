/*
 * Keeps the two process-wide factories, for self layouters and children layouters, and builds
 * layouters from descriptor text through them. The by-name helpers always use the factory last
 * installed with the setter. A factory must therefore be installed, and the built-ins registered,
 * before any descriptor can yield a layouter. A call parser reads the descriptor: its name
 * callback creates the layouter and its pair callback sets parameters. Children layouter text
 * without a parenthesis is read in an older token form.
 */
#include "framework/layout/layouter_factory.h"

#include "core/func_call_parser.h"
#include "framework/layout/creator_item.h"
#include "core/mem.h"
#include "core/utils.h"
#include "framework/layout/children_layouter_default.h"
#include "framework/layout/self_layouter_default.h"
#include "framework/layout/self_layouter_menu.h"

namespace {

const char* const DEFAULT_KIND = "default";
const char* const MENU_KIND = "menu";
const char* const OLDER_FORM_SEPARATORS = " ,";

template <typename Layouter>
using layouter_creator_t = Layouter* (*)(void);

// Returns NULL when the name is unknown; otherwise the creator is called with no arguments.
template <typename Layouter>
Layouter* create_layouter(darray_t* creators, const char* name) {
  auto creator = creators_find<layouter_creator_t<Layouter>>(creators, name);
  return creator != NULL ? creator() : NULL;
}

// Allocates a zeroed factory and prepares its creator list, returning NULL when either step fails.
template <typename Layouter, typename Factory>
Factory* factory_create() {
  Factory* factory = VE_ZALLOC(Factory);
  return_value_if_fail(factory != NULL, NULL);
  return creators_init<layouter_creator_t<Layouter>>(&factory->creators) != NULL ? factory : NULL;
}

template <typename Factory>
ret_t factory_destroy(Factory* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  darray_deinit(&factory->creators);
  ve_mem_free(factory);
  return RET_OK;
}

// Set only through the setters; while NULL, every by-name creation returns NULL.
self_layouter_factory_t* s_self_layouter_factory = NULL;
children_layouter_factory_t* s_children_layouter_factory = NULL;

// Reads a descriptor: the kind name creates the layouter, each pair sets one parameter. With
// no layouter to create, the pairs fail quietly.
template <typename Layouter>
struct descriptor_parser_t {
  // Must stay the first member: the callbacks receive a func_call_parser_t pointer and cast it
  // back to the whole parser.
  func_call_parser_t base;
  Layouter* layouter;
  Layouter* (*create)(const char* name);
  ret_t (*set_param_str)(Layouter* layouter, const char* name, const char* value);
  // Set when re-reading text for an existing layouter, so the name in the text creates nothing.
  bool skip_name;
};

template <typename Layouter>
ret_t descriptor_on_name(func_call_parser_t* parser, const char* name) {
  auto* p = (descriptor_parser_t<Layouter>*)parser;
  // An unknown kind leaves layouter NULL, which turns the pair callbacks into no-ops.
  if (!p->skip_name) p->layouter = p->create(name);
  return RET_OK;
}

template <typename Layouter>
ret_t descriptor_on_param(func_call_parser_t* parser, const char* key, const char* value) {
  auto* p = (descriptor_parser_t<Layouter>*)parser;
  // The setter's result is ignored, so a rejected parameter never stops parsing.
  if (p->layouter != NULL) p->set_param_str(p->layouter, key, value);
  return RET_OK;
}

template <typename Layouter>
ret_t descriptor_parse(descriptor_parser_t<Layouter>* p, const char* text) {
  // The parse result is not checked, so RET_OK means only that the parser could start; callers
  // read p->layouter to learn whether a layouter was made.
  memset(&p->base, 0, sizeof(p->base));
  return_value_if_fail(func_call_parser_init(&p->base, text, ve_strlen(text)) != NULL, RET_FAIL);
  p->base.on_name = descriptor_on_name<Layouter>;
  p->base.on_param = descriptor_on_param<Layouter>;
  func_call_parser_parse(&p->base);
  func_call_parser_deinit(&p->base);
  return RET_OK;
}

self_layouter_t* self_layouter_create_by_name(const char* name) {
  return self_layouter_factory_create_layouter(s_self_layouter_factory, name);
}

children_layouter_t* children_layouter_create_by_name(const char* name) {
  return children_layouter_factory_create_layouter(s_children_layouter_factory, name);
}

// The older children layout text (r1 c0 s4): each token is a one-letter key followed by a
// number, always for the built-in "default" kind, whatever the factory holds.
children_layouter_t* children_layouter_create_older_form(const char* text) {
  children_layouter_t* layouter = children_layouter_default_create();
  return_value_if_fail(layouter != NULL, NULL);
  tokenizer_t t;
  // If the tokenizer cannot start, the fresh layouter is returned with its defaults rather than
  // NULL.
  return_value_if_fail(tokenizer_init(&t, text, ve_strlen(text), OLDER_FORM_SEPARATORS) != NULL,
                       layouter);
  while (tokenizer_has_more(&t)) {
    const char* token = tokenizer_next(&t);
    if (token == NULL || token[0] == '\0') continue;
    // Only the first letter becomes the key, which the default kind's one-letter matching accepts,
    // and the rest is read for its number, so "s4" sets spacing 4.
    char key[2] = {token[0], '\0'};
    value_t v;
    value_set_int(&v, ve_atoi(ve_skip_to_num(token)));
    children_layouter_set_param(layouter, key, &v);
  }
  tokenizer_deinit(&t);
  return layouter;
}

}  // namespace

self_layouter_factory_t* self_layouter_factory(void) {
  return s_self_layouter_factory;
}

// Only stores the pointer: the caller keeps the factory and destroys it, and NULL turns by-name
// creation off.
ret_t self_layouter_factory_set(self_layouter_factory_t* factory) {
  s_self_layouter_factory = factory;
  return RET_OK;
}

self_layouter_factory_t* self_layouter_factory_create(void) {
  return factory_create<self_layouter_t, self_layouter_factory_t>();
}

// For a factory the caller allocated itself; it pairs with deinit, not destroy.
self_layouter_factory_t* self_layouter_factory_init(self_layouter_factory_t* factory) {
  return_value_if_fail(factory != NULL, NULL);
  return creators_init<self_layouter_create_t>(&factory->creators) != NULL ? factory
                                                                                : NULL;
}

ret_t self_layouter_factory_register(self_layouter_factory_t* factory, const char* name,
                                     self_layouter_create_t create) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return creators_register(&factory->creators, name, create);
}

self_layouter_t* self_layouter_factory_create_layouter(self_layouter_factory_t* factory,
                                                       const char* name) {
  return_value_if_fail(factory != NULL, NULL);
  return create_layouter<self_layouter_t>(&factory->creators, name);
}

ret_t self_layouter_factory_deinit(self_layouter_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return darray_deinit(&factory->creators);
}

ret_t self_layouter_factory_destroy(self_layouter_factory_t* factory) {
  return factory_destroy(factory);
}

children_layouter_factory_t* children_layouter_factory(void) {
  return s_children_layouter_factory;
}

ret_t children_layouter_factory_set(children_layouter_factory_t* factory) {
  s_children_layouter_factory = factory;
  return RET_OK;
}

children_layouter_factory_t* children_layouter_factory_create(void) {
  return factory_create<children_layouter_t, children_layouter_factory_t>();
}

children_layouter_factory_t* children_layouter_factory_init(children_layouter_factory_t* factory) {
  return_value_if_fail(factory != NULL, NULL);
  return creators_init<children_layouter_create_t>(&factory->creators) != NULL ? factory
                                                                                    : NULL;
}

ret_t children_layouter_factory_register(children_layouter_factory_t* factory, const char* name,
                                         children_layouter_create_t create) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return creators_register(&factory->creators, name, create);
}

children_layouter_t* children_layouter_factory_create_layouter(
    children_layouter_factory_t* factory, const char* name) {
  return_value_if_fail(factory != NULL, NULL);
  return create_layouter<children_layouter_t>(&factory->creators, name);
}

ret_t children_layouter_factory_deinit(children_layouter_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return darray_deinit(&factory->creators);
}

ret_t children_layouter_factory_destroy(children_layouter_factory_t* factory) {
  return factory_destroy(factory);
}

// Registers into whichever factory is installed. With none installed, each register call fails its
// check, yet this still returns RET_OK.
ret_t self_layouter_register_builtins(void) {
  self_layouter_factory_t* factory = s_self_layouter_factory;
  self_layouter_factory_register(factory, DEFAULT_KIND, self_layouter_default_create);
  self_layouter_factory_register(factory, MENU_KIND, self_layouter_menu_create);
  return RET_OK;
}

ret_t children_layouter_register_builtins(void) {
  children_layouter_factory_register(s_children_layouter_factory, DEFAULT_KIND,
                                     children_layouter_default_create);
  return RET_OK;
}

// Returns NULL for empty text, for a kind that is not registered, or when the parser cannot start;
// pairs the kind rejects are dropped silently.
self_layouter_t* self_layouter_create(const char* params) {
  if (params == NULL || params[0] == '\0') return NULL;
  descriptor_parser_t<self_layouter_t> p = {};
  p.create = self_layouter_create_by_name;
  p.set_param_str = self_layouter_set_param_str;
  return descriptor_parse(&p, params) == RET_OK ? p.layouter : NULL;
}

children_layouter_t* children_layouter_create(const char* params) {
  if (params == NULL || params[0] == '\0') return NULL;
  // Text with no parenthesis always builds the default kind directly, even when the installed
  // factory has no "default" registration.
  if (strchr(params, '(') == NULL) return children_layouter_create_older_form(params);
  descriptor_parser_t<children_layouter_t> p = {};
  p.create = children_layouter_create_by_name;
  p.set_param_str = children_layouter_set_param_str;
  return descriptor_parse(&p, params) == RET_OK ? p.layouter : NULL;
}

// Re-applies the layouter's own descriptor text to the same object, skipping the kind name in that
// text.
ret_t self_layouter_reinit(self_layouter_t* layouter) {
  return_value_if_fail(layouter != NULL && layouter->params.str != NULL, RET_BAD_PARAMS);
  descriptor_parser_t<self_layouter_t> p = {};
  p.layouter = layouter;
  p.skip_name = true;
  p.set_param_str = self_layouter_set_param_str;
  // The parser may hand the text back through the layouter's setters: parse a copy.
  char* text = ve_strdup(layouter->params.str);
  return_value_if_fail(text != NULL, RET_OOM);
  ret_t ret = descriptor_parse(&p, text);
  ve_mem_free(text);
  return ret;
}
