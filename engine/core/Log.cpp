#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
// The log is process-wide by nature: every part of the program writes to one place.
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool echo = true;
};
LogState& State() {
  static LogState state;
  return state;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  if (s.echo) {
    // Flush stdout first: a log line stays after what was printed before it when both go to one file.
    std::fflush(stdout);
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
  }
  for (auto& [id, sink] : s.sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

LogCapture::LogCapture() {
  _id = Log::AddSink([this](LogLevel, std::string_view m) { _lines.emplace_back(m); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }
int LogCapture::Count(std::string_view line) const {
  int n = 0;
  for (auto& l : _lines) n += (l == line);
  return n;
}

}  // namespace engine
