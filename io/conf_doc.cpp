/*
 * Holds a configuration tree of named nodes, each carrying a scalar, a string, or a chain of child
 * nodes, addressed by dot-separated paths. Nodes are taken first from an optional fixed pool sized
 * at conf_doc_create and then from the heap. Path lookups rewrite the document's single tokenizer,
 * so two lookups on one document must not interleave. conf_doc_set creates missing nodes along a
 * path; conf_doc_get reads values or the "#name", "#size" and "#index" meta fields of a node.
 * Removal frees whole subtrees with a loop, not recursion.
 */
#include "io/conf_doc.h"

#include "core/mem.h"
#include "core/utils.h"

// Layout of conf_node_t::flags: the value kind in bits 0-3, the node type in bits 4-6, and bit 7
// set when the name lives in name.small rather than on the heap.
#define CONF_NODE_KIND_MASK 0x0Fu
#define CONF_NODE_TYPE_SHIFT 4
#define CONF_NODE_TYPE_MASK 0x70u
#define CONF_NODE_NAME_INLINE 0x80u

namespace {

void set_kind(conf_node_t* node, uint32_t kind) {
  // Only the kind bits change; the type and the inline-name bit are kept.
  node->flags = (uint8_t)((node->flags & ~CONF_NODE_KIND_MASK) | (kind & CONF_NODE_KIND_MASK));
}

// Only the STRING kind owns heap memory; SMALL_STRING text lives inside the node itself.
bool has_heap_string(const conf_node_t* node) {
  return conf_node_get_value_kind(node) == CONF_NODE_VALUE_STRING;
}

void drop_value(conf_node_t* node) {
  if (has_heap_string(node)) VE_FREE(node->value.str);
  // The whole union is zeroed, so value.first_child reads NULL afterwards; this matters because
  // conf_node_get_first_child also reads first_child for a node of kind NONE.
  memset(&node->value, 0, sizeof(node->value));
  set_kind(node, CONF_NODE_VALUE_NONE);
}

bool in_pool(const conf_doc_t* doc, const conf_node_t* node) {
  // The test is a pointer range check, so any node outside the pool array counts as a heap node.
  return doc->pool != NULL && node >= doc->pool && node < doc->pool + doc->pool_capacity;
}

conf_node_t* pool_take(conf_doc_t* doc) {
  // pool_used counts the taken slots, so a full pool is refused without a scan. A slot counts as
  // free when its type reads CONF_NODE_NONE; conf_doc_create_node sets a new node to OBJECT right
  // away.
  if (doc->pool == NULL || doc->pool_used >= doc->pool_capacity) return NULL;
  // From the hint to the end, then from the start up to the hint.
  for (uint32_t pass = 0; pass < 2; pass++) {
    // With capacity 8 and hint 5, slots 5..7 are tried first and then 0..4. The hint stays at the
    // slot just taken, so the next search starts there.
    uint32_t from = pass == 0 ? doc->pool_hint : 0;
    uint32_t to = pass == 0 ? doc->pool_capacity : doc->pool_hint;
    for (uint32_t i = from; i < to; i++) {
      if (conf_node_get_type(doc->pool + i) == CONF_NODE_NONE) {
        doc->pool_hint = i;
        doc->pool_used++;
        return doc->pool + i;
      }
    }
  }
  return NULL;
}

// Unlinks node from the chain that starts at *first; false when it is not in it.
bool unlink_from(conf_node_t** first, conf_node_t* node) {
  // The walk goes by the address of each link, so the chain head and the inner next fields are
  // rewritten the same way.
  for (conf_node_t** link = first; *link != NULL; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      // Clearing next keeps the detached node from still pointing into its old chain.
      node->next = NULL;
      return true;
    }
  }
  return false;
}

// The chain of children as a link that can be rewritten (NULL when the node has none).
conf_node_t** children_link(conf_node_t* node) {
  // Only a VALUE_NODE node gets a link. A kind-NONE node gets NULL even though its first_child
  // reads as NULL, so callers never treat it as a parent.
  return conf_node_get_value_kind(node) == CONF_NODE_VALUE_NODE ? &node->value.first_child
                                                                 : NULL;
}

// A node whose last child went away holds nothing, so it can take a value again.
void forget_children_if_empty(conf_node_t* node) {
  // Going back to NONE lets conf_node_set_value accept the node again, because it refuses nodes of
  // kind VALUE_NODE.
  if (conf_node_get_value_kind(node) == CONF_NODE_VALUE_NODE && node->value.first_child == NULL) {
    set_kind(node, CONF_NODE_VALUE_NONE);
  }
}

