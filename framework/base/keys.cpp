// Key names and codes: SDL's key codes under SDL's names, with a few rows of the toolkit's own.
#include <SDL_keycode.h>

#include "core/log.h"
#include "core/utils.h"
#include "framework/base/enums.h"

namespace {

// The size of the stack buffer that key_code_find_by_name writes the normalized name into.
const uint32_t KEY_NAME_BUFFER = 32;

// A row named by the token as it is written, with SDL's code of the same name; KEY(RETURN) gives
// {"RETURN", 0, SDLK_RETURN}. The type is 0 in every row.
#define KEY(name) {#name, 0, (int32_t)SDLK_##name}
// A row whose name differs from SDL's or whose value is given directly, such as "EQUAL" for
// SDLK_EQUALS.
#define CHAR_KEY(name, c) {name, 0, (int32_t)(c)}

// Lookups return the first matching row, so the order of rows matters. BACK comes before AC_BACK
// and both hold SDLK_AC_BACK, so a lookup by that value yields "BACK". Single letters keep their
// case, so "a" finds SDL's letter code and "A" finds the character 'A'.
const name_value_entry_t s_keys[] = {
    KEY(RETURN), KEY(ESCAPE), KEY(BACKSPACE), KEY(TAB), KEY(SPACE), KEY(EXCLAIM), KEY(QUOTEDBL),
    KEY(HASH), KEY(PERCENT), KEY(DOLLAR), KEY(AMPERSAND), KEY(QUOTE), KEY(LEFTPAREN),
    KEY(RIGHTPAREN), KEY(ASTERISK), KEY(PLUS), KEY(COMMA), KEY(MINUS), KEY(PERIOD), KEY(SLASH),
    KEY(0), KEY(1), KEY(2), KEY(3), KEY(4), KEY(5), KEY(6), KEY(7), KEY(8), KEY(9), KEY(COLON),
    KEY(SEMICOLON), KEY(LESS), CHAR_KEY("EQUAL", SDLK_EQUALS), KEY(GREATER), KEY(QUESTION), KEY(AT),
    KEY(LEFTBRACKET), KEY(BACKSLASH), KEY(RIGHTBRACKET), KEY(CARET), KEY(UNDERSCORE),
    KEY(BACKQUOTE),
    KEY(a), KEY(b), KEY(c), KEY(d), KEY(e), KEY(f), KEY(g), KEY(h), KEY(i), KEY(j), KEY(k),
    KEY(l), KEY(m), KEY(n), KEY(o), KEY(p), KEY(q), KEY(r), KEY(s), KEY(t), KEY(u), KEY(v),
    KEY(w), KEY(x), KEY(y), KEY(z),
    CHAR_KEY("A", 'A'), CHAR_KEY("B", 'B'), CHAR_KEY("C", 'C'), CHAR_KEY("D", 'D'),
    CHAR_KEY("E", 'E'), CHAR_KEY("F", 'F'), CHAR_KEY("G", 'G'), CHAR_KEY("H", 'H'),
    CHAR_KEY("I", 'I'), CHAR_KEY("J", 'J'), CHAR_KEY("K", 'K'), CHAR_KEY("L", 'L'),
    CHAR_KEY("M", 'M'), CHAR_KEY("N", 'N'), CHAR_KEY("O", 'O'), CHAR_KEY("P", 'P'),
    CHAR_KEY("Q", 'Q'), CHAR_KEY("R", 'R'), CHAR_KEY("S", 'S'), CHAR_KEY("T", 'T'),
    CHAR_KEY("U", 'U'), CHAR_KEY("V", 'V'), CHAR_KEY("W", 'W'), CHAR_KEY("X", 'X'),
    CHAR_KEY("Y", 'Y'), CHAR_KEY("Z", 'Z'),
    CHAR_KEY("DOT", '.'), CHAR_KEY("DELETE", 127), CHAR_KEY("LEFTBRACE", '('),
    CHAR_KEY("RIGHTBRACE", ')'), CHAR_KEY("BACK", SDLK_AC_BACK),
    KEY(CANCEL), KEY(PRINTSCREEN), KEY(SCROLLLOCK), KEY(PAUSE), KEY(NUMLOCKCLEAR),
    KEY(APPLICATION), KEY(POWER), KEY(F13), KEY(F14), KEY(F15), KEY(F16), KEY(F17), KEY(F18),
    KEY(F19), KEY(F20), KEY(F21), KEY(F22), KEY(F23), KEY(F24), KEY(EXECUTE), KEY(HELP),
    KEY(MENU), KEY(SELECT), KEY(STOP), KEY(AGAIN), KEY(UNDO), KEY(CUT), KEY(COPY), KEY(PASTE),
    KEY(FIND), KEY(MUTE), KEY(VOLUMEUP), KEY(VOLUMEDOWN), KEY(ALTERASE), KEY(SYSREQ), KEY(CLEAR),
    KEY(PRIOR), KEY(RETURN2), KEY(SEPARATOR), KEY(OUT), KEY(OPER), KEY(CLEARAGAIN), KEY(CRSEL),
    KEY(EXSEL), KEY(THOUSANDSSEPARATOR), KEY(DECIMALSEPARATOR), KEY(CURRENCYUNIT),
    KEY(CURRENCYSUBUNIT), KEY(LGUI), KEY(RGUI), KEY(MODE), KEY(AUDIONEXT), KEY(AUDIOPREV),
    KEY(AUDIOSTOP), KEY(AUDIOPLAY), KEY(AUDIOMUTE), KEY(MEDIASELECT), KEY(WWW), KEY(MAIL),
    KEY(CALCULATOR), KEY(COMPUTER), KEY(AC_SEARCH), KEY(AC_HOME), KEY(AC_BACK), KEY(AC_FORWARD),
    KEY(AC_STOP), KEY(AC_REFRESH), KEY(AC_BOOKMARKS), KEY(BRIGHTNESSDOWN), KEY(BRIGHTNESSUP),
    KEY(DISPLAYSWITCH), KEY(KBDILLUMTOGGLE), KEY(KBDILLUMDOWN), KEY(KBDILLUMUP), KEY(EJECT),
    KEY(SLEEP), KEY(APP1), KEY(APP2), KEY(LCTRL), KEY(RCTRL), KEY(LSHIFT), KEY(RSHIFT),
    KEY(LALT), KEY(RALT), KEY(CAPSLOCK), KEY(HOME), KEY(END), KEY(INSERT), KEY(UP), KEY(DOWN),
    KEY(LEFT), KEY(RIGHT), KEY(PAGEUP), KEY(PAGEDOWN), KEY(F1), KEY(F2), KEY(F3), KEY(F4),
    KEY(F5), KEY(F6), KEY(F7), KEY(F8), KEY(F9), KEY(F10), KEY(F11), KEY(F12),
};

#undef KEY
#undef CHAR_KEY

// A row added or removed must change this count too, or the build stops.
static_assert(ARRAY_SIZE(s_keys) == 206, "the key table has 206 rows");

// The caller's table, not copied; it is searched before s_keys.
const name_value_entry_t* s_custom_keys = NULL;
// This is forced to 0 whenever no table is installed.
uint32_t s_custom_keys_nr = 0;

}  // namespace

