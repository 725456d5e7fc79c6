/*
 * Tests tokenizer_t, which splits a text using a set of separator characters and an optional set
 * of characters that always form tokens of their own. Tokens wraps tokenizer_init_ex and
 * tokenizer_deinit around one text. all() calls whichever next function it is given until that
 * returns nullptr. Cases cover size limits, quoted strings, bracket-aware expressions and number
 * parsing with defaults.
 */
#include "core/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Tokens {
  tokenizer_t t;
  Tokens(const char* text, const char* separators, const char* singles = nullptr,
         uint32_t len = 0xFFFFFFFF) {
    tokenizer_init_ex(&t, text, len, separators, singles);
  }
  ~Tokens() { tokenizer_deinit(&t); }

  std::vector<std::string> all(const char* (*next)(tokenizer_t*)) {
    std::vector<std::string> out;
    // Each token is copied into a std::string as soon as it is returned.
    for (const char* tok = next(&t); tok != nullptr; tok = next(&t)) out.push_back(tok);
    return out;
  }
};

using Strs = std::vector<std::string>;

TEST(Tokenizer, InitRejectsMissingArgumentsAndLimitsSize) {
  tokenizer_t t;
  EXPECT_EQ(tokenizer_init(&t, nullptr, 3, " "), nullptr);
  EXPECT_EQ(tokenizer_init(&t, "abc", 3, nullptr), nullptr);
  EXPECT_EQ(tokenizer_init(nullptr, "abc", 3, " "), nullptr);
  EXPECT_FALSE(tokenizer_has_more(nullptr));
  EXPECT_EQ(tokenizer_next(nullptr), nullptr);

  Tokens whole("a bc d", " ");
  EXPECT_EQ(whole.t.size, 6u);
  EXPECT_EQ(whole.all(tokenizer_next), (Strs{"a", "bc", "d"}));
}

TEST(Tokenizer, SingleCharTokensStandAlone) {
  Tokens tok("f(a b)", " ", "()");
  EXPECT_EQ(tok.all(tokenizer_next), (Strs{"f", "(", "a", "b", ")"}));
}

TEST(Tokenizer, SingleCharTokenFollowedBySeparatorsLeavesNoToken) {
  // After the '(' token only separators remain. has_more still reports true, yet next returns
  // nullptr.
  Tokens tok("(  ", " ", "()");
  EXPECT_STREQ(tokenizer_next(&tok.t), "(");
  EXPECT_TRUE(tokenizer_has_more(&tok.t));
  EXPECT_EQ(tokenizer_next(&tok.t), nullptr);
}

TEST(Tokenizer, NextUntilReadsPastSizeToTheTerminator) {
  // size is cut to 3, yet next_until reads past it up to the terminator, because the text holds no
  // ';'.
  Tokens tok("abc,defghi", ",", nullptr, 3);
  EXPECT_EQ(tok.t.size, 3u);
  EXPECT_STREQ(tokenizer_next_until(&tok.t, ";"), "abc,defghi");
  EXPECT_FALSE(tokenizer_has_more(&tok.t));

  // With an empty separator set, next_until stops before the first stop character and leaves the
  // cursor on '='. A null stop set returns nullptr.
  Tokens stop("key=value;rest", "", nullptr);
  EXPECT_STREQ(tokenizer_next_until(&stop.t, "=;"), "key");
  EXPECT_EQ(stop.t.str[stop.t.cursor], '=');
  EXPECT_EQ(tokenizer_next_until(&stop.t, nullptr), nullptr);
}

TEST(Tokenizer, NextStrTakesQuotedTokensWhole) {
  // Both quote kinds group their contents, an empty pair yields an empty token, and an unclosed
  // quote runs to the end.
  Tokens tok("'a, b' \"\" plain \"x y", " ,");
  EXPECT_EQ(tok.all(tokenizer_next_str), (Strs{"a, b", "", "plain", "x y"}));

  // Separators right after the opening quote are dropped.
  Tokens lead("\" a\"", " ");
  EXPECT_STREQ(tokenizer_next_str(&lead.t), "a");
}

TEST(Tokenizer, ExprUntilKeepsGroupsAndStrings) {
  Tokens comma("f(a,b),g", ",");
  // The comma inside the parentheses stays in the token. The comma ending it is a separator and is
  // skipped, so the next call yields g.
  EXPECT_STREQ(tokenizer_next_expr_until(&comma.t, ","), "f(a,b)");
  EXPECT_STREQ(tokenizer_next_expr_until(&comma.t, ","), "g");
  EXPECT_EQ(tokenizer_next_expr_until(&comma.t, ","), nullptr);

  // The comma is no separator here, so it stays at the cursor.
  Tokens space("f(a,b),g", " ");
  EXPECT_STREQ(tokenizer_next_expr_until(&space.t, ","), "f(a,b)");
  // The cursor still sits on ',', so the token before it is empty.
  EXPECT_STREQ(tokenizer_next_expr_until(&space.t, ","), "");

  struct Case {
    const char* text;
    const char* token;
  } cases[] = {
      {"a[1,(2,3)],b", "a[1,(2,3)]"},
      {"\"x,\\\"y\",b", "\"x,\\\"y\""},
      {"(\"),\"),b", "(\"),\")"},
      {"{[}],x", "{[}]"},            // only the group's own brackets nest
      {"\"a\\\\\",b", "\"a\\\\\""},  // two backslashes escape each other
      {"(a,b", "(a,b"},              // an open group runs to the end
  };
  // With no separators, each token ends at the first comma outside brackets and strings. Escaped
  // quotes and brackets inside strings do not end or open anything.
  for (const Case& c : cases) {
    Tokens tok(c.text, "");
    EXPECT_STREQ(tokenizer_next_expr_until(&tok.t, ","), c.token) << c.text;
  }
}

TEST(Tokenizer, NumbersFallBackToDefaultOnlyAtTheEnd) {
  Tokens tok("0x10 2.5 ", " ");
  // "0x10" is read as hexadecimal, giving 16. Once the trailing space is consumed nothing is left,
  // so the default 7 comes back.
  EXPECT_EQ(tokenizer_next_int(&tok.t, 7), 16);
  EXPECT_FLOAT_EQ(tokenizer_next_float(&tok.t, 7.0f), 2.5f);
  EXPECT_EQ(tokenizer_next_int(&tok.t, 7), 7);

  Tokens trailing("1  ", " ", "(");
  // A value followed only by separators is still parsed, giving 1 rather than the default.
  EXPECT_EQ(tokenizer_next_int(&trailing.t, 9), 1);
  Tokens only_seps("(  ", " ", "(");
  tokenizer_next(&only_seps.t);
  // has_more is still true after '(', so the default 9 is not used. The missing token parses as 0.
  EXPECT_EQ(tokenizer_next_int(&only_seps.t, 9), 0);
}

}  // namespace
