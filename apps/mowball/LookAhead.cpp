/*
 * Forks one child per candidate, lets them all play at the same time, and collects each score
 * through that child's own pipe.
 */
#include "LookAhead.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace mowball {

std::vector<double> ScoreInCopies(int candidates, const std::function<double(int)>& playAndScore) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);  // a copy must not print what the parent has buffered
  struct Copy {
    pid_t pid;
    int readEnd;
  };
  std::vector<Copy> copies;
  for (int i = 0; i < candidates; ++i) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("autoplay: cannot open a pipe for a look-ahead copy");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("autoplay: cannot fork a look-ahead copy");
    if (pid == 0) {
      close(ends[0]);
      // Set beforehand so that a candidate that throws still sends the failure score.
      double score = -1e300;
      try {
        score = playAndScore(i);
      } catch (...) {
      }
      const ssize_t written = write(ends[1], &score, sizeof score);
      _exit(written == ssize_t(sizeof score) ? 0 : 1);  // no destructors, no flushing of copied buffers
    }
    // With the parent's write end closed, a child that dies without writing gives end-of-file, not
    // an endless wait in read. Closing it before the next fork also keeps later children from
    // inheriting it.
    close(ends[1]);
    copies.push_back({pid, ends[0]});
  }
  std::vector<double> scores;
  for (const Copy& c : copies) {
    double score = -1e300;
    if (read(c.readEnd, &score, sizeof score) != ssize_t(sizeof score)) score = -1e300;
    close(c.readEnd);
    int status = 0;
    waitpid(c.pid, &status, 0);
    scores.push_back(score);
  }
  return scores;
}

}  // namespace mowball