// Releases what a node owns; a heap node goes with it. Pool slots are left as they are, for
// the whole pool is about to go.
void release_for_teardown(conf_doc_t* doc, conf_node_t* node) {
  // Frees a heap name, a heap string, and the node itself when it is not a pool slot. The slot is
  // not zeroed and pool_used is not changed.
  if (!(node->flags & CONF_NODE_NAME_INLINE)) VE_FREE(node->name.str);
  if (has_heap_string(node)) VE_FREE(node->value.str);
  if (!in_pool(doc, node)) VE_FREE(node);
}

// Destroys the chain starting at first with all descendants, without recursion: the children
// of each node are spliced in front of the rest of the chain before the node goes.
void destroy_chain(conf_doc_t* doc, conf_node_t* first, bool teardown = false) {
  // For a chain A->B where A has children a1->a2, the first step turns the rest of the chain into
  // a1->a2->B and frees A. Each node's children are then handled in turn, so the depth of the tree
  // never grows the stack.
  conf_node_t* cur = first;
  while (cur != NULL) {
    conf_node_t* child = conf_node_get_first_child(cur);
    // The children and next are read before the node is freed, because both live in its memory.
    conf_node_t* rest = cur->next;
    if (child != NULL) {
      conf_node_t* last = child;
      while (last->next != NULL) last = last->next;
      // The last child is linked to the old rest of the chain, and the children become the new
      // rest.
      last->next = rest;
      rest = child;
    }
    // Teardown skips the zeroing and pool_used bookkeeping of conf_doc_destroy_node, because the
    // pool array is freed right afterwards.
    if (teardown) {
      release_for_teardown(doc, cur);
    } else {
      conf_doc_destroy_node(doc, cur);
    }
    cur = rest;
  }
}

void destroy_descendants(conf_doc_t* doc, conf_node_t* node) {
  conf_node_t* first = conf_node_get_first_child(node);
  if (first == NULL) return;
  // The chain is detached first and the node reset to kind NONE, so the node can hold a value
  // again; the detached chain is freed afterwards.
  node->value.first_child = NULL;
  forget_children_if_empty(node);
  destroy_chain(doc, first);
}

// Takes node out of its parent's children (or out of the top-level chain).
bool unlink_node(conf_doc_t* doc, conf_node_t* node) {
  // Top-level nodes have no parent and sit in the chain that starts at doc->root.
  if (node->parent == NULL) return unlink_from(&doc->root, node);
  conf_node_t** link = children_link(node->parent);
  if (link == NULL || !unlink_from(link, node)) return false;
  // Returns the parent to kind NONE when it lost its last child.
  forget_children_if_empty(node->parent);
  return true;
}

ret_t copy_text(conf_node_t* node, const char* text, uint32_t len) {
  // Text up to CONF_NODE_INLINE_MAX bytes is stored inside the node; longer text goes on the heap.
  if (len <= CONF_NODE_INLINE_MAX) {
    // The staging buffer is needed because text may point at this node's own small_str, which
    // drop_value zeroes.
    char small[CONF_NODE_INLINE_MAX + 1];
    memcpy(small, text, len);  // text may be this node's own inline text
    drop_value(node);
    memcpy(node->value.small_str, small, len);
    node->value.small_str[len] = '\0';
    set_kind(node, CONF_NODE_VALUE_SMALL_STRING);
    return RET_OK;
  }
  // The copy is made before drop_value, so a failed allocation leaves the old value in place.
  char* copy = ve_strndup(text, len);
  return_value_if_fail(copy != NULL, RET_OOM);
  drop_value(node);
  node->value.str = copy;
  set_kind(node, CONF_NODE_VALUE_STRING);
  return RET_OK;
}

// Makes a deep copy by recursing over depth and returns a new node that is not linked anywhere. If
// a child fails to copy, the loop ends and the partial copy is still returned.
conf_node_t* copy_tree(conf_doc_t* doc, const conf_node_t* node, const char* name) {
  conf_node_t* copy = conf_doc_create_node(doc, name);
  return_value_if_fail(copy != NULL, NULL);
  uint32_t kind = conf_node_get_value_kind(node);
  if (kind == CONF_NODE_VALUE_NODE) {
    // Any type other than ARRAY is copied as OBJECT for a node that has children.
    conf_node_set_type(copy, conf_node_get_type(node) == CONF_NODE_ARRAY ? (uint32_t)CONF_NODE_ARRAY
                                                                        : (uint32_t)CONF_NODE_OBJECT);
    for (conf_node_t* c = node->value.first_child; c != NULL; c = c->next) {
      conf_node_t* child = copy_tree(doc, c, conf_node_get_name(c));
      if (child == NULL) break;
      conf_doc_append_child(doc, copy, child);
    }
  } else if (kind != CONF_NODE_VALUE_NONE) {
    value_t v;
    // Scalars and strings pass through value_t, and conf_node_set_value copies string text into
    // the new node.
    conf_node_get_value(node, &v);
    conf_node_set_value(copy, &v);
  } else {
    // A node with nothing keeps its type, so an empty array stays an array.
    conf_node_set_type(copy, conf_node_get_type(node));
  }
  return copy;
}

