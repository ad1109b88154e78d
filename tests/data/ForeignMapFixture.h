#pragma once
// A map tree and a map unit as another program might write them: chunks out
// of order (the layers before the map's size), unknown chunks and integers
// stored in more bytes than needed. Shared by the loader tests and the
// vandrel-kit tests.

#include "data/ForeignDatabaseFixture.h"

namespace vandrel::testing {

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline const Bytes kMapHeader = {0x0A, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I'};

// Entries 0 (root "Game"), 1 (map "Field") and 2 (an area of map 1).
inline Bytes ForeignMapTree() {
    return Concat({
        kMapHeader,
        {0x03},                               // three entries
        {0x00},                               // entry 0
        Chunk(0x04, {{0x00}}),                // kind: map
        Chunk(0x01, {{'G', 'a', 'm', 'e'}}),  // name after the kind
        {0x00},
        {0x01},                                                      // entry 1
        Chunk(0x2C, {{0x80, 0x0A}}),                                 // chunk 44 encounter steps 10, two bytes
        Chunk(0x02, {{0x00}}),                                       // parent 0
        Chunk(0x01, {{'F', 'i', 'e', 'l', 'd'}}),                    // name
        Chunk(0x63, {{0xFF, 0xFE}}),                                 // chunk 99: unknown, skipped
        Chunk(0x29, {{0x01, 0x01}, Chunk(0x01, {{0x03}}), {0x00}}),  // encounters: troop 3
        Chunk(0x1F, {{0x01}}),                                       // teleport allowed
        Chunk(0x0B, {{0x02}}),                                       // music: play chunk 12
        Chunk(0x0C, {Chunk(0x01, {{'S', 'e', 'a'}}), {0x00}}),       // music "Sea"
        {0x00},
        {0x02},                                                           // entry 2
        Chunk(0x33, {{2, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 8, 0, 0, 0}}),  // area (2, 3)-(6, 8)
        Chunk(0x04, {{0x02}}),                                            // kind: area
        Chunk(0x02, {{0x90, 0x80, 0x80, 0x80, 0x80, 0x01}}),  // parent 1 in six bytes (the top bits fall off)
        {0x00},
        {0x03, 0x00, 0x02, 0x01},     // tree order 0, 2, 1
        {0x80, 0x01},                 // selected map 1, two bytes
        Chunk(0x03, {{0x07}}),        // start: party y 7 before map and x
        Chunk(0x01, {{0x01}}),        // party map 1
        Chunk(0x02, {{0x80, 0x05}}),  // party x 5, two bytes
        {0x00},
    });
}

// A 3 × 2 map with loop type 2 on tileset 2 and one event.
inline Bytes ForeignMap() {
    return Concat({
        kMapHeader,
        Chunk(0x48, {{0x10, 0x27, 0x11, 0x27, 0x12, 0x27, 0x13, 0x27, 0x14, 0x27, 0x15, 0x27}}),  // upper 10000..10005
        Chunk(0x47, {{0x88, 0x13, 0x89, 0x13, 0x8A, 0x13, 0x8B, 0x13, 0x8C, 0x13, 0x8D, 0x13}}),  // lower 5000..5005
        Chunk(0x02, {{0x80, 0x03}}),                                                              // width 3, two bytes
        Chunk(0x03, {{0x02}}),                                                                    // height 2
        Chunk(0x0B, {{0x02}}),           // loop type: horizontal
        Chunk(0x01, {{0x02}}),           // tileset 2
        {0x81, 0x48, 0x02, 0xAA, 0xBB},  // chunk 200: unknown, skipped
        Chunk(0x51,
              {
                  {0x01, 0x01},           // one event, id 1
                  Chunk(0x02, {{0x01}}),  // x 1
                  Chunk(0x01, {{'E'}}),   // name
                  Chunk(0x05,
                        {
                            {0x01, 0x01},                                                     // one page, id 1
                            Chunk(0x34, {{0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}),  // script
                            Chunk(0x15, {{'B', 'o', 'a', 't'}}),                              // sheet after the script
                            Chunk(0x33, {{0x80, 0x08}}),  // script length 8, two bytes
                            {0x00},
                        }),
                  {0x00},
              }),
        {0x00},
    });
}

}  // namespace vandrel::testing
