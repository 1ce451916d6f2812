#pragma once
// The errors the prediction library reports. It throws them to its caller and catches none itself.
#include <stdexcept>
#include <string>

namespace prediction {

/// Misuse of the library in general: loading a private scene twice, stepping a controller whose
/// scene is not loaded, reading a partner that the object cannot have ("Current Object is Already
/// The Clone").
class PredictionError : public std::runtime_error {
 public:
  explicit PredictionError(const std::string& message) : std::runtime_error(message) {}
};

/// An argument the operation cannot take ("Cannot Record A Clone, Please Pass in the Original Object").
class PredictionInvalidArgument : public std::invalid_argument {
 public:
  explicit PredictionInvalidArgument(const std::string& message) : std::invalid_argument(message) {}
};

/// A value outside what the library handles (a physics kind or coordinate space it does not know).
/// It carries no message: `what()` is empty.
class PredictionNotImplemented : public std::logic_error {
 public:
  PredictionNotImplemented() : std::logic_error("") {}
};

}  // namespace prediction
