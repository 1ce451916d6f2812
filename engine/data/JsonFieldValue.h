#pragma once
// Field values to and from the JSON of scene files (used inside this folder only).
#include <nlohmann/json.hpp>

#include "engine/scene/FieldValue.h"

namespace engine {

FieldValue ToFieldValue(const nlohmann::json& j);
nlohmann::json ToJson(const FieldValue& v);

}  // namespace engine
