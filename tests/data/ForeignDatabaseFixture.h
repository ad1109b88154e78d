#pragma once
// A database as another program might write it: chunks out of order,
// unknown chunks, integers stored in more bytes than needed and a list that
// repeats an id. Shared by the loader tests and the vandrel-kit tests.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vandrel::testing {

using Bytes = std::vector<std::uint8_t>;

// id and length as single bytes (both below 128 here), then the payload.
inline Bytes Chunk(std::uint8_t id, std::initializer_list<Bytes> payloadParts) {
    Bytes payload;
    for (const Bytes& part : payloadParts) payload.insert(payload.end(), part.begin(), part.end());
    // Sized once and filled: growing a two-byte vector by insert trips a
    // false array-bounds warning of GCC 12 at -O3.
    Bytes chunk(2 + payload.size());
    chunk[0] = id;
    chunk[1] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), chunk.begin() + 2);
    return chunk;
}

inline Bytes ForeignDatabase() {
    Bytes file = {0x0B, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I', 'O'};  // header string
    const std::initializer_list<Bytes> chunks = {
        Chunk(0x63, {{0xAA, 0xBB}}),  // top-level id 99: unknown, skipped
        Chunk(0x18,
              {
                  // variables (id 24) before the system record
                  {0x01},                       // count 1
                  {0x03},                       // id 3
                  {0x01, 0x03, 'V', 'a', 'r'},  // chunk 1 name "Var"
                  {0x00},                       // end of element
              }),
        Chunk(0x16,
              {
                  // system (id 22)
                  {0x5B, 0x01, 0x07},                    // chunk 91 save counter 7, before lower ids
                  {0x15, 0x02, 0x80, 0x02},              // chunk 21 member count 2, padded to two bytes
                  {0x16, 0x04, 0x05, 0x00, 0x07, 0x00},  // chunk 22 members 5 and 7 (16-bit LE)
                  {0x1F, 0x0D,                           // chunk 31 title music, 13 bytes
                   0x01, 0x05, 'T', 'h', 'e', 'm', 'e',  //   chunk 1 file name "Theme"
                   0x03, 0x03, 0x80, 0x80, 0x32,         //   chunk 3 volume 50 in three bytes
                   0x00},                                //   end of music
                  {0x83, 0x74, 0x01, 0xEE},              // chunk 500: unknown, skipped
                  {0x3D, 0x02, 0x01, 0x01},              // chunk 61 transition with the wrong size: ignored
                  {0x3E, 0x01, 0x04},                    // chunk 62 teleport show transition 4
                  {0x00},                                // end of system
              }),
        Chunk(0x17,
              {
                  // switches (id 23)
                  {0x03},                                   // count 3
                  {0x01, 0x01, 0x01, 'X', 0x00},            // id 1 "X"
                  {0x02, 0x01, 0x03, 'T', 'w', 'o', 0x00},  // id 2 "Two"
                  {0x01, 0x01, 0x03, 'O', 'n', 'e', 0x00},  // id 1 again: "One" wins
              }),
        Chunk(0x15,
              {
                  // vocabulary (id 21) last
                  {0x5F, 0x01, 'G'},         // chunk 95 currency "G"
                  {0x36, 0x02, 'H', 'i'},    // chunk 54 shop style 1 greeting "Hi"
                  {0x01, 0x02, 0x82, 0xA0},  // chunk 1 monster appears, Shift-JIS bytes
                  {0x00},                    // end of vocabulary
              }),
    };
    for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

}  // namespace vandrel::testing
