#pragma once
// Formats a widget's value by a format that comes from outside (a UI description, a script).
// The format reaches the formatter only when it holds exactly one conversion that fits the
// value: an integer one (d i o u x X) when the format holds the letter d, x or X anywhere, a
// floating one (f e g a, either case) otherwise; flags, a width and a precision of at most two
// digits each are allowed and "%%" is free. Length modifiers, '*' and '%n' never fit.
#include <cstddef>
#include <cstdint>

// The text of the value, an integer one rounded half away from zero and saturated to 32 bits;
// false (the text untouched) when the format does not fit.
bool value_format(char* text, size_t size, const char* format, double value);

// The text of an integer value: any one fitting conversion, integer or floating, takes it, the
// letters d, x and X deciding nothing; false (the text untouched) when the format does not fit.
bool value_format_int(char* text, size_t size, const char* format, int32_t value);
