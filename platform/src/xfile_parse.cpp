// ".x" text format: the tokenizer and the parser into a neutral tree.
#include <cstdlib>
#include <cstring>

#include "xfile.h"

namespace platform {
namespace xfile {
namespace {

// Turns the text of a ".x" file into a tree of nodes. Parse checks the fixed 16-byte header, then
// hands the remaining bytes to Parser, which pulls tokens one at a time from Lexer and builds
// nodes by recursive descent. Templates are skipped as raw text, while data objects keep their
// numbers, strings and children. The first error ends the parse: false passes up through each
// caller, and the document is left empty.
enum class Tok { End, Name, Number, String, OpenBrace, CloseBrace, Error };

// Holds bare pointers into the caller's buffer, which must outlive it and needs no terminating
// zero, since reads are checked against end_.
class Lexer {
 public:
  Lexer(const char* data, size_t size) : p_(data), end_(data + size) {}

  Tok Next() {
    for (;;) {
      SkipSpaceAndComments();
      if (p_ >= end_) return Tok::End;
      const char c = *p_;
      if (c == ',' || c == ';') {  // separators: exporters differ in how many they write
        ++p_;
        continue;
      }
      if (c == '<') {  // a GUID: carries nothing we need
        while (p_ < end_ && *p_ != '>') ++p_;
        if (p_ >= end_) return Fail("unterminated GUID");
        ++p_;
        continue;
      }
      break;
    }
    const char c = *p_;
    if (c == '{') {
      ++p_;
      return Tok::OpenBrace;
    }
    if (c == '}') {
      ++p_;
      return Tok::CloseBrace;
    }
    if (c == '"') {
      const char* start = ++p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
      // The end test comes first because *p_ may not be read at end_. Strings have no escapes, so
      // a backslash is kept as an ordinary character.
      if (p_ >= end_ || *p_ != '"') return Fail("unterminated string");
      text_.assign(start, p_);
      ++p_;
      return Tok::String;
    }
    if (IsNameStart(c)) {
      const char* start = p_;
      while (p_ < end_ && IsNameChar(*p_)) ++p_;
      text_.assign(start, p_);
      return Tok::Name;
    }
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      const char* start = p_;
      // Takes the longest run of number characters and leaves the judging to strtod: "1-2" is
      // taken whole, strtod stops after "1", and the token fails as a bad number.
      while (p_ < end_ && (IsDigit(*p_) || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E'))
        ++p_;
      const size_t n = static_cast<size_t>(p_ - start);
      char buf[64];
      if (n >= sizeof buf) return Fail("number too long");
      // strtod needs a terminating zero, which the input may lack, so the digits are copied; 63
      // characters is the longest number accepted.
      std::memcpy(buf, start, n);
      buf[n] = 0;
      char* stop = nullptr;
      number_ = std::strtod(buf, &stop);
      if (stop != buf + n) return Fail("bad number");
      // Older exporters print special values as "-1.#IND00", "1.#INF00" or
      // "1.#QNAN0": all of them read as 0, so that neither a NaN nor an
      // infinity (nor a value that overflows once placed) enters a mesh.
      if (p_ < end_ && *p_ == '#') {
        // For "1.#INF00" strtod has read only "1.". The tail must be eaten here, or the next call
        // would take '#' for a comment and drop the rest of the line.
        ++p_;
        while (p_ < end_ && (IsNameStart(*p_) || IsDigit(*p_))) ++p_;
        number_ = 0.0;
      }
      return Tok::Number;
    }
    if (c == '[' || c == ']') {  // only inside templates, which are skipped whole
      ++p_;
      text_ = std::string(1, c);
      return Tok::Name;
    }
    return Fail("unexpected character");
  }

  // After a '{': skips raw text to the matching '}' (template bodies hold
  // declarations such as "[...]" that are not data tokens).
  bool SkipBlock(int maxDepth) {
    int depth = 1;
    while (p_ < end_) {
      // Comments are skipped here too, so a brace inside one doesn't change the depth and line_
      // stays right for messages.
      SkipSpaceAndComments();
      if (p_ >= end_) break;
      const char c = *p_++;
      if (c == '{' && ++depth > maxDepth) {
        Fail("nesting too deep");
        return false;
      }
      if (c == '}' && --depth == 0) return true;
    }
    Fail("template not closed");
    return false;
  }

  // Overwritten by the next name or string token, so the parser copies it before calling Next
  // again.
  const std::string& Text() const { return text_; }
  double Number() const { return number_; }
  const std::string& Error() const { return error_; }
  int Line() const { return line_; }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

  void SkipSpaceAndComments() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == '\n') {
        ++line_;
        ++p_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++p_;
      } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else {
        return;
      }
    }
  }
  Tok Fail(const char* what) {
    error_ = what;
    return Tok::Error;
  }

