#include "engine/render/VirtualCamera.h"

namespace engine {

namespace {
// Only the order of stamps matters, so one counter for the process serves every engine.
std::uint64_t nextActivationStamp = 1;
}  // namespace

void VirtualCamera::Touch() { _activationStamp = nextActivationStamp++; }

void VirtualCamera::SetPriority(int value) {
  if (value > priority) Touch();
  priority = value;
}

void VirtualCamera::OnEnable() { Touch(); }

}  // namespace engine
