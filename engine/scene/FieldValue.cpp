/*
 * Reads, edits and prints a tree in which each node holds one alternative of a variant. The number
 * accessors convert between the three stored number kinds, but on other kinds std::get throws
 * std::bad_variant_access, so callers test the kind first. Object members sit in a vector, so
 * lookup is a linear scan and their order is kept.
 */
#include "engine/scene/FieldValue.h"

#include <sstream>

namespace engine {

const char* FieldValue::TypeName() const {
  if (IsNull()) return "null";
  if (IsBool()) return "boolean";
  if (IsNumber()) return "number";
  if (IsString()) return "string";
  if (IsArray()) return "array";
  return "object";
}

std::int64_t FieldValue::AsInt64() const {
  if (IsSigned()) return std::get<std::int64_t>(_v);
  if (IsUnsigned()) return std::int64_t(std::get<std::uint64_t>(_v));
  // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  return std::int64_t(std::get<double>(_v));
}

std::uint64_t FieldValue::AsUInt64() const {
  if (IsUnsigned()) return std::get<std::uint64_t>(_v);
  if (IsSigned()) return std::uint64_t(std::get<std::int64_t>(_v));
  return std::uint64_t(std::get<double>(_v));
}

double FieldValue::AsDouble() const {
  if (IsSigned()) return double(std::get<std::int64_t>(_v));
  if (IsUnsigned()) return double(std::get<std::uint64_t>(_v));
  return std::get<double>(_v);
}

// The pointer leads into this value's member list; adding a member through Set can move the list
// and leave it dangling.
const FieldValue* FieldValue::Find(std::string_view key) const {
  for (auto& [k, v] : GetMembers())
    if (k == key) return &v;
  return nullptr;
}

void FieldValue::Set(std::string key, FieldValue v) {
  auto& members = std::get<Members>(_v);
  for (auto& [k, old] : members)
    if (k == key) {
      // A replaced member keeps its original position.
      old = std::move(v);
      return;
    }
  members.emplace_back(std::move(key), std::move(v));
}

namespace {
void Quote(std::ostringstream& out, const std::string& s) {
  out << '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out << '\\';
    out << c;
  }
  out << '"';
}
}  // namespace

std::string FieldValue::Dump() const {
  std::ostringstream out;
  // Whole numbers are tested before IsNumber, which holds for them too and would lead to a
  // std::get<double> that throws. Doubles print with the stream's default six digits, so
  // 3.14159265 appears as 3.14159.
  if (IsNull()) out << "null";
  else if (IsBool()) out << (AsBool() ? "true" : "false");
  else if (IsSigned()) out << std::get<std::int64_t>(_v);
  else if (IsUnsigned()) out << std::get<std::uint64_t>(_v);
  else if (IsNumber()) out << std::get<double>(_v);
  else if (IsString()) Quote(out, AsString());
  else if (IsArray()) {
    out << '[';
    for (std::size_t i = 0; i < Elements().size(); ++i) out << (i ? "," : "") << Elements()[i].Dump();
    out << ']';
  } else {
    out << '{';
    bool first = true;
    for (auto& [k, v] : GetMembers()) {
      out << (first ? "" : ",");
      first = false;
      Quote(out, k);
      out << ':' << v.Dump();
    }
    out << '}';
  }
  return out.str();
}

}  // namespace engine
