#pragma once
// Marker for components that survive the stripping of a prediction copy.

namespace prediction {

class IPredictionPersistantObject {
 public:
  virtual ~IPredictionPersistantObject() = default;
};

}  // namespace prediction
