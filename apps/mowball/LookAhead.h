#pragma once
// The autoplay's eye: tries candidate aims on exact copies of the running game (forked processes,
// each playing one candidate on a copy of the progress in memory) and scores how each turned out.
#include <functional>
#include <vector>

namespace mowball {

/// Runs `playAndScore(i)` for every candidate i in a copy of this process (all copies at once) and
/// returns the scores in candidate order; a copy that fails scores -1e300. The caller's state is
/// untouched: whatever a candidate plays happens in its copy only.
std::vector<double> ScoreInCopies(int candidates, const std::function<double(int)>& playAndScore);

}  // namespace mowball
