/*
 * Reads text files whole and expands their include directives in place, recursively. `read_to_str`
 * loads a file and hands any text containing a directive to `expand`. `expand` walks the
 * directives; each one in plain text goes to `append_included`, which reads the named file through
 * `read_to_str` again. Directives inside quotes or a property section are copied untouched by
 * `append_unexpanded`. One `include_ctx_t` is shared by the whole recursion, and its `too_deep`
 * flag is the only failure that travels back up to the outermost call.
 */
#include "io/include_expand.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/path.h"
#include "io/fs.h"

#define INCLUDE_TAG "<?include"
#define INCLUDE_TAG_LEN 9
#define INCLUDE_PATH_SIZE 260
#define PROPERTY_TAG "property"
#define PROPERTY_TAG_LEN 8

namespace {

// `depth` counts the `expand` calls now running. `too_deep` is sticky: once set, every caller up
// the chain sees it and turns its own result into `RET_FAIL`.
struct include_ctx_t {
  uint32_t depth;
  bool too_deep;
};

// Declared ahead because `read_to_str` and `expand` call each other through `append_included`.
ret_t read_to_str(const char* path, str_t* out, include_ctx_t* ctx);

// Reads the file that a plain directive names and appends its expanded text.
ret_t append_included(const char* path, const char* name, uint32_t name_len, str_t* out,
                      include_ctx_t* ctx) {
  str_t tmp;
  // `tmp` first holds the name taken from the directive. It is then reused for the included file's
  // text, since `read_to_str` clears it before filling it.
  str_init(&tmp, 1024);
  char inc_path[INCLUDE_PATH_SIZE];
  ret_t ret = str_set_with_len(&tmp, name, name_len);
  // The included name replaces the last component of the including file's path. The name is
  // therefore looked up next to the file that holds the directive.
  if (ret == RET_OK) ret = path_replace_basename(inc_path, sizeof(inc_path), path, tmp.str);
  if (ret == RET_OK) {
    // An unreadable include adds nothing; only too deep a nesting stops the expansion.
    read_to_str(inc_path, &tmp, ctx);
    // The result of `read_to_str` is ignored on purpose. A missing file adds an empty `tmp`, and
    // only the shared `too_deep` flag aborts.
    ret = ctx->too_deep ? RET_FAIL : str_append_with_len(out, tmp.str, tmp.size);
  } else {
    ret = RET_FAIL;
  }
  str_reset(&tmp);
  return ret;
}

// A directive in quotes or a property is copied up to the text that closes that context.
ret_t append_unexpanded(str_t* out, const char** cur, const char* directive,
                        include_quote_state_t state) {
  // For a directive inside `a="<?include "x"?>"`, the copy runs from `cur` through the quote that
  // closes the attribute after `?>`. In a property section it runs through the next "property"
  // instead.
  const char* end = strstr(directive, "?>");
  const char* close = NULL;
  uint32_t close_len = 1;
  if (end != NULL) {
    if (state == INCLUDE_STATE_PROPERTY) {
      close = strstr(end, PROPERTY_TAG);
      close_len = PROPERTY_TAG_LEN;
    } else {
      close = strchr(end, state == INCLUDE_STATE_DQUOTE ? '"' : '\'');
    }
  }
  // With no closing text, the rest of the input is copied as it stands. `cur` becomes NULL, which
  // ends the caller's loop without an error.
  if (close == NULL) {
    log_error("do not find close property string !");
    str_append(out, *cur);
    *cur = NULL;
    return RET_OK;
  }
  ret_t ret = str_append_with_len(out, *cur, (uint32_t)(close + close_len - *cur));
  *cur = close + close_len;
  return ret;
}

ret_t expand(const char* path, str_t* out, const char* text, include_ctx_t* ctx) {
  // The outermost call runs at depth 0. A file that includes itself therefore expands 16 times,
  // and the 17th call sets `too_deep`.
  if (ctx->depth >= INCLUDE_DEPTH_MAX) {
    log_error("include nesting deeper than %d: %s\n", INCLUDE_DEPTH_MAX, path);
    ctx->too_deep = true;
    return RET_FAIL;
  }
  ctx->depth++;
  ret_t ret = RET_OK;
  const char* cur = text;
  while (ret == RET_OK && cur != NULL) {
    const char* directive = strstr(cur, INCLUDE_TAG);
    if (directive == NULL) {
      ret = str_append(out, cur);
      break;
    }
    // The state is scanned from `cur`, which always sits just after a directive or its closing
    // text, so every scan starts outside any quote.
    include_quote_state_t state = ve_include_quote_state(cur, directive);
    if (state != INCLUDE_STATE_PLAIN) {
      ret = append_unexpanded(out, &cur, directive, state);
      continue;
    }
    // The text before the directive is appended even when the directive then turns out to be
    // malformed.
    ret = str_append_with_len(out, cur, (uint32_t)(directive - cur));
    const char* open = strchr(directive + INCLUDE_TAG_LEN, '"');
    const char* close = open != NULL ? strchr(open + 1, '"') : NULL;
    const char* end = close != NULL ? strchr(close + 1, '>') : NULL;
    // A directive without a quoted name or a closing '>' fails here, and the rest of the text is
    // dropped.
    if (end == NULL) {
      ret = RET_FAIL;
      break;
    }
    if (ret == RET_OK) ret = append_included(path, open + 1, (uint32_t)(close - open - 1), out, ctx);
    cur = end + 1;
  }
  // Restored on every path that incremented it, so sibling includes see the same depth.
  ctx->depth--;
  return ret;
}

ret_t read_to_str(const char* path, str_t* out, include_ctx_t* ctx) {
  str_clear(out);
  uint32_t len = 0;
  char* data = (char*)file_read(path, &len);
  return_value_if_fail(data != NULL, RET_FAIL);
  ret_t ret = RET_OK;
  if (strstr(data, INCLUDE_TAG) != NULL) {
    // The return value of `expand` is dropped. A malformed directive leaves partial text in `out`
    // but still counts as a successful read; only too deep a nesting fails.
    expand(path, out, data, ctx);
    if (ctx->too_deep) ret = RET_FAIL;
  } else {
    ret = str_set_with_len(out, data, len);
  }
  ve_mem_free(data);
  return ret;
}

}  // namespace

