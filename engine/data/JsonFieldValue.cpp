/*
 * Converts values by recursion in both directions between parsed JSON and the engine's field
 * values, one call for each nested element or member. Integers stay apart from floating-point
 * numbers on the way in and on the way out.
 */
#include "engine/data/JsonFieldValue.h"

namespace engine {

FieldValue ToFieldValue(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return FieldValue(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return FieldValue(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return FieldValue(j.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return FieldValue(j.get<double>());
    case nlohmann::json::value_t::string: return FieldValue(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      FieldValue::Array a;
      a.reserve(j.size());
      for (auto& e : j) a.push_back(ToFieldValue(e));
      return FieldValue(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      FieldValue::Members m;
      m.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) m.emplace_back(it.key(), ToFieldValue(it.value()));
      return FieldValue(std::move(m));
    }
    // JSON null ends here, as does any other kind without a case above.
    default: return FieldValue();
  }
}

nlohmann::json ToJson(const FieldValue& v) {
  if (v.IsBool()) return v.AsBool();
  if (v.IsSigned()) return v.AsInt64();
  if (v.IsUnsigned()) return v.AsUInt64();
  // Tested after both integer kinds, because a double cannot hold every 64-bit integer:
  // 9007199254740993 would come back as 9007199254740992.
  if (v.IsNumber()) return v.AsDouble();
  if (v.IsString()) return v.AsString();
  if (v.IsArray()) {
    // Starting from an explicit array makes an empty list save as [] and not as null.
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : v.Elements()) a.push_back(ToJson(e));
    return a;
  }
  if (v.IsObject()) {
    nlohmann::json o = nlohmann::json::object();
    for (auto& [key, value] : v.GetMembers()) o[key] = ToJson(value);
    return o;
  }
  return nullptr;
}

}  // namespace engine
