#pragma once
// Text files read whole with their "<?include "name"?>" directives expanded. A name is taken
// relative to the file that includes it; nesting stops at INCLUDE_DEPTH_MAX levels, so an
// include cycle ends in an error rather than an endless descent. A directive inside a quoted
// text or a "property" section is left as it stands.
#include "core/str.h"

#define INCLUDE_DEPTH_MAX 16

// Where a position lies, counted from the start of a segment.
typedef enum _include_quote_state_t {
  INCLUDE_STATE_PLAIN = 0,
  INCLUDE_STATE_PROPERTY,  // between an odd-numbered and the next occurrence of "property"
  INCLUDE_STATE_DQUOTE,
  INCLUDE_STATE_SQUOTE,
} include_quote_state_t;

// The state at end, scanning from start.
include_quote_state_t ve_include_quote_state(const char* start, const char* end);
// Sets out to the file's text, expanded. RET_FAIL when the file cannot be read or the includes
// nest too deep; a malformed directive stops the expansion early without failing the read.
ret_t ve_file_read_to_str(const char* path, str_t* out);
// Appends text, read from path, to out with its directives expanded. RET_FAIL for a malformed
// directive or too deep a nesting (what was appended stays).
ret_t ve_str_expand_include(const char* path, str_t* out, const char* text);
