#pragma once
// Where the mixed sound goes: a device, a file, a test's buffer.
namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// The samples of one frame, mono, in [-1, 1], at the mixer's rate.
  virtual void Write(const float* samples, int count) = 0;
  /// Drops what is waiting to be heard (a page whose sound was blocked until a touch plays on from now).
  virtual void DropPending() {}
};

}  // namespace engine