// Resolves one path component below node. "[n]" selects by index, a component starting with '#'
// ends the walk at node, and anything else selects a child by name. With create set, a missing
// child is appended under the component text, "[n]" included.
conf_node_t* resolve_component(conf_doc_t* doc, conf_node_t* node, const char* name,
                               bool create, bool* stop) {
  conf_node_t* child = NULL;
  if (name[0] == '[') {
    // The index is parsed from the text after '['.
    int32_t index = ve_atoi(name + 1);
    child = conf_node_find_child_by_index(node, index);
    if (child == NULL && index >= 0) {
      uint32_t count = conf_node_count_children(node);
      // Only the next free index may be added: with 2 children "[2]" can be created, while "[5]"
      // fails.
      if ((uint32_t)index != count) return NULL;
      // A lookup must not turn a node holding a value into an empty array: its value would
      // be lost on the next save.
      bool holds_value = conf_node_get_type(node) == CONF_NODE_SIMPLE &&
                         conf_node_get_value_kind(node) != CONF_NODE_VALUE_NONE;
      // With no children, a node that holds no value becomes an array even on a plain lookup. With
      // create set, a node that holds a value becomes one too, and its value is dropped when the
      // child is appended.
      if (count == 0 && (create || !holds_value)) conf_node_set_type(node, CONF_NODE_ARRAY);
    }
  } else if (name[0] == '#') {
    *stop = true;
    // *stop makes the caller return this node, the owner of the meta field.
    return node;
  } else {
    child = conf_node_find_child(node, name);
  }
  // Without create, a missing child ends the walk with NULL.
  if (child != NULL || !create) return child;

  child = conf_doc_create_node(doc, name);
  return_value_if_fail(child != NULL, NULL);
  conf_doc_append_child(doc, node, child);
  return child;
}

// The next path component; at the maximum depth the whole remaining text.
const char* next_component(conf_doc_t* doc, uint32_t depth) {
  tokenizer_t* t = &doc->tokenizer;
  // Below max_depth the path is split normally. At max_depth the rest of the path, dots included,
  // is one component: with max_depth 2, "a.b.c" gives "a" and then "b.c".
  if (depth < doc->max_depth) return tokenizer_next(t);
  tokenizer_skip_separator(t);
  if (t->cursor >= t->size) return NULL;
  // The text is copied into the tokenizer's own token buffer, so it stays valid only until the
  // next component is read.
  str_set_with_len(&t->token, t->str + t->cursor, t->size - t->cursor);
  t->cursor = t->size;
  return t->token.str;
}

conf_node_t* find_existing(conf_doc_t* doc, const char* path) {
  return_value_if_fail(doc != NULL && path != NULL, NULL);
  // A plain lookup that never creates nodes.
  return conf_doc_find_node(doc, path, false);
}

ret_t swap_with_next(conf_doc_t* doc, conf_node_t* p, conf_node_t* q) {
  // p and q = p->next are neighbours; q moves in front of p.
  conf_node_t** link = p->parent != NULL ? children_link(p->parent) : &doc->root;
  while (*link != p) link = &(*link)->next;
  p->next = q->next;
  q->next = p;
  *link = q;
  return RET_OK;
}

}  // namespace

/* Node fields */

uint32_t conf_node_get_value_kind(const conf_node_t* node) {
  // A NULL node reads as kind NONE.
  return node != NULL ? (node->flags & CONF_NODE_KIND_MASK) : (uint32_t)CONF_NODE_VALUE_NONE;
}

uint32_t conf_node_get_type(const conf_node_t* node) {
  return node != NULL ? (node->flags & CONF_NODE_TYPE_MASK) >> CONF_NODE_TYPE_SHIFT
                      : (uint32_t)CONF_NODE_NONE;
}

ret_t conf_node_set_type(conf_node_t* node, uint32_t type) {
  return_value_if_fail(node != NULL, RET_BAD_PARAMS);
  // Only the type bits change; the value kind and the inline-name bit are kept.
  node->flags = (uint8_t)((node->flags & ~CONF_NODE_TYPE_MASK) |
                          ((type << CONF_NODE_TYPE_SHIFT) & CONF_NODE_TYPE_MASK));
  return RET_OK;
}

