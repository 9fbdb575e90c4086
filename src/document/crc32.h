// The standard CRC-32 (ISO 3309, IEEE 802.3, zlib): reflected polynomial 0xEDB88320.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* data, size_t length);
