#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Standard output and error sent to one file, as `mowball ... 2>&1 | less` does: a log line comes
// after what the program printed before it, although standard output is buffered there.
TEST(LogTest, LinesStayInOrderWithStandardOutputSentToTheSamePlace) {
  char name[] = "/tmp/mowball-log-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  std::fflush(stdout);
  std::cout.flush();
  const int savedOut = dup(1), savedErr = dup(2);
  dup2(file, 1);
  dup2(file, 2);
  char buffer[4096];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);  // as for a pipe

  std::cout << "frame 1 OnFirstShot\n";
  Log::Warning("something is missing");
  std::cout << "frame 2 OnFenceBreak\n";

  std::fflush(stdout);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  close(savedOut);
  close(savedErr);
  close(file);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(name);
  EXPECT_EQ(text.str(), "frame 1 OnFirstShot\nwarning: something is missing\nframe 2 OnFenceBreak\n");
}

}  // namespace
}  // namespace engine
