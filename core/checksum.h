#pragma once
// The 16-bit complement sum and the reflected CRC-16 (polynomial 0x8408) and CRC-32
// (polynomial 0xEDB88320) over byte blocks. The _byte forms are single steps for running sums
// and leave out the final complement. A NULL data pointer counts as no bytes.
#include "core/types_def.h"

// 0xFFFF - ((start + sum of the bytes) mod 65536).
uint16_t ve_checksum(uint16_t start, const uint8_t* data, uint32_t len);
uint16_t ve_checksum_byte(uint16_t sum, uint8_t byte);
// From start 0xFFFF this is CRC-16/X-25.
uint16_t ve_crc16(uint16_t start, const uint8_t* data, uint32_t len);
uint16_t ve_crc16_byte(uint16_t crc, uint8_t byte);
// From start 0xFFFFFFFF this is the common CRC-32.
uint32_t ve_crc32(uint32_t start, const uint8_t* data, uint32_t len);
uint32_t ve_crc32_byte(uint32_t crc, uint8_t byte);
