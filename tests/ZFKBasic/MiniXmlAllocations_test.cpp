// Mini-XML under a failed allocation, as the item tree, the XML document and the stand-in's
// document and workspace readers call it: the parse ends with an error or a whole tree, never
// a crash, and leaves no block behind. The bundled build used to keep an element whose name
// could not be copied and then compare that null name with the close tag.
#include "TestMemory.h"

#include <mxml.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char kText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n"
    "<doc a=\"1\" b=\"two\"><item id=\"3\">some text &amp; more</item><![CDATA[raw]]>"
    "<group><frame x=\"1.5\" y=\"2\"/><frame x=\"3\"/></group><empty/></doc>\n";

std::string Saved(mxml_node_t* fTree) {
  char* text = mxmlSaveAllocString(fTree, MXML_NO_CALLBACK);
  std::string saved = text ? text : "";
  free(text);
  return saved;
}

TEST(MiniXmlAllocations, EveryFailedAllocationEndsTheParseWithAnErrorOrTheWholeTree) {
  mxmlSetErrorCallback([](const char*) {});  // the library prints its errors otherwise
  const mxml_load_cb_t callbacks[] = {MXML_NO_CALLBACK, MXML_OPAQUE_CALLBACK};
  for (mxml_load_cb_t callback : callbacks) {
    mxml_node_t* whole = mxmlLoadString(nullptr, kText, callback);
    ASSERT_NE(nullptr, whole);
    const std::string expected = Saved(whole);
    mxmlDelete(whole);
    int refused = 0;
    for (long n = 1;; ++n) {
      mxml_node_t* tree;
      bool failed;
      long live;
      {
        TestFailingNthMalloc failing(n);
        tree = mxmlLoadString(nullptr, kText, callback);
        failed = failing.Failed();
        live = failing.LiveBlocks();
      }
      if (tree) {  // despite a failure, only the whole tree
        EXPECT_EQ(expected, Saved(tree)) << "allocation " << n;
        mxmlDelete(tree);
      } else {
        EXPECT_TRUE(failed) << "allocation " << n;
        EXPECT_EQ(0, live) << "allocation " << n;
        ++refused;
      }
      if (!failed) break;
    }
    EXPECT_GT(refused, 10);
  }
  mxmlSetErrorCallback(nullptr);
}

}  // namespace
