#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv::test {

// Builds station file bytes by hand, little-endian, so a test states every byte it expects.
class Bytes {
 public:
  Bytes& raw(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
  }
  // Hexadecimal digits in pairs; spaces between them are ignored.
  Bytes& hex(std::string_view digits) {
    auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < digits.size(); ++i) {
      if (digits[i] == ' ') continue;
      m_bytes.push_back(static_cast<char>(value(digits[i]) << 4 | value(digits[i + 1])));
      ++i;
    }
    return *this;
  }
  Bytes& u8(std::uint8_t v) { return put(v, 1); }
  Bytes& i16(std::int16_t v) { return put(static_cast<std::uint16_t>(v), 2); }
  Bytes& i32(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
  Bytes& f64(double v) { return put(std::bit_cast<std::uint64_t>(v), 8); }
  Bytes& header(double version) { return raw("Ver").f64(version); }
  // size, type number, name length plus one, name, zero byte
  Bytes& descriptor(std::int32_t size, std::int16_t type, std::string_view name) {
    i32(size).i16(type).i16(static_cast<std::int16_t>(name.size() + 1)).raw(name);
    return u8(0);
  }
  // A text value in the counted form: flag 1, character count, characters.
  Bytes& text(std::string_view value) {
    u8(1).i32(static_cast<std::int32_t>(value.size()));
    return raw(value);
  }
  Bytes& integer(std::int32_t value) { return u8(1).i32(value); }

  const std::string& str() const { return m_bytes; }
  operator std::string_view() const { return m_bytes; }

 private:
  Bytes& put(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) m_bytes.push_back(static_cast<char>(v >> (8 * i)));
    return *this;
  }
  std::string m_bytes;
};

}  // namespace mv::test