/* Document */

conf_doc_t* conf_doc_create(uint32_t capacity) {
  // The document is zeroed and the pool is optional; with capacity 0 every node comes from the
  // heap.
  conf_doc_t* doc = VE_ZALLOC(conf_doc_t);
  return_value_if_fail(doc != NULL, NULL);
  if (capacity > 0) {
    doc->pool = VE_ZALLOCN(conf_node_t, capacity);
    if (doc->pool == NULL) {
      VE_FREE(doc);
      return NULL;
    }
    doc->pool_capacity = capacity;
  }
  // The tokenizer starts empty with "." as its separator; conf_doc_find_node_ex points it at each
  // path.
  if (tokenizer_init(&doc->tokenizer, "", 0, ".") == NULL) {
    VE_FREE(doc->pool);
    VE_FREE(doc);
    return NULL;
  }
  doc->max_depth = CONF_DOC_MAX_DEPTH;
  return doc;
}

ret_t conf_doc_destroy(conf_doc_t* doc) {
  return_value_if_fail(doc != NULL, RET_BAD_PARAMS);
  // Teardown frees each node without per-slot bookkeeping; the pool array is freed once
  // afterwards.
  destroy_chain(doc, doc->root, true);
  doc->root = NULL;
  tokenizer_deinit(&doc->tokenizer);
  VE_FREE(doc->pool);
  VE_FREE(doc);
  return RET_OK;
}

/* Nodes */

conf_node_t* conf_doc_create_node(conf_doc_t* doc, const char* name) {
  return conf_doc_create_node_with_len(doc, name, name != NULL ? (uint32_t)strlen(name) : 0);
}

conf_node_t* conf_doc_create_node_with_len(conf_doc_t* doc, const char* name, uint32_t len) {
  return_value_if_fail(doc != NULL, NULL);
  char* heap_name = NULL;
  // Long names are copied before a slot is taken, so a failed copy takes nothing from the pool.
  if (name != NULL && len > CONF_NODE_INLINE_MAX) {
    heap_name = ve_strndup(name, len);
    return_value_if_fail(heap_name != NULL, NULL);
  }
  conf_node_t* node = pool_take(doc);
  if (node == NULL) {
    node = VE_ZALLOC(conf_node_t);
    if (node == NULL) {
      VE_FREE(heap_name);
      return NULL;
    }
  }
  // Heap nodes and reused pool slots are cleared alike: no parent, no next, no value and no flags.
  memset(node, 0, sizeof(*node));
  // A NULL name leaves name.str NULL and the inline bit clear.
  if (name != NULL && heap_name == NULL) {
    memcpy(node->name.small, name, len);
    node->name.small[len] = '\0';
    node->flags |= CONF_NODE_NAME_INLINE;
  } else {
    node->name.str = heap_name;
  }
  conf_node_set_type(node, CONF_NODE_OBJECT);
  return node;
}

ret_t conf_doc_destroy_node(conf_doc_t* doc, conf_node_t* node) {
  return_value_if_fail(doc != NULL && node != NULL, RET_BAD_PARAMS);
  // Children are neither unlinked nor freed here; callers detach or destroy them first.
  if (!(node->flags & CONF_NODE_NAME_INLINE)) VE_FREE(node->name.str);
  if (has_heap_string(node)) VE_FREE(node->value.str);
  // A zeroed pool slot reads as free to pool_take.
  memset(node, 0, sizeof(*node));
  if (in_pool(doc, node)) {
    doc->pool_used--;
  } else {
    VE_FREE(node);
  }
  return RET_OK;
}

ret_t conf_doc_append_child(conf_doc_t* doc, conf_node_t* parent, conf_node_t* child) {
  return_value_if_fail(doc != NULL && parent != NULL && child != NULL, RET_BAD_PARAMS);
  // The child's old links are overwritten rather than undone, so it must already be out of any
  // chain.
  child->parent = parent;
  child->next = NULL;
  conf_node_t* first = conf_node_get_first_child(parent);
  // A first child goes through conf_node_set_first_child, which drops any value the parent held
  // and marks the parent as VALUE_NODE.
  if (first == NULL) return conf_node_set_first_child(parent, child);
  while (first->next != NULL) first = first->next;
  first->next = child;
  return RET_OK;
}

ret_t conf_doc_append_sibling(conf_doc_t* doc, conf_node_t* first, conf_node_t* node) {
  return_value_if_fail(doc != NULL && first != NULL && node != NULL, RET_BAD_PARAMS);
  while (first->next != NULL) first = first->next;
  first->next = node;
  node->next = NULL;
  node->parent = first->parent;
  return RET_OK;
}

