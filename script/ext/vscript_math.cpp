// The math module: every function reads its arguments as double and answers in double or bool.
#include "script/ext/vscript_math.h"

#include <cmath>
#include <cstdlib>

namespace {

// Degree conversions use the single-precision pi widened to double, so scripts written against
// it see the same figures (sin_deg(90) is not exactly 1).
const double DEG_PI = (double)3.1415925f;
// Half a turn in degrees; d2r and r2d scale by the ratio of this to DEG_PI.
const double HALF_TURN_DEG = 180.0;
// Number of evenly spaced values random0to1 can return: each answer is a multiple of 1/100000.
const int32_t RANDOM_STEPS = 100000;

// Converts with DEG_PI rather than the exact pi, so d2r(180) equals DEG_PI, which is a little
// below the true pi.
double d2r(double x) { return x * DEG_PI / HALF_TURN_DEG; }
// Inverse of d2r with the same constant. Because DEG_PI is a little below pi, r2d(pi) comes out a
// little above 180.
double r2d(double x) { return x * HALF_TURN_DEG / DEG_PI; }

// acos yields radians in [0, pi], which are then turned into degrees; acos_deg(-1) is therefore
// slightly over 180, and any input outside [-1, 1] gives NaN.
double acos_deg(double x) { return r2d(acos(x)); }
double asin_deg(double x) { return r2d(asin(x)); }
double atan_deg(double x) { return r2d(atan(x)); }
// The degree forms convert the argument first and then call the radian function, so they inherit
// DEG_PI's offset.
double cos_deg(double x) { return cos(d2r(x)); }
double sin_deg(double x) { return sin(d2r(x)); }
double tan_deg(double x) { return tan(d2r(x)); }
// y comes first, as with atan2, so atan2_deg(1, 0) is the degree form of pi/2, about 90.
double atan2_deg(double y, double x) { return r2d(atan2(y, x)); }
// Computed through natural logarithms: 0 gives -infinity and a negative input gives NaN.
double log10_of(double x) { return log(x) / log(10.0); }
double pow10_of(double x) { return pow(10.0, x); }

// Exact: a fraction, NaN or a value outside int32 (saturated by value_int) is not an integer.
bool is_int(const value_t* v) { return (double)value_int(v) == value_double(v); }

// Trial division by odd numbers up to the truncated square root. For 29 the limit is 5, neither 3
// nor 5 divides it, so it is prime. For 25 the limit is also 5 and 5 divides it.
bool is_prime(int32_t x) {
  // Zero, one and every negative number are not prime.
  if (x <= 1) return false;
  if (x == 2) return true;
  // Even numbers are handled here, which lets the loop step over odd divisors only.
  if (x % 2 == 0) return false;
  // Truncation is enough because a composite number has a factor no greater than its square root;
  // for 9 the limit is 3, which catches 9 % 3.
  const int32_t last = (int32_t)sqrt((double)x);
  for (int32_t d = 3; d <= last; d += 2) {
    if (x % d == 0) return false;
  }
  return true;
}

// Defines one script function that takes exactly one argument. expr must write result through x,
// the first argument; the (void) cast is there for an expr that never reads x. Once the count
// check passes, the function returns RET_OK.
#define MATH_FUNC1(name, check_name, expr)                                 \
  ret_t name(vscript_t* vscript, vscript_args_t* args, value_t* result) {  \
    VSCRIPT_FUNC_CHECK(args->size == 1, check_name);                       \
    const value_t* x = args->args;                                         \
    (void)x;                                                               \
    expr;                                                                  \
    return RET_OK;                                                         \
  }

// Defines a two-argument script function that hands fn the arguments, read as double, in script
// order.
#define MATH_FUNC2(name, check_name, fn)                                                    \
  ret_t name(vscript_t* vscript, vscript_args_t* args, value_t* result) {                   \
    VSCRIPT_FUNC_CHECK(args->size == 2, check_name);                                        \
    value_set_double(result, fn(value_double(args->args), value_double(args->args + 1)));   \
    return RET_OK;                                                                          \
  }

// Reads x as a double, applies fn and stores the double result.
#define DOUBLE_OF(fn) value_set_double(result, fn(value_double(x)))
// Stores a condition as a bool result.
#define BOOL_OF(cond) value_set_bool(result, cond)

// Every script name in the table below maps to one of these functions. The radian forms call the C
// library directly.
MATH_FUNC1(func_d2r, "func_d2r", DOUBLE_OF(d2r))
MATH_FUNC1(func_r2d, "func_r2d", DOUBLE_OF(r2d))
MATH_FUNC1(func_acos, "func_acos", DOUBLE_OF(acos))
MATH_FUNC1(func_asin, "func_asin", DOUBLE_OF(asin))
MATH_FUNC1(func_atan, "func_atan", DOUBLE_OF(atan))
MATH_FUNC2(func_atan2, "func_atan2", atan2)
MATH_FUNC1(func_cos, "func_cos", DOUBLE_OF(cos))
MATH_FUNC1(func_sin, "func_sin", DOUBLE_OF(sin))
MATH_FUNC1(func_tan, "func_tan", DOUBLE_OF(tan))
MATH_FUNC1(func_acos_deg, "func_acos_deg", DOUBLE_OF(acos_deg))
MATH_FUNC1(func_asin_deg, "func_asin_deg", DOUBLE_OF(asin_deg))
MATH_FUNC1(func_atan_deg, "func_atan_deg", DOUBLE_OF(atan_deg))
MATH_FUNC2(func_atan2_deg, "func_atan2_deg", atan2_deg)
MATH_FUNC1(func_cos_deg, "func_cos_deg", DOUBLE_OF(cos_deg))
MATH_FUNC1(func_sin_deg, "func_sin_deg", DOUBLE_OF(sin_deg))
MATH_FUNC1(func_tan_deg, "func_tan_deg", DOUBLE_OF(tan_deg))
MATH_FUNC1(func_is_int, "func_is_int", BOOL_OF(is_int(x)))
// value_int % 2 is -1 for negative odd numbers, so odd is "not zero", not "equals one".
MATH_FUNC1(func_is_odd, "func_is_odd", BOOL_OF(is_int(x) && value_int(x) % 2 != 0))
MATH_FUNC1(func_is_even, "func_is_even", BOOL_OF(is_int(x) && value_int(x) % 2 == 0))
MATH_FUNC1(func_is_negative, "func_is_negative", BOOL_OF(value_double(x) < 0))
MATH_FUNC1(func_is_positive, "func_is_positive", BOOL_OF(value_double(x) > 0))
MATH_FUNC1(func_exp, "func_exp", DOUBLE_OF(exp))
MATH_FUNC1(func_log, "func_log", DOUBLE_OF(log))
MATH_FUNC1(func_sqrt, "func_sqrt", DOUBLE_OF(sqrt))
MATH_FUNC2(func_pow, "func_pow", pow)
MATH_FUNC1(func_is_prime, "func_is_prime", BOOL_OF(is_prime(value_int(x))))
MATH_FUNC1(func_log10, "func_log10", DOUBLE_OF(log10_of))
MATH_FUNC1(func_pow10, "func_pow10", DOUBLE_OF(pow10_of))

// Takes any arguments; the generator was seeded when the platform layer started.
ret_t func_random0to1(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  // rand() reduced mod 100000 and then divided, so the value lies in [0, 0.99999] and never
  // reaches 1.
  value_set_double(result, (rand() % RANDOM_STEPS) / (double)RANDOM_STEPS);
  return RET_OK;
}

// Each name becomes a script function once registered. The NULL pair marks the end of the table.
// The natural logarithm is registered as "logf".
const vscript_func_table_item_t s_math_funcs[] = {
    {"d2r", func_d2r},
    {"r2d", func_r2d},
    {"acos", func_acos},
    {"asin", func_asin},
    {"atan", func_atan},
    {"atan2", func_atan2},
    {"cos", func_cos},
    {"sin", func_sin},
    {"tan", func_tan},
    {"acos_deg", func_acos_deg},
    {"asin_deg", func_asin_deg},
    {"atan_deg", func_atan_deg},
    {"atan2_deg", func_atan2_deg},
    {"cos_deg", func_cos_deg},
    {"sin_deg", func_sin_deg},
    {"tan_deg", func_tan_deg},
    {"is_int", func_is_int},
    {"is_odd", func_is_odd},
    {"is_even", func_is_even},
    {"is_negative", func_is_negative},
    {"is_positive", func_is_positive},
    {"random0to1", func_random0to1},
    {"exp", func_exp},
    {"logf", func_log},
    {"sqrt", func_sqrt},
    {"pow", func_pow},
    {"is_prime", func_is_prime},
    {"log10", func_log10},
    {"pow10", func_pow10},
    {NULL, NULL},
};

}  // namespace

// Registers every entry of s_math_funcs and passes on the registry's result.
ret_t vscript_math_register(void) { return vscript_register_funcs(s_math_funcs); }