  const char* p_;
  const char* end_;
  std::string text_;
  double number_ = 0;
  std::string error_;
  int line_ = 1;
};

class Parser {
 public:
  // `error` may be null; Fail then only returns false.
  Parser(const char* data, size_t size, std::string* error) : lex_(data, size), error_(error) {}

  bool Run(Document* doc) {
    Tok t = lex_.Next();
    while (t != Tok::End) {
      if (t != Tok::Name) return Fail(t, "expected a template or data object");
      if (lex_.Text() == "template") {
        if (!SkipTemplate()) return false;
      } else {
        Node node;
        node.type = lex_.Text();
        if (!ParseObject(&node, 1)) return false;
        doc->objects.push_back(std::move(node));
      }
      t = lex_.Next();
    }
    return true;
  }

 private:
  bool Fail(Tok t, const char* what) {
    if (error_) {
      *error_ = "line " + std::to_string(lex_.Line()) + ": " + (t == Tok::Error ? lex_.Error() : what);
      if (t == Tok::End) *error_ += " (file ends early)";
    }
    return false;
  }

  bool SkipTemplate() {
    Tok t = lex_.Next();
    if (t != Tok::Name) return Fail(t, "template without a name");
    t = lex_.Next();
    if (t != Tok::OpenBrace) return Fail(t, "expected '{' after the template name");
    // SkipBlock has already stored its message, and Tok::Error makes Fail use that one, so the
    // text here can stay empty.
    if (!lex_.SkipBlock(kMaxDepth)) return Fail(Tok::Error, "");
    return true;
  }

  // The type name has been read; reads the optional name and the body.
  bool ParseObject(Node* node, int depth) {
    // Bounds the recursion, so deeply nested input can't exhaust the call stack. Top-level objects
    // count as depth 1.
    if (depth > kMaxDepth) return Fail(Tok::Name, "nesting too deep");
    Tok t = lex_.Next();
    if (t == Tok::Name) {
      node->name = lex_.Text();
      t = lex_.Next();
    }
    if (t != Tok::OpenBrace) return Fail(t, "expected '{'");
    for (;;) {
      t = lex_.Next();
      switch (t) {
        case Tok::CloseBrace:
          return true;
        case Tok::Number:
          // Separators never reach the parser, so "2;1.0,5.0;;" becomes just 2, 1, 5; a reader of
          // the node must find the groups from the counts in the data.
          node->numbers.push_back(lex_.Number());
          break;
        case Tok::String:
          node->strings.push_back(lex_.Text());
          break;
        // "{ Mat1 }" becomes a child with isReference set, the name "Mat1" and no type. It is not
        // looked up here, and a name is not required.
        case Tok::OpenBrace: {  // a reference to an object named elsewhere
          Node ref;
          ref.isReference = true;
          t = lex_.Next();
          if (t == Tok::Name) {
            ref.name = lex_.Text();
            t = lex_.Next();
          }
          if (t != Tok::CloseBrace) return Fail(t, "expected '}' after a reference");
          node->children.push_back(std::move(ref));
          break;
        }
        // A bare name inside a body is the type of a nested object, which reads up to its own '}'
        // before this loop goes on.
        case Tok::Name: {
          Node child;
          child.type = lex_.Text();
          if (!ParseObject(&child, depth + 1)) return false;
          node->children.push_back(std::move(child));
          break;
        }
        case Tok::End:
        case Tok::Error:
          return Fail(t, "data object not closed");
      }
    }
  }

  Lexer lex_;
  std::string* error_;
};

// Accepts, for example, "xof 0302txt 0032". The size test comes first because the comparisons
// below read all 16 bytes.
bool CheckHeader(const char* data, size_t size, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = what;
    return false;
  };
  if (size < 16) return fail("not a .x file: header too short");
  if (std::memcmp(data, "xof ", 4) != 0) return fail("not a .x file");
  if (std::memcmp(data + 4, "03", 2) != 0) return fail("unsupported major version");
  for (int i = 6; i < 8; ++i)
    if (data[i] < '0' || data[i] > '9') return fail("bad minor version");
  if (std::memcmp(data + 8, "txt ", 4) != 0) return fail("only the text format is read");
  // Both sizes are treated alike: numbers are written as text and always read as double.
  if (std::memcmp(data + 12, "0032", 4) != 0 && std::memcmp(data + 12, "0064", 4) != 0)
    return fail("bad float size");
  return true;
}

}  // namespace

bool Parse(const char* data, size_t size, Document* doc, std::string* error) {
  doc->objects.clear();
  if (!data || !CheckHeader(data, size, error)) return false;
  Parser parser(data + 16, size - 16, error);
  if (!parser.Run(doc)) {
    // Objects completed before the error are dropped, so a caller never sees half a file.
    doc->objects.clear();
    return false;
  }
  return true;
}

}  // namespace xfile
}  // namespace platform