ret_t conf_doc_remove_child(conf_doc_t* doc, conf_node_t* parent, conf_node_t* node) {
  return_value_if_fail(doc != NULL && parent != NULL && node != NULL, RET_BAD_PARAMS);
  conf_node_t** link = children_link(parent);
  return_value_if_fail(link != NULL && unlink_from(link, node), RET_NOT_FOUND);
  forget_children_if_empty(parent);
  return conf_doc_destroy_node(doc, node);
}

ret_t conf_doc_remove_sibling(conf_doc_t* doc, conf_node_t* first, conf_node_t* node) {
  return_value_if_fail(doc != NULL && first != NULL && node != NULL, RET_BAD_PARAMS);
  conf_node_t* parent = first->parent;
  // When first heads a parent's children, removal goes through the parent, so an emptied parent
  // returns to kind NONE.
  if (parent != NULL && conf_node_get_first_child(parent) == first) {
    return conf_doc_remove_child(doc, parent, node);
  }
  if (first == node) return RET_NOT_FOUND;  // the chain's head can't be unlinked from here
  // Only the nodes after first are searched.
  return_value_if_fail(unlink_from(&first->next, node), RET_NOT_FOUND);
  return conf_doc_destroy_node(doc, node);
}

ret_t conf_doc_remove_child_by_name(conf_doc_t* doc, conf_node_t* parent, const char* name) {
  return_value_if_fail(doc != NULL && parent != NULL, RET_BAD_PARAMS);
  // Only the first child whose name matches is removed.
  for (conf_node_t* c = conf_node_get_first_child(parent); c != NULL; c = c->next) {
    if (ve_strcmp(conf_node_get_name(c), name) == 0) return conf_doc_remove_child(doc, parent, c);
  }
  return RET_NOT_FOUND;
}

ret_t conf_doc_remove_children(conf_doc_t* doc, conf_node_t* node) {
  return_value_if_fail(doc != NULL && node != NULL, RET_BAD_PARAMS);
  destroy_descendants(doc, node);
  return RET_OK;
}

ret_t conf_doc_set_child_value(conf_doc_t* doc, conf_node_t* node, const char* name,
                               const value_t* v) {
  return_value_if_fail(doc != NULL && node != NULL && v != NULL, RET_BAD_PARAMS);
  // An existing child of that name is reused; otherwise a new one is appended. A child that has
  // children refuses the value.
  conf_node_t* child = conf_node_find_child(node, name);
  if (child == NULL) {
    child = conf_doc_create_node(doc, name);
    return_value_if_fail(child != NULL, RET_BAD_PARAMS);
    conf_doc_append_child(doc, node, child);
  }
  return conf_node_set_value(child, v);
}

conf_node_t* conf_doc_copy_node(conf_doc_t* doc, conf_node_t* node, const char* name) {
  return_value_if_fail(doc != NULL && node != NULL, NULL);
  // The copy is not linked into the document; a NULL name keeps the original's name.
  return copy_tree(doc, node, name != NULL ? name : conf_node_get_name(node));
}

conf_node_t* conf_doc_dup_node(conf_doc_t* doc, conf_node_t* node, const char* name) {
  conf_node_t* copy = conf_doc_copy_node(doc, node, name);
  return_value_if_fail(copy != NULL, NULL);
  // The copy is placed right after node and shares its parent; this also works in the top-level
  // chain.
  copy->parent = node->parent;
  copy->next = node->next;
  node->next = copy;
  return copy;
}

const char* conf_node_get_name(const conf_node_t* node) {
  return_value_if_fail(node != NULL, NULL);
  return (node->flags & CONF_NODE_NAME_INLINE) ? node->name.small : node->name.str;
}

conf_node_t* conf_node_get_first_child(const conf_node_t* node) {
  return_value_if_fail(node != NULL, NULL);
  uint32_t kind = conf_node_get_value_kind(node);
  // Kind NONE also reads first_child; drop_value and the node-level memset keep that field NULL
  // for such nodes.
  return kind == CONF_NODE_VALUE_NODE || kind == CONF_NODE_VALUE_NONE ? node->value.first_child
                                                                      : NULL;
}

ret_t conf_node_set_first_child(conf_node_t* node, conf_node_t* child) {
  return_value_if_fail(node != NULL && child != NULL, RET_BAD_PARAMS);
  // drop_value frees an owned heap string before the union is reused for the child link.
  drop_value(node);
  set_kind(node, CONF_NODE_VALUE_NODE);
  node->value.first_child = child;
  child->parent = node;
  return RET_OK;
}

uint32_t conf_node_count_children(const conf_node_t* node) {
  uint32_t n = 0;
  for (conf_node_t* c = conf_node_get_first_child(node); c != NULL; c = c->next) n++;
  return n;
}

