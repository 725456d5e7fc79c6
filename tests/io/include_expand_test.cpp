/*
 * Tests ve_str_expand_include, which replaces each <?include "name"?> directive with the named
 * file's text, found relative to the file that includes it. It also tests ve_file_read_to_str,
 * which reads a file and expands it the same way, and data_url_copy, which copies data from one
 * URL to another. Expand runs the expansion as if the text came from main.xml in the scratch
 * folder and checks the return code. The tests cover directives that are kept unchanged inside
 * quotes or property elements, malformed directives, include cycles, and copies between files and
 * memory buffers.
 */
#include "io/include_expand.h"

#include "core/url_block.h"

#include "io/data_url_copy.h"
#include "support/data_url_fixture.h"

namespace {

// out is the string each expansion writes to; it is set up and released around every test.
struct IncludeExpand : DataUrlFixture {
  void SetUp() override {
    DataUrlFixture::SetUp();
    str_init(&out, 0);
  }
  void TearDown() override {
    str_reset(&out);
    DataUrlFixture::TearDown();
  }
  std::string Expand(const std::string& text, ret_t expect = RET_OK) {
    // out is cleared first, so each Expand returns only the text from this call.
    str_clear(&out);
    EXPECT_EQ(ve_str_expand_include(P("main.xml").c_str(), &out, text.c_str()), expect) << text;
    // out.str can still be NULL when nothing was appended, so that case is returned as "".
    return out.str != NULL ? out.str : "";
  }
  str_t out;
};

TEST_F(IncludeExpand, ExpandsRelativeToTheIncludingFile) {
  fs_create_dir(os_fs(), P("sub").c_str());
  Write("b.inc", "<b/>");
  Write("sub/c.xml", "<c><?include \"d.inc\"?></c>");
  Write("sub/d.inc", "<d/>");
  // b.inc is found next to main.xml, the file Expand treats as the one doing the including.
  EXPECT_EQ(Expand("<a><?include \"b.inc\"?></a>"), "<a><b/></a>");
  // A space before ?> is accepted, and d.inc is found next to sub/c.xml, the file that includes
  // it, not next to main.xml.
  EXPECT_EQ(Expand("<?include \"sub/c.xml\" ?>-<?include \"b.inc\"?>"), "<c><d/></c>-<b/>");
  EXPECT_EQ(Expand("x<?include \"missing.inc\"?>y"), "xy");  // an unreadable include adds nothing

  Write("main.xml", "<m><?include \"sub/c.xml\"?></m>");
  // Reading a file expands its directives recursively, through sub/c.xml and then d.inc.
  ASSERT_EQ(ve_file_read_to_str(P("main.xml").c_str(), &out), RET_OK);
  EXPECT_STREQ(out.str, "<m><c><d/></c></m>");
}

TEST_F(IncludeExpand, QuotedAndPropertyDirectivesStayAsTheyAre) {
  Write("b.inc", "<b/>");
  const char* kept[] = {
      "<x v=\"<?include \"b.inc\"?>\"/>",
      "<x v='<?include \"b.inc\"?>'/>",
      "<property name=\"p\"><?include \"b.inc\"?></property>",
      "<x v=\"it's\"/><y w='say \"hi\"'/><z t=\"<?include \"b.inc\"?>\"/>",
  };
  // Directives inside an attribute value in either kind of quote, or inside a property element,
  // come back unchanged. The last entry shows that a quote of the other kind inside a value does
  // not end it.
  for (const char* text : kept) EXPECT_EQ(Expand(text), text);
  // After a closed property the directive is plain again.
  EXPECT_EQ(Expand("<property>p</property><?include \"b.inc\"?>"), "<property>p</property><b/>");
  // With a nullptr end the test expects the plain state, even though the text has a double quote
  // and a single quote that are not closed.
  EXPECT_EQ(ve_include_quote_state("a\"b'", nullptr), INCLUDE_STATE_PLAIN);
  const char* t = "x=\"a 'b";
  // The double quote is still open at the end, and the single quote inside it does not count.
  EXPECT_EQ(ve_include_quote_state(t, t + strlen(t)), INCLUDE_STATE_DQUOTE);
  t = "myproperty_x";  // inside a longer word too
  // "property" is found even inside a longer word.
  EXPECT_EQ(ve_include_quote_state(t, t + strlen(t)), INCLUDE_STATE_PROPERTY);
}

TEST_F(IncludeExpand, MalformedDirectives) {
  // A name without quotes, a quote that is not closed, and a missing ?> each give RET_FAIL, with
  // the text before the directive kept.
  EXPECT_EQ(Expand("ab<?include b.inc?>", RET_FAIL), "ab");
  EXPECT_EQ(Expand("ab<?include \"b.inc?>", RET_FAIL), "ab");
  EXPECT_EQ(Expand("ab<?include \"b.inc\"", RET_FAIL), "ab");
  // A quoted directive without its closing text: the rest is copied unchanged.
  EXPECT_EQ(Expand("x='<?include \"b\"?> and on"), "x='<?include \"b\"?> and on");
  // Inside a single-quoted value, a directive without its closing text is copied unchanged and the
  // call returns RET_OK.
  EXPECT_EQ(Expand("x='<?include \"b\""), "x='<?include \"b\"");

  Write("bad.xml", "ab<?include b.inc?>");  // reading still succeeds with what was expanded
  // Expand above reported RET_FAIL for the same text, but reading the file still returns RET_OK
  // with the part that was expanded.
  EXPECT_EQ(ve_file_read_to_str(P("bad.xml").c_str(), &out), RET_OK);
  EXPECT_STREQ(out.str, "ab");
}

TEST_F(IncludeExpand, IncludeCyclesAreAnError) {
  Write("self.xml", "s<?include \"self.xml\"?>");
  Write("a.xml", "a<?include \"b.xml\"?>");
  Write("b.xml", "b<?include \"a.xml\"?>");
  // A file that includes itself, and two files that include each other, both fail.
  EXPECT_EQ(ve_file_read_to_str(P("self.xml").c_str(), &out), RET_FAIL);
  EXPECT_EQ(ve_file_read_to_str(P("a.xml").c_str(), &out), RET_FAIL);
  EXPECT_EQ(Expand("<?include \"a.xml\"?>", RET_FAIL), "");

  // Fifteen nested levels below the top are still read.
  for (int i = 0; i < 15; i++) {
    // n0 through n14 each include the next file, and n15 holds the text, so reading n0 goes 15
    // levels deep.
    Write("n" + std::to_string(i) + ".xml", "<?include \"n" + std::to_string(i + 1) + ".xml\"?>");
  }
  Write("n15.xml", "deep");
  EXPECT_EQ(ve_file_read_to_str(P("n0.xml").c_str(), &out), RET_OK);
  EXPECT_STREQ(out.str, "deep");
}

TEST_F(IncludeExpand, ReadToStr) {
  Write("plain.txt", "no directives");
  EXPECT_EQ(ve_file_read_to_str(P("plain.txt").c_str(), &out), RET_OK);
  EXPECT_STREQ(out.str, "no directives");
  EXPECT_EQ(ve_file_read_to_str(P("missing").c_str(), &out), RET_FAIL);
  // A NULL path is a bad parameter, both when reading and when expanding.
  EXPECT_EQ(ve_file_read_to_str(NULL, &out), RET_BAD_PARAMS);
  EXPECT_EQ(ve_str_expand_include(NULL, &out, "x"), RET_BAD_PARAMS);
}

using DataUrlCopy = DataUrlFixture;

TEST_F(DataUrlCopy, CopiesBetweenUrls) {
  Write("src.json", "{\"a\":1}");
  EXPECT_EQ(data_url_copy(P("dst.json").c_str(), ("file://" + P("src.json")).c_str()), RET_OK);
  EXPECT_EQ(Read("dst.json"), "{\"a\":1}");

  static const char block[] = "from memory";
  char url[DATA_URL_SIZE];
  // Builds a reader URL over the 11 bytes of "from memory" in block.
  data_reader_mem_build_url(block, 11, url);
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  char wurl[DATA_URL_SIZE];
  // The destination is a writer URL over wb, which grows as needed, so wb.cursor afterwards is the
  // number of bytes written.
  data_writer_wbuffer_build_url(&wb, wurl);
  EXPECT_EQ(data_url_copy(wurl, url), RET_OK);
  EXPECT_EQ(std::string((const char*)wb.data, wb.cursor), "from memory");
  wbuffer_deinit(&wb);
  url_block_forget(block);
}

// The destination is opened only after the source was read: a copy onto the same file keeps
// its data.
TEST_F(DataUrlCopy, CopyOntoTheSameFileKeepsItsData) {
  Write("same.txt", "keep me");
  // The same file is both source and destination, and its text is kept.
  EXPECT_EQ(data_url_copy(P("same.txt").c_str(), ("file://" + P("same.txt")).c_str()), RET_OK);
  EXPECT_EQ(Read("same.txt"), "keep me");
}

TEST_F(DataUrlCopy, Failures) {
  Write("src.txt", "x");
  Write("empty.txt", "");
  EXPECT_EQ(data_url_copy(P("dst").c_str(), P("missing").c_str()), RET_FAIL);
  // A destination with a scheme that is not recognised fails.
  EXPECT_EQ(data_url_copy("nowhere://x", P("src.txt").c_str()), RET_FAIL);
  EXPECT_EQ(data_url_copy(P("no/dir/dst").c_str(), P("src.txt").c_str()), RET_FAIL);
  // An empty source returns RET_OK without creating the destination file.
  EXPECT_EQ(data_url_copy(P("dst").c_str(), P("empty.txt").c_str()), RET_OK);  // nothing to copy
  EXPECT_FALSE(file_exist(P("dst").c_str()));

  uint8_t mem[2];
  wbuffer_t wb;
  // A fixed buffer of 2 bytes cannot hold the 3 bytes of "xyz", so the copy fails.
  wbuffer_init(&wb, mem, sizeof(mem));  // too small for the copy
  char wurl[DATA_URL_SIZE];
  data_writer_wbuffer_build_url(&wb, wurl);
  Write("src.txt", "xyz");
  EXPECT_EQ(data_url_copy(wurl, P("src.txt").c_str()), RET_FAIL);
  wbuffer_deinit(&wb);
  EXPECT_EQ(data_url_copy(NULL, "x"), RET_BAD_PARAMS);
}

}  // namespace
