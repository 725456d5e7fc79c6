// A widget's text: wide text through the "text" property, UTF-8 conveniences, and
// translatable texts that follow the locale.
#include "core/mem.h"
#include "core/utils.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_resources.h"
#include "io/resources/locale_info.h"

namespace {

// Buffer size used by widget_set_child_text_with_double and widget_set_child_text_with_int.
const uint32_t CHILD_TEXT_SIZE = 128;

// Through the locale of the widget's window (its applet's one, else the global one).
const char* widget_translate(widget_t* widget, const char* id) {
  // The locale is looked up through the widget's window on every call, so the same id may
  // translate differently in windows that carry their own locale.
  return locale_info_tr(widget_get_locale_info(widget), id);
}

// Two NULL texts are equal; NULL and any non-NULL text, even an empty one, are not.
bool texts_equal(const wchar16_t* a, const wchar16_t* b) {
  if (a == NULL || b == NULL) return a == b;
  return wcs_cmp(a, b) == 0;
}

// One-shot handler: RET_REMOVE drops it after the first EVT_BEFORE_PAINT. The translation uses the
// locale the widget reaches at that paint, and it is set without comparing, since the untranslated
// id is what is shown until then.
ret_t widget_translate_at_first_paint(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  if (widget->tr_text != NULL) {
    widget_set_text_utf8_ex(widget, widget_translate(widget, widget->tr_text), false);
  }
  return RET_REMOVE;
}

ret_t widget_re_translate_visit(void*, widget_t* widget) {
  // The class hook runs first. The text is only touched when a translation id is stored, and such
  // widgets are repainted.
  if (widget->vt->on_re_translate != NULL) widget->vt->on_re_translate(widget);
  if (widget->tr_text != NULL) {
    widget_set_text_utf8_ex(widget, widget_translate(widget, widget->tr_text), false);
    widget_invalidate(widget, NULL);
  }
  return RET_OK;
}

// The buffer holds 128 bytes and at most 126 characters are written into it.
template <typename T>
ret_t widget_set_child_text_formatted(widget_t* widget, const char* name, const char* format,
                                      T value) {
  // A NULL format is refused. value arrives as a double or a uint32_t depending on the caller, so
  // the format has to match that type.
  return_value_if_fail(format != NULL, RET_BAD_PARAMS);
  char text[CHILD_TEXT_SIZE];
  ve_snprintf(text, sizeof(text) - 1, format, value);
  return widget_set_child_text_utf8(widget, name, text);
}

}  // namespace

const wchar16_t* widget_get_text(widget_t* widget) {
  value_t v;
  // A widget without a "text" property gives NULL.
  return widget_get_prop(widget, "text", &v) == RET_OK ? value_wstr(&v) : NULL;
}

ret_t widget_set_text(widget_t* widget, const wchar16_t* text) {
  return widget_set_text_ex(widget, text, true);
}

ret_t widget_set_text_ex(widget_t* widget, const wchar16_t* text, bool check_diff) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // With check_diff, a NULL text equals only a NULL current text, so setting NULL over an empty
  // text still goes through.
  if (check_diff && texts_equal(widget->text.str, text)) return RET_OK;
  value_t v;
  return widget_set_prop(widget, "text", value_set_wstr(&v, text));
}

// Only texts whose byte length equals their length in UTF-16 units (plain ASCII) are
// compared; any other text is set again, which is cheaper than converting to compare.
ret_t widget_set_text_utf8_internal(widget_t* widget, const char* text, bool check_diff) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // NULL is treated as the empty string, so clearing the text is compared like any other value.
  if (text == NULL) text = "";
  value_t v;
  if (!check_diff) return widget_set_prop(widget, "text", value_set_str(&v, text));
  uint32_t n = (uint32_t)strlen(text);
  // For example, current text "abc" (3 units) and new text "abd" (3 bytes) go on to the conversion
  // and compare. New text "é" (2 bytes) over current text "x" (1 unit) is set straight away.
  if (n != widget->text.size) return widget_set_prop(widget, "text", value_set_str(&v, text));
  // n + 2 units leave room for the terminator, and the conversion is limited to n + 1 units.
  wchar16_t* wide = VE_ZALLOCN(wchar16_t, n + 2);
  return_value_if_fail(wide != NULL, RET_OOM);
  ve_utf8_to_utf16(text, wide, n + 1);
  ret_t ret = RET_NOT_MODIFIED;
  // A current text with no storage compares as empty, so setting "" on a widget whose text size is
  // 0 reports RET_NOT_MODIFIED.
  if (!texts_equal(widget->text.str != NULL ? widget->text.str : u"", wide)) {
    widget_set_prop(widget, "text", value_set_wstr(&v, wide));
    ret = RET_OK;
  }
  ve_mem_free(wide);
  return ret;
}