int32_t conf_node_get_index(const conf_node_t* node) {
  // Top-level nodes have no parent, so they give -1, as does a node missing from its parent's
  // chain.
  return_value_if_fail(node != NULL && node->parent != NULL, -1);
  int32_t i = 0;
  for (conf_node_t* c = conf_node_get_first_child(node->parent); c != NULL; c = c->next, i++) {
    if (c == node) return i;
  }
  return -1;
}

conf_node_t* conf_node_get_prev_sibling(const conf_node_t* node) {
  return_value_if_fail(node != NULL && node->parent != NULL, NULL);
  // The first child, and any top-level node, gives NULL.
  for (conf_node_t* c = conf_node_get_first_child(node->parent); c != NULL; c = c->next) {
    if (c->next == node) return c;
  }
  return NULL;
}

conf_node_t* conf_node_find_child(const conf_node_t* node, const char* name) {
  return_value_if_fail(node != NULL, NULL);
  for (conf_node_t* c = conf_node_get_first_child(node); c != NULL; c = c->next) {
    // The first child whose name matches wins.
    if (ve_strcmp(conf_node_get_name(c), name) == 0) return c;
  }
  return NULL;
}

conf_node_t* conf_node_find_child_by_index(const conf_node_t* node, int32_t index) {
  return_value_if_fail(node != NULL && index >= 0, NULL);
  conf_node_t* c = conf_node_get_first_child(node);
  // The walk follows index links: index 2 is the third child, and an index past the end gives
  // NULL.
  for (; c != NULL && index > 0; index--) c = c->next;
  return c;
}

ret_t conf_node_set_value(conf_node_t* node, const value_t* v) {
  return_value_if_fail(node != NULL && v != NULL, RET_BAD_PARAMS);
  // A node that has children refuses a value; clear its children first.
  return_value_if_fail(conf_node_get_value_kind(node) != CONF_NODE_VALUE_NODE, RET_BAD_PARAMS);
  uint32_t kind = CONF_NODE_VALUE_NONE;
  // The new union is built in x before drop_value, so an unsupported type leaves the old value
  // untouched.
  decltype(node->value) x = {};
  switch (v->type) {
    case VALUE_TYPE_BOOL: kind = CONF_NODE_VALUE_BOOL, x.b = v->value.b; break;
    case VALUE_TYPE_INT8: kind = CONF_NODE_VALUE_INT8, x.i8 = v->value.i8; break;
    case VALUE_TYPE_UINT8: kind = CONF_NODE_VALUE_UINT8, x.u8 = v->value.u8; break;
    case VALUE_TYPE_INT16: kind = CONF_NODE_VALUE_INT16, x.i16 = v->value.i16; break;
    case VALUE_TYPE_UINT16: kind = CONF_NODE_VALUE_UINT16, x.u16 = v->value.u16; break;
    case VALUE_TYPE_INT32: kind = CONF_NODE_VALUE_INT32, x.i32 = v->value.i32; break;
    case VALUE_TYPE_UINT32: kind = CONF_NODE_VALUE_UINT32, x.u32 = v->value.u32; break;
    case VALUE_TYPE_INT64: kind = CONF_NODE_VALUE_INT64, x.i64 = v->value.i64; break;
    case VALUE_TYPE_UINT64: kind = CONF_NODE_VALUE_UINT64, x.u64 = v->value.u64; break;
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_FLOAT32: kind = CONF_NODE_VALUE_FLOAT32, x.f32 = v->value.f32; break;
    case VALUE_TYPE_DOUBLE: kind = CONF_NODE_VALUE_DOUBLE, x.f64 = v->value.f64; break;
    case VALUE_TYPE_STRING: {
      if (v->value.str != NULL) {
        // Non-NULL strings take the copying path. A NULL string stores kind STRING with a NULL
        // pointer, because x is zeroed.
        return conf_node_set_str_with_len(node, v->value.str, (uint32_t)strlen(v->value.str));
      }
      kind = CONF_NODE_VALUE_STRING;
      break;
    }
    default:
      return RET_NOT_IMPL;
  }
  drop_value(node);
  node->value = x;
  set_kind(node, kind);
  // Any stored value makes the node SIMPLE, whatever type it had before.
  conf_node_set_type(node, CONF_NODE_SIMPLE);
  return RET_OK;
}

