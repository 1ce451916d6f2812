#include "engine/data/JsonDocument.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Walks text the parser has already accepted beside the values parsed from it, and records the line
// where each value starts.
class LineScanner {
 public:
  using Record = std::function<void(const Json*, int)>;
  LineScanner(const std::string& text, Record record) : _text(text), _record(std::move(record)) {}
  void Run(const Json& root) {
    if (_text.compare(0, 3, "\xEF\xBB\xBF") == 0) _pos = 3;  // a byte-order mark, which the parser skips too
    Value(&root);
  }

 private:
  void SkipSpace() {
    while (_pos < _text.size()) {
      char c = _text[_pos];
      if (c == '\n') ++_line;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++_pos;
    }
  }
  std::string String() {
    std::string out;
    ++_pos;  // opening quote
    while (_pos < _text.size() && _text[_pos] != '"') {
      if (_text[_pos] == '\\') {
        ++_pos;
        char e = _pos < _text.size() ? _text[_pos] : '\\';
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'u': {
            // Keys with \u escapes are rare; keep the code point's UTF-8 form so pointers still match.
            unsigned cp = std::stoul(_text.substr(_pos + 1, 4), nullptr, 16);
            _pos += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && _text.compare(_pos + 1, 2, "\\u") == 0) {
              unsigned lo = std::stoul(_text.substr(_pos + 3, 4), nullptr, 16);
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              _pos += 6;
            }
            if (cp < 0x80) out += char(cp);
            else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
            else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
            else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
            break;
          }
          default: out += e;
        }
        ++_pos;
      } else {
        out += _text[_pos++];
      }
    }
    ++_pos;  // closing quote
    return out;
  }
  // `value` is the value parsed from the text at _pos (for a key written twice, the one the parser kept).
  void Value(const Json* value) {
    SkipSpace();
    if (_pos >= _text.size()) return;
    if (value) _record(value, _line);
    char c = _text[_pos];
    if (c == '{') {
      ++_pos;
      SkipSpace();
      if (_text[_pos] == '}') { ++_pos; return; }
      while (_pos < _text.size()) {
        SkipSpace();
        std::string key = String();
        SkipSpace();
        ++_pos;  // ':'
        const Json* member = nullptr;
        if (value && value->is_object())
          if (auto it = value->find(key); it != value->end()) member = &*it;
        Value(member);
        SkipSpace();
        if (_text[_pos++] == '}') return;
      }
    } else if (c == '[') {
      ++_pos;
      SkipSpace();
      if (_text[_pos] == ']') { ++_pos; return; }
      for (std::size_t i = 0; _pos < _text.size(); ++i) {
        Value(value && value->is_array() && i < value->size() ? &(*value)[i] : nullptr);
        SkipSpace();
        if (_text[_pos++] == ']') return;
      }
    } else if (c == '"') {
      String();
    } else {
      while (_pos < _text.size() && std::string_view(",]} \t\r\n").find(_text[_pos]) == std::string_view::npos) ++_pos;
    }
  }

  const std::string& _text;
  Record _record;
  std::size_t _pos = 0;
  int _line = 1;
};

// Deeper nesting is refused before parsing: the line scan and the loader walk values recursively, and
// a hand-written scene never needs more than a few dozen levels.
constexpr int kMaxDepth = 256;

// Offset of the bracket that opens level kMaxDepth + 1, or npos.
std::size_t TooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

int LineAt(const std::string& text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// The library's message without its "[json.exception.x.n] " lead-in.
std::string Plain(const std::string& what) {
  if (what.rfind("[json.exception", 0) == 0)
    if (auto close = what.find("] "); close != std::string::npos) return what.substr(close + 2);
  return what;
}

}  // namespace

std::optional<JsonDocument> JsonDocument::Parse(const std::string& text, const std::string& displayPath, SceneLoadError& error) {
  JsonDocument doc;
  doc.displayPath = displayPath;
  if (std::size_t at = TooDeepAt(text); at != std::string::npos) {
    error = SceneLoadError{displayPath, LineAt(text, at), "", "", "", "malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels"};
    return std::nullopt;
  }
  try {
    doc.root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    int line = LineAt(text, e.byte == 0 ? 0 : e.byte - 1);
    std::string what = e.what();
    // Drop the library's "[json.exception...] parse error at line L, column C: " lead-in; we give the line ourselves.
    if (auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos) what = what.substr(colon + 2);
    error = SceneLoadError{displayPath, line, "", "", "", "malformed JSON: " + what};
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("number overflow parsing '1e400'"): the library gives no
    // position, so the line is that of the first occurrence of the quoted text.
    std::string what = Plain(e.what());
    int line = 0;
    if (auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open + 1)
      if (auto at = text.find(what.substr(open + 1, close - open - 1)); at != std::string::npos) line = LineAt(text, at);
    error = SceneLoadError{displayPath, line, "", "", "", "malformed JSON: " + what};
    return std::nullopt;
  }
  doc.text = text;
  return doc;
}

int JsonDocument::LineOf(const Json* value) const {
  if (!_linesFound) {
    _linesFound = true;
    LineScanner(text, [&](const Json* v, int line) {
      if (v == &root) _rootLine = line;
      else _lines.emplace(v, line);  // a repeated key keeps the line it was first written at
    }).Run(root);
  }
  if (value == &root) return _rootLine;
  auto it = _lines.find(value);
  return it == _lines.end() ? 0 : it->second;
}

std::optional<JsonDocument> JsonDocument::Read(const std::string& path, const std::string& displayPath, SceneLoadError& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = SceneLoadError{displayPath, 0, "", "", "", "'" + path + "' is a folder, not a file"};
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = SceneLoadError{displayPath, 0, "", "", "", "cannot read file '" + path + "'"};
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), displayPath, error);
}

}  // namespace engine
