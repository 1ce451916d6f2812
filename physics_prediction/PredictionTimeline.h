#pragma once
// A recorded path: coordinates in sample order. A recorder empties and refills it on every run;
// emptying keeps its storage, so equal runs append without growing it.
#include <cstddef>
#include <vector>

#include "physics_prediction/PredictionCoordinate.h"

namespace prediction {

class PredictionTimeline {
 public:
  using const_iterator = std::vector<PredictionCoordinate>::const_iterator;

  std::size_t Count() const { return _coordinates.size(); }
  std::size_t Capacity() const { return _coordinates.capacity(); }
  /// Throws std::out_of_range for an index that is not a sample.
  const PredictionCoordinate& operator[](std::size_t index) const { return _coordinates.at(index); }
  const_iterator begin() const { return _coordinates.begin(); }
  const_iterator end() const { return _coordinates.end(); }

  void Add(const PredictionCoordinate& coordinate) { _coordinates.push_back(coordinate); }
  void Add(engine::Vec3 position, engine::Quat rotation) { _coordinates.emplace_back(position, rotation); }
  void Clear() { _coordinates.clear(); }

 private:
  std::vector<PredictionCoordinate> _coordinates;
};

}  // namespace prediction