include_quote_state_t ve_include_quote_state(const char* start, const char* end) {
  include_quote_state_t state = INCLUDE_STATE_PLAIN;
  for (const char* p = start; p != NULL && p < end && *p != '\0'; p++) {
    bool quoted = state == INCLUDE_STATE_DQUOTE || state == INCLUDE_STATE_SQUOTE;
    if (*p == '"' && state != INCLUDE_STATE_SQUOTE && state != INCLUDE_STATE_PROPERTY) {
      state = state == INCLUDE_STATE_DQUOTE ? INCLUDE_STATE_PLAIN : INCLUDE_STATE_DQUOTE;
    } else if (*p == '\'' && state != INCLUDE_STATE_DQUOTE && state != INCLUDE_STATE_PROPERTY) {
      state = state == INCLUDE_STATE_SQUOTE ? INCLUDE_STATE_PLAIN : INCLUDE_STATE_SQUOTE;
    } else if (!quoted && strncmp(p, PROPERTY_TAG, PROPERTY_TAG_LEN) == 0) {
      state = state == INCLUDE_STATE_PROPERTY ? INCLUDE_STATE_PLAIN : INCLUDE_STATE_PROPERTY;
      p += PROPERTY_TAG_LEN - 1;
    }
  }
  return state;
}

ret_t ve_file_read_to_str(const char* path, str_t* out) {
  return_value_if_fail(path != NULL && out != NULL, RET_BAD_PARAMS);
  // Each public call starts a fresh context at depth 0.
  include_ctx_t ctx = {0, false};
  return read_to_str(path, out, &ctx);
}

ret_t ve_str_expand_include(const char* path, str_t* out, const char* text) {
  return_value_if_fail(path != NULL && out != NULL && text != NULL, RET_BAD_PARAMS);
  include_ctx_t ctx = {0, false};
  return expand(path, out, text, &ctx);
}