// A NULL name gives NULL. The name is normalized first, so "return" becomes "RETURN" and finds
// SDLK_RETURN. A custom row with the same name as a built-in row overrides it.
const name_value_entry_t* key_code_find_by_name(const char* name) {
  return_value_if_fail(name != NULL, NULL);
  char normalized[KEY_NAME_BUFFER];
  ve_normalize_key_name(name, normalized);
  const name_value_entry_t* row = NULL;
  if (s_custom_keys != NULL) {
    row = enum_table_find_by_name(s_custom_keys, s_custom_keys_nr, normalized);
  }
  // The built-in table is searched only when the custom table has no match.
  return row != NULL ? row : enum_table_find_by_name(s_keys, ARRAY_SIZE(s_keys), normalized);
}

// The same order as by name: a custom row with a given value hides the built-in one.
const name_value_entry_t* key_code_find_by_value(uint32_t key) {
  const name_value_entry_t* row = NULL;
  if (s_custom_keys != NULL) {
    row = enum_table_find_by_value(s_custom_keys, s_custom_keys_nr, (int32_t)key);
  }
  return row != NULL ? row : enum_table_find_by_value(s_keys, ARRAY_SIZE(s_keys), (int32_t)key);
}

ret_t keys_set_custom(const name_value_entry_t* items, uint32_t nr) {
  s_custom_keys = items;
  // When items is NULL, nr is ignored, so a later lookup never reads past a removed table.
  s_custom_keys_nr = items != NULL ? nr : 0;
  log_debug("Set custom keys : %p, nr = %d\n", (const void*)items, (int)s_custom_keys_nr);
  // This never fails; nr is taken as given.
  return RET_OK;
}
