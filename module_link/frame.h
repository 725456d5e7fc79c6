#pragma once
// The one frame shape spoken with the measurement modules, in both directions:
//   AA 55 | length (u16 BE, frame length - 2) | 00 | module type | command code |
//   parameters (commands) or status + payload (replies) | checksum (u16 BE)
// The checksum is the 16-bit sum of every byte from the length field through the last
// parameter or payload byte. Multi-byte numbers are big-endian.
#include "core/types_def.h"

// Sum of the bytes from first through last inclusive, modulo 65536; 0 when last precedes first.
uint16_t frame_check_sum(const uint8_t* first, const uint8_t* last);

// Reverses n bytes in place: turns a host-order (little-endian) number into big-endian and back.
void swap_bytes(void* buffer, uint32_t n);

// Reverses the bytes from first through last inclusive.
void swap_bytes_range(uint8_t* first, uint8_t* last);