ret_t conf_node_set_str_with_len(conf_node_t* node, const char* text, uint32_t len) {
  return_value_if_fail(node != NULL && text != NULL, RET_BAD_PARAMS);
  return_value_if_fail(conf_node_get_value_kind(node) != CONF_NODE_VALUE_NODE, RET_BAD_PARAMS);
  return_value_if_fail(copy_text(node, text, len) == RET_OK, RET_OOM);
  conf_node_set_type(node, CONF_NODE_SIMPLE);
  return RET_OK;
}

ret_t conf_node_get_value(const conf_node_t* node, value_t* v) {
  return_value_if_fail(node != NULL && v != NULL, RET_BAD_PARAMS);
  switch (conf_node_get_value_kind(node)) {
    case CONF_NODE_VALUE_BOOL: value_set_bool(v, node->value.b); break;
    case CONF_NODE_VALUE_INT8: value_set_int8(v, node->value.i8); break;
    case CONF_NODE_VALUE_UINT8: value_set_uint8(v, node->value.u8); break;
    case CONF_NODE_VALUE_INT16: value_set_int16(v, node->value.i16); break;
    case CONF_NODE_VALUE_UINT16: value_set_uint16(v, node->value.u16); break;
    case CONF_NODE_VALUE_INT32: value_set_int32(v, node->value.i32); break;
    case CONF_NODE_VALUE_UINT32: value_set_uint32(v, node->value.u32); break;
    case CONF_NODE_VALUE_INT64: value_set_int64(v, node->value.i64); break;
    case CONF_NODE_VALUE_UINT64: value_set_uint64(v, node->value.u64); break;
    case CONF_NODE_VALUE_FLOAT32: value_set_float32(v, node->value.f32); break;
    case CONF_NODE_VALUE_DOUBLE: value_set_double(v, node->value.f64); break;
    case CONF_NODE_VALUE_STRING: value_set_str(v, node->value.str); break;
    case CONF_NODE_VALUE_SMALL_STRING: value_set_str(v, node->value.small_str); break;
    // Kinds NONE and VALUE_NODE carry no value and give RET_NOT_IMPL.
    default: return RET_NOT_IMPL;
  }
  return RET_OK;
}

/* Paths */

conf_node_t* conf_doc_find_node(conf_doc_t* doc, const char* path, bool create) {
  return conf_doc_find_node_ex(doc, NULL, path, create);
}

conf_node_t* conf_doc_find_node_ex(conf_doc_t* doc, conf_node_t* start, const char* path,
                                   bool create) {
  return_value_if_fail(doc != NULL && path != NULL, NULL);
  conf_node_t* node = start != NULL ? start : doc->root;
  return_value_if_fail(node != NULL, NULL);

  tokenizer_t* t = &doc->tokenizer;
  // The shared tokenizer is repointed at path, so a lookup nested inside another on the same
  // document would clobber it.
  t->str = path;
  t->size = (uint32_t)strlen(path);
  t->cursor = 0;
  uint32_t depth = 0;
  // depth + 1 is passed because next_component compares the depth of the component about to be
  // read against max_depth.
  for (const char* name; (name = next_component(doc, depth + 1)) != NULL;) {
    depth++;
    bool stop = false;
    node = resolve_component(doc, node, name, create, &stop);
    if (node == NULL || stop) break;
  }
  // An empty path resolves nothing and gives NULL rather than start.
  return depth > 0 ? node : NULL;
}

ret_t conf_doc_set(conf_doc_t* doc, const char* path, const value_t* v) {
  return_value_if_fail(doc != NULL && path != NULL && v != NULL, RET_BAD_PARAMS);
  // A root named "root" is created on first use; paths start below it.
  if (doc->root == NULL) {
    doc->root = conf_doc_create_node(doc, "root");
    return_value_if_fail(doc->root != NULL, RET_OOM);
  }
  conf_node_t* node = conf_doc_find_node(doc, path, true);
  // With create, NULL means either a failed allocation or an index past the child count; both are
  // reported as RET_OOM.
  return_value_if_fail(node != NULL, RET_OOM);
  return conf_node_set_value(node, v);
}

ret_t conf_doc_set_int(conf_doc_t* doc, const char* path, int32_t x) {
  value_t v;
  return conf_doc_set(doc, path, value_set_int32(&v, x));
}

ret_t conf_doc_set_bool(conf_doc_t* doc, const char* path, bool x) {
  value_t v;
  return conf_doc_set(doc, path, value_set_bool(&v, x));
}

ret_t conf_doc_set_float(conf_doc_t* doc, const char* path, float x) {
  value_t v;
  return conf_doc_set(doc, path, value_set_float32(&v, x));
}

ret_t conf_doc_set_str(conf_doc_t* doc, const char* path, const char* x) {
  value_t v;
  return conf_doc_set(doc, path, value_set_str(&v, x));
}

