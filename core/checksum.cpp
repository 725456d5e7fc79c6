/*
 * Builds the CRC-16 and CRC-32 lookup tables at compile time, and runs the complement sum and both
 * CRCs byte by byte through the _byte steps. Each block function starts from the caller's value so
 * that blocks can be chained, and it complements only at the end.
 */
#include "core/checksum.h"

#include <array>

namespace {

// The standard 256-entry table of a reflected polynomial, computed by the compiler.
template <typename T>
constexpr std::array<T, 256> reflected_table(T poly) {
  // Each table entry is its index shifted right eight times, XOR-ing in the polynomial whenever
  // the bit shifted out is 1.
  std::array<T, 256> table{};
  for (uint32_t i = 0; i < 256; i++) {
    T crc = (T)i;
    for (int bit = 0; bit < 8; bit++) crc = (crc & 1) ? (T)((crc >> 1) ^ poly) : (T)(crc >> 1);
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = reflected_table<uint16_t>(0x8408);
constexpr std::array<uint32_t, 256> kCrc32Table = reflected_table<uint32_t>(0xEDB88320u);

// Spot checks on the generated tables, so a wrong polynomial or shift stops the build.
static_assert(kCrc16Table[1] == 0x1189 && kCrc16Table[255] == 0x0F78);
static_assert(kCrc32Table[1] == 0x77073096u && kCrc32Table[255] == 0x2D02EF8Du);

}  // namespace

uint16_t ve_checksum_byte(uint16_t sum, uint8_t byte) {
  return (uint16_t)(sum + byte);
}

uint16_t ve_checksum(uint16_t start, const uint8_t* data, uint32_t len) {
  uint16_t sum = start;
  if (data != NULL) {
    for (uint32_t i = 0; i < len; i++) sum = ve_checksum_byte(sum, data[i]);
  }
  // Start 0 with bytes {1, 2} sums to 3 and returns 0xFFFC.
  return (uint16_t)(0xFFFF - sum);
}

uint16_t ve_crc16_byte(uint16_t crc, uint8_t byte) {
  // In the reflected form, the low byte of crc XOR the input byte picks the table entry, which is
  // combined with crc shifted right by 8.
  return (uint16_t)(kCrc16Table[(crc ^ byte) & 0xFF] ^ ((crc >> 8) & 0xFF));
}

uint16_t ve_crc16(uint16_t start, const uint8_t* data, uint32_t len) {
  uint16_t crc = start;
  if (data != NULL) {
    for (uint32_t i = 0; i < len; i++) crc = ve_crc16_byte(crc, data[i]);
  }
  // The complement is applied once here; running sums made with ve_crc16_byte must apply it
  // themselves.
  return (uint16_t)~crc;
}

uint32_t ve_crc32_byte(uint32_t crc, uint8_t byte) {
  return (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xFF];
}

uint32_t ve_crc32(uint32_t start, const uint8_t* data, uint32_t len) {
  uint32_t crc = start;
  if (data != NULL) {
    for (uint32_t i = 0; i < len; i++) crc = ve_crc32_byte(crc, data[i]);
  }
  return ~crc;
}
