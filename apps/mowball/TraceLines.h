#pragma once
// The game's event trace as it is written, a line at a time: a stream buffer that hands every complete
// line to its reader, and the reading of one "frame N Event argument" line.
#include <sstream>
#include <streambuf>
#include <string>

namespace mowball {

struct TracedEvent {
  long frame = 0;
  std::string name;      // OnFenceBreak, interface, button, camera, ...
  std::string argument;  // the rest of the line
};

/// True, with `e` filled in, when `line` is an event line of the trace.
inline bool ReadTracedEvent(const std::string& line, TracedEvent& e) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word) || word != "frame" || !(in >> e.frame >> e.name)) return false;
  std::getline(in >> std::ws, e.argument);
  return true;
}

class TraceLineReader : public std::streambuf {
 protected:
  /// One complete line, without its newline.
  virtual void TakeLine(const std::string& line) = 0;
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c != '\n') {
      _line.push_back(static_cast<char>(c));
      return c;
    }
    TakeLine(_line);
    _line.clear();
    return c;
  }

 private:
  std::string _line;
};

}  // namespace mowball