ret_t conf_doc_get(conf_doc_t* doc, const char* path, value_t* v) {
  return_value_if_fail(doc != NULL, RET_BAD_PARAMS);
  return conf_doc_get_ex(doc, doc->root, path, v);
}

ret_t conf_doc_get_ex(conf_doc_t* doc, conf_node_t* start, const char* path, value_t* v) {
  return_value_if_fail(doc != NULL && path != NULL && v != NULL, RET_BAD_PARAMS);
  conf_node_t* node = conf_doc_find_node_ex(doc, start, path, false);
  // The meta field is the text from the first '#' in path; resolution already stopped at the node
  // that owns it.
  const char* hash = strchr(path, '#');
  if (node != NULL && hash == NULL) return conf_node_get_value(node, v);
  if (node != NULL && strcmp(hash, "#name") == 0) {
    value_set_str(v, conf_node_get_name(node));
  } else if (node != NULL && strcmp(hash, "#size") == 0) {
    value_set_uint32(v, conf_node_count_children(node));
  } else if (node != NULL && strcmp(hash, "#index") == 0) {
    // A node without a parent gives -1, which the cast turns into 4294967295.
    value_set_uint32(v, (uint32_t)conf_node_get_index(node));
  } else {
    // v is always set, so callers see 0 rather than garbage on failure.
    value_set_int32(v, 0);
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

int32_t conf_doc_get_int(conf_doc_t* doc, const char* path, int32_t defval) {
  value_t v;
  return conf_doc_get(doc, path, &v) == RET_OK ? value_int32(&v) : defval;
}

bool conf_doc_get_bool(conf_doc_t* doc, const char* path, bool defval) {
  value_t v;
  return conf_doc_get(doc, path, &v) == RET_OK ? value_bool(&v) : defval;
}

float conf_doc_get_float(conf_doc_t* doc, const char* path, float defval) {
  value_t v;
  return conf_doc_get(doc, path, &v) == RET_OK ? value_float32(&v) : defval;
}

const char* conf_doc_get_str(conf_doc_t* doc, const char* path, const char* defval) {
  value_t v;
  return conf_doc_get(doc, path, &v) == RET_OK ? value_str(&v) : defval;
}

ret_t conf_doc_remove(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  return_value_if_fail(node != NULL, doc != NULL && path != NULL ? RET_NOT_FOUND : RET_BAD_PARAMS);
  // The order matters: descendants are freed first, then the node is unlinked, then freed.
  destroy_descendants(doc, node);
  unlink_node(doc, node);
  return conf_doc_destroy_node(doc, node);
}

ret_t conf_doc_clear(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  return_value_if_fail(node != NULL, doc != NULL && path != NULL ? RET_NOT_FOUND : RET_BAD_PARAMS);
  destroy_descendants(doc, node);
  return RET_OK;
}

ret_t conf_doc_move_up(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  return_value_if_fail(node != NULL, doc != NULL && path != NULL ? RET_NOT_FOUND : RET_BAD_PARAMS);
  // Only parented nodes have a previous sibling, so top-level nodes and first children fail with
  // RET_FAIL.
  conf_node_t* prev = conf_node_get_prev_sibling(node);
  return_value_if_fail(prev != NULL, RET_FAIL);
  return swap_with_next(doc, prev, node);
}

ret_t conf_doc_move_down(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  return_value_if_fail(node != NULL, doc != NULL && path != NULL ? RET_NOT_FOUND : RET_BAD_PARAMS);
  // Top-level nodes and last children cannot move down.
  return_value_if_fail(node->parent != NULL && node->next != NULL, RET_FAIL);
  return swap_with_next(doc, node, node->next);
}

bool conf_doc_exists(conf_doc_t* doc, const char* path) { return find_existing(doc, path) != NULL; }

bool conf_doc_is_first(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  return node != NULL && node->parent != NULL && conf_node_get_first_child(node->parent) == node;
}

bool conf_doc_is_last(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  // A top-level node with no next sibling also counts as last.
  return node != NULL && node->next == NULL;
}

ret_t conf_doc_add_child(conf_doc_t* doc, const char* path) {
  conf_node_t* node = find_existing(doc, path);
  return_value_if_fail(node != NULL, doc != NULL && path != NULL ? RET_NOT_FOUND : RET_BAD_PARAMS);
  char name[16];
  // The new child is named by the current child count, e.g. "3" when three children exist; 16
  // bytes hold any uint32_t in decimal.
  ve_snprintf(name, sizeof(name), "%u", conf_node_count_children(node));
  conf_node_t* child = conf_doc_create_node(doc, name);
  return_value_if_fail(child != NULL, RET_OOM);
  return conf_doc_append_child(doc, node, child);
}
