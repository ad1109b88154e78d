#pragma once
// What the scene base needs from the running game, declared here so that the
// scenes' floor does not depend on the owner that sits above it. The owner of
// the running game implements it and outlives every scene.

#include <cstdint>

#include "orvale/OrvaleDraw.h"

namespace vandrel {

class TMultiInput;
class TOrvaleDraw;
class TRandom;

// Scene numbers of the system state's scene byte.
namespace SceneNumber {
inline constexpr std::uint8_t Field = 0;
inline constexpr std::uint8_t Menu = 1;
inline constexpr std::uint8_t Battle = 2;
inline constexpr std::uint8_t Shop = 3;
inline constexpr std::uint8_t Name = 4;
inline constexpr std::uint8_t SaveFile = 5;
inline constexpr std::uint8_t Title = 6;
inline constexpr std::uint8_t GameOver = 7;
inline constexpr std::uint8_t Debug = 8;
}  // namespace SceneNumber

inline constexpr int kSceneCount = 9;

// 8-bit channels of the colour scenes clear the screen to.
struct BackgroundRgb {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
};

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // The display whose screen board scenes draw on.
    [[nodiscard]] virtual TOrvaleDraw& Draw() = 0;
    [[nodiscard]] virtual TMultiInput& Input() = 0;
    [[nodiscard]] virtual TRandom& Random() = 0;
    // The scene byte of the running game.
    [[nodiscard]] virtual int CurrentScene() const = 0;
    // The party's position on the screen in pixels: the centre of the zoom
    // transition while the map is the current scene.
    [[nodiscard]] virtual OrvalePoint PartyScreenPosition() const = 0;
    // The system background colour.
    [[nodiscard]] virtual BackgroundRgb BackgroundColor() const = 0;
};

}  // namespace vandrel