ret_t widget_set_text_utf8(widget_t* widget, const char* text) {
  return widget_set_text_utf8_ex(widget, text, true);
}

ret_t widget_set_text_utf8_ex(widget_t* widget, const char* text, bool check_diff) {
  ret_t ret = widget_set_text_utf8_internal(widget, text, check_diff);
  // RET_NOT_MODIFIED stays inside this file; callers see RET_OK whether or not the text changed.
  return ret == RET_NOT_MODIFIED ? RET_OK : ret;
}

ret_t widget_get_text_utf8(widget_t* widget, char* text, uint32_t size) {
  return_value_if_fail(widget != NULL && text != NULL && size > 0, RET_BAD_PARAMS);
  // The buffer is zeroed first, so a widget without a "text" property still returns RET_OK with an
  // empty string. A string value is copied up to size - 1 bytes; a wide one is converted into at
  // most size bytes.
  memset(text, 0, size);
  value_t v;
  if (widget_get_prop(widget, "text", &v) != RET_OK) return RET_OK;
  if (v.type == VALUE_TYPE_STRING) {
    ve_strncpy(text, value_str(&v), size - 1);
  } else if (v.type == VALUE_TYPE_WSTRING && value_wstr(&v) != NULL) {
    ve_utf8_from_utf16(value_wstr(&v), text, size);
  }
  return RET_OK;
}

ret_t widget_set_child_text_utf8(widget_t* widget, const char* name, const char* text) {
  // The child may be anywhere below the widget; the first match in depth-first order is used.
  widget_t* child = widget_lookup(widget, name, true);
  return_value_if_fail(child != NULL, RET_BAD_PARAMS);
  return widget_set_text_utf8(child, text);
}

ret_t widget_get_child_text_utf8(widget_t* widget, const char* name, char* text, uint32_t size) {
  return_value_if_fail(text != NULL && size > 0, RET_BAD_PARAMS);
  // The buffer is emptied before the lookup, so a missing child leaves "" rather than old
  // contents.
  text[0] = '\0';
  widget_t* child = widget_lookup(widget, name, true);
  return_value_if_fail(child != NULL, RET_BAD_PARAMS);
  return widget_get_text_utf8(child, text, size);
}

ret_t widget_set_child_text_with_double(widget_t* widget, const char* name, const char* format,
                                        double value) {
  return widget_set_child_text_formatted(widget, name, format, value);
}

ret_t widget_set_child_text_with_int(widget_t* widget, const char* name, const char* format,
                                     uint32_t value) {
  return widget_set_child_text_formatted(widget, name, format, value);
}

// A non-empty text becomes the translation id, and the shown text then follows the locale. NULL or
// "" removes a stored id and clears the text; a widget with no id ignores it. A NULL widget is
// accepted and nothing happens.
ret_t widget_set_tr_text(widget_t* widget, const char* text) {
  if (widget == NULL) return RET_OK;
  if (text != NULL && text[0] != '\0') {
    widget->tr_text = ve_str_copy(widget->tr_text, text);
    if (widget_get_window(widget) != NULL) {
      // With a window present the translation is applied at once. It is compared with the current
      // text, so an unchanged translation sets nothing.
      widget_set_text_utf8(widget, widget_translate(widget, text));
    } else {
      // Without a window there is no locale to ask yet: translate at the first paint.
      widget_set_text_utf8_ex(widget, text, false);
      widget_on(widget, EVT_BEFORE_PAINT, widget_translate_at_first_paint, widget);
    }
  } else if (widget->tr_text != NULL) {
    VE_FREE(widget->tr_text);
    widget_set_text_utf8_ex(widget, text, false);
    widget_invalidate(widget, NULL);
  }
  return RET_OK;
}

ret_t widget_re_translate(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_foreach(widget, widget_re_translate_visit, NULL);
}
