#include "engine/data/JsonDocument.h"

#include <fstream>
#include <sstream>

namespace engine {

std::string PointerAppend(const std::string& pointer, const std::string& key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string PointerAppend(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

int JsonDocument::LineOf(const std::string& pointer) const {
  std::string p = pointer;
  while (true) {
    auto it = lines.find(p);
    if (it != lines.end()) return it->second;
    if (p.empty()) return 0;
    p.resize(p.rfind('/'));
  }
}

namespace {

// Walks text the parser has already accepted and records the line where each value starts.
class LineScanner {
 public:
  LineScanner(const std::string& text, std::unordered_map<std::string, int>& lines) : _text(text), _lines(lines) {}
  void Run() { Value(""); }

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
  void Value(const std::string& pointer) {
    SkipSpace();
    if (_pos >= _text.size()) return;
    _lines.emplace(pointer, _line);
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
        Value(PointerAppend(pointer, key));
        SkipSpace();
        if (_text[_pos++] == '}') return;
      }
    } else if (c == '[') {
      ++_pos;
      SkipSpace();
      if (_text[_pos] == ']') { ++_pos; return; }
      for (std::size_t i = 0; _pos < _text.size(); ++i) {
        Value(PointerAppend(pointer, i));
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
  std::unordered_map<std::string, int>& _lines;
  std::size_t _pos = 0;
  int _line = 1;
};

}  // namespace

std::optional<JsonDocument> JsonDocument::Parse(const std::string& text, const std::string& displayPath, SceneLoadError& error) {
  JsonDocument doc;
  doc.displayPath = displayPath;
  try {
    doc.root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::size_t end = std::min<std::size_t>(e.byte, text.size());
    int line = 1;
    for (std::size_t i = 0; i + 1 < end; ++i)
      if (text[i] == '\n') ++line;
    std::string what = e.what();
    // Drop the library's "[json.exception...] parse error at line L, column C: " lead-in; we give the line ourselves.
    if (auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos) what = what.substr(colon + 2);
    error = SceneLoadError{displayPath, line, "", "", "", "malformed JSON: " + what};
    return std::nullopt;
  }
  LineScanner(text, doc.lines).Run();
  return doc;
}

std::optional<JsonDocument> JsonDocument::Read(const std::string& path, const std::string& displayPath, SceneLoadError& error) {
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
