// The tokenizer's pairs against a plain split of the lines, for values of
// every length around its eight-byte steps, both line ends, and a buffer
// that ends with or without one.
#include <gtest/gtest.h>

#include "cad/io/dxf_tokenizer.h"

#include <string>
#include <vector>

namespace qdmx::cad::dxf {
namespace {

TEST(DxfTokenizer, ValuesOfEveryLengthAndLineEnd) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    for (int len = 1; len <= 40; ++len) {
      for (bool endsWithEol : {true, false}) {
        std::string value;
        for (int i = 0; i < len; ++i) value += static_cast<char>(i % 3 == 2 ? ' ' : 'A' + (i * 7) % 26);
        // a second pair behind, so the first value is read on the fast path
        std::string text = std::string(" 10") + eol + value + eol + "  1" + eol + value;
        if (endsWithEol) text += eol;
        Tokenizer tk(text);
        Pair p;
        std::vector<std::string> got;
        while (tk.next(p)) got.push_back(std::to_string(p.code) + "=" + std::string(p.value) + "@" + std::to_string(p.line));
        EXPECT_FALSE(tk.failed()) << tk.error().toStdString();
        const std::vector<std::string> want = {"10=" + value + "@1", "1=" + value + "@3"};
        EXPECT_EQ(got, want) << "len " << len << " eol " << (eol[0] == '\r' ? (eol[1] ? "CRLF" : "CR") : "LF")
                             << (endsWithEol ? "" : " unterminated");
      }
    }
  }
}

TEST(DxfTokenizer, EmptyValuesStayPairs) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    for (bool slow : {false, true}) {
      // a code with trailing blanks takes the line-by-line path
      const std::string code1 = slow ? "  1 " : "  1";
      const std::string text = std::string("  8") + eol + eol + code1 + eol + eol + "  0" + eol + "EOF" + eol;
      Tokenizer tk(text);
      Pair p;
      std::vector<std::string> got;
      while (tk.next(p)) got.push_back(std::to_string(p.code) + "=" + std::string(p.value) + "@" + std::to_string(p.line));
      EXPECT_FALSE(tk.failed()) << tk.error().toStdString();
      const std::vector<std::string> want = {"8=@1", "1=@3", "0=EOF@5"};
      EXPECT_EQ(got, want) << (eol[0] == '\r' ? (eol[1] ? "CRLF" : "CR") : "LF") << (slow ? " slow" : "");
    }
  }
}

}  // namespace
}  // namespace qdmx::cad::dxf
