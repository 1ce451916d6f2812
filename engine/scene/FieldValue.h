#pragma once
// The value of an editor-set field as a tree of plain values: what the field codecs read and write.
// Scene files translate between their own format and this tree, so components never see it.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class FieldValue {
 public:
  using Array = std::vector<FieldValue>;
  /// Members in the order they were added (or read).
  using Members = std::vector<std::pair<std::string, FieldValue>>;

  FieldValue() = default;
  FieldValue(std::nullptr_t) {}
  FieldValue(bool v) : _v(v) {}
  FieldValue(int v) : _v(std::int64_t(v)) {}
  FieldValue(std::int64_t v) : _v(v) {}
  FieldValue(std::uint64_t v) : _v(v) {}
  FieldValue(float v) : _v(double(v)) {}
  FieldValue(double v) : _v(v) {}
  FieldValue(std::string v) : _v(std::move(v)) {}
  FieldValue(const char* v) : _v(std::string(v)) {}
  FieldValue(Array v) : _v(std::move(v)) {}
  FieldValue(Members v) : _v(std::move(v)) {}
  static FieldValue MakeArray() { return FieldValue(Array{}); }
  static FieldValue MakeObject() { return FieldValue(Members{}); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(_v); }
  bool IsBool() const { return std::holds_alternative<bool>(_v); }
  /// A whole number, signed or unsigned.
  bool IsInteger() const { return IsSigned() || IsUnsigned(); }
  bool IsSigned() const { return std::holds_alternative<std::int64_t>(_v); }
  /// A whole number read without a sign (files write non-negative whole numbers this way).
  bool IsUnsigned() const { return std::holds_alternative<std::uint64_t>(_v); }
  bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(_v); }
  bool IsString() const { return std::holds_alternative<std::string>(_v); }
  bool IsArray() const { return std::holds_alternative<Array>(_v); }
  bool IsObject() const { return std::holds_alternative<Members>(_v); }
  /// "null", "boolean", "number", "string", "array" or "object", for messages.
  const char* TypeName() const;

  bool AsBool() const { return std::get<bool>(_v); }
  /// The number as a signed whole number (truncated for a fractional one).
  std::int64_t AsInt64() const;
  std::uint64_t AsUInt64() const;
  double AsDouble() const;
  const std::string& AsString() const { return std::get<std::string>(_v); }

  const Array& Elements() const { return std::get<Array>(_v); }
  std::size_t Size() const { return IsArray() ? Elements().size() : IsObject() ? GetMembers().size() : 0; }
  const FieldValue& operator[](std::size_t index) const { return Elements()[index]; }
  void PushBack(FieldValue v) { std::get<Array>(_v).push_back(std::move(v)); }

  const Members& GetMembers() const { return std::get<Members>(_v); }
  /// The member `key`, or nullptr.
  const FieldValue* Find(std::string_view key) const;
  /// Sets member `key` (adding it at the end when new).
  void Set(std::string key, FieldValue v);

  /// The value written out compactly (for messages).
  std::string Dump() const;


 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Members> _v;
};

}  // namespace engine
